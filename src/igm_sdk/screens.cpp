// Named screens in RIP, ANSI or plain form, from single files or the screen archives.
#include "igm_sdk/screens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/shared_open.h"

namespace {

// The per-byte change of the scrambling. Its only preimages of NUL, LF and CR are
// the rare glyphs 0x17 and 0x1D and DOS's end-of-file mark 0x1A, so a scrambled
// line stays one text line.
constexpr unsigned char SCRAMBLE = 0x17;

void swap_leading_pairs(char* line, std::size_t n)
{
    if (n >= 2) std::swap(line[0], line[1]);
    if (n >= 4) std::swap(line[2], line[3]);
}

const char* archive_suffix(int kind)
{
    if (kind == ARCHIVE_RIP) return "RIP.ART";
    if (kind == ARCHIVE_ANSI) return "ANS.ART";
    return "ASC.ART";
}

std::string archive_path(int kind)
{
    return std::string(doorpath) + std::string(executable, strnlen(executable, 4)) + archive_suffix(kind);
}

// One stored line without its line end; false at the end of the file.
bool read_line(FILE* f, std::string& line)
{
    line.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') line += static_cast<char>(c);
    if (c == EOF && line.empty()) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // scrambled text never holds a CR
    return true;
}

bool is_header(const std::string& line)
{
    return line.size() >= 2 && line[0] == '@' && line[1] == '#';
}

std::string decrypted(std::string text)
{
    HelpDecrypt(text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Reads up to the header of the wanted entry; its lines follow.
bool find_entry(FILE* f, std::string_view name)
{
    std::string line;
    while (read_line(f, line)) {
        if (!is_header(line)) continue;
        std::string stored = decrypted(line.substr(2));
        if (!stored.empty() && dos_same_name(stored, name)) return true;
    }
    return false;
}

void show_entry(FILE* f, bool plain)
{
    std::string line;
    while (read_line(f, line) && !is_header(line)) {
        od_disp_emu(decrypted(line).c_str(), true);
        if (plain) od_disp_str("\r\n");
        if (od_get_key(false)) break;
    }
}

// One form of a screen: its own file, else its archive.
int send_form(const char* name, const char* extension, int kind)
{
    std::string path = dos_path(std::string(doorpath) + name + extension);
    if (od_send_file(path.c_str())) return 1;
    return SendArchive(name, kind);
}

}  // namespace

void HelpDecrypt(char* line)
{
    std::size_t n = std::strlen(line);
    for (std::size_t i = 0; i < n; ++i) line[i] = static_cast<char>(line[i] ^ SCRAMBLE);
    swap_leading_pairs(line, n);
    std::reverse(line, line + n);
    if (n > 0 && line[n - 1] == ' ') line[n - 1] = '\0';
}

// Every line gets a space that HelpDecrypt takes off again: a line's own trailing
// space survives, and a scrambled line never starts with the "@#" of a header.
std::string HelpEncrypt(const std::string& line)
{
    std::string out = line + ' ';
    std::reverse(out.begin(), out.end());
    swap_leading_pairs(out.data(), out.size());
    for (char& c : out) c = static_cast<char>(c ^ SCRAMBLE);
    return out;
}

bool HelpEncryptable(const std::string& line)
{
    return std::none_of(line.begin(), line.end(), [](char c) {
        auto s = static_cast<unsigned char>(c ^ SCRAMBLE);
        return c == '\0' || s == '\0' || s == '\n' || s == '\r';
    });
}

int SendArchive(const char* name, int kind)
{
    std::string path = archive_path(kind);
    if (!dos_exists(path)) return 0;
    FILE* f = myopen(path.c_str(), "rt", SH_DENYWR);
    if (!f) return 0;
    bool found = find_entry(f, name);
    if (found) show_entry(f, kind == ARCHIVE_PLAIN);
    std::fclose(f);
    return found ? 1 : 0;
}

int g_send_file(const char* name)
{
    int result = 0;
    if (od_control.user_rip) result = send_form(name, ".RIP", ARCHIVE_RIP);
    if (!result && od_control.user_ansi) result = send_form(name, ".ANS", ARCHIVE_ANSI);
    if (!result) result = send_form(name, ".ASC", ARCHIVE_PLAIN);
    if (answered) {
        // Such terminals answer the club symbol (byte 5) in the screens with text.
        kit_sleep_ms(500);
        while (od_get_key(false)) {
        }
    }
    return result;
}

void g_clr_scr()
{
    od_clr_scr();
    if (od_control.user_rip) {
        g_send_file("QOR_KEYS");
        od_printf("``\n\r\n\r");
    }
}

// The kit's configuration reader: its own keywords, everything else to the program's handler.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "platform/platform.h"
#include "platform/retry_calls.h"

namespace {

constexpr std::size_t LONGEST_LINE = 1024;  // a longer line is no configuration line

using Handler = void (*)(const char* keyword, const char* value);

bool same_word(std::string_view a, const char* b)
{
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

std::string_view trimmed(std::string_view text)
{
    constexpr const char* BLANKS = " \t\r\n";
    std::size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

// Binary junk, or a control character other than a tab: not a line of text.
bool readable(std::string_view line)
{
    for (char c : line) {
        auto ch = static_cast<unsigned char>(c);
        if (ch < 32 && ch != '\t' && ch != '\r' && ch != '\n') return false;
    }
    return true;
}

// An empty or over-long directory keeps the one the command line gave: LORD's files
// must never be looked for in "/" or in a cut-off path.
void set_info_path(std::string_view dir)
{
    if (dir.empty()) return;
    std::string path(dir);
    if (path.back() != '/' && path.back() != '\\') path += '/';
    if (path.size() > od_control.info_path.capacity()) return;
    od_control.info_path = path;
}

void set_charset(std::string_view value)
{
    if (same_word(value, "CP437")) od_control.od_charset = Charset::Cp437;
    else if (same_word(value, "UTF8") || same_word(value, "UTF-8")) od_control.od_charset = Charset::Utf8;
    else if (same_word(value, "AUTO")) od_control.od_charset = Charset::Auto;
}

// Seconds without a key before the visit ends, 0 for never; anything else keeps the old value.
void set_inactivity(std::string_view value)
{
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string_view::npos) return;
    od_control.od_inactivity = std::atoi(std::string(value).c_str());
}

// The log's limit in kilobytes; anything but a whole number from 1 keeps the old one.
void set_log_limit(std::string_view value)
{
    if (value.empty() || value.size() > 7 || value.find_first_not_of("0123456789") != std::string_view::npos) return;
    long kilobytes = std::atol(std::string(value).c_str());
    if (kilobytes > 0) od_control.od_log_limit = kilobytes * 1024;
}

void apply_line(std::string_view line, Handler handler)
{
    if (!readable(line)) return;
    line = trimmed(line.substr(0, line.find(';')));
    if (line.empty()) return;
    std::size_t blank = line.find_first_of(" \t");
    std::string_view keyword = line.substr(0, blank);
    std::string_view value = blank == std::string_view::npos ? std::string_view() : trimmed(line.substr(blank));
    if (same_word(keyword, "SysopName")) od_control.sysop_name = value;
    else if (same_word(keyword, "SystemName")) od_control.system_name = value;
    else if (same_word(keyword, "BBSDir")) set_info_path(value);
    else if (same_word(keyword, "DisableLogging")) od_control.od_logfile_disable = true;
    else if (same_word(keyword, "FullRepaint")) od_control.od_full_repaint = true;
    else if (same_word(keyword, "PollDoorDirectory")) od_control.od_poll_directory = true;
    else if (same_word(keyword, "Charset")) set_charset(value);
    else if (same_word(keyword, "InactivityTimeout")) set_inactivity(value);
    else if (same_word(keyword, "LogLimit")) set_log_limit(value);
    else if (handler) handler(std::string(keyword).c_str(), std::string(value).c_str());
}

}  // namespace

bool od_read_config(const char* path, Handler handler)
{
    if (!path || !*path) return false;
    std::string text;
    if (!read_whole_file(dos_path(path), text)) return false;  // a directory opens, and fails to read
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (end - start <= LONGEST_LINE) apply_line(std::string_view(text).substr(start, end - start), handler);
        start = end;
    }
    return true;
}

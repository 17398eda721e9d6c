// LORD's hand-over files: INFO.<node> and NODE<node>.DAT read at start, INFO.<node> rewritten at exit.
#include "igm_sdk/host_bridge.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "igm_sdk/codecs.h"
#include "igm_sdk/commits.h"
#include "igm_sdk/file_errors.h"
#include "igm_sdk/paths.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/presence.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/shared_open.h"

namespace {

constexpr int INFO_LINES = 14;
constexpr int REFUSAL_WAIT_S = 60;

// The hand-back writes PLAYER.DAT and INFO.<node> there: a directory that is missing
// or cannot be written must be found before the caller plays, not when his visit ends.
// 0 when a file can be made there, else the errno of what failed.
int lord_dir_error(const std::string& dir)
{
    if (!dos_exists(dir)) return ENOENT;
    std::string probe = dir + "THRNTEST." + node;
    int error = 0;
    FILE* f = dos_fopen(probe, DOS_WRONLY | DOS_CREAT, Share::DenyNone, "wb", &error);
    if (!f) return error;
    fclose(f);
    return dos_remove(probe) ? 0 : errno;
}

struct InfoLines {
    std::string line[INFO_LINES];
};

bool read_line(FILE* f, std::string& out)
{
    char buffer[256];
    if (!fgets(buffer, sizeof buffer, f)) return false;
    out = buffer;
    if (out.find('\n') == std::string::npos) {  // an overlong line: drop the rest of it
        int c;
        while ((c = fgetc(f)) != EOF && c != '\n') {}
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return true;
}

bool is_decimal(const std::string& text)
{
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (!isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// An account PLAYER.DAT can hold: a record number that fits LORD's 16 bits.
bool is_account(const std::string& text)
{
    return is_decimal(text) && atol(text.c_str()) <= 32767;
}

void set_graphics(const InfoLines& in)
{
    od_control.user_ansi = atoi(in.line[1].c_str()) >= 3;
    od_control.user_rip = false;
    if (dos_same_name(in.line[2].c_str(), "RIP YES")) od_control.user_ansi = od_control.user_rip = true;
}

// The line speed LORD hands over; 0 runs the caller locally.
long line_speed()
{
    long speed;
    if (lord.first_rate == 0 && !majorbbs)
        speed = 0;
    else if (lord.first_rate != 0 && lord.second_rate == 0)
        speed = lord.first_rate;
    else
        speed = lord.second_rate;
    return lord.com_port == '0' ? 0 : speed;
}

void apply_info(const InfoLines& in)
{
    lord.account = static_cast<int16_t>(atoi(in.line[0].c_str()));
    set_graphics(in);
    if (dos_same_name(in.line[3].c_str(), "FAIRY YES")) lord.fairy = 1;
    od_control.user_timelimit = atoi(in.line[4].c_str());
    od_control.user_handle = in.line[5];
    lord.first_name = in.line[6];
    lord.last_name = in.line[7];
    lord.com_port = in.line[8].empty() ? '0' : in.line[8][0];
    lord.first_rate = atol(in.line[9].c_str());
    lord.second_rate = atol(in.line[10].c_str());
    lord.status_line = in.line[12];
    if (dos_same_name(in.line[13].c_str(), "CLEAN MODE ON")) lord.clean_mode = 1;

    std::string user = lord.first_name.str();
    if (!lord.last_name.empty()) user += " " + lord.last_name.str();
    od_control.user_name = user;
    od_control.port = (lord.com_port >= '1' && lord.com_port <= '9') ? lord.com_port - '1' : 0;
    od_control.baud = line_speed();
}

void read_info_file()
{
    std::string path = lord_dir() + "INFO." + node;
    if (!dos_exists(path)) {
        startup_fail(text_of("ERROR:\a\a %s Does not exist!\n\r", path.c_str()));
    }
    FILE* f = myopen(path.c_str(), "rb", SH_DENYWR);
    if (!f) {
        startup_fail(text_of("\a\aERROR OPENING %s\n\r", path.c_str()));
    }
    InfoLines in;
    int count = 0;
    while (count < INFO_LINES && read_line(f, in.line[count])) ++count;
    fclose(f);
    if (count < INFO_LINES) {
        startup_fail(text_of("ERROR: %s holds %d of its %d lines; LORD did not hand the caller over.\n\r",
                             path.c_str(), count, INFO_LINES));
    }
    if (!is_decimal(in.line[0])) {
        startup_fail(text_of("ERROR: %s names no account on its first line.\n\r", path.c_str()));
    }
    if (!is_account(in.line[0])) {
        startup_fail(text_of("ERROR: %s is an Invalid Account Number (line 1 of %s).\n\r", in.line[0].c_str(), path.c_str()));
    }
    apply_info(in);
}

// The fourth line of NODE<node>.DAT: "PORT <hex address> <interrupt>".
void read_node_file()
{
    std::string path = lord_dir() + "NODE" + node + ".DAT";
    FILE* f = dos_exists(path) ? myopen(path.c_str(), "rb", SH_DENYWR) : nullptr;
    if (!f) {
        startup_fail(text_of("ERROR OPENING %s\n\r\a", path.c_str()));
    }
    std::string line;
    bool found = true;
    for (int i = 0; i < 4 && found; ++i) found = read_line(f, line);
    fclose(f);
    if (!found) {
        // Only the serial port lives there, and a caller on stdio needs none: note it and go on.
        od_log_write((path + " has no fourth line; the port settings are left as they are").c_str());
        return;
    }
    if (strspn(line.c_str(), "PORT") != 4) return;
    unsigned address = 0;
    char irq = 0;
    if (sscanf(line.c_str() + 4, "%x %c", &address, &irq) >= 1) {
        od_control.port_address = address;
        if (irq) od_control.port_irq = irq;
    }
}

// 0 when the file can be opened for writing (or is not there yet), else why not.
int write_refused(const std::string& path)
{
    if (!dos_exists(path)) return 0;
    int error = 0;
    FILE* f = dos_fopen(path, DOS_RDWR, Share::DenyNone, "r+b", &error);
    if (f) std::fclose(f);
    return f ? 0 : error;
}

// The hand-back writes the caller's record and pack: files it could not write are
// found before he plays, not when everything he did is lost at his exit.
void check_writable(const std::string& path, const char* what)
{
    int error = write_refused(path);
    if (error == 0) return;
    startup_fail(text_of("ERROR: %s %s cannot be written (%s): nothing of this visit could be kept.\n\r", what,
                         path.c_str(), dos_failure_words(error, path).c_str()));
}

// The caller's record must be there before GetPlayerInfo is asked for it: its own
// reports go to the caller's screen, and the kit has not started yet.
void check_player_file()
{
    std::string path = lord_dir() + "PLAYER.DAT";
    int error = ENOENT;
    FILE* f = dos_exists(path) ? dos_fopen(path, DOS_RDONLY, Share::DenyNone, "rb", &error) : nullptr;
    int64_t size = dos_file_size(f);
    if (f) std::fclose(f);
    if (size < 0) {
        std::string why = error == ENOENT ? "the file is missing" : dos_failure_words(error, path);
        startup_fail(text_of("ERROR OPENING %s: %s.\n\r", path.c_str(), why.c_str()));
    }
    check_writable(path, "LORD's player file");
    check_writable(std::string(doorpath) + "PLAYERS.INV", "The pack file");
    long accounts = static_cast<long>(size / static_cast<int64_t>(HOST_RECORD_SIZE));
    if (lord.account >= accounts) {
        startup_fail(text_of("ERROR: account %d of LORD's INFO.%s cannot be read from %s, which holds %ld accounts\n\r",
               lord.account, node, path.c_str(), accounts));
    }
}

}  // namespace

[[noreturn]] void startup_fail(const std::string& why)
{
    std::string line;
    for (char c : why)
        if (static_cast<unsigned char>(c) >= ' ') line += c;  // no bells or line ends in the log
    od_log_write(line.c_str());
    std::string shown;
    for (char c : why) {
        if (c == '\n') shown += "\r\n";
        else if (c != '\r' && c != '`') shown += c;  // a path is no colour code
    }
    od_report_later(("`bright red`" + shown + "`grey`Please tell the sysop.  Press a key to go back.\r\n").c_str());
    startup_fail();
}

[[noreturn]] void startup_fail()
{
    // Other nodes would see a caller who never came in.
    release_presence();
    // Nothing of the caller was read for sure: the hand-back must not write it.
    od_control.od_before_exit = nullptr;
    od_set_departure("the start was refused");
    // Refused before the line was opened, the caller still reads why, and the exit waits
    // for his key (at most a minute; a dropped line at once) before LORD takes him back.
    od_init();
    od_control.od_inactivity = REFUSAL_WAIT_S;
    od_exit(1);
}

bool WritePresenceFile(int* error)
{
    PresenceRecord r;
    memcpy(r.presence_name, player.plain_name.raw(), sizeof r.presence_name);
    snprintf(r.presence_title, sizeof r.presence_title, "%s", od_control.od_prog_name.c_str());
    r.presence_account = lord.account;
    return hold_presence(r, error);
}

void lordinfo()
{
    lord.fairy = lord.clean_mode = lord.account = 0;
    lord.status_line.clear();
    od_control.od_node = atoi(node);
    read_info_file();
    read_node_file();
    check_player_file();
    player = PlayerRecord{};
    player.account = -1;  // stays -1 unless the record is really read
    PatientOpens patience;  // another node's hand-back may hold the files a moment
    if (GetPlayerInfo(player, lord.account, SOURCE_PLAYERS) != 0 || player.account != lord.account) {
        startup_fail(text_of("ERROR: account %d of LORD's INFO.%s cannot be read from %sPLAYER.DAT\n\r", lord.account,
                             node, lord_dir().c_str()));
    }
    int error = 0;
    if (!WritePresenceFile(&error)) {
        std::string words = dos_failure_words(error, std::string(doorpath) + "QOR_IGMS." + node);
        startup_fail(text_of("ERROR OPENING %sQOR_IGMS.%s: %s\n\r", doorpath, node, words.c_str()));
    }
    read_lord = 1;
}

void check_lord_dir()
{
    std::string dir = lord_dir().empty() ? "./" : lord_dir();
    int error = lord_dir_error(dir);
    if (error == 0) return;
    std::string why = "ERROR: The LORD directory " + lord_dir() + " (BBSDir in BRISGAL.CFG) ";
    if (error == ENOENT || error == ENOTDIR)
        why += "is missing; please run " + std::string(executable) + " CONFIG";
    else
        why += "cannot be written: " + dos_failure_words(error, dir + "THRNTEST." + node);
    startup_fail(why + ".\n\r");
}

std::string lord_info_text()
{
    char line[512];
    std::string out;
    auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        out += line;
    };
    add("%d\r\n%s\r\n", lord.account, od_control.user_rip ? "5" : od_control.user_ansi ? "3" : "1");
    add("%s\r\n", od_control.user_rip ? "RIP YES" : "RIP NO");
    add("%s\r\n", lord.fairy == 1 ? "FAIRY YES" : "FAIRY NO");
    add("%d\r\n%s\r\n", od_control.user_timelimit, od_control.user_handle.c_str());
    add("%s\r\n%s\r\n%c\r\n", lord.first_name.c_str(), lord.last_name.c_str(), lord.com_port);
    add("%ld\r\n%ld\r\nINTERNAL\r\n", static_cast<long>(lord.first_rate), static_cast<long>(lord.second_rate));
    add("%s\r\n%s\r\n", lord.status_line.c_str(), lord.clean_mode == 1 ? "CLEAN MODE ON" : "CLEAN MODE OFF");
    return out;
}

void WriteLordInfo()
{
    std::string path = lord_dir() + "INFO." + node;
    CommitWrites writes("Your progress in the forest");
    // INFO first: LORD writes it again for the next visit, and the record and pack
    // found made after it prove it made (see dos_commit).
    std::string text = lord_info_text();
    writes.add_whole(path, std::vector<uint8_t>(text.begin(), text.end()));
    if (add_player_writes(writes, player, lord.account, SOURCE_PLAYERS)) {
        if (writes.commit() != Commit::NotMade) {
            od_exit_failed(false);  // whatever an earlier save lost, the record went back whole
            return;
        }
    }
    od_log_write("Error writing the caller's record and the INFO.[NODE] file back for LORD; nothing of them was changed");
    release_presence();  // the commit is over, made or not
    od_exit(1);
}

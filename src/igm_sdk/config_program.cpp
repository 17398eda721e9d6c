// The operator's configuration screen and the installation into LORD's list of other places.
#include "igm_sdk/config_program.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/shared_open.h"

namespace {

// The further keywords the door reads, beyond the eleven lines: set on the second page.
enum class ExtraKind { Number, Charset, Flag };
struct Extra {
    const char* keyword;
    const char* meaning;  // what it does, and its default
    ExtraKind kind;
    const char* fallback;  // the door's value when the file does not say, as written
    int digits = 0;
    long low = 0, high = 0;
};
constexpr Extra EXTRAS[] = {
    {"Charset", "AUTO asks each caller's terminal; CP437 or UTF8 sends that. Default AUTO", ExtraKind::Charset, "AUTO"},
    {"InactivityTimeout", "Seconds without a key before a caller is sent back; 0 never. Default 300",
     ExtraKind::Number, "300", 6, 0, 999999},
    {"LogLimit", "Kilobytes a node's log holds before it becomes thrnNNN.OLD. Default 1024", ExtraKind::Number, "1024",
     7, 1, 9999999},
    {"UserMonsters", "Summoned monsters a USERMADE file keeps; the oldest go. Default 100",
     ExtraKind::Number, "100", 5, 1, 32767},
    {"PollDoorDirectory", "Y: nodes poll for each other's news, as on a network mount. Default N", ExtraKind::Flag, "N"},
    {"FullRepaint", "Y: every ANSI screen goes out in full, not only its changes. Default N", ExtraKind::Flag, "N"},
};
constexpr std::size_t EXTRA_COUNT = std::size(EXTRAS);

struct ConfigValues {
    std::string sysop = "No Name", bbs = "No Board", lord_directory, nodes = "2", npcs = "10", polltime = "50";
    char logging = 'Y', show_uninstalled = 'Y', mbbs = 'N', multitasker = 'N';
    std::string marker = ";FALSE";
    std::array<std::string, EXTRA_COUNT> extra;  // as the door reads them
    std::array<bool, EXTRA_COUNT> named{};       // the file has a line for it, in use or commented out
    std::vector<std::string> kept;               // the operator's own lines after the eleven, for the kit
};

ConfigValues values;
// Where the prompt box of the page shown stands: its top row.
int box_top = 12;
// UserMonsters as the kit's reader met it in the file.
std::string read_user_monsters;
// An existing file that cannot be read: the screen shows the defaults, and says so.
std::string unreadable_config;

}  // namespace

void reset_config_program_state()
{
    values = ConfigValues{};
    box_top = 12;
    read_user_monsters.clear();
    unreadable_config.clear();
}

namespace {

std::string value_of(const std::string& line)
{
    size_t space = line.find(' ');
    return space == std::string::npos ? "" : line.substr(space + 1);
}

// The door directory as an absolute path: LORD starts the module from its own directory.
std::string absolute_doorpath()
{
    std::string dir = doorpath;
    if (!dir.empty() && dir[0] == '/') return dir;
    std::string cwd = dos_current_dir();
    if (cwd.empty()) return dir;
    if (dir.rfind("./", 0) == 0) dir.erase(0, 2);
    return cwd + "/" + dir;
}

// On Linux the module's directory usually lies inside LORD's.
std::string default_lord_directory()
{
    std::string dir = absolute_doorpath();
    if (dir.size() > 1) dir.pop_back();
    size_t slash = dir.rfind('/');
    return slash == std::string::npos ? "/" : dir.substr(0, slash + 1);
}

// The whole file, or false with the system's reason; another node's deny-write is waited out.
bool read_text(const std::string& path, std::string& text, int& error)
{
    FILE* f = gopen_existing(path.c_str());
    if (!f) {
        error = errno;
        return false;
    }
    char chunk[4096];
    long got = 0;
    for (int64_t at = 0; (got = dos_read_at(f, chunk, sizeof chunk, at)) > 0; at += got) text.append(chunk, size_t(got));
    if (got < 0) error = errno;
    std::fclose(f);
    return got == 0;
}

// Every line whole, without its line end; a 3RDPARTY.DAT line holds two long paths.
std::vector<std::string> split_lines(const std::string& text, bool& crlf)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') crlf = true;
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// A failed open or read in words that follow "cannot be read: ".
std::string read_reason(int error)
{
    return error == ENOENT ? "the LORD directory has none" : strerror(error);
}

// The keyword of a line, without a leading ';' (a line commented out still names it).
std::string keyword_of(const std::string& line)
{
    std::string word = line.substr(0, line.find_first_of(" \t"));
    if (!word.empty() && word[0] == ';') word.erase(0, 1);
    return word;
}

int extra_index(const std::string& keyword)
{
    for (std::size_t i = 0; i < EXTRA_COUNT; ++i)
        if (dos_same_name(keyword.c_str(), EXTRAS[i].keyword)) return static_cast<int>(i);
    return -1;
}

// A line the program writes itself: its keyword (or the marker) is one of the eleven or a further one.
bool managed_line(const std::string& line)
{
    static const char* const KEYWORDS[] = {"SysopName", "SystemName", "BBSDir",  "Nodes",    "Total_NPCs",
                                           "DisableLogging", "ShowUninstalled", "MBBS", "PollTime", "Multitasker"};
    std::string word = line.substr(0, line.find_first_of(" \t"));
    if (dos_same_name(word.c_str(), ";TRUE") || dos_same_name(word.c_str(), ";FALSE")) return true;
    word = keyword_of(line);
    for (const char* keyword : KEYWORDS)
        if (dos_same_name(word.c_str(), keyword)) return true;
    return extra_index(word) >= 0;
}

void note_user_monsters(const char* keyword, const char* value)
{
    if (dos_same_name(keyword, "UserMonsters")) read_user_monsters = value;
}

// The door's own rule for UserMonsters: 1 to 32767, else the default.
std::string user_monsters_value(const std::string& text)
{
    long n = std::strtol(text.c_str(), nullptr, 10);
    return n >= 1 && n <= INT16_MAX ? std::to_string(n) : EXTRAS[3].fallback;
}

// The further keywords as the door reads them: through the kit's own reader, from the
// settings a start has before the file is read.
void load_extras(ConfigValues& v)
{
    DoorControl before = od_control;
    DoorControl fresh;
    od_control.od_charset = fresh.od_charset;
    od_control.od_inactivity = INACTIVITY_DEFAULT_SECONDS;
    od_control.od_log_limit = fresh.od_log_limit;
    od_control.od_poll_directory = fresh.od_poll_directory;
    od_control.od_full_repaint = fresh.od_full_repaint;
    read_user_monsters.clear();
    od_read_config(configfile, note_user_monsters);
    Charset c = od_control.od_charset;
    v.extra[0] = c == Charset::Cp437 ? "CP437" : c == Charset::Utf8 ? "UTF8" : "AUTO";
    v.extra[1] = std::to_string(od_control.od_inactivity);
    v.extra[2] = std::to_string(od_control.od_log_limit / 1024);
    v.extra[3] = user_monsters_value(read_user_monsters);
    v.extra[4] = od_control.od_poll_directory ? "Y" : "N";
    v.extra[5] = od_control.od_full_repaint ? "Y" : "N";
    od_control = before;
}

void load_values()
{
    values = ConfigValues{};
    values.lord_directory = default_lord_directory();
    load_extras(values);
    std::string text;
    int error = 0;
    unreadable_config.clear();
    if (!dos_exists(configfile)) return;
    if (!read_text(configfile, text, error)) {
        unreadable_config = strerror(error);
        return;
    }
    bool crlf = false;
    std::vector<std::string> l = split_lines(text, crlf);
    for (size_t i = 11; i < l.size(); ++i) {
        if (int x = extra_index(keyword_of(l[i])); x >= 0) values.named[size_t(x)] = true;
        if (!managed_line(l[i])) values.kept.push_back(l[i]);
    }
    // A line the file does not have keeps its default.
    auto line = [&l](size_t i) { return i < l.size() ? &l[i] : nullptr; };
    if (auto v = line(0)) values.sysop = value_of(*v);
    if (auto v = line(1)) values.bbs = value_of(*v);
    if (auto v = line(2)) values.lord_directory = value_of(*v);
    if (auto v = line(3)) values.nodes = value_of(*v);
    if (auto v = line(4)) values.npcs = value_of(*v);
    if (auto v = line(5)) values.logging = dos_same_name(v->c_str(), "DisableLogging") ? 'N' : 'Y';
    if (auto v = line(6)) values.marker = *v;
    if (auto v = line(7)) values.show_uninstalled = value_of(*v) == "FALSE" ? 'N' : 'Y';
    if (auto v = line(8)) values.mbbs = value_of(*v) == "TRUE" ? 'Y' : 'N';
    if (auto v = line(9)) values.polltime = value_of(*v);
    if (auto v = line(10)) {
        std::string m = value_of(*v);
        values.multitasker = dos_same_name(m.c_str(), "DV")    ? 'D'
                             : dos_same_name(m.c_str(), "WIN") ? 'W'
                             : dos_same_name(m.c_str(), "OS2") ? 'O'
                                                                 : 'N';
    }
}

// A further keyword is written when it differs from the door's default or the file
// named it; a flag that is off is written as a comment.
std::string extra_lines(const ConfigValues& v)
{
    std::string text;
    for (std::size_t i = 0; i < EXTRA_COUNT; ++i) {
        const Extra& x = EXTRAS[i];
        if (v.extra[i] == x.fallback && !v.named[i]) continue;
        if (x.kind == ExtraKind::Flag)
            text += std::string(v.extra[i] == "Y" ? "" : ";") + x.keyword + "\n";
        else
            text += std::string(x.keyword) + " " + v.extra[i] + "\n";
    }
    return text;
}

std::string config_text(const ConfigValues& v)
{
    const char* m = v.multitasker == 'D' ? "DV" : v.multitasker == 'O' ? "OS2" : v.multitasker == 'W' ? "WIN" : "NONE";
    std::string text = "SysopName " + v.sysop + "\nSystemName " + v.bbs + "\nBBSDir " + v.lord_directory + "\n";
    text += "Nodes " + v.nodes + "\nTotal_NPCs " + v.npcs + "\n";
    text += std::string(v.logging == 'N' ? "DisableLogging" : ";DisableLogging") + "\n" + v.marker + "\n";
    text += std::string("ShowUninstalled ") + (v.show_uninstalled == 'N' ? "FALSE" : "TRUE") + "\n";
    text += std::string("MBBS ") + (v.mbbs == 'Y' ? "TRUE" : "FALSE") + "\nPollTime " + v.polltime + "\n";
    text += std::string("Multitasker ") + m + "\n" + extra_lines(v);
    for (const std::string& line : v.kept) text += line + "\n";
    return text;
}

// Replaced whole: a failed save leaves the old file as it was.
bool save_values(int& error)
{
    std::string text = config_text(values);
    return dos_replace_file(configfile, text.data(), text.size(), &error);
}

void menu_item(char key, const char* label)
{
    od_printf("`dark green`  [`bright green`%c`dark green`] %s", key, label);
}

// What items 9 and 0 do on Linux, under the menu where the operator sets them.
void linux_notes()
{
    od_set_cursor(19, 1);
    od_printf("`dark green`  On Linux: a Polling Rate of 0 shows other nodes' arrivals and telegrams only\n\r");
    od_printf("  at the caller's next key.  Any other rate shows them at once on a local disk\n\r");
    od_printf("  (change notices); on a network mount, or with PollDoorDirectory, the node\n\r");
    od_printf("  looks for a key every that many ms (in 55 ms ticks), for news every third\n\r");
    od_printf("  look.  The Multitasker only lengthens those looks (W 55 ms, D and O 5 ms).");
}

void draw_menu()
{
    const char* name = od_control.od_prog_name.c_str();
    od_clr_scr();
    od_printf("`bright red`                    %s Configuration\n\r`dark red`", name);
    od_repeat(od_control.user_ansi || od_control.user_avatar ? static_cast<char>(0xC4) : '-', 79);
    od_printf("\n\r`dark green`");
    const ConfigValues& v = values;
    od_printf("`dark green`  [`bright green`1`dark green`] SysOp Name: `yellow`%s     ", v.sysop.c_str());
    od_printf("`dark green`  [`bright green`2`dark green`] BBS Name: `yellow`%s\n\r", v.bbs.c_str());
    od_printf("`dark green`  [`bright green`3`dark green`] Lord Directory: `yellow`%s\n\r", v.lord_directory.c_str());
    od_printf("`dark green`  [`bright green`4`dark green`] Use Logging: `yellow`%c\n\r", v.logging);
    od_printf("`dark green`  [`bright green`5`dark green`] Total Number of Nodes: `yellow`%s\n\r", v.nodes.c_str());
    od_printf("`dark green`  [`bright green`6`dark green`] Number of Alive NPCs: `yellow`%s\n\r", v.npcs.c_str());
    od_printf("`dark green`  [`bright green`7`dark green`] Show Uninstalled Inter-IGMs: `yellow`%c\n\r", v.show_uninstalled);
    od_printf("`dark green`  [`bright green`8`dark green`] Is this a Major BBS System: `yellow`%c\n\r", v.mbbs);
    od_printf("`dark green`  [`bright green`9`dark green`] Keyboard Polling Rate (in ms): `yellow`%s\n\r", v.polltime.c_str());
    od_printf("`dark green`  [`bright green`0`dark green`] Multitasker O)S/2, D)esqView, W)indows or N)one: `yellow`%c\n\r",
              v.multitasker);
    od_printf("\n\r`dark green`  [`bright green`I`dark green`] Install %s\n\r", name);
    od_printf("`dark green`  [`bright green`U`dark green`] Uninstall %s\n\r", name);
    od_printf("`dark green`  [`bright green`Q`dark green`] Quit Configuration");
    od_printf("\n\r\n\r");
    menu_item('M', "More settings: Charset, InactivityTimeout, LogLimit, UserMonsters...");
    linux_notes();
}

void draw_extras()
{
    od_clr_scr();
    od_printf("`bright red`          %s Configuration, more settings\n\r`dark red`",
              od_control.od_prog_name.c_str());
    od_repeat(od_control.user_ansi || od_control.user_avatar ? static_cast<char>(0xC4) : '-', 79);
    od_printf("\n\r");
    for (std::size_t i = 0; i < EXTRA_COUNT; ++i) {
        menu_item(static_cast<char>('1' + i), EXTRAS[i].keyword);
        od_printf(": `yellow`%s\n\r`dark green`      %s\n\r", values.extra[i].c_str(), EXTRAS[i].meaning);
    }
    od_printf("\n\r");
    menu_item('Q', "Back to the first page");
}

void second_line()
{
    if (kit_caller_has_ansi())
        od_set_cursor(box_top + 3, 7);
    else
        od_printf("\n\r");
}

// The typed line; Enter on an empty line keeps the old value.
std::string ask(const char* question, int max_len, unsigned char low, unsigned char high, const std::string& old,
                bool below = false)
{
    od_printf("%s", question);
    if (below) second_line();
    char buffer[160] = "";
    od_input_str(buffer, max_len, low, high);
    return buffer[0] ? std::string(buffer) : old;
}

// A number typed in digits, taken only within its range; otherwise the old value stays.
std::string ask_number(const char* question, int max_len, long low, long high, const std::string& old)
{
    std::string typed = ask(question, max_len, '0', '9', "");
    if (typed.empty() || typed.size() > 9) return old;
    long n = atol(typed.c_str());
    return n >= low && n <= high ? std::to_string(n) : old;
}

// The prompt box over the lower menu lines, blank inside, the cursor on its first line.
void prompt_box()
{
    if (!kit_caller_has_ansi()) {
        od_printf("\n\r");
        return;
    }
    od_draw_box(5, box_top, 75, box_top + 4);
    for (int row = box_top + 1; row <= box_top + 3; ++row) {
        od_set_cursor(row, 6);
        od_repeat(' ', 69);
    }
    od_set_cursor(box_top + 2, 7);
}

// A failure's two lines on the box's first and second lines: a failed open has already
// printed its own report into the box, which is blanked again first.
void failure(const std::string& first, const std::string& second)
{
    if (kit_caller_has_ansi()) prompt_box();
    od_printf("`bright red`%s\n\r", first.c_str());
    second_line();
    od_printf("%s\n\r", second.c_str());
    od_get_key(true);
}

// An outcome in the box: its first line in red, the second plain, then a key.
void told(const std::string& first, const std::string& second)
{
    od_printf("`bright red`%s\n\r", first.c_str());
    second_line();
    od_printf("%s\n\r", second.c_str());
    od_get_key(true);
}

}  // namespace

std::string install_line(const std::string& lord_directory, bool mbbs)
{
    return absolute_doorpath() + executable + " * " + lord_directory + (mbbs ? " MBBS" : "");
}

std::vector<std::string> without_module(const std::vector<std::string>& lines, const std::string& command)
{
    std::vector<std::string> kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (dos_same_name(lines[i].c_str(), command.c_str()))
            ++i;  // its description goes with it
        else
            kept.push_back(lines[i]);
    }
    return kept;
}

std::string lord_directory_problem(const std::string& dir)
{
    if (dir.empty() || !dos_exists(dir)) return "does not exist";
    if (!dos_exists(dir + "PLAYER.DAT")) return "holds no PLAYER.DAT";
    // Only a file made there tells, whoever runs this and however the directory is mounted.
    std::string probe = dir + "THRNWDS.$$$";
    int error = 0;
    FILE* f = dos_fopen(probe, DOS_WRONLY | DOS_CREAT, Share::DenyNone, "wb", &error);
    if (!f) return std::string("cannot be written (") + strerror(error) + ")";
    std::fclose(f);
    dos_remove(probe);
    return "";
}

namespace {

std::string third_party_file()
{
    return values.lord_directory + "3RDPARTY.DAT";
}

// The directory's problem in the box, if it has one; true when it has none.
bool lord_directory_usable(const char* refused)
{
    std::string problem = lord_directory_problem(values.lord_directory);
    if (problem.empty()) return true;
    failure("The LORD directory " + problem + ".", refused);
    return false;
}

bool already_listed(const std::vector<std::string>& lines, const std::string& command)
{
    for (const std::string& line : lines)
        if (dos_same_name(line.c_str(), command.c_str())) return true;
    return false;
}

// LORD's list replaced whole, so that a failed write (a full disk) leaves it as it was;
// an empty string, or the system's reason.
std::string replace_list(const std::string& path, const std::string& text)
{
    int error = 0;
    return dos_replace_file(path, text.data(), text.size(), &error) ? "" : strerror(error);
}

void install()
{
    std::string path = third_party_file();
    const char* name = od_control.od_prog_name.c_str();
    std::string refused = std::string("Didn't install ") + name + ", Hit any key";
    if (!lord_directory_usable(refused.c_str())) return;
    std::string text;
    int error = 0;
    if (dos_exists(path) && !read_text(path, text, error)) {
        failure("3RDPARTY.DAT cannot be read: " + read_reason(error) + ".", refused);
        return;
    }
    bool crlf = false;
    std::vector<std::string> lines = split_lines(text, crlf);
    std::string command = install_line(values.lord_directory, values.mbbs == 'Y');
    if (already_listed(lines, command)) {
        told(std::string(name) + " is already installed.", "LORD's list of other places is unchanged.  Hit a key");
        return;
    }
    const char* eol = crlf || lines.empty() ? "\r\n" : "\n";  // LORD's own files end lines in CR LF
    if (!text.empty() && text.back() != '\n') text += eol;      // a last line without its end stays whole
    std::string why = replace_list(path, text + command + eol + description + eol);
    if (!why.empty()) {
        failure("3RDPARTY.DAT cannot be written: " + why + ".", refused);
        return;
    }
    values.marker = ";TRUE";
    told(std::string(name) + " has been installed!", "Hit a key");
}

void uninstall()
{
    std::string path = third_party_file();
    const char* name = od_control.od_prog_name.c_str();
    std::string refused = std::string("Didn't uninstall ") + name + ", Press any key";
    if (!lord_directory_usable(refused.c_str())) return;
    std::string text;
    int error = 0;
    if (!read_text(path, text, error)) {
        failure("3RDPARTY.DAT cannot be read: " + read_reason(error) + ".", refused);
        return;
    }
    bool crlf = false;
    std::vector<std::string> lines = split_lines(text, crlf);
    std::string command = install_line(values.lord_directory, values.mbbs == 'Y');
    // Also an empty list: nothing of it is ours, and the unsaved settings stay.
    if (!already_listed(lines, command)) {
        told(std::string(name) + " is not listed in 3RDPARTY.DAT.",
             "The list is unchanged; check items 3 and 8.  Hit a key");
        return;
    }
    std::string kept;
    for (const std::string& line : without_module(lines, command)) kept += line + (crlf ? "\r\n" : "\n");
    std::string why = replace_list(path, kept);
    if (!why.empty()) {
        failure("3RDPARTY.DAT cannot be written: " + why + ".", std::string("Didn't uninstall ") + name);
        return;
    }
    values.marker = ";FALSE";
    told(std::string(name) + " has been uninstalled!", "Hit a key");
}

// A save that fails leaves the old file and returns to the menu: the operator may free
// the disk and save again, or quit without saving.
void quit()
{
    od_printf("`green`Save any changes (Choose `bright green`Y`green` if you Installed or Uninstalled)? (`bright "
              "green`Y`green`/`bright green`N`green`) ");
    if (od_get_answer("YN") == 'N') od_exit(0);
    int error = 0;
    if (save_values(error)) od_exit(0);
    failure(std::string("BRISGAL.CFG cannot be saved: ") + strerror(error) + ".",
            "The file is as it was.  Hit a key, then Q to try again");
}

// The kit's door-information path holds the LORD directory, the trailing '/' included.
std::string directory_entry(std::string dir, const std::string& old)
{
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir.size() <= decltype(od_control.info_path)::capacity() ? dir : old;
}

void ask_poll_time(std::string& polltime)
{
    od_printf("`bright green`Higher poll times reduce CPU usage (0 - wait for user input)`yellow`");
    second_line();
    polltime = ask_number("`bright green`Enter poll time in milliseconds (50 default): `yellow`", 10, 0, 65535,
                          polltime);
}

void set_extra(std::size_t i)
{
    const Extra& x = EXTRAS[i];
    std::string& value = values.extra[i];
    if (x.kind == ExtraKind::Flag) {
        value = value == "Y" ? "N" : "Y";
    } else if (x.kind == ExtraKind::Charset) {
        value = value == "AUTO" ? "CP437" : value == "CP437" ? "UTF8" : "AUTO";
    } else {
        std::string question = text_of("`bright green`Enter %s (%ld to %ld): `yellow`", x.keyword, x.low, x.high);
        value = ask_number(question.c_str(), x.digits, x.low, x.high, value);
    }
}

// The second page, until Q brings the first back; its box stands below its items.
void more_settings()
{
    box_top = 18;
    for (;;) {
        draw_extras();
        char key = od_get_answer("123456Q");
        if (key == 'Q') break;
        prompt_box();
        set_extra(static_cast<std::size_t>(key - '1'));
    }
    box_top = 12;
}

void act(char key)
{
    ConfigValues& v = values;
    switch (key) {
    case '1': v.sysop = ask("`bright green`Enter the SysOp Name: `yellow`", 80, 32, 127, v.sysop); break;
    case '2': v.bbs = ask("`bright green`Enter the BBS Name: `yellow`", 80, 32, 127, v.bbs); break;
    case '3': {
        std::string typed = ask("`bright green`Enter the Lord Directory: `yellow`", 128, 32, 127, v.lord_directory, true);
        v.lord_directory = directory_entry(typed, v.lord_directory);
        if (std::string problem = lord_directory_problem(v.lord_directory); !problem.empty())
            failure("The LORD directory " + problem + ".", "Kept as typed: put it right before you install.");
        break;
    }
    case '4': v.logging = v.logging == 'Y' ? 'N' : 'Y'; break;
    case '5': v.nodes = ask_number("`bright green`Enter the Total Number of Nodes: `yellow`", 4, 1, 9999, v.nodes); break;
    case '6':
        v.npcs = ask_number("`bright green`Enter the Total Number of NPCs to be alive at once: `yellow`", 4, 1, 255, v.npcs);
        break;
    case '7': v.show_uninstalled = v.show_uninstalled == 'Y' ? 'N' : 'Y'; break;
    case '8': v.mbbs = v.mbbs == 'Y' ? 'N' : 'Y'; break;
    case '9': ask_poll_time(v.polltime); break;
    case '0': v.multitasker = v.multitasker == 'O' ? 'D' : v.multitasker == 'D' ? 'W' : v.multitasker == 'W' ? 'N' : 'O'; break;
    case 'I': install(); break;
    case 'U': uninstall(); break;
    case 'Q': quit(); break;
    default: break;
    }
}

}  // namespace

void Config()
{
    od_control.baud = 0;  // the operator sits at the board's own screen
    od_control.user_ansi = true;
    od_control.od_config_filename = "";
    od_control.od_logfile_disable = true;
    od_control.od_before_exit = nullptr;
    od_control.od_status_help = "[F1]=User Info [F10]=Disable Status Line";
    static const unsigned char box[8] = {0xDA, 0xC4, 0xB7, 0xB3, 0xD4, 0xBC, 0xCD, 0xBA};
    memcpy(od_control.od_box_chars, box, sizeof box);
    od_init();
    load_values();
    if (!unreadable_config.empty()) {
        draw_menu();
        failure("BRISGAL.CFG cannot be read: " + unreadable_config + ".",
                "Shown are the defaults; saving puts them in its place.  Hit a key");
    }
    for (;;) {
        draw_menu();
        char key = od_get_answer("1234567890IUQM");
        if (key == 'M') {
            more_settings();
            continue;
        }
        prompt_box();
        act(key);
    }
}

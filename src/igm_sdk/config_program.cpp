// The operator's configuration screen and the installation into LORD's list of other places.
#include "igm_sdk/config_program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/shared_open.h"

namespace {

struct ConfigValues {
    std::string sysop = "No Name", bbs = "No Board", lord_directory, nodes = "2", npcs = "10", polltime = "50";
    char logging = 'Y', show_uninstalled = 'Y', mbbs = 'N', multitasker = 'N';
    std::string marker = ";FALSE";
    std::vector<std::string> kept;  // the operator's own lines after the eleven, for the kit
};

ConfigValues values;

}  // namespace

void reset_config_program_state()
{
    values = ConfigValues{};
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

// Every line whole, without its line end; a 3RDPARTY.DAT line holds two long paths.
bool read_lines(const std::string& path, std::vector<std::string>& lines, bool& crlf)
{
    FILE* f = myopen(path.c_str(), "rt", SH_DENYWR);
    if (!f) return false;
    char* buffer = nullptr;
    size_t capacity = 0;
    while (getline(&buffer, &capacity, f) >= 0) {
        std::string line = buffer;
        if (line.find("\r\n") != std::string::npos) crlf = true;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    free(buffer);
    fclose(f);
    return true;
}

// A line the program writes itself: its keyword (or the marker) is one of the eleven.
bool managed_line(const std::string& line)
{
    static const char* const KEYWORDS[] = {"SysopName", "SystemName", "BBSDir",  "Nodes",    "Total_NPCs",
                                           "DisableLogging", "ShowUninstalled", "MBBS", "PollTime", "Multitasker"};
    std::string word = line.substr(0, line.find_first_of(" \t"));
    if (dos_same_name(word.c_str(), ";TRUE") || dos_same_name(word.c_str(), ";FALSE")) return true;
    if (!word.empty() && word[0] == ';') word.erase(0, 1);
    for (const char* keyword : KEYWORDS)
        if (dos_same_name(word.c_str(), keyword)) return true;
    return false;
}

void load_values()
{
    values = ConfigValues{};
    values.lord_directory = default_lord_directory();
    std::vector<std::string> l;
    bool crlf = false;
    if (!dos_exists(configfile) || !read_lines(configfile, l, crlf)) return;
    for (size_t i = 11; i < l.size(); ++i)
        if (!managed_line(l[i])) values.kept.push_back(l[i]);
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

bool save_values()
{
    FILE* f = myopen(configfile, "w", SH_DENYRW);
    if (!f) return false;
    const ConfigValues& v = values;
    fprintf(f, "SysopName %s\nSystemName %s\nBBSDir %s\n", v.sysop.c_str(), v.bbs.c_str(), v.lord_directory.c_str());
    fprintf(f, "Nodes %s\nTotal_NPCs %s\n", v.nodes.c_str(), v.npcs.c_str());
    fprintf(f, "%s\n%s\n", v.logging == 'N' ? "DisableLogging" : ";DisableLogging", v.marker.c_str());
    fprintf(f, "ShowUninstalled %s\n", v.show_uninstalled == 'N' ? "FALSE" : "TRUE");
    fprintf(f, "MBBS %s\nPollTime %s\n", v.mbbs == 'Y' ? "TRUE" : "FALSE", v.polltime.c_str());
    const char* m = v.multitasker == 'D' ? "DV" : v.multitasker == 'O' ? "OS2" : v.multitasker == 'W' ? "WIN" : "NONE";
    fprintf(f, "Multitasker %s\n", m);
    for (const std::string& line : v.kept) fprintf(f, "%s\n", line.c_str());
    bool ok = !ferror(f);
    return fclose(f) == 0 && ok;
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
}

void second_line()
{
    if (kit_caller_has_ansi())
        od_set_cursor(15, 7);
    else
        od_printf("\n\r");
}

void message(const char* first, const char* second)
{
    od_printf("%s", first);
    second_line();
    od_printf("%s", second);
    od_get_key(true);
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
    od_draw_box(5, 12, 75, 16);
    for (int row = 13; row <= 15; ++row) {
        od_set_cursor(row, 6);
        od_repeat(' ', 69);
    }
    od_set_cursor(14, 7);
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

// Appends the two lines; an empty string, or the system's reason they did not go in.
std::string append_lines(const std::string& path, const std::string& text)
{
    int error = 0;
    FILE* f = dos_fopen(path, DOS_WRONLY | DOS_CREAT | DOS_APPEND, Share::DenyReadWrite, "ab", &error);
    if (!f) return strerror(error);
    std::fputs(text.c_str(), f);
    bool ok = !std::ferror(f);
    error = errno;
    if (std::fclose(f) != 0 || !ok) return strerror(ok ? errno : error);
    return "";
}

void install()
{
    std::string path = third_party_file();
    const char* name = od_control.od_prog_name.c_str();
    std::string refused = std::string("Didn't install ") + name + ", Hit any key";
    if (!lord_directory_usable(refused.c_str())) return;
    std::vector<std::string> lines;
    bool crlf = false;
    if (dos_exists(path) && !read_lines(path, lines, crlf)) {
        failure("3RDPARTY.DAT cannot be read.", refused);
        return;
    }
    std::string command = install_line(values.lord_directory, values.mbbs == 'Y');
    if (already_listed(lines, command)) {
        od_printf("`bright red`%s is already installed.\n\r", name);
        second_line();
        od_printf("LORD's list of other places is unchanged.  Hit a key\n\r");
        od_get_key(true);
        return;
    }
    const char* eol = crlf || lines.empty() ? "\r\n" : "\n";  // LORD's own files end lines in CR LF
    // A list the lines did not reach (a full disk) must not be taken as installed.
    std::string why = append_lines(path, command + eol + description + eol);
    if (!why.empty()) {
        failure("3RDPARTY.DAT cannot be written: " + why + ".", refused);
        return;
    }
    values.marker = ";TRUE";
    od_printf("`bright red`%s has been installed!\n\r", name);
    second_line();
    od_printf("Hit a key\n\r");
    od_get_key(true);
}

// Written beside the list and renamed over it, so that a failed write leaves it whole.
bool rewrite_lines(const std::string& path, const std::vector<std::string>& lines, const char* eol)
{
    std::string real = dos_path(path);
    std::string temp = real + ".new";
    FILE* f = myopen(temp.c_str(), "w", SH_DENYRW);
    if (!f) return false;
    for (const std::string& line : lines) fprintf(f, "%s%s", line.c_str(), eol);
    bool ok = !ferror(f);
    ok = fclose(f) == 0 && ok;
    if (ok && dos_rename(temp, real)) return true;
    dos_remove(temp);
    return false;
}

void uninstall()
{
    std::string path = third_party_file();
    const char* name = od_control.od_prog_name.c_str();
    std::string refused = std::string("Didn't uninstall ") + name + ", Press any key";
    if (!lord_directory_usable(refused.c_str())) return;
    std::vector<std::string> lines;
    bool crlf = false;
    if (!dos_exists(path) || !read_lines(path, lines, crlf)) {
        failure("3RDPARTY.DAT cannot be read.", refused);
        return;
    }
    if (lines.empty()) od_exit(0);
    std::string command = install_line(values.lord_directory, values.mbbs == 'Y');
    if (!rewrite_lines(path, without_module(lines, command), crlf ? "\r\n" : "\n")) {
        failure("3RDPARTY.DAT cannot be written.", std::string("Didn't uninstall ") + name);
        return;
    }
    values.marker = ";FALSE";
    od_printf("`bright red`%s has been uninstalled!\n\r", name);
    second_line();
    od_printf("Hit a key\n\r");
    od_get_key(true);
}

void quit()
{
    od_printf("`green`Save any changes (Choose `bright green`Y`green` if you Installed or Uninstalled)? (`bright "
              "green`Y`green`/`bright green`N`green`) ");
    if (od_get_answer("YN") == 'Y' && !save_values()) message("`bright red`Unable to write the configuration file.", "");
    od_exit(0);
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
    for (;;) {
        draw_menu();
        char key = od_get_answer("1234567890IUQ");
        prompt_box();
        act(key);
    }
}

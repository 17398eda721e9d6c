// Start-up and hand-back of a visit: the command line, the kit's set-up and the before-exit hook.
#include "forest/startup.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forest/information.h"
#include "forest/monster_summoning.h"
#include "forest/path_menu.h"
#include "igm_sdk/announcements.h"
#include "igm_sdk/commits.h"
#include "igm_sdk/config_program.h"
#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/host_bridge.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/npcs.h"
#include "igm_sdk/paths.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/presence.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"

namespace {

constexpr const char* PROGRAM_NAME = "The Thornwild of Brisgal v2.00";

void copy_text(char* to, size_t size, const std::string& from)
{
    snprintf(to, size, "%s", from.c_str());
}

// The directory of the file a bare program name ran from, searched as the shell did.
std::string found_on_path(const std::string& name, const char* search)
{
    if (!search) return "";
    std::string list = search;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        if (dir.empty()) dir = ".";  // an empty entry is the working directory
        if (dir.back() != '/') dir += '/';
        if (dos_is_program(dir + name)) return dir;
        start = end + 1;
    }
    return "";
}

// doorpath, executable and configfile from the program's path as it was invoked.
bool set_paths(const char* argv0)
{
    std::string program = argv0 && *argv0 ? argv0 : "thrnwds";
    size_t slash = program.rfind('/');
    std::string dir = program_directory(program, getenv("PATH"));
    std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    if (name.empty() || name.size() >= sizeof executable || dir.size() + 11 >= sizeof configfile) return false;
    copy_text(doorpath, sizeof doorpath, dir);
    copy_text(executable, sizeof executable, name);
    copy_text(configfile, sizeof configfile, dir + "BRISGAL.CFG");
    return true;
}

void set_log_name()
{
    char name[160];
    snprintf(name, sizeof name, "%s%.4s%3.3d.LOG", doorpath, executable, atoi(node));
    od_control.logfile_name = name;
}

// The LORD directory of the command line, with the trailing '/' the paths rely on.
bool set_lord_dir(const char* dir)
{
    std::string path = dir ? dir : "";
    if (!path.empty() && path.back() != '/') path += '/';
    if (path.size() > decltype(od_control.info_path)::capacity()) return false;
    od_control.info_path = path;
    return true;
}

void ensure_lord_dir_slash()
{
    std::string path = od_control.info_path.str();
    if (!path.empty() && path.back() != '/' && path.size() < decltype(od_control.info_path)::capacity())
        od_control.info_path = path + "/";
}

void remove_if_present(const std::string& path)
{
    if (dos_exists(path)) dos_remove(path);
}

void set_kit_looks()
{
    od_control.od_status_help = "[F1]=User Info [F10]=Disable Status Line";
    od_control.od_page_pausing = false;
    static const unsigned char box[8] = {0xDA, 0xC4, 0xB7, 0xB3, 0xD4, 0xBC, 0xCD, 0xBA};
    memcpy(od_control.od_box_chars, box, sizeof box);
}

// A caller whose LORD day has turned starts with Minerva's count at zero. True when
// that changed his record.
bool daily_reset()
{
    if (player.day_of_counters == player.stat_day) return false;
    player.resurrections = 0;
    player.day_of_counters = player.stat_day;
    return true;
}

void answer_back_warning()
{
    while (od_get_key(false) != 0) {}
    od_clr_scr();
    od_printf("\r\n`Bright red flashing`*** ATTENTION ***`Bright white`\r\n");
    od_printf("\r\nThe Realm of Brisgal uses Ctrl-E (ENQ) or the 'club' card symbol in ANSIs.");
    od_printf("\r\nYour terminal responded to this control character with an answerback string.");
    od_printf("\r\nYou will need to disable all Ctrl-E (ENQ) answerback strings (Including the");
    od_printf("\r\nCompuserve Quick B transfers) if you wish to play this game without any");
    od_printf("\r\nproblems.  Some problems you may encounter are scrolling menus, and");
    od_printf("\r\nother erratic behavior.");
    answered = 1;
    od_printf("\r\nThis program will attempt to slow up menus to account for");
    od_printf("\r\nyour terminal sending unwanted information.");
    od_printf("\r\n\r\n`green`Press any key to continue...");
    mswait(500);
    od_get_key(true);
}

// Terminals that answer Ctrl-E disturb every screen with a club in it.
void terminal_test()
{
    od_printf("`cyan`Beginning test for correct Terminal Setup.  Please do NOT touch the keyboard.\n\r");
    od_clear_keybuffer();
    const char enq = 5;
    od_disp(&enq, 1, false);
    mswait(500);
    if (od_get_key(false) != 0) answer_back_warning();
}

int usage_error()
{
    command_line();
    return 1;
}

// A configuration file that exists but cannot be read must not let a visit run on defaults.
bool config_readable(std::string& why)
{
    FILE* f = fopen(dos_path(configfile).c_str(), "rb");
    if (!f) {
        why = strerror(errno);
        return false;
    }
    errno = 0;
    bool ok = fgetc(f) != EOF || !ferror(f);  // a directory opens, and fails here
    if (!ok) why = strerror(errno ? errno : EIO);
    fclose(f);
    return ok;
}

}  // namespace

std::string program_directory(const std::string& argv0, const char* search_path)
{
    size_t slash = argv0.rfind('/');
    if (slash != std::string::npos) return argv0.substr(0, slash + 1);
    std::string dir = found_on_path(argv0, search_path);
    if (dir.empty()) dir = dos_running_program_dir();
    return dir.empty() ? "./" : dir;
}

bool valid_node(const char* text)
{
    size_t n = text ? strlen(text) : 0;
    if (n < 1 || n > 4 || text[0] == '0') return false;
    for (size_t i = 0; i < n; ++i)
        if (!isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

void command_line()
{
    printf("\n\nThe required line parameters are:\n\n");
    printf("  1- Node Number or CONFIG \n\n");
    printf("  2- Path to LORD directory \n\n");
    printf("  e.g. /bbs/lord/brisgal/%s * /bbs/lord/ (in 3RDPARTY.DAT)\n", executable);
    printf("       %s config  (to config %s)\n\n\n", executable, od_control.od_prog_name.c_str());
    fflush(stdout);
}

void MyConfig(const char* keyword, const char* value)
{
    if (dos_same_name(keyword, "Nodes"))
        nodes = static_cast<int16_t>(atoi(value));
    else if (dos_same_name(keyword, "TOTAL_NPCS"))
        total_npcs = static_cast<uint8_t>(atoi(value));
    else if (dos_same_name(keyword, "POLLTIME"))
        polltime = static_cast<int16_t>(atoi(value));
    else if (dos_same_name(keyword, "UserMonsters"))
        set_user_monsters(value);
    else if (dos_same_name(keyword, "Multitasker"))
        time_op = dos_same_name(value, "DV")    ? TIME_OP_DESQVIEW
                  : dos_same_name(value, "WIN") ? TIME_OP_WINDOWS
                  : dos_same_name(value, "OS2") ? TIME_OP_OS2
                                                  : TIME_OP_NONE;
}

// The presence file is not among them: the node stays taken until the hand-back is made.
void RemoveTempFiles()
{
    for (const char* base : {"INCHAT.", "CHAT.", "ACTION.", "ACTTEMP.", "INROOM."})
        remove_if_present(std::string(doorpath) + base + node);
    // The account is known only once INFO was read; OUT.0 at start would be another caller's.
    if (read_lord) remove_if_present(lord_dir() + "OUT." + std::to_string(lord.account));
}

void InitLord(int first)
{
    answered = 0;
    time_op = 0;
    for (int16_t& s : spell) s = 0;
    polltime = 50;
    user_monsters = USER_MONSTERS_DEFAULT;
    nodes = 0;
    od_control.od_inactivity = INACTIVITY_DEFAULT_SECONDS;  // a caller who walks away frees the node
    od_control.od_config_filename = configfile;
    od_control.od_config_function = MyConfig;
    od_control.od_before_exit = BeforeExitFunction;
    od_control.od_logfile_disable = false;
    total_npcs = 10;
    list.clear();
    max_resurrections = 3;
    exit_on_death = 1;
    seed_random();
    read_lord = 0;
    lordinfo();
    od_init();
    od_watch_directory(doorpath, ("ACTION." + std::string(node)).c_str());
    ensure_lord_dir_slash();
    set_kit_looks();
    check_lord_dir();
    if (!read_lord) lordinfo();
    g_clr_scr();
    od_printf("`bright green`");
    if (first == 1) {
        Information();
        mswait(500);
    }
    ChatAction(player.plain_name.c_str(), "LOGONNOW!", ALL_NODES, 0, 0);
    // Written back only when the reset changed it: a caller who has done nothing yet is
    // never told that something could not be saved.
    if (daily_reset()) WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
}

void BeforeExitFunction()
{
    settle_death_at_exit();  // a line dropped while dying does not escape the death
    player.defence = static_cast<int16_t>(player.defence - spell[0]);
    player.strength = static_cast<int16_t>(player.strength - spell[2]);
    player.hit_points = static_cast<int16_t>(player.hit_points - spell[4]);
    for (int16_t& s : spell) s = 0;
    list.clear();
    list.shrink_to_fit();
    ChatAction(player.plain_name.c_str(), "LOGOFFNOW!", ALL_NODES, 0, 0);
    RemoveTempFiles();
    if (od_control.od_error == ERR_NOREMOTE || (!od_carrier() && od_control.baud != 0)) player.on_now = 0;
    WriteLordInfo();
    // Only now may another start of this node run its recovery: the journal is done with.
    release_presence();
}

void bind_key_wait_checks()
{
    menu_action_check = [] { ProcessIGMAction(0); };
    menu_death_check = Alive;
}

int thrnwds_main(int argc, char** argv)
{
    bind_key_wait_checks();
    od_control.od_prog_name = PROGRAM_NAME;
    od_control.user_location = "The Thornwild IGM";
    read_lord = 0;
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    if (!set_paths(argv0)) {
        fprintf(stderr, "ERROR: the program's path is too long: %s\n", argv0 ? argv0 : "");
        return 1;
    }
    if (argc < 2) return usage_error();
    if (dos_same_name(argv[1], "config")) {
        Config();
        return 0;
    }
    if (!valid_node(argv[1])) {
        fprintf(stderr, "ERROR: \"%s\" is no node number; LORD passes 1 to 9999 without leading zeros.\n", argv[1]);
        return 1;
    }
    copy_text(node, sizeof node, argv[1]);
    od_control.od_node = atoi(node);
    set_log_name();
    if (!dos_exists(configfile)) {
        command_line();
        printf("ERROR: The BRISGAL.CFG file was not found, please run %s CONFIG\n", executable);
        return 1;
    }
    if (std::string why; !config_readable(why)) {
        printf("ERROR: The BRISGAL.CFG file cannot be read (%s): %s\n", why.c_str(), configfile);
        return 1;
    }
    if (!set_lord_dir(argc > 2 ? argv[2] : "")) {
        fprintf(stderr, "ERROR: the LORD directory may hold at most %zu characters: %s\n",
                decltype(od_control.info_path)::capacity(), argv[2]);
        return 1;
    }
    majorbbs = argc == 4 ? 1 : 0;
    int error = 0;
    NodeClaim claimed = claim_own_node(&error);
    if (claimed == NodeClaim::InUse)
        startup_fail(text_of("ERROR: Node %s is in use: another copy of %s still runs on it.\n\r", node, executable));
    if (claimed == NodeClaim::Failed) {
        std::string path = std::string(doorpath) + "QOR_IGMS." + node;
        startup_fail(text_of("ERROR: %s cannot be made: %s.\n\r", path.c_str(), dos_failure_words(error, path).c_str()));
    }
    // A visit of this node killed while handing back is completed before anything is read.
    if (!recover_commit()) {
        startup_fail(text_of("ERROR: the writes of an earlier visit on node %s could not be completed (%s); see the log.\n\r",
                             node, commit_journal().c_str()));
    }
    RemoveTempFiles();
    InitLord(1);
    InitNPC();
    terminal_test();
    exit_on_death = 1;
    talisman_plays = attackedtrainee = challengeplays = 0;
    Title();
    od_set_departure("journeyed back");
    od_exit(0);
}

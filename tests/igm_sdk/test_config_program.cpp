// The configuration program: BRISGAL.CFG by line position, and the module's two lines in 3RDPARTY.DAT.
#include <gtest/gtest.h>

#include <functional>

#include "common/board.h"
#include "forest/monster_summoning.h"
#include "forest/startup.h"
#include "igm_sdk/config_program.h"
#include "support/fixture.h"

namespace {

// Runs the whole program on the given keys and returns the errorlevel it exits with, or -1 if
// Config comes back by itself. When the keys run out the run ends there and the screen stays as it
// was, which is how the tests look at a menu or a waiting message. Settings reach the file by q
// and then y.
int run_config(const fixture::Board& b, std::string_view keys)
{
    b.enter(keys);
    // Set before Config starts: the settings are read from and saved to configfile, the module's
    // line in LORD's list ends its path with executable, and the messages show od_prog_name.
    snprintf(configfile, sizeof configfile, "%sBRISGAL.CFG", b.door().c_str());
    snprintf(executable, sizeof executable, "thrnwds");
    od_control.od_prog_name = "The Thornwild of Brisgal v2.00";
    try {
        Config();
    } catch (const DoorExit& e) {
        return e.errorlevel;
    }
    return -1;
}

TEST(ConfigProgram, UninstallDropsTheModuleAndItsDescriptionOnly)
{
    // Entries come in pairs, a command line and then its description. The module is matched
    // without regard to case, and its last entry has no description after it, so the removal must
    // cope with a list that ends early.
    std::vector<std::string> lines{"/bbs/other * /lord/", "Other", "/DOOR/THRNWDS * /LORD/", "Ours", "/bbs/x * /lord/",
                                   "X", "/door/thrnwds * /lord/"};
    std::vector<std::string> kept{"/bbs/other * /lord/", "Other", "/bbs/x * /lord/", "X"};
    EXPECT_EQ(without_module(lines, "/door/thrnwds * /lord/"), kept);
    EXPECT_EQ(without_module(kept, "/door/thrnwds * /lord/ MBBS"), kept);
}

TEST(ConfigProgram, InstallThenUninstallLeavesOtherModulesInOrder)
{
    fixture::Board b(1);
    board::write_text(b.lord() + "3RDPARTY.DAT", "/bbs/other * /lord/\r\nOther place\r\n");
    // The keys are i to install, one key for the message, q to leave and y to save.
    EXPECT_EQ(run_config(b, "ikqy"), 0);
    std::string ours = b.door() + "thrnwds * " + b.lord();
    EXPECT_EQ(fixture::read_file(b.lord() + "3RDPARTY.DAT"),
              "/bbs/other * /lord/\r\nOther place\r\n" + ours + "\r\n" + description + "\r\n");
    std::string cfg = fixture::read_file(b.door() + "BRISGAL.CFG");
    EXPECT_NE(cfg.find("\n;TRUE\n"), std::string::npos) << cfg;

    // The uninstall rewrites LORD's list by itself; the n at the end refuses just the settings.
    EXPECT_EQ(run_config(b, "ukqn"), 0);
    EXPECT_EQ(fixture::read_file(b.lord() + "3RDPARTY.DAT"), "/bbs/other * /lord/\r\nOther place\r\n");
    EXPECT_EQ(fixture::read_file(b.door() + "BRISGAL.CFG"), cfg);  // N: nothing stored
}

TEST(ConfigProgram, EditsAreStoredInTheElevenLinesOnlyOnYes)
{
    fixture::Board b(1);
    std::filesystem::remove(b.door() + "BRISGAL.CFG");
    // The literals join into one string, split by menu item: 3 with its directory, 4 for logging,
    // 8 for Major BBS, 5 for the nodes, 0 pressed twice to reach DV, and 9 for the poll time. The
    // saved directory gets a closing '/' that was not typed.
    EXPECT_EQ(run_config(b, "3/srv/lord\r" " " "48" "5" "4\r" "00" "9" "0\r" "qy"), 0);  // a key for the warning
    board::BoardConfig expected;
    expected.bbs_dir = "/srv/lord/";
    expected.logging = false;
    expected.mbbs = true;
    expected.nodes = 4;
    expected.polltime = 0;
    expected.multitasker = "DV";
    // The whole file is compared, so the settings left alone must come out with BoardConfig's
    // defaults too.
    EXPECT_EQ(fixture::read_file(b.door() + "BRISGAL.CFG"), board::config_text(expected));
}

TEST(ConfigProgram, MenuShowsTheDefaultsWithoutAFile)
{
    fixture::Board b(1);
    std::filesystem::remove(b.door() + "BRISGAL.CFG");
    run_config(b, "");
    std::string screen = kit_screen_text();
    for (const char* shown : {"SysOp Name: No Name", "BBS Name: No Board", "Use Logging: Y", "Total Number of Nodes: 2",
                              "Number of Alive NPCs: 10", "Major BBS System: N", "(in ms): 50", "N)one: N"})
        EXPECT_NE(screen.find(shown), std::string::npos) << shown;
    // lord() ends in '/', so the first parent_path() merely drops that slash and the second drops
    // the last name. The default shown is thus the directory above LORD's own.
    EXPECT_NE(screen.find("Lord Directory: " + std::filesystem::path(b.lord()).parent_path().parent_path().string() + "/"),
              std::string::npos);
}

// The prompt box covers the lower menu lines: nothing of them shows through it.
TEST(ConfigProgram, PromptBoxIsBlankInsideAndHoldsBothLines)
{
    struct Case {
        const char* keys;
        const char* row14;
        const char* row15;
    } cases[] = {
        {"1", "Enter the SysOp Name:", ""},
        {"3", "Enter the Lord Directory:", ""},
        {"9", "Higher poll times reduce CPU usage (0 - wait for user input)",
         "Enter poll time in milliseconds (50 default):"},
        {"i", "", ""},  // a message waiting for its key
        // a LORD directory that cannot be opened: the open's own report gives way to the two lines
        {"3/nonexistent/lord\r", "The LORD directory does not exist.", "Kept as typed: put it right before you install."},
        {"3/nonexistent/lord\r i", "The LORD directory does not exist.",
         "Didn't install The Thornwild of Brisgal v2.00, Hit any key"},
        {"3/nonexistent/lord\r u", "The LORD directory does not exist.",
         "Didn't uninstall The Thornwild of Brisgal v2.00, Press any key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        fixture::Board b(1);
        run_config(b, c.keys);  // the line ends while the box waits
        auto inside = [](int row) {
            // Takes columns 6 to 74, between the borders at 5 and 75. For a blank row
            // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an empty
            // string.
            std::string text = kit_screen_row(row).substr(5, 69);
            return text.substr(0, text.find_last_not_of(' ') + 1);
        };
        EXPECT_EQ(inside(13), "");
        if (*c.row14) {
            EXPECT_EQ(inside(14), std::string(" ") + c.row14);
        }
        // A row14 without a row15 demands a blank second line; with both empty the case checks no
        // message text, just the box around it.
        if (*c.row15 || *c.row14) {
            EXPECT_EQ(inside(15), *c.row15 ? std::string(" ") + c.row15 : "");
        }
        EXPECT_EQ(kit_screen_char(14, 75), kit_screen_char(15, 75));  // the right border stands
        EXPECT_EQ(kit_screen_char(14, 5), kit_screen_char(15, 5));    // and the left
        EXPECT_EQ(kit_screen_row(16).substr(5, 69), std::string(69, char(od_control.od_box_chars[BOX_BOTTOM])));
        // A message laid over a longer text without blanking the rest would leave such a mixture.
        EXPECT_EQ(kit_screen_text().find("Hit a keyiguration"), std::string::npos);
    }
}

// Starts at column 7, past the blank that the box puts before its text, and cuts the trailing
// blanks; a blank row yields an empty string.
std::string box_line(int row)
{
    std::string text = kit_screen_row(row).substr(6, 68);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Each of the three checks says what fails, when the directory is typed and again at
// the install, which then writes nothing.
TEST(ConfigProgram, LordDirectoryIsCheckedWhenEnteredAndAtTheInstall)
{
    // One board serves all the cases, as no run here gets as far as saving.
    fixture::Board b(1);
    std::string empty = b.door() + "empty";
    std::string locked = b.door() + "locked";
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(locked);
    fixture::write_file(locked + "/PLAYER.DAT", "");
    std::filesystem::create_directories(locked + "/THRNWDS.$$$");  // where the check writes: refused even to root
    struct Case {
        std::string dir;
        const char* problem;
    } cases[] = {{"/nonexistent/lord", "does not exist"},
                 {empty, "holds no PLAYER.DAT"},
                 {locked, "cannot be written (Is a directory)"}};
    // Each directory passes the checks named before its own: the second exists but has no
    // PLAYER.DAT, the third has one but refuses the write.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        std::string expected = std::string("The LORD directory ") + c.problem + ".";
        run_config(b, "3" + c.dir + "\r");
        EXPECT_EQ(box_line(14), expected);
        EXPECT_EQ(box_line(15), "Kept as typed: put it right before you install.");
        // The blank clears the warning given for the typed directory, so what is read next comes
        // from the install.
        run_config(b, "3" + c.dir + "\r i");
        EXPECT_EQ(box_line(14), expected);
        EXPECT_EQ(box_line(15), "Didn't install The Thornwild of Brisgal v2.00, Hit any key");
        EXPECT_FALSE(std::filesystem::exists(c.dir + "/3RDPARTY.DAT"));
    }
    run_config(b, "3" + b.lord() + "\r");  // a good one says nothing
    EXPECT_EQ(kit_screen_text().find("The LORD directory"), std::string::npos);
}

TEST(ConfigProgram, InstallingTwiceSaysSoAndChangesNothing)
{
    fixture::Board b(1);
    board::write_text(b.lord() + "3RDPARTY.DAT", "/bbs/other * /lord/\r\nOther place\r\n");
    // i installs, k clears the message, and the second i ends the run with its own message still
    // on the screen.
    run_config(b, "iki");
    std::string listed = fixture::read_file(b.lord() + "3RDPARTY.DAT");
    EXPECT_EQ(listed, "/bbs/other * /lord/\r\nOther place\r\n" + b.door() + "thrnwds * " + b.lord() + "\r\n" +
                          description + "\r\n");
    EXPECT_EQ(box_line(14), "The Thornwild of Brisgal v2.00 is already installed.");
    EXPECT_EQ(box_line(15), "LORD's list of other places is unchanged.  Hit a key");
}

TEST(ConfigProgram, EmptyOrOutOfRangeInputKeepsTheOldValue)
{
    struct Case {
        // The first character picks the menu item and the rest is its input, so 6256 is item 6
        // given 256, above the highest 255, and 965536 is item 9 given 65536, one past 65535. Zero
        // is refused for nodes and NPCs but is a valid poll time. Item 7 is a switch, so 77
        // returns it to TRUE.
        const char* keys;
        const char* line;  // as saved
    } cases[] = {
        {"1\r", "SysopName No Name"},
        {"1Ann Smith\r", "SysopName Ann Smith"},
        {"2\r", "SystemName No Board"},
        {"5\r", "Nodes 2"},
        {"50\r", "Nodes 2"},
        {"59999\r", "Nodes 9999"},
        {"6\r", "Total_NPCs 10"},
        {"6256\r", "Total_NPCs 10"},
        {"6255\r", "Total_NPCs 255"},
        {"60\r", "Total_NPCs 10"},
        {"9\r", "PollTime 50"},
        {"965536\r", "PollTime 50"},
        {"965535\r", "PollTime 65535"},
        {"90\r", "PollTime 0"},
        {"7", "ShowUninstalled FALSE"},
        {"77", "ShowUninstalled TRUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        fixture::Board b(1);
        EXPECT_EQ(run_config(b, std::string(c.keys) + "qy"), 0);
        std::string cfg = fixture::read_file(b.door() + "BRISGAL.CFG");
        // The newline put in front lets the file's first line match too, and the one behind the
        // value keeps Nodes 2 from matching Nodes 25.
        EXPECT_NE(("\n" + cfg).find("\n" + std::string(c.line) + "\n"), std::string::npos) << cfg;
    }
    fixture::Board b(1);
    EXPECT_EQ(run_config(b, "3\rqy"), 0);
    EXPECT_NE(fixture::read_file(b.door() + "BRISGAL.CFG").find("\nBBSDir " + b.lord() + "\n"), std::string::npos);
}

TEST(ConfigProgram, LordDirectoryUpTo127Characters)
{
    std::string fits = "/" + std::string(125, 'l');  // 127 with the '/' the program adds
    // With the slash added this comes to 1 + 126 + 1 = 128 characters, one too many. Its empty
    // saved value below means that the old directory stays.
    std::string longer = "/" + std::string(126, 'l');
    struct Case {
        std::string typed, saved;
    } cases[] = {{fits, fits + "/"}, {longer, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.size());
        fixture::Board b(1);
        EXPECT_EQ(run_config(b, "3" + c.typed + "\r qy"), 0);  // a key for the warning
        std::string want = c.saved.empty() ? b.lord() : c.saved;
        EXPECT_NE(fixture::read_file(b.door() + "BRISGAL.CFG").find("\nBBSDir " + want + "\n"), std::string::npos);
    }
}

// Lines the program does not manage belong to the kit (Charset, InactivityTimeout...).
TEST(ConfigProgram, SavingKeepsTheOperatorsFurtherLines)
{
    fixture::Board b(1);
    std::string eleven = fixture::read_file(b.door() + "BRISGAL.CFG");
    fixture::write_file(b.door() + "BRISGAL.CFG",
                        eleven + "Charset UTF8\nInactivityTimeout 600\n; the board's own note\nNodes 7\n;TRUE\n");
    // 44 switches logging and back again, so the eleven lines should come out as they went in. The
    // added Nodes 7 repeats a managed keyword and is dropped, as is the second ;TRUE, without
    // changing the values saved.
    EXPECT_EQ(run_config(b, "44qy"), 0);
    EXPECT_EQ(fixture::read_file(b.door() + "BRISGAL.CFG"),
              eleven + "Charset UTF8\nInactivityTimeout 600\n; the board's own note\n");
}

}  // namespace

namespace {

// The second page's value of a keyword, as shown after its name.
std::string shown_extra(const char* keyword)
{
    std::string screen = kit_screen_text();
    // The bracket before the keyword ties the search to a menu item. If no space or newline
    // follows the value, find_first_of gives npos and substr takes the rest of the screen.
    std::string label = std::string("] ") + keyword + ": ";
    std::size_t at = screen.find(label);
    if (at == std::string::npos) return "(not shown)";
    at += label.size();
    return screen.substr(at, screen.find_first_of(" \n", at) - at);
}

// What the door itself makes of the file: the kit's reader with the door's handler,
// from the settings a start has.
std::vector<std::string> door_reads(const std::string& cfg)
{
    // od_control is shared with the program under test, so it is put aside, the read starts from
    // defaults, and the copy goes back at the end. Without that, a setting read here would leak
    // into the next run; user_monsters is reset for the same reason.
    DoorControl before = od_control;
    od_control = DoorControl{};
    od_control.od_inactivity = INACTIVITY_DEFAULT_SECONDS;
    user_monsters = USER_MONSTERS_DEFAULT;
    od_read_config(cfg.c_str(), MyConfig);
    Charset c = od_control.od_charset;
    // The values stand in the order of EXTRA_KEYWORDS, because the test below pairs the two by
    // index. The log limit is held as 1024 times the number in the file, hence the division.
    std::vector<std::string> read{c == Charset::Cp437 ? "CP437" : c == Charset::Utf8 ? "UTF8" : "AUTO",
                                  std::to_string(od_control.od_inactivity), std::to_string(od_control.od_log_limit / 1024),
                                  std::to_string(user_monsters), od_control.od_poll_directory ? "Y" : "N",
                                  od_control.od_full_repaint ? "Y" : "N"};
    od_control = before;
    user_monsters = USER_MONSTERS_DEFAULT;
    return read;
}

const char* const EXTRA_KEYWORDS[] = {"Charset", "InactivityTimeout", "LogLimit", "UserMonsters", "PollDoorDirectory",
                                      "FullRepaint"};

}  // namespace

// The second page shows what the door reads, lines it would refuse included, and a
// value set there is written so that the door reads it back.
TEST(ConfigProgram, FurtherKeywordsShownAndSetAsTheDoorReadsThem)
{
    struct Case {
        // In the second row x, 0 and 40000 are refused and the defaults 300, 1024 and 100 stay, a
        // bare PollDoorDirectory switches on, and a line starting with ';' does not count. In the
        // third a timeout of 0 is accepted, and a comment after FullRepaint does no harm.
        const char* lines;  // after the eleven
        // 112600 is item 1 twice, then item 2 given 600. Two presses take Charset from AUTO to
        // UTF8, or from CP437 round to AUTO.
        const char* keys;   // on the second page
        std::vector<std::string> shown, saved;
    } cases[] = {
        {"", "", {"AUTO", "300", "1024", "100", "N", "N"}, {"AUTO", "300", "1024", "100", "N", "N"}},
        {"Charset utf-8\nInactivityTimeout x\nLogLimit 0\nUserMonsters 40000\nPollDoorDirectory\n;FullRepaint\n", "",
         {"UTF8", "300", "1024", "100", "Y", "N"}, {"UTF8", "300", "1024", "100", "Y", "N"}},
        {"InactivityTimeout 0\nUserMonsters 250\nFullRepaint ; on\n", "",
         {"AUTO", "0", "1024", "250", "N", "Y"}, {"AUTO", "0", "1024", "250", "N", "Y"}},
        {"", "112600\r3512\r432767\r56", {"AUTO", "300", "1024", "100", "N", "N"},
         {"UTF8", "600", "512", "32767", "Y", "Y"}},
        {"Charset CP437\nPollDoorDirectory\n", "1154\r0\r", {"CP437", "300", "1024", "100", "Y", "N"},
         {"AUTO", "300", "1024", "100", "N", "N"}},  // out of range keeps; Charset cycles back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines + std::string(" / ") + c.keys);
        fixture::Board b(1);
        std::string cfg = b.door() + "BRISGAL.CFG";
        fixture::write_file(cfg, fixture::read_file(cfg) + c.lines);
        EXPECT_EQ(door_reads(cfg), c.shown);
        run_config(b, "m");
        for (std::size_t i = 0; i < std::size(EXTRA_KEYWORDS); ++i) EXPECT_EQ(shown_extra(EXTRA_KEYWORDS[i]), c.shown[i]);
        // The first q leaves the second page, the next one the program, and y saves.
        EXPECT_EQ(run_config(b, std::string("m") + c.keys + "qqy"), 0);
        EXPECT_EQ(door_reads(cfg), c.saved) << fixture::read_file(cfg);
    }
}

// The main page says what the polling rate and the multitasker do here, where they are set.
TEST(ConfigProgram, PollingAndMultitaskerAreExplainedUnderTheMenu)
{
    fixture::Board b(1);
    // 9 opens the poll time box, and the explanation must still be readable while it is up.
    for (const char* keys : {"", "9"}) {
        run_config(b, keys);
        std::string screen = kit_screen_text();
        for (const char* said : {"On Linux: a Polling Rate of 0 shows other nodes' arrivals and telegrams only",
                                 "at the caller's next key.", "The Multitasker only lengthens those looks"})
            EXPECT_NE(screen.find(said), std::string::npos) << keys << said;
        if (!*keys) {
            EXPECT_EQ(kit_screen_row(17).find("  [M] More settings: Charset, InactivityTimeout"), 0u);
        }
    }

}

// An uninstall says what it found: no list, a list it cannot read, or a list without the module.
TEST(ConfigProgram, UninstallSaysWhyNothingWasRemoved)
{
    std::string other = "/bbs/other * /lord/\r\nOther place\r\n";
    struct Case {
        const char* what;
        // Puts the list into the state under test before the uninstall. A directory under the
        // list's name makes the read fail with a reason to show, while the first case leaves the
        // list absent.
        std::function<void(const std::string& list)> make;
        const char* row14;
        const char* row15;
    } cases[] = {
        {"no list", [](const std::string&) {}, "3RDPARTY.DAT cannot be read: the LORD directory has none.",
         "Didn't uninstall The Thornwild of Brisgal v2.00, Press any key"},
        {"a directory", [](const std::string& list) { std::filesystem::create_directories(list); },
         "3RDPARTY.DAT cannot be read: Is a directory.", "Didn't uninstall The Thornwild of Brisgal v2.00, Press any key"},
        {"not listed", [&](const std::string& list) { board::write_text(list, other); },
         "The Thornwild of Brisgal v2.00 is not listed in 3RDPARTY.DAT.",
         "The list is unchanged; check items 3 and 8.  Hit a key"},
        {"an empty list", [](const std::string& list) { board::write_text(list, ""); },
         "The Thornwild of Brisgal v2.00 is not listed in 3RDPARTY.DAT.",
         "The list is unchanged; check items 3 and 8.  Hit a key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::Board b(1);
        std::string list = b.lord() + "3RDPARTY.DAT";
        c.make(list);
        bool file = std::filesystem::is_regular_file(list);
        std::string before = file ? fixture::read_file(list) : "";
        run_config(b, "u");
        EXPECT_EQ(box_line(14), c.row14);
        EXPECT_EQ(box_line(15), c.row15);
        if (file) {
            EXPECT_EQ(fixture::read_file(list), before);
        }
    }
}

// A save that fails (a full disk) leaves the file as it was, says so, and keeps the
// menu; one that succeeds keeps the file's permissions.
TEST(ConfigProgram, FailedSavesLeaveTheOldFileWhole)
{
    struct Case {
        const char* keys;
        std::string file;  // under the board's directory
        const char* row14;
        // Whether the module is in the list beforehand. The uninstall needs it there, or it would
        // stop at the not listed message before writing anything.
        bool listed;
    } cases[] = {
        {"4qy", "door/BRISGAL.CFG", "BRISGAL.CFG cannot be saved: No space left on device.", false},
        {"i", "lord/3RDPARTY.DAT", "3RDPARTY.DAT cannot be written: No space left on device.", false},
        {"u", "lord/3RDPARTY.DAT", "3RDPARTY.DAT cannot be written: No space left on device.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        fixture::Board b(1);
        std::string list = b.lord() + "3RDPARTY.DAT";
        std::string ours = b.door() + "thrnwds * " + b.lord() + "\r\n" + description + "\r\n";
        board::write_text(list, "/bbs/other * /lord/\r\nOther place\r\n" + (c.listed ? ours : ""));
        std::string path = b.door() + "../" + c.file;
        // Mode 0640 is set by hand so that a replacement file created with other permissions would
        // be noticed.
        std::filesystem::permissions(path, std::filesystem::perms(0640));
        std::string before = fixture::read_file(path);
        // The injected ENOSPC makes a write fail as on a full disk. The same keys are then run
        // again without it and must change the file, which shows that the fault alone stopped the
        // first run.
        dos_set_fault("write:1:ENOSPC");
        run_config(b, c.keys);
        dos_set_fault("");
        EXPECT_EQ(fixture::read_file(path), before);
        EXPECT_EQ(box_line(14), c.row14);
        run_config(b, c.keys);
        EXPECT_NE(fixture::read_file(path), before);
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
    }
}

// A file that is there but cannot be read is not taken for a missing one in silence.
TEST(ConfigProgram, AnUnreadableFileIsToldBeforeItsDefaultsAreShown)
{
    fixture::Board b(1);
    std::filesystem::remove(b.door() + "BRISGAL.CFG");
    // A directory under the file's name exists but cannot be read as a file, even by root, which a
    // permission bit would not ensure.
    std::filesystem::create_directories(b.door() + "BRISGAL.CFG");
    // Without a key the run ends at the first wait, so the warning must come before the menu asks
    // for anything.
    run_config(b, "");
    EXPECT_EQ(box_line(14), "BRISGAL.CFG cannot be read: Is a directory.");
    EXPECT_EQ(box_line(15), "Shown are the defaults; saving puts them in its place.  Hit a key");
}

// The configuration program: BRISGAL.CFG by line position, and the module's two lines in 3RDPARTY.DAT.
#include <gtest/gtest.h>

#include "common/board.h"
#include "igm_sdk/config_program.h"
#include "support/fixture.h"

namespace {

int run_config(const fixture::Board& b, std::string_view keys)
{
    b.enter(keys);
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
    EXPECT_EQ(run_config(b, "ikqy"), 0);
    std::string ours = b.door() + "thrnwds * " + b.lord();
    EXPECT_EQ(fixture::read_file(b.lord() + "3RDPARTY.DAT"),
              "/bbs/other * /lord/\r\nOther place\r\n" + ours + "\r\n" + description + "\r\n");
    std::string cfg = fixture::read_file(b.door() + "BRISGAL.CFG");
    EXPECT_NE(cfg.find("\n;TRUE\n"), std::string::npos) << cfg;

    EXPECT_EQ(run_config(b, "ukqn"), 0);
    EXPECT_EQ(fixture::read_file(b.lord() + "3RDPARTY.DAT"), "/bbs/other * /lord/\r\nOther place\r\n");
    EXPECT_EQ(fixture::read_file(b.door() + "BRISGAL.CFG"), cfg);  // N: nothing stored
}

TEST(ConfigProgram, EditsAreStoredInTheElevenLinesOnlyOnYes)
{
    fixture::Board b(1);
    std::filesystem::remove(b.door() + "BRISGAL.CFG");
    EXPECT_EQ(run_config(b, "3/srv/lord\r" " " "48" "5" "4\r" "00" "9" "0\r" "qy"), 0);  // a key for the warning
    board::BoardConfig expected;
    expected.bbs_dir = "/srv/lord/";
    expected.logging = false;
    expected.mbbs = true;
    expected.nodes = 4;
    expected.polltime = 0;
    expected.multitasker = "DV";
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
            std::string text = kit_screen_row(row).substr(5, 69);
            return text.substr(0, text.find_last_not_of(' ') + 1);
        };
        EXPECT_EQ(inside(13), "");
        if (*c.row14) {
            EXPECT_EQ(inside(14), std::string(" ") + c.row14);
        }
        if (*c.row15 || *c.row14) {
            EXPECT_EQ(inside(15), *c.row15 ? std::string(" ") + c.row15 : "");
        }
        EXPECT_EQ(kit_screen_char(14, 75), kit_screen_char(15, 75));  // the right border stands
        EXPECT_EQ(kit_screen_char(14, 5), kit_screen_char(15, 5));    // and the left
        EXPECT_EQ(kit_screen_row(16).substr(5, 69), std::string(69, char(od_control.od_box_chars[BOX_BOTTOM])));
        EXPECT_EQ(kit_screen_text().find("Hit a keyiguration"), std::string::npos);
    }
}

std::string box_line(int row)
{
    std::string text = kit_screen_row(row).substr(6, 68);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Each of the three checks says what fails, when the directory is typed and again at
// the install, which then writes nothing.
TEST(ConfigProgram, LordDirectoryIsCheckedWhenEnteredAndAtTheInstall)
{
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        std::string expected = std::string("The LORD directory ") + c.problem + ".";
        run_config(b, "3" + c.dir + "\r");
        EXPECT_EQ(box_line(14), expected);
        EXPECT_EQ(box_line(15), "Kept as typed: put it right before you install.");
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        fixture::Board b(1);
        EXPECT_EQ(run_config(b, std::string(c.keys) + "qy"), 0);
        std::string cfg = fixture::read_file(b.door() + "BRISGAL.CFG");
        EXPECT_NE(("\n" + cfg).find("\n" + std::string(c.line) + "\n"), std::string::npos) << cfg;
    }
    fixture::Board b(1);
    EXPECT_EQ(run_config(b, "3\rqy"), 0);
    EXPECT_NE(fixture::read_file(b.door() + "BRISGAL.CFG").find("\nBBSDir " + b.lord() + "\n"), std::string::npos);
}

TEST(ConfigProgram, LordDirectoryUpTo127Characters)
{
    std::string fits = "/" + std::string(125, 'l');  // 127 with the '/' the program adds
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
    EXPECT_EQ(run_config(b, "44qy"), 0);
    EXPECT_EQ(fixture::read_file(b.door() + "BRISGAL.CFG"),
              eleven + "Charset UTF8\nInactivityTimeout 600\n; the board's own note\n");
}

}  // namespace

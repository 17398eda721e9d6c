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
    EXPECT_EQ(run_config(b, "3/srv/lord\r" "48" "5" "4\r" "00" "9" "0\r" "qy"), 0);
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

}  // namespace

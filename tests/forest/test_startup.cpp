// Whole visits on the headless kit: the command line, the take-over, the daily reset and every way out.
#include <gtest/gtest.h>

#include "common/board.h"
#include "forest/startup.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/player_record.h"
#include "support/fixture.h"

namespace {

TEST(Startup, NodeArgumentMustBeWrittenAsLordWritesIt)
{
    struct Case {
        const char* node;
        bool valid;
    } cases[] = {{"1", true},   {"12", true},  {"9999", true}, {"01", false}, {"0", false}, {"10000", false},
                 {"../x", false}, {"1a", false}, {"", false},    {"-1", false}, {" 1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(valid_node(c.node), c.valid);
    }
    fixture::Board b(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(b.visit({"../x", b.lord()}, ""), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"../x\" is no node number"), std::string::npos);
    EXPECT_FALSE(dos_exists(b.door() + "../x"));
}

TEST(Startup, UsageAndMissingConfigurationEndWithErrorlevelOne)
{
    fixture::Board b(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(b.visit({}, ""), 1);
    std::string usage = testing::internal::GetCapturedStdout();
    EXPECT_NE(usage.find("The required line parameters are:"), std::string::npos);
    EXPECT_NE(usage.find("thrnwds * /bbs/lord/ (in 3RDPARTY.DAT)"), std::string::npos);

    std::filesystem::remove(b.door() + "BRISGAL.CFG");
    testing::internal::CaptureStdout();
    EXPECT_EQ(b.visit("j"), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR: The BRISGAL.CFG file was not found, please run thrnwds CONFIG"),
              std::string::npos);
    EXPECT_FALSE(dos_exists(b.door() + "QOR_IGMS.1"));
}

TEST(Startup, ConfigInAnyCaseRunsTheConfigurationProgram)
{
    for (const char* word : {"config", "CONFIG", "Config"}) {
        SCOPED_TRACE(word);
        fixture::Board b(1);
        EXPECT_EQ(b.visit({word}, "qn"), 0);
        EXPECT_NE(kit_output().find("Configuration"), std::string::npos);
        EXPECT_FALSE(dos_exists(b.door() + "QOR_IGMS.1"));
    }
}

TEST(Startup, JourneyBackHandsTheCallerBackAndCleansTheNode)
{
    fixture::Board b(2);
    board::write_info(b.lord(), 1, {.account = 1, .minutes = 30});
    fixture::write_file(b.door() + "ACTTEMP.1", "left over");
    fixture::write_file(b.lord() + "OUT.1", "LORD's note");
    fixture::write_file(b.lord() + "OUT.0", "another caller's note");
    EXPECT_EQ(b.visit("j"), 0);
    EXPECT_TRUE(kit_exit_hook_ran());
    EXPECT_NE(kit_output().find("You walk along the well formed path"), std::string::npos);
    for (const char* gone : {"QOR_IGMS.1", "ACTTEMP.1", "ACTION.1"}) EXPECT_FALSE(dos_exists(b.door() + gone)) << gone;
    EXPECT_FALSE(dos_exists(b.lord() + "OUT.1"));
    EXPECT_TRUE(dos_exists(b.lord() + "OUT.0"));
    EXPECT_EQ(b.info(), board::info_text({.account = 1, .minutes = 30}));
    EXPECT_TRUE(dos_exists(b.door() + "PLAYERS.INV"));
    EXPECT_NE(fixture::read_file(b.door() + "thrn001.LOG").find("Exiting with errorlevel 0"), std::string::npos);
}

TEST(Startup, TerminalThatAnswersCtrlEIsWarnedOnce)
{
    fixture::Board b(1);
    EXPECT_EQ(b.visit("kj", [] { kit_answer_back("VT100"); }), 0);
    EXPECT_NE(kit_output().find("*** ATTENTION ***"), std::string::npos);
    EXPECT_EQ(answered, 1);

    EXPECT_EQ(b.visit("j"), 0);
    EXPECT_EQ(kit_output().find("*** ATTENTION ***"), std::string::npos);
    EXPECT_NE(kit_output().find("Beginning test for correct Terminal Setup."), std::string::npos);
    EXPECT_EQ(answered, 0);
}

TEST(Startup, MinervasCountStartsAgainOnANewLordDay)
{
    struct Case {
        int16_t counted_day, stat_day, resurrections_after;
    } cases[] = {{5, 5, 2}, {4, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted_day);
        fixture::Board b(1);
        PlayerRecord p = b.record(0);
        p.stat_day = c.stat_day;
        p.day_of_counters = c.counted_day;
        p.resurrections = 2;
        board::write_records(b.lord() + "PLAYER.DAT", {p});
        b.enter();
        WritePlayerInfo(p, 0, 0);
        EXPECT_EQ(b.visit("j"), 0);
        EXPECT_EQ(player.resurrections, c.resurrections_after);
        EXPECT_EQ(player.day_of_counters, c.stat_day);
    }
}

TEST(Startup, DroppedLineStillHandsTheCallerBack)
{
    fixture::Board b(2);
    PlayerRecord p = b.record(0);
    p.on_now = 1;
    board::write_records(b.lord() + "PLAYER.DAT", {p});
    board::write_info(b.lord(), 1, {.com_port = '1', .first_rate = 19200});
    EXPECT_EQ(b.visit("y"), 0);  // the line drops in the statistics screen's pause
    EXPECT_TRUE(kit_exit_hook_ran());
    EXPECT_EQ(b.record(0).on_now, 0);
    EXPECT_FALSE(dos_exists(b.door() + "QOR_IGMS.1"));
    EXPECT_EQ(b.info(), board::info_text({.com_port = '1', .first_rate = 19200}));
}

TEST(Startup, SpellInForceIsTakenBackBeforeTheRecordIsStored)
{
    fixture::Board b(1);
    PlayerRecord p = b.record(0);
    ASSERT_EQ(b.visit("j"), 0);
    b.enter();
    spell[0] = 3, spell[1] = 60, spell[2] = 4, spell[3] = 60, spell[4] = 5, spell[5] = 60;
    player.defence = static_cast<int16_t>(p.defence + 3);
    player.strength = static_cast<int16_t>(p.strength + 4);
    player.hit_points = static_cast<int16_t>(p.hit_points + 5);
    BeforeExitFunction();
    PlayerRecord stored = b.record(0);
    EXPECT_EQ(stored.defence, p.defence);
    EXPECT_EQ(stored.strength, p.strength);
    EXPECT_EQ(stored.hit_points, p.hit_points);
}

TEST(Startup, ConfigurationKeysReachTheirGlobals)
{
    struct Case {
        const char* keyword;
        const char* value;
        int16_t* global16;
        uint8_t* global8;
        int expected;
    } cases[] = {
        {"Nodes", "6", &nodes, nullptr, 6},           {"POLLTIME", "0", &polltime, nullptr, 0},
        {"pollTime", "120", &polltime, nullptr, 120}, {"TOTAL_NPCS", "300", nullptr, &total_npcs, 44},
        {"multitasker", "dv", nullptr, &time_op, 5},  {"Multitasker", "WIN", nullptr, &time_op, 6},
        {"Multitasker", "os2", nullptr, &time_op, 7}, {"Multitasker", "NONE", nullptr, &time_op, 0},
        {"Multitasker", "DOS", nullptr, &time_op, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyword << " " << c.value);
        time_op = 9;
        MyConfig(c.keyword, c.value);
        EXPECT_EQ(c.global16 ? *c.global16 : *c.global8, c.expected);
    }
}

}  // namespace

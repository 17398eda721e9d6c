// Presence, the action queue, announcements and the quick heal on one board.
#include <cstring>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "igm_sdk/node_actions.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/node_board.h"

namespace {

using node_board::Board;

TEST(QuickHealBill, PaysFromGoldThenBankThenWhatThereIs)
{
    struct Case {
        int16_t level, hit_points, hit_max;
        int32_t gold, bank;
        int32_t from_gold, from_bank;
        int16_t restored;
    } cases[] = {
        {3, 60, 100, 5000, 0, 1200, 0, 40},       // gold alone pays
        {3, 60, 100, 1000, 500, 1000, 200, 40},   // the rest from the bank
        {10, 95, 100, 50, 40, 50, 40, 0},         // less than one point costs: all taken, nothing back
        {10, 80, 100, 1500, 1000, 1500, 500, 20},
        {10, 0, 100, 300, 255, 300, 255, 5},      // part of the points, remainder lost
        {12, 0, 300, 36000, 0, 36000, 0, 300},    // a price above 32767 is charged in full
        {5, 100, 100, 10, 10, 0, 0, 0},           // healthy: nothing paid
        {5, 50, 100, -400, 3000, 0, 2500, 50},    // a debt on hand pays nothing
    };
    for (const Case& c : cases) {
        QuickHealBill bill = quick_heal_bill(c.level, c.hit_points, c.hit_max, c.gold, c.bank);
        EXPECT_EQ(bill.from_gold, c.from_gold) << c.level << " " << c.hit_points;
        EXPECT_EQ(bill.from_bank, c.from_bank) << c.level << " " << c.hit_points;
        EXPECT_EQ(bill.restored, c.restored) << c.level << " " << c.hit_points;
    }
}

TEST(QuickHealBill, WarningThresholdIsHitMaxOverLevelPlusTwo)
{
    PlayerRecord p;
    p.hit_max = 100;
    p.level = 10;
    p.hit_points = 8;
    EXPECT_FALSE(hit_points_low(p));
    p.hit_points = 7;
    EXPECT_TRUE(hit_points_low(p));
    p.level = -2;  // a broken record must not divide by zero
    EXPECT_FALSE(hit_points_low(p));
}

TEST(QuickHeal, ReportsSpentAndWithdrawn)
{
    Board board;
    board.start("");
    player = node_board::make_player("Bob", "Bob Smith");
    player.level = 3;
    player.hit_points = 60;
    player.gold = 1000;
    player.bank = 500;
    QuickHeal(0);
    EXPECT_EQ(player.hit_points, 100);
    EXPECT_EQ(player.gold, 0);
    EXPECT_EQ(player.bank, 300);
    std::string screen_text = kit_screen_text();
    EXPECT_NE(screen_text.find("You spent 1200 gold to heal 40 hit points. ( 100 of 100)."), std::string::npos);
    EXPECT_NE(screen_text.find("200 gold was withdrawn from your bank account"), std::string::npos);
}

TEST(Announcements, ReachOnlineNodesAndTheOwnOnlyWhenAsked)
{
    Board board(2, 4);
    board.online(1, "Ann", 0);
    board.online(2, "Bob", 1);
    board.online(3, "Cid", 2);

    ChatAction("Bob", "logonnow!", ALL_NODES, 0, 0);
    EXPECT_EQ(board.queue(1).size(), 1u);
    EXPECT_EQ(board.queue(3).size(), 1u);
    EXPECT_FALSE(board.exists("ACTION.2"));
    EXPECT_FALSE(board.exists("ACTION.4"));
    ActionRecord r = board.queue(1)[0];
    EXPECT_STREQ(r.action_line1,
                 "`Bright Green`Bob `Dark Green`has arrived at `Bright green`The Thornwild of Brisgal v2.00!\n\r");
    EXPECT_STREQ(r.action_line2, "");
    EXPECT_EQ(r.d_hit_points, 0);

    ChatAction("Elswyth", "NEW!NPC!", ALL_NODES, 1, 0);
    ASSERT_EQ(board.queue(2).size(), 1u);
    EXPECT_STREQ(board.queue(2)[0].action_line2,
                 "`Bright Green`You might want to find your way to the `bright green`Hall of Blades!\n\r");
    EXPECT_EQ(board.queue(1).size(), 2u);
}

TEST(Announcements, AloneOnTheBoardNobodyHearsButANewNpc)
{
    Board board(1, 4);
    board.online(1, "Bob", 0);
    for (const char* keyword : {"LOGONNOW!", "LOGOFFNOW!", "DEAD!USER", "FAIRYALIVE", "REVIVEUSER"})
        ChatAction("Bob", keyword, ALL_NODES, 0, 0);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(board.exists("ACTION." + std::to_string(n)));
    ChatAction("Zeno", "NEW!NPC!", ALL_NODES, 1, 0);
    EXPECT_EQ(board.queue(1).size(), 1u);
}

TEST(Announcements, LongestNameAndTitleFitTheLine)
{
    Board board(2, 2);
    board.online(1, "Ann", 0);
    od_control.od_prog_name = std::string(39, 'T');
    std::string name(20, 'N');
    ChatAction(name.c_str(), "LOGOFFNOW!", ALL_NODES, 0, 0);
    std::string line = board.queue(1)[0].action_line1;
    EXPECT_NE(line.find(std::string(39, 'T') + "!\n\r"), std::string::npos);
}

TEST(ActionQueue, WholeRecordsInOrderTornTailDroppedAndOverwritten)
{
    Board board(1, 2);
    ActionRecord a, b;
    std::strcpy(a.action_line1, "first\n\r");
    a.d_gold = 7;
    std::strcpy(b.action_line1, "second\n\r");
    std::string queue = board.path("ACTION.1"), work = board.path("ACTTEMP.1");

    ASSERT_TRUE(append_action(queue, a));
    board.write("ACTION.1", board.read("ACTION.1") + std::string(100, 'x'));  // a writer that died mid-record
    ASSERT_TRUE(append_action(queue, b));
    EXPECT_EQ(board.read("ACTION.1").size(), 2 * ACTION_RECORD_SIZE);

    board.write("ACTION.1", board.read("ACTION.1") + std::string(391, 'y'));
    bool taken = false;
    std::vector<ActionRecord> got = take_action_queue(queue, work, taken);
    EXPECT_TRUE(taken);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_STREQ(got[0].action_line1, "first\n\r");
    EXPECT_EQ(got[0].d_gold, 7);
    EXPECT_STREQ(got[1].action_line1, "second\n\r");
    EXPECT_NE(board.log().find("ACTION.1 ended inside a record; its 391 bytes were dropped"), std::string::npos);
    EXPECT_FALSE(board.exists("ACTION.1"));
    EXPECT_FALSE(board.exists("ACTTEMP.1"));
}

TEST(ActionQueue, PickUpWaitsWhileASenderHoldsTheQueue)
{
    Board board(1, 2);
    ASSERT_TRUE(append_action(board.path("ACTION.1"), ActionRecord{}));
    int error = 0;
    int held = dos_open(board.path("ACTION.1"), O_RDWR, Share::DenyReadWrite, &error);
    ASSERT_GE(held, 0);
    pid_t child = fork();
    if (child == 0) {
        bool taken = true;
        auto got = take_action_queue(board.path("ACTION.1"), board.path("ACTTEMP.1"), taken);
        _exit(!taken && got.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(held);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(board.exists("ACTION.1"));
}

TEST(ActionQueue, SendingToANodeWithoutPresenceIsDropped)
{
    Board board(1, 4);
    board.online(3, "Cid", 2);
    IGMAction("a", "", "", ActionDeltas{}, 2, 0);
    EXPECT_FALSE(board.exists("ACTION.2"));
    char line[ACTION_LINE] = "to myself\n\r";
    board.online(1, "Bob", 0);
    IGMAction(line, "", "", ActionDeltas{}, 1, 0);
    EXPECT_EQ(board.queue(1).size(), 1u);
}

// ---------------------------------------------------------------------------
// Picking up on a visit
// ---------------------------------------------------------------------------

class PickUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = node_board::make_player("Bob", "Bob Smith");
        lord.account = 0;
        board.players({player});
        board.online(1, "Bob", 0);
    }
    void queue(const char* line, const ActionDeltas& d)
    {
        char l1[ACTION_LINE] = {};
        std::snprintf(l1, sizeof l1, "%s", line);
        IGMAction(l1, "", "", d, 1, 1);
    }
    PlayerRecord stored() const
    {
        PlayerRecord r;
        GetPlayerInfo(r, 0, SOURCE_PLAYERS);
        return r;
    }
    Board board{1, 2};
};

TEST_F(PickUp, TwoRecordsEachShownWithAKeyDeltasAppliedOnceAndStored)
{
    ActionDeltas first;
    first.gold = 250;
    first.hit_points = -30;
    ActionDeltas second;
    second.gems = 3;
    second.experience = 1000;
    queue("`bright red`Ann stole from you!\n\r", first);
    queue("Cid gave you gems.\n\r", second);
    board.start("ab", true);
    ProcessIGMAction(0);
    EXPECT_EQ(player.gold, 1250);
    EXPECT_EQ(player.hit_points, 70);
    EXPECT_EQ(player.gems, 13);
    EXPECT_EQ(player.experience, 1000);
    std::string out = kit_output();
    EXPECT_NE(out.find("Ann stole from you!"), std::string::npos);
    EXPECT_NE(out.find("Cid gave you gems."), std::string::npos);
    EXPECT_NE(out.find("Incoming Inter-IGM Announcement"), std::string::npos);
    EXPECT_EQ(stored().gold, 1250);
    EXPECT_FALSE(board.exists("ACTION.1"));
    EXPECT_FALSE(board.exists("ACTTEMP.1"));
    EXPECT_EQ(kit_current_attr(), 2);

    ProcessIGMAction(0);  // nothing left: applied exactly once
    EXPECT_EQ(player.gold, 1250);
}

TEST_F(PickUp, OtherProgramsLinesAreTextNotFormats)
{
    ActionRecord r;
    std::memset(r.action_line1, 'A', ACTION_LINE);  // no terminator at all
    std::strcpy(r.action_line2, "%s%n%d 100%\n\r");
    ASSERT_TRUE(append_action(board.path("ACTION.1"), r));
    board.start("x");
    ProcessIGMAction(0);
    std::string out = kit_output();
    EXPECT_NE(out.find(std::string(119, 'A')), std::string::npos);
    EXPECT_EQ(out.find(std::string(120, 'A')), std::string::npos);
    EXPECT_NE(out.find("%s%n%d 100%"), std::string::npos);
}

TEST_F(PickUp, LowHitPointsOfferAQuickHealBeforeTheFirstRecord)
{
    struct Case {
        int16_t hit_points;
        const char* keys;
        bool warned;
        int16_t after;
    } cases[] = {
        {8, "x", false, 8},        // 100 / (10 + 2) = 8: not low
        {7, "\rx", true, 100},     // Enter heals
        {7, "nx", true, 7},        // only N declines
    };
    for (const Case& c : cases) {
        player.level = 10;
        player.hit_max = 100;
        player.hit_points = c.hit_points;
        player.gold = 100000;
        queue("hello\n\r", ActionDeltas{});
        board.start(c.keys);
        ProcessIGMAction(0);
        std::string out = kit_output();
        EXPECT_EQ(out.find("Incoming action and your hit points are low") != std::string::npos, c.warned)
            << c.hit_points << c.keys;
        EXPECT_EQ(player.hit_points, c.after) << c.keys;
        if (c.warned) {
            EXPECT_LT(out.find("hit points are low"), out.find("hello"));
        }
    }
}

}  // namespace

// Visits on two nodes at once: announcements, telegrams, incoming actions, death and a dropped line.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/board.h"
#include "igm_sdk/node_actions.h"
#include "process/live_board.h"

namespace {

using live::LiveBoard;
using live::Node;
using live::PATH_MENU;

ActionRecord action(const char* line, int16_t d_hit_points, int32_t d_gold)
{
    ActionRecord r;
    std::snprintf(r.action_line1, sizeof r.action_line1, "%s", line);
    r.d_hit_points = d_hit_points;
    r.d_gold = d_gold;
    return r;
}

TEST(Nodes, ArrivalAndDepartureReachTheOtherNode)
{
    LiveBoard board({"Ann", "Bob"});
    Node ann(board, 1);
    ASSERT_TRUE(ann.wait_for(PATH_MENU));
    Node bob(board, 2);
    ASSERT_TRUE(bob.wait_for(PATH_MENU));
    ASSERT_TRUE(ann.wait_for("has arrived at "));
    ann.send(" ");
    EXPECT_FALSE(bob.wait_for("has arrived at ", 500));  // his own arrival goes to the others only

    EXPECT_EQ(bob.journey_back(), 0);
    EXPECT_FALSE(std::filesystem::exists(board.door("QOR_IGMS.2")));
    EXPECT_FALSE(std::filesystem::exists(board.door("ACTION.2")));
    EXPECT_TRUE(ann.wait_for("has departed "));
    EXPECT_EQ(ann.journey_back(), 0);
}

TEST(Nodes, TelegramsByNumberAndByName)
{
    LiveBoard board({"Ann", "Bob"});
    Node ann(board, 1);
    ASSERT_TRUE(ann.wait_for(PATH_MENU));
    Node bob(board, 2);
    ASSERT_TRUE(bob.wait_for(PATH_MENU));
    ASSERT_TRUE(ann.wait_for("has arrived at "));
    ann.send(" ");
    ann.drain(300);  // the menu drops keys typed before it waits again

    ann.send("T");
    ASSERT_TRUE(ann.wait_for("Send a Telegram to which node"));
    ann.send("2\r");
    ASSERT_TRUE(ann.wait_for("Telegram to Node 2."));
    ann.send("Hello by number\r\r");
    ASSERT_TRUE(bob.wait_for("Hello by number"));
    bob.send(" ");
    bob.drain(300);

    bob.send("T");
    ASSERT_TRUE(bob.wait_for("Send a Telegram to which node"));
    bob.send("an\r");
    ASSERT_TRUE(bob.wait_for("Do you mean "));
    bob.send("y");
    ASSERT_TRUE(bob.wait_for("Telegram to Node 1."));
    bob.send("Hello by name\r\r");
    ASSERT_TRUE(ann.wait_for("Hello by name"));
    ann.send(" ");
    EXPECT_EQ(bob.journey_back(), 0);
    EXPECT_EQ(ann.journey_back(), 0);
}

TEST(Nodes, AnActionsDeltasAreAppliedOnce)
{
    LiveBoard board({"Ann", "Bob"});
    int32_t gold = board.record(0).gold;
    Node ann(board, 1);
    ASSERT_TRUE(ann.wait_for(PATH_MENU));
    ASSERT_TRUE(append_action(board.door("ACTION.1"), action("Bob sends you a purse.", 0, 777)));
    ASSERT_TRUE(ann.wait_for("Bob sends you a purse."));
    ann.send(" ");
    ann.drain(600);  // several more polls
    EXPECT_EQ(board.record(0).gold, gold + 777);  // stored at the pick-up
    EXPECT_EQ(ann.journey_back(), 0);
    EXPECT_EQ(board.record(0).gold, gold + 777);
}

TEST(Nodes, KilledByAnIncomingActionHeDiesAtTheNextKey)
{
    LiveBoard board({"Ann", "Bob"});
    Node ann(board, 1);
    ASSERT_TRUE(ann.wait_for(PATH_MENU));
    ASSERT_TRUE(append_action(board.door("ACTION.1"), action("A dragon breathes on you.", -30000, 0)));
    ASSERT_TRUE(ann.wait_for("A dragon breathes on you."));
    ann.send(" ");  // the screen of the fall waits for a key
    ann.drain(300);
    ann.send(" ");
    ASSERT_TRUE(ann.wait_for("You have been killed!!!"));
    ASSERT_TRUE(ann.wait_for("Do you will Minerva to resurrect you"));
    ann.send("n");
    ASSERT_TRUE(ann.wait_for("Press any key to enter the after life..."));
    ann.send(" ");
    EXPECT_EQ(ann.wait_exit(), 0);
    PlayerRecord stored = board.record(0);
    EXPECT_EQ(stored.dead, LORD_YES);
    EXPECT_EQ(stored.gold, 0);
}

TEST(Nodes, ADroppedLineInAMenuStillHandsTheCallerBack)
{
    LiveBoard board({"Ann", "Bob"});
    Node ann(board, 1);
    ASSERT_TRUE(ann.wait_for(PATH_MENU));
    Node bob(board, 2);
    ASSERT_TRUE(bob.wait_for(PATH_MENU));
    ASSERT_TRUE(ann.wait_for("has arrived at "));
    ann.send(" ");

    // Someone changes Bob's record meanwhile: the exit writes the visit's record over it.
    std::vector<PlayerRecord> all = board::read_records(board.lord_dir() / "PLAYER.DAT");
    int32_t gold = all[1].gold;
    all[1].gold = 999999;
    board::write_records(board.lord_dir() / "PLAYER.DAT", all);

    bob.hang_up();
    EXPECT_GE(bob.wait_exit(), 0);
    EXPECT_EQ(board.record(1).gold, gold);
    std::string info = fixture::read_file(board.lord_dir() / "INFO.2");
    EXPECT_NE(info.find("INTERNAL"), std::string::npos);
    for (const char* base : {"QOR_IGMS.2", "ACTION.2", "ACTTEMP.2"})
        EXPECT_FALSE(std::filesystem::exists(board.door(base))) << base;
    EXPECT_TRUE(ann.wait_for("has departed "));
    EXPECT_EQ(ann.journey_back(), 0);
}

}  // namespace

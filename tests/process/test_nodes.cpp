// Visits on two nodes at once: announcements, telegrams, incoming actions, death and a dropped line.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/board.h"
#include "igm_sdk/action_queue.h"
#include "igm_sdk/node_actions.h"
#include "process/live_board.h"

namespace {

using live::LiveBoard;
using live::Node;

ActionRecord action(const char* line, int16_t d_hit_points, int32_t d_gold)
{
    ActionRecord r;
    std::snprintf(r.action_line1, sizeof r.action_line1, "%s", line);
    r.d_hit_points = d_hit_points;
    r.d_gold = d_gold;
    return r;
}

// Ann's and Bob's board; each test opens the visits it needs, Ann's first.
class Nodes : public ::testing::Test {
protected:
    // Ann waits in the path menu when Bob arrives; she dismisses the news of it.
    ::testing::AssertionResult both_arrive()
    {
        if (auto entered = live::enter(ann, board, 1); !entered) return entered;
        if (auto entered = live::enter(bob, board, 2); !entered) return entered;
        if (!ann->wait_for("has arrived at ")) return ::testing::AssertionFailure() << "Ann never heard of Bob's arrival";
        ann->send(" ");
        return ::testing::AssertionSuccess();
    }
    // Ann waits in the path menu when an action for her is queued; she dismisses its news.
    ::testing::AssertionResult ann_receives(const char* line, int16_t d_hit_points, int32_t d_gold)
    {
        if (auto entered = live::enter(ann, board, 1); !entered) return entered;
        if (!append_action(board.door("ACTION.1"), action(line, d_hit_points, d_gold)))
            return ::testing::AssertionFailure() << "the action could not be queued";
        if (!ann->wait_for(line)) return ::testing::AssertionFailure() << "Ann never saw \"" << line << '"';
        ann->send(" ");
        return ::testing::AssertionSuccess();
    }

    LiveBoard board{{"Ann", "Bob"}};
    std::optional<Node> ann, bob;  // declared after the board: the visits end before it goes
};

TEST_F(Nodes, ArrivalAndDepartureReachTheOtherNode)
{
    ASSERT_TRUE(both_arrive());
    EXPECT_FALSE(bob->wait_for("has arrived at ", 500));  // his own arrival goes to the others only

    EXPECT_EQ(bob->journey_back(), 0);
    EXPECT_FALSE(std::filesystem::exists(board.door("QOR_IGMS.2")));
    EXPECT_FALSE(std::filesystem::exists(board.door("ACTION.2")));
    EXPECT_TRUE(ann->wait_for("has departed "));
    EXPECT_EQ(ann->journey_back(), 0);
}

TEST_F(Nodes, TelegramsByNumberAndByName)
{
    ASSERT_TRUE(both_arrive());
    ann->drain(300);  // the menu drops keys typed before it waits again

    ann->send("T");
    ASSERT_TRUE(ann->converse({{"Send a Telegram to which node", "2\r"},
                               {"Telegram to Node 2.", "Hello by number\r\r"}}));
    ASSERT_TRUE(bob->wait_for("Hello by number"));
    bob->send(" ");
    bob->drain(300);

    bob->send("T");
    ASSERT_TRUE(bob->converse({{"Send a Telegram to which node", "an\r"},
                               {"Do you mean ", "y"},
                               {"Telegram to Node 1.", "Hello by name\r\r"}}));
    ASSERT_TRUE(ann->wait_for("Hello by name"));
    ann->send(" ");
    EXPECT_EQ(bob->journey_back(), 0);
    EXPECT_EQ(ann->journey_back(), 0);
}

TEST_F(Nodes, AnActionsDeltasAreAppliedOnce)
{
    int32_t gold = board.record(0).gold;
    ASSERT_TRUE(ann_receives("Bob sends you a purse.", 0, 777));
    ann->drain(600);  // several more polls
    EXPECT_EQ(board.record(0).gold, gold + 777);  // stored at the pick-up
    EXPECT_EQ(ann->journey_back(), 0);
    EXPECT_EQ(board.record(0).gold, gold + 777);
}

TEST_F(Nodes, KilledByAnIncomingActionHeDiesAtTheNextKey)
{
    ASSERT_TRUE(ann_receives("A dragon breathes on you.", -30000, 0));  // the screen of the fall waits for a key
    ann->drain(300);
    ann->send(" ");
    ASSERT_TRUE(ann->converse({{"You have been killed!!!", ""},
                               {"Do you will Minerva to resurrect you", "n"},
                               {"Press any key to enter the after life...", " "}}));
    EXPECT_EQ(ann->wait_exit(), 0);
    PlayerRecord stored = board.record(0);
    EXPECT_EQ(stored.dead, LORD_YES);
    EXPECT_EQ(stored.gold, 0);
}

TEST_F(Nodes, ADroppedLineInAMenuStillHandsTheCallerBack)
{
    ASSERT_TRUE(both_arrive());

    // Someone changes Bob's record meanwhile: the exit writes the visit's record over it.
    std::vector<PlayerRecord> all = board::read_records(board.lord_dir() / "PLAYER.DAT");
    int32_t gold = all[1].gold;
    all[1].gold = 999999;
    board::write_records(board.lord_dir() / "PLAYER.DAT", all);

    bob->hang_up();
    EXPECT_GE(bob->wait_exit(), 0);
    EXPECT_EQ(board.record(1).gold, gold);
    std::string info = fixture::read_file(board.lord_dir() / "INFO.2");
    EXPECT_NE(info.find("INTERNAL"), std::string::npos);
    for (const char* base : {"QOR_IGMS.2", "ACTION.2", "ACTTEMP.2"})
        EXPECT_FALSE(std::filesystem::exists(board.door(base))) << base;
    EXPECT_TRUE(ann->wait_for("has departed "));
    EXPECT_EQ(ann->journey_back(), 0);
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Ann holds cursor-down (the path menu draws itself again for each) while the test
// queues telegrams to her and Bob arrives and leaves twice; every one reaches her line.
TEST_F(Nodes, ACallerHoldingAKeyDownSeesEveryTelegramAndEveryArrival)
{
    constexpr int TELEGRAMS = 12, VISITS = 2, REPEAT_MS = 30;
    struct Mode {
        bool poll;
        const char* keys;  // what reaches the line every 30 ms
    } modes[] = {{false, "\x1b[B\x1b[B"}, {true, "\x1b[B"}};  // notices: two keys in one packet
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.poll ? "poll forced" : "change notices");
        if (mode.poll) {
            std::ofstream(board.door("BRISGAL.CFG"), std::ios::app) << "PollDoorDirectory\r\n";
        }
        ASSERT_TRUE(live::enter(ann, board, 1));
        std::thread other_node([&] {
            for (int visit = 0; visit < VISITS; ++visit) {
                std::optional<Node> visitor;
                if (!live::enter(visitor, board, 2)) return;
                visitor->drain(300);
                visitor->journey_back();
            }
        });
        int sent = 0;
        for (int round = 0; round < 2000; ++round) {
            ann->send(mode.keys);
            ann->drain(REPEAT_MS);
            if (round % 10 == 5 && sent < TELEGRAMS) {
                ActionRecord r = action(("Telegram number " + std::to_string(++sent) + " for you.").c_str(), 0, 0);
                if (!append_action(board.door("ACTION.1"), r)) {
                    ADD_FAILURE() << "telegram " << sent << " not queued";
                    break;  // the other node's thread is still joined below
                }
            }
            if (sent == TELEGRAMS && count(ann->output(), "has departed ") == VISITS) break;
        }
        other_node.join();
        for (int round = 0; round < 30; ++round) {  // what came last is dismissed too
            ann->send(mode.keys);
            ann->drain(REPEAT_MS);
        }
        for (int n = 1; n <= TELEGRAMS; ++n)
            EXPECT_EQ(count(ann->output(), "Telegram number " + std::to_string(n) + " for you."), 1u) << n;
        EXPECT_EQ(count(ann->output(), "has arrived at "), std::size_t(VISITS));
        EXPECT_EQ(count(ann->output(), "has departed "), std::size_t(VISITS));
        EXPECT_EQ(ann->journey_back(), 0);
    }
}

}  // namespace

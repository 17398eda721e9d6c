// A door killed in any of its waits: the next node that meets its presence file clears it.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "process/live_board.h"

namespace {

using live::LiveBoard;
using live::Node;

std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(KilledDoor, LeavesNoGhostInAnyWait)
{
    struct Case {
        const char* wait;
        const char* keys;    // from the path menu
        const char* shown;   // once this stands on his screen, he waits
    } cases[] = {
        {"the path menu", "", nullptr},
        {"a forest map", "N", "You are exploring one of the many paths"},
        {"a line input", "T", "Send a Telegram to which node"},
        {"a pause", "L", "List of Players and NPCs On-line"},
        {"his statistics", "Y", "Press any key"},
        {"the hermit's hut", "E", "old hermit sits"},
        {"the window of an arrival", nullptr, "has arrived at"},
    };
    LiveBoard board{{"Ann", "Bob", "Cid"}};
    std::size_t cleared = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        std::optional<Node> bob, cid;
        ASSERT_TRUE(live::enter(bob, board, 2));
        if (c.keys) {
            bob->drain(300);  // the menu drops keys typed before it waits
            bob->send(c.keys);
            if (c.shown) {
                ASSERT_TRUE(bob->wait_for(c.shown)) << bob->output();
            }
        } else {
            ASSERT_TRUE(live::enter(cid, board, 3));
            ASSERT_TRUE(bob->wait_for(c.shown));
        }
        bob->drain(200);
        bob->kill_now();
        EXPECT_TRUE(std::filesystem::exists(board.door("QOR_IGMS.2")));

        // Cid's arrival or departure is the first news for node 2 after its door died.
        if (!cid) {
            ASSERT_TRUE(live::enter(cid, board, 3));
        }
        EXPECT_EQ(cid->journey_back(), 0);
        for (const char* gone : {"QOR_IGMS.2", "ACTION.2", "ACTTEMP.2"})
            EXPECT_FALSE(std::filesystem::exists(board.door(gone))) << gone;
        std::string log = fixture::read_file(board.door("thrn003.LOG"));
        EXPECT_EQ(count_of(log, "Node 2 was left on-line"), ++cleared) << log;
    }
}

TEST(KilledDoor, TheNextDoorOnItsNodeTakesItOver)
{
    LiveBoard board{{"Ann", "Bob"}};
    std::optional<Node> ann, again;
    ASSERT_TRUE(live::enter(ann, board, 1));
    ann->kill_now();
    ASSERT_TRUE(live::enter(again, board, 1));
    EXPECT_EQ(again->journey_back(), 0);
    EXPECT_FALSE(std::filesystem::exists(board.door("QOR_IGMS.1")));
}

TEST(RunningDoor, ASecondDoorOnItsNodeIsRefusedAndTakesNothingAway)
{
    LiveBoard board{{"Ann", "Bob"}};
    std::optional<Node> ann, second;
    ASSERT_TRUE(live::enter(ann, board, 1));
    std::string presence = fixture::read_file(board.door("QOR_IGMS.1"));
    second.emplace(board, 1);
    ASSERT_TRUE(second->wait_for("Node 1 is in use"));
    ASSERT_TRUE(second->wait_for("Press a key"));
    // Every line ends in CR LF: a bare LF draws a staircase on a telnet line.
    for (std::size_t at = second->output().find('\n'); at != std::string::npos; at = second->output().find('\n', at + 1))
        EXPECT_EQ(second->output()[at - 1], '\r') << second->output();
    EXPECT_EQ(second->wait_exit(500), -1);  // he reads it before LORD takes him back
    second->send(" ");
    EXPECT_EQ(second->wait_exit(), 1);
    std::string log = fixture::read_file(board.door("thrn001.LOG"));
    EXPECT_NE(log.find("node 1 [-] ERROR: Node 1 is in use"), std::string::npos) << log;
    EXPECT_EQ(fixture::read_file(board.door("QOR_IGMS.1")), presence);
    EXPECT_EQ(ann->journey_back(), 0);
    EXPECT_FALSE(std::filesystem::exists(board.door("QOR_IGMS.1")));
}

// Two starts of one node at the same moment: one runs, the other is refused.
TEST(RunningDoor, OfTwoStartsOfOneNodeAtOnceOneRuns)
{
    LiveBoard board{{"Ann", "Bob"}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::optional<Node> first, second;
        first.emplace(board, 1);
        second.emplace(board, 1);
        bool first_in = first->wait_for(live::PATH_MENU, 5000);
        bool second_in = second->wait_for(live::PATH_MENU, first_in ? 1500 : 5000);
        EXPECT_NE(first_in, second_in);
        Node& refused = first_in ? *second : *first;
        Node& running = first_in ? *first : *second;
        EXPECT_TRUE(refused.wait_for("Node 1 is in use")) << refused.output();
        refused.send(" ");
        EXPECT_EQ(refused.wait_exit(), 1);
        EXPECT_EQ(running.journey_back(), 0);
        EXPECT_FALSE(std::filesystem::exists(board.door("QOR_IGMS.1")));
    }
}

}  // namespace

// The clean slate: a test that leaves every module's state changed, and one after it that finds a new process.
#include <string>

#include <gtest/gtest.h>

#include "forest/monster_summoning.h"
#include "igm_sdk/death.h"
#include "igm_sdk/node_board.h"
#include "igm_sdk/presence.h"
#include "platform/change_notices.h"

namespace {

// The first test's board directory, which the second must no longer watch.
std::string g_left_dir;

// Declared in this order, the second runs after the first; shuffled, both still pass.
TEST(CleanSlate, ATestLeavesEveryStaticItReachesChanged)
{
    node_board::Board board(1, 2);
    g_left_dir = board.dir.dir();
    player = node_board::make_player("Bob", "Bob Smith");
    player.hit_points = 0;
    board.players({player});
    board.start(" ", true);
    harmed_by("a test's troll");
    try {
        Alive();  // the fall is told to the others; the line drops while Minerva asks
    } catch (const DoorExit&) {
    }

    PresenceRecord own;
    own.presence_account = 0;
    ASSERT_TRUE(hold_presence(own));
    ASSERT_TRUE(kit_watch_directory(board.dir.dir().c_str(), "ACTION.1"));
    EXPECT_TRUE(dos_exists(board.path("PLAYER.DAT")));
    dos_set_fault("write:100000");
    dos_set_durable(true);
    seed_random(99);
    force_draws({3, 4});
    start_draw_log();
    on_forced_draw_fault([](const std::string&) {});
    user_monsters = 3;
    nodes = 9;
}

TEST(CleanSlate, TheNextTestFindsANewProcess)
{
    if (!g_left_dir.empty()) {
        EXPECT_FALSE(dir_watch_covers(g_left_dir));
    }
    EXPECT_EQ(dos_fault_calls("write"), 0);
    EXPECT_EQ(dos_directory_reads(), 0u);
    EXPECT_EQ(forced_draws_left(), 0u);
    EXPECT_TRUE(draw_log().empty());
    int first = rand15();
    seed_random(1);
    EXPECT_EQ(rand15(), first);
    EXPECT_EQ(user_monsters, USER_MONSTERS_DEFAULT);
    EXPECT_EQ(nodes, 0);

    node_board::Board board(1, 2);
    board.online(2, "Ann", 1);
    player = node_board::make_player("Bob", "Bob Smith");
    player.hit_points = 0;
    board.start("", true);
    EXPECT_TRUE(settle_death_at_exit());  // this fall was never told: it is told now
    auto told = board.queue(2);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(std::string(told[0].action_line1).find("killed!!"), std::string::npos);
    EXPECT_NE(board.log().find("comes with no hit points left from before this visit"), std::string::npos);
}

}  // namespace

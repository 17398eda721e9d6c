// A new character's first forest fights on a new board, played seeded with the shipped monsters.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/board.h"
#include "forest/forest_maze.h"
#include "igm_sdk/combat.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;

// The monster files of the built door, the callers' starter monsters among them.
void install_monsters(const fixture::Board& board)
{
    for (const auto& entry : fs::directory_iterator(fs::path(THRNWDS_BUILD_DIR) / "door")) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(".MON") || name.starts_with("USERMADE.MO"))
            fs::copy_file(entry.path(), fs::path(board.door()) / name);
    }
}

// The first fight of each of many seeded visits: a level-1 character who attacks every
// round, with no gold in the bank for Minerva and no fairy.
TEST(FirstFights, ANewCharacterWinsSeventyOfAHundredOnANewBoard)
{
    fixture::Board board;
    install_monsters(board);
    ASSERT_TRUE(fs::exists(board.door() + "USERMADE.MO1"));
    constexpr int fights = 300;
    int won = 0;
    for (uint32_t seed = 1; seed <= fights; ++seed) {
        board.enter(std::string(400, 'A'));
        lord.account = 0;
        player = board::make_character("Wren", "Ada Quill", 1);
        player.bank = 0;
        seed_random(seed);
        try {
            if (fight_a_monster() == FIGHT_WON) ++won;
        } catch (const DoorExit&) {
            // dead for the day: the visit ended
        }
    }
    EXPECT_GE(won, fights * 70 / 100) << won << " of " << fights;
}

}  // namespace

// The bear cave: the bear measured against the caller, the fight and the grab for nightshade.
#include <vector>

#include <gtest/gtest.h>

#include "forest/bear_cave.h"
#include "forest/forest_board.h"
#include "forest/locations.h"
#include "igm_sdk/inventory.h"

namespace {

using forest_board::returned;
using forest_board::shown;

// Each stat is a fixed base plus a share of the caller's own plus a draw. For 21 hit points, 100 +
// 21/2 = 110 and a draw of 10 give 120; for a defence of 7, 500 + 3*7/4 = 505 and a draw of 1 give
// 506. Experience is the draw alone, ranged at the caller's experience over the level: 1001/3 =
// 333.
TEST(Bear, MeasuredAgainstTheCaller)
{
    struct Case {
        int16_t hit_points, defence, strength, level;
        int32_t experience;
        std::vector<int32_t> draws;  // hit points, defence, strength, experience
        // The arguments the draws must be asked with, in the same order. They catch a wrong
        // formula that a forced draw of 0 would hide.
        std::vector<int32_t> ranges;
        int16_t bear_hit_points, bear_defence, bear_strength;
        int32_t bear_experience;
    } cases[] = {
        {20, 100, 40, 4, 1000, {0, 0, 0, 0}, {10, 25, 10, 250}, 110, 575, 530, 0},
        {20, 100, 40, 4, 1000, {10, 25, 10, 250}, {10, 25, 10, 250}, 120, 600, 540, 250},
        {21, 7, 13, 3, 1001, {10, 1, 3, 333}, {10, 1, 3, 333}, 120, 506, 512, 333},
        {-9, -9, -9, 1, -5, {-4, -2, -2, -5}, {-4, -2, -2, -5}, 92, 492, 492, -5},  // toward zero
        // held at the 16-bit ceiling rather than wrapped
        {32767, 32767, 32767, 1, 7, {16383, 8191, 8191, 7}, {16383, 8191, 8191, 7}, 32767, 32767, 32767, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit_points);
        PlayerRecord caller;
        caller.hit_points = c.hit_points;
        caller.defence = c.defence;
        caller.strength = c.strength;
        caller.level = c.level;
        caller.experience = c.experience;
        MonsterRecord bear;
        // Gold, gems and description start out filled, so the blank values expected below can only
        // come from build_bear overwriting the last monster.
        bear.monster_gold = 500;
        bear.monster_gems = 5;
        for (auto& line : bear.monster_description) line = "left over";
        // The log starts anew for each row, so it holds only the four ranges build_bear asks for.
        start_draw_log();
        // force_draws takes a braced list, so a vector is queued one value at a time; the values
        // are used in the order they were queued.
        for (int32_t d : c.draws) force_draws({d});
        build_bear(caller, bear);
        EXPECT_EQ(draw_log(), c.ranges);
        EXPECT_EQ(bear.monster_hit_points, c.bear_hit_points);
        EXPECT_EQ(bear.monster_hit_max, c.bear_hit_points);
        EXPECT_EQ(bear.monster_defence, c.bear_defence);
        EXPECT_EQ(bear.monster_strength, c.bear_strength);
        EXPECT_EQ(bear.monster_gold, 0);
        EXPECT_EQ(bear.monster_gems, 0);
        EXPECT_EQ(bear.monster_experience, c.bear_experience);
        EXPECT_EQ(bear.monster_name, "Upset Grizzly Bear");
        EXPECT_EQ(bear.monster_description[0], "The bear is extremely large and VERY upset!");
        // The bear has a single line of text; the others must be emptied or the last monster's
        // description would show beneath it.
        for (int line = 1; line < DESCRIPTION_LINES; ++line) EXPECT_EQ(bear.monster_description[line], "") << line;
    }
}

// build_bear works over whatever record it is handed. A fresh record ends with picture 3, while
// one that already has a picture keeps it along with its level and sex.
TEST(Bear, KeepsThePictureOfTheLastMonsterMet)
{
    PlayerRecord caller;
    caller.level = 0;  // no division by zero for the experience
    caller.experience = 50;
    MonsterRecord fresh;
    start_draw_log();
    force_draws({0, 0, 0, 50});
    build_bear(caller, fresh);
    EXPECT_EQ(draw_log(), (std::vector<int32_t>{0, 0, 0, 50}));  // level 0 divides as level 1
    EXPECT_EQ(fresh.monster_picture, 3);
    EXPECT_EQ(fresh.monster_experience, 50);

    MonsterRecord wolf;
    wolf.monster_name = "Grey Wolf";
    wolf.monster_picture = 6;
    wolf.monster_level = 2;
    wolf.monster_sex = 5;
    // No draws are forced here, so the wolf's fighting stats are left to chance and only fields
    // that do not depend on a draw are checked.
    build_bear(caller, wolf);
    EXPECT_EQ(wolf.monster_picture, 6);
    EXPECT_EQ(wolf.monster_level, 2);
    EXPECT_EQ(wolf.monster_sex, 5);
}

class Cave : public forest_board::Forest {
protected:
    // Keys and draws are both queued before BlackBear starts, because the visit uses them up as it
    // runs.
    bool visit(const std::vector<int32_t>& draws, std::string_view script)
    {
        keys(script);
        for (int32_t d : draws) force_draws({d});
        return returned([] { BlackBear(); });
    }
};

// The herb is won only when the reach is greater than the waking draw. Otherwise the damage comes
// off the hit points, and a result below 1 brings one more draw, g_rand(4), where 0 to 2 leave the
// caller at 1. With 10 hit points, damage 50 and a rescue draw of 3, the result is 10 - 50 = -40.
TEST_F(Cave, GrabbingNightshadeMayWakeTheBear)
{
    // Level 2 with 10 of 50 hit points: the reach is g_rand(2 * 2 + 10), the bear's waking g_rand(50).
    struct Case {
        std::vector<int32_t> draws;  // reach, wake, damage, rescue
        int16_t hit_points;
        bool nightshade;
    } cases[] = {
        {{14, 13}, 10, true},           // the reach beats the waking by one
        {{1, 0}, 10, true},
        {{13, 13, 5}, 5, false},        // a tie wakes the bear
        {{0, 0, 0}, 10, false},
        {{0, 50, 9}, 1, false},         // hurt to 1: no rescue is drawn
        {{0, 50, 10, 2}, 1, false},     // hurt to 0: saved at 1 three times in five
        {{0, 50, 50, 2}, 1, false},
        {{0, 50, 50, 3}, -40, false},
        {{0, 50, 10, 4}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.draws));
        player.level = 2;
        player.hit_points = 10;
        player.hit_max = 50;
        // Nightshade picked in an earlier row would otherwise still be carried in the rows that
        // expect none.
        player.inv_item[0] = 0;
        start_draw_log();
        EXPECT_TRUE(visit(c.draws, "G "));
        std::vector<int32_t> ranges{14, 50, 50, 4};
        // A row lists only the draws it should cause, so the expected ranges are cut to that
        // length: a successful grab must ask for 14 and 50 and nothing more.
        ranges.resize(c.draws.size());
        EXPECT_EQ(draw_log(), ranges);
        EXPECT_EQ(forced_draws_left(), 0u);
        EXPECT_EQ(player.hit_points, c.hit_points);
        EXPECT_EQ(board.record(0).hit_points, c.hit_points);  // written back at once
        EXPECT_EQ(CheckInventoryItem(-27) >= 0, c.nightshade);
        if (c.nightshade) {
            EXPECT_EQ(player.inv_data[CheckInventoryItem(-27)], 3);
        }
        // Draws left over from a failed row would otherwise be used by the next one and make it
        // fail too.
        clear_forced_draws();
    }
}

// The draws are those of a successful reach, 14 against 13, but every slot is taken. The herb must
// vanish without pushing out anything carried, and the script offers no answer to a question about
// making room.
TEST_F(Cave, NightshadeThatDoesNotFitIsLostWithoutAQuestion)
{
    player.level = 2;
    player.hit_points = 10;
    player.hit_max = 50;
    for (int slot = 0; slot < INVENTORY_SLOTS; ++slot) carry(slot, -6, 1);
    EXPECT_TRUE(visit({14, 13}, "G "));
    EXPECT_TRUE(shown("the bear continuing to snore lazily."));
    EXPECT_LT(CheckInventoryItem(-27), 0);
    for (int slot = 0; slot < INVENTORY_SLOTS; ++slot) EXPECT_EQ(player.inv_item[slot], -6) << slot;
}

// The surprise value is the range of a second draw. At level 3 a first draw of 3 leaves 0, and at
// level 1 a first draw of 0 leaves 1, where drawing 1 lets the bear strike and adds one more draw
// for its blow.
TEST_F(Cave, TheBearMayStrikeFirstByTheCallersLevel)
{
    // surprise = level - g_rand(level); the bear strikes first when g_rand(surprise) is 1
    struct Case {
        int16_t level;
        std::vector<int32_t> draws;  // surprise, the bear's four, picture, g_rand(surprise), [the bear's blow], run
        int32_t surprise;
        bool surprised;
    } cases[] = {
        {3, {0, 0, 0, 0, 0, 0, 0, 0}, 3, false},
        {3, {3, 0, 0, 0, 0, 0, 0, 0}, 0, false},
        {1, {0, 0, 0, 0, 0, 0, 1, 0, 0}, 1, true},
        {1, {1, 0, 0, 0, 0, 0, 0, 0}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.draws));
        player.level = c.level;
        player.hit_points = player.hit_max = 20;
        player.strength = 20;
        player.defence = 32767;  // the bear never lands a blow
        start_draw_log();
        EXPECT_TRUE(visit(c.draws, "A R R"));
        EXPECT_EQ(forced_draws_left(), 0u);
        // The entries at 0 and 6 are read next, so a shorter log has to stop the test here rather
        // than be indexed past its end.
        ASSERT_GE(draw_log().size(), 7u);
        EXPECT_EQ(draw_log()[0], c.level);
        // Entry 6 follows the surprise draw, the four that build the bear and the one for the
        // picture.
        EXPECT_EQ(draw_log()[6], c.surprise);
        EXPECT_EQ(shown("You are surprised by"), c.surprised);
        EXPECT_EQ(player.hit_points, 20);
        clear_forced_draws();
    }
}

// The bear is built with no gold or gems, so the caller's 77 and 3 must come through the win
// unchanged while 1000 + 100 experience is also written to the board's record.
TEST_F(Cave, KillingTheBearPaysExperienceOnly)
{
    player.level = 1;
    player.hit_points = player.hit_max = 20;
    // The least bear against 20 hit points has 100 + 10 = 110, so this strength lets the two
    // attacks in the script finish it. Only the first five draws are forced; those of the fight
    // itself are left to chance.
    player.strength = 20000;
    player.defence = 0;
    player.experience = 1000;
    player.gold = 77;
    player.gems = 3;
    // no surprise; the least bear; its experience at the most
    EXPECT_TRUE(visit({1, 0, 0, 0, 100}, "AA R"));
    EXPECT_TRUE(shown("Your last attack sliced through the grizzly's throat."));
    EXPECT_EQ(player.gold, 77);
    EXPECT_EQ(player.gems, 3);
    EXPECT_EQ(player.experience, 1100);
    EXPECT_EQ(board.record(0).experience, 1100);
}

}  // namespace

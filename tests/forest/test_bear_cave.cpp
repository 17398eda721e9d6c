// The bear cave: the bear measured against the caller, the fight and the grab for nightshade.
#include <gtest/gtest.h>

#include "forest/bear_cave.h"
#include "forest/forest_board.h"
#include "forest/locations.h"
#include "igm_sdk/inventory.h"

namespace {

using forest_board::returned;
using forest_board::shown;

TEST(Bear, MeasuredAgainstTheCaller)
{
    struct Case {
        int16_t hit_points, defence;
        int32_t draw;  // every draw of the build
        int16_t bear_hit_points, bear_defence;
    } cases[] = {
        {20, 100, 0, 110, 575},
        {20, 100, 100, 120, 600},
        {21, 7, 100, 120, 506},
        {32767, 32767, 32767, 32767, 32767},  // held at the 16-bit ceiling rather than wrapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit_points);
        PlayerRecord caller;
        caller.hit_points = c.hit_points;
        caller.defence = caller.strength = c.defence;
        caller.level = 4;
        caller.experience = 1000;
        MonsterRecord bear;
        bear.monster_gold = 500;
        bear.monster_gems = 5;
        for (int i = 0; i < 4; ++i) force_draws({c.draw});
        build_bear(caller, bear);
        EXPECT_EQ(bear.monster_hit_points, c.bear_hit_points);
        EXPECT_EQ(bear.monster_hit_max, c.bear_hit_points);
        EXPECT_EQ(bear.monster_defence, c.bear_defence);
        EXPECT_EQ(bear.monster_strength, c.bear_defence);
        EXPECT_EQ(bear.monster_gold, 0);
        EXPECT_EQ(bear.monster_gems, 0);
        EXPECT_EQ(bear.monster_experience, std::min<int32_t>(c.draw, 250));
        EXPECT_EQ(bear.monster_name, "Upset Grizzly Bear");
        clear_forced_draws();
    }
}

TEST(Bear, KeepsThePictureOfTheLastMonsterMet)
{
    PlayerRecord caller;
    caller.level = 0;  // no division by zero for the experience
    caller.experience = 50;
    MonsterRecord fresh;
    build_bear(caller, fresh);
    EXPECT_EQ(fresh.monster_picture, 3);
    EXPECT_LE(fresh.monster_experience, 50);

    MonsterRecord wolf;
    wolf.monster_name = "Grey Wolf";
    wolf.monster_picture = 6;
    wolf.monster_level = 2;
    wolf.monster_sex = 5;
    build_bear(caller, wolf);
    EXPECT_EQ(wolf.monster_picture, 6);
    EXPECT_EQ(wolf.monster_level, 2);
    EXPECT_EQ(wolf.monster_sex, 5);
}

class Cave : public forest_board::Forest {
protected:
    bool visit(const std::vector<int32_t>& draws, std::string_view script)
    {
        keys(script);
        for (int32_t d : draws) force_draws({d});
        return returned([] { BlackBear(); });
    }
};

TEST_F(Cave, GrabbingNightshadeMayWakeTheBear)
{
    struct Case {
        std::vector<int32_t> draws;  // reach, wake, damage, rescue
        int16_t hit_points;
        bool nightshade;
    } cases[] = {
        {{100, 0}, 10, true},       // reach 11 beats 0
        {{0, 50, 5}, 5, false},     // caught, hurt
        {{0, 50, 50, 2}, 1, false}, // caught, brought low, saved at 1
        {{0, 50, 50, 3}, -40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit_points);
        player.level = 1;
        player.hit_points = 10;
        player.hit_max = 50;
        player.inv_item[0] = 0;
        EXPECT_TRUE(visit(c.draws, "G "));
        EXPECT_EQ(player.hit_points, c.hit_points);
        EXPECT_EQ(board.record(0).hit_points, c.hit_points);  // written back at once
        EXPECT_EQ(CheckInventoryItem(-27) >= 0, c.nightshade);
        if (c.nightshade) {
            EXPECT_EQ(player.inv_data[CheckInventoryItem(-27)], 3);
        }
        clear_forced_draws();
    }
}

TEST_F(Cave, KillingTheBearPaysExperienceOnly)
{
    player.level = 1;
    player.hit_points = player.hit_max = 20;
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

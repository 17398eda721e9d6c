// The castle: the blacksmith's hours, the drawbridge and Triana's temper, her scale potion and her spell scrolls.
#include <gtest/gtest.h>

#include <vector>

#include "forest/castle.h"
#include "forest/errands.h"
#include "forest/locations.h"
#include "forest/place_visit.h"
#include "forest/spell_lessons.h"

namespace {

// The wait he announces is the remainder of the minutes left divided by 5: 33 gives 3 and 59 gives
// 4. A remainder of 0, as with 35, opens the smithy.
TEST(Castle, VerneIsInOnlyWhenTheMinutesLeftAreAMultipleOfFive)
{
    struct Case {
        int minutes;
        const char* heard;  // nullptr: the smith is in
    } cases[] = {
        {35, nullptr},
        {33, "His apprentice tells you that Verne will be back in 3 minutes"},
        {31, "His apprentice tells you that Verne will be back in 1 minutes"},
        {59, "His apprentice tells you that Verne will be back in 4 minutes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        PlaceVisit v;
        v.start("F");
        od_control.user_timelimit = c.minutes;
        // The result is not checked, because the script holds only the key for the smith and none
        // for leaving afterwards.
        v.run(Castle);
        std::string seen = PlaceVisit::seen();
        if (c.heard) {
            EXPECT_NE(seen.find(c.heard), std::string::npos) << seen;
            EXPECT_EQ(PlaceVisit::row_of(" will be back in "), 11);  // in the middle
        } else  // the smith's own place took over: the hall was not drawn again
            EXPECT_EQ(PlaceVisit::count(seen, "You enter the great castle"), 1) << seen;
    }
}

// Half is rounded down, so 101 hit points lose 50 plus a draw of 50 and keep 1, and 40 lose 20 + 7
// and keep 13. With a single hit point the half is 0 and nothing is lost.
TEST(Castle, DrawbridgeJumpAndSlapCostHalfTheHitPointsPlusADrawOfHalf)
{
    struct Case {
        int16_t hit_points;
        int32_t draw;
        int16_t left;
    } cases[] = {{100, 0, 50}, {101, 50, 1}, {40, 7, 13}, {7, 3, 1}, {1, 0, 1}};
    // The jump is made from the hall, while the slap needs W first to enter the chamber. Both must
    // follow the same rule, so each way runs through all the cases.
    struct Way {
        const char* keys;
        const char* said;
    } ways[] = {{"Jx", "You jump off the drawbridge, and it REALLY hurt!"},
                {"WSx", "You try to slap Triana's butt, but she knocks you around first. OWE!"}};
    for (const Way& w : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.keys) + " " + std::to_string(c.hit_points));
            PlaceVisit v;
            v.start(w.keys);
            player.hit_points = c.hit_points;
            force_draws({c.draw});
            v.run(Castle);
            EXPECT_EQ(player.hit_points, c.left);
            EXPECT_NE(PlaceVisit::seen().find(w.said), std::string::npos);
        }
    }
}

// Every place below the hall needs its own key to leave. In "WLT\r\r" T ends the lesson, the first
// Enter leaves the chamber and the second the hall, so a place that returned too early or too late
// would upset the rest of the script.
TEST(Castle, HallAndChamberLeaveOnTheirKeysAndOnEnter)
{
    for (const char* keys : {"R", "\r", "WTR", "W\r\r", "WLT\r\r", "WL\r\r\r", "WAT\r\r", "WA\r\r\r"}) {
        PlaceVisit v;
        v.start(keys);
        EXPECT_TRUE(v.run(Castle)) << keys;
    }
    PlaceVisit v;
    v.start("WQx" "T" "R");
    player.level = 3;
    player.hit_points = 60;
    player.gold = 5000;
    EXPECT_TRUE(v.run(Castle));
    EXPECT_EQ(player.hit_points, 100);
    // The heal from 60 to 100 is 40 points, which at level 3 comes to 30 gold a point.
    EXPECT_EQ(player.gold, 5000 - 1200);
    EXPECT_NE(PlaceVisit::seen().find("< Press any key to continue >"), std::string::npos);  // her heal in its window
}

// The gain is a whole-number division: 25 scales at level 4 give 25/5 = 5, but 9 at level 9 give
// 9/10 = 0. The scales are used up even when nothing is gained.
TEST(SnakeScales, StrengthIsTheScalesOverLevelPlusOneAndAllScalesGo)
{
    struct Case {
        int16_t scales;
        int16_t level;
        int16_t gained;
    } cases[] = {{10, 1, 5}, {9, 9, 0}, {25, 4, 5}, {11, 10, 1}, {130, 12, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scales) + " at level " + std::to_string(c.level));
        PlaceVisit v;
        v.start("Yx");
        player.level = c.level;
        player.strength = 40;
        // A slot other than the first, so the scales have to be searched for.
        player.inv_item[4] = ITEM_SNAKE_SCALES;
        player.inv_data[4] = c.scales;
        v.run(AskAboutSnakeScales);
        EXPECT_EQ(player.strength, 40 + c.gained);
        EXPECT_EQ(player.inv_item[4], 0);
        // The count must be cleared with the item, or an empty slot would keep a number that no
        // longer belongs to anything.
        EXPECT_EQ(player.inv_data[4], 0);
        EXPECT_NE(PlaceVisit::seen().find("She takes the scales and adds them to a potion"), std::string::npos);
        EXPECT_EQ(PlaceVisit::row_of("She takes the scales and adds them to a potion"), 11);  // boxes in the middle
        EXPECT_EQ(PlaceVisit::row_of("\"If you will give them to me, I can increase your"), 11);
    }
}

// A damaged record's level never divides by nothing: below 1 the scales count whole.
TEST(SnakeScales, WhatTheScalesGiveAtEveryLevelAndCount)
{
    // At level -1 the usual divisor, level + 1, would be 0, so levels below 1 divide by 1 and 5
    // scales give 5. A count of -3 gives 0 and never takes strength away.
    struct Case {
        int16_t uses, level, strength;
    } cases[] = {{4, 1, 2}, {1, 0, 1}, {0, 0, 0}, {-3, 1, 0}, {5, -1, 5}, {5, -5, 5}, {26, 12, 2}};
    for (const Case& c : cases) EXPECT_EQ(scale_strength(c.uses, c.level), c.strength) << c.uses << " " << c.level;
}

// Saying no keeps both scales and strength. Without scales the caller is told where to find some
// and the question is never put.
TEST(SnakeScales, RefusedOrMissingScalesChangeNothing)
{
    PlaceVisit v;
    v.start("N");
    player.inv_item[0] = ITEM_SNAKE_SCALES;
    player.inv_data[0] = 30;
    player.strength = 40;
    EXPECT_TRUE(v.run(AskAboutSnakeScales));
    EXPECT_EQ(player.strength, 40);
    EXPECT_EQ(player.inv_data[0], 30);

    // Starting again gives a caller without the scales of the first half, so strength has to be
    // set once more.
    v.start("x");
    player.strength = 40;
    EXPECT_TRUE(v.run(AskAboutSnakeScales));
    EXPECT_EQ(player.strength, 40);
    EXPECT_NE(PlaceVisit::seen().find("\"You do not have any scales.  Go to the caves of Brisgal"), std::string::npos);
    EXPECT_EQ(PlaceVisit::row_of("\"You do not have any scales.  Go to the caves of Brisgal"), 11);
    EXPECT_EQ(PlaceVisit::seen().find("Give her the scales"), std::string::npos);
}

// The sum must stop at 32767 instead of wrapping to a negative value. Even at level 12, 30000
// scales would give 30000/13 = 2307, taking 32000 well past the limit.
TEST(SnakeScales, StrengthStopsAtTheTopOfItsRange)
{
    PlaceVisit v;
    v.start("Y");
    player.strength = 32000;
    player.inv_item[0] = ITEM_SNAKE_SCALES;
    player.inv_data[0] = 30000;
    v.run(AskAboutSnakeScales);
    EXPECT_EQ(player.strength, 32767);
}

struct Lesson {
    int16_t level;
    const char* spell;
    // The lines as they appear on the scroll, without the leading dash. The spaces that align the
    // counts matter, since the test compares cell by cell.
    std::vector<const char*> lines;
};

// One entry for each level from 1 to 12, the only levels with a recipe.
const Lesson lessons[] = {
    {1, "Light Healing.", {"Garlic Bulb (1)", "Fairy Wing  (1)"}},
    {2, "Fireball", {"Eye of Newt     (1)", "Belladona Sprig (1)", "Quartz Dust     (1)"}},
    {3, "Summon Wind", {"Wolfsbane Sprig (2)", "Incense Stick   (1)"}},
    {4, "Burning Hands", {"Powdered Dragon Claw (1)", "Night Mushrooms      (2)"}},
    {5, "Plane Shift", {"Fairy Wing     (1)", "Night Mushroom (2)", "Wolfsbane      (1)"}},
    {6, "Invisibility", {"Fairy Wing  (2)", "Quartz Dust (1)", "Nightshade  (1)"}},
    {7, "Increase Strength", {"Wolfsbane Sprig      (1)", "Eye of Newt          (1)", "Powdered Dragon Claw (2)"}},
    {8, "Cure Serious Wounds", {"Fairy Wing     (1)", "Night Mushroom (1)", "Garlic Bulbs   (2)"}},
    {9, "Lightning Bolt", {"Boktok Root     (1)", "Belladona Sprig (2)", "Fairy Wing      (1)", "Wolfsbane       (1)"}},
    {10, "Fire Shield", {"Powdered Dragon Claw (2)", "Snake Scales         (2)", "Spider Web Silk      (1)"}},
    {11, "Touch of Death",
     {"Nightshade      (1)", "Wolfsbane Sprig (1)", "Belladona Sprig (2)", "Snake Scale     (1)", "Fairy Wing      (1)"}},
    {12, "Confusion", {"Flower of Shyad    (1)", "Nightshade         (1)", "Sap of Krutak Tree (2)"}},
};

// Columns count from 1 as on the screen while the string counts from 0, hence the subtraction. A
// column of 0 would wrap to a huge offset and make substr throw.
std::string cells(int row, int col, std::size_t length)
{
    return kit_screen_row(row).substr(std::size_t(col - 1), length);
}

TEST(SpellLessons, TheScrollShowsTheRecipeOfTheCallersLevel)
{
    for (const Lesson& l : lessons) {
        SCOPED_TRACE(l.level);
        PlaceVisit v;
        v.start("");
        player.level = l.level;
        // An empty script makes the lesson run out of keys at its prompt instead of returning, so
        // the scroll is still on the screen for the checks below.
        EXPECT_FALSE(v.run(LearnSpell));
        std::string learn = std::string("ready to learn ") + l.spell + "\"";
        EXPECT_NE(kit_screen_text().find(learn), std::string::npos) << kit_screen_text();
        std::string mix = "\"Mix the following:\"";
        EXPECT_EQ(cells(10, 10, mix.size()), mix);
        EXPECT_EQ(kit_screen_attr(10, 10), 0x60);  // black on brown
        // The recipe starts on row 11, right under the heading, with one ingredient to a row.
        for (std::size_t i = 0; i < l.lines.size(); ++i) {
            std::string line = std::string("  - ") + l.lines[i];
            EXPECT_EQ(cells(11 + int(i), 10, line.size()), line);
            EXPECT_EQ(kit_screen_attr(11 + int(i), 10), 0x60);
        }
        EXPECT_NE(cells(11 + int(l.lines.size()), 10, 4), "  - ");  // the scroll ends with its last line
        // Counted over everything that was output, so an extra ingredient is caught even if it was
        // painted elsewhere or later covered.
        EXPECT_EQ(PlaceVisit::count(PlaceVisit::seen(), "  - "), int(l.lines.size()));
        EXPECT_EQ(cells(21, 1, 20), "T)hank her and leave");
    }
}

// 0 and 13 lie just outside the scrolls on either side. Her general words must still appear, once
// on entry and once more after the x, but no spell may be named.
TEST(SpellLessons, ALevelOutsideTheScrollsShowsNoRecipe)
{
    for (int16_t level : {0, 13}) {
        PlaceVisit v;
        v.start("xT");  // another key shows the scroll again
        player.level = level;
        EXPECT_TRUE(v.run(LearnSpell));
        std::string seen = PlaceVisit::seen();
        EXPECT_EQ(PlaceVisit::count(seen, "Each time you prove yourself, I will teach you a new spell."), 2);
        EXPECT_EQ(seen.find("Mix the following"), std::string::npos);
        EXPECT_EQ(seen.find("ready to learn"), std::string::npos);
    }
}

}  // namespace

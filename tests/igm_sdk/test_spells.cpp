// The spell book, reagents used up, and casting on the headless kit.
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "igm_sdk/death.h"
#include "igm_sdk/node_board.h"
#include "igm_sdk/spells.h"

namespace {

using node_board::Board;

// Letters match in either case, but their order and number count: DE is not ED. A known formula
// below its spell's level gives nullptr, just like an unknown one, so a caller can't tell the two
// apart from the result.
TEST(SpellBook, FormulaAndLevelPickTheSpell)
{
    struct Case {
        const char* formula;
        int16_t level;
        const char* spell;  // nullptr: backfire
    } cases[] = {
        {"ED", 1, "Light Healing"},
        {"ed", 1, "Light Healing"},
        {"eD", 12, "Light Healing"},
        {"BGG", 3, nullptr},  // Burning Hands needs level 4
        {"BGG", 4, "Burning Hands"},
        {"FGGI", 5, "Plane Shift"},
        {"DGGI", 12, nullptr},  // the enchantress's Plane Shift
        {"NJO", 12, "Confusion"},
        {"NJOO", 12, nullptr},  // her Confusion
        {"NJO", 11, nullptr},
        {"JIAAPD", 11, "Touch of Death"},
        {"DE", 12, nullptr},
        {"", 12, nullptr},
    };
    for (const Case& c : cases) {
        const SpellInfo* s = find_spell(c.formula, c.level);
        EXPECT_STREQ(s ? s->name : nullptr, c.spell) << c.formula << " at " << c.level;
    }
}

// The formulas stand in level order, so index level - 1 is the spell that first becomes available
// at that level. One level lower the same formula must find nothing; for the first spell that
// means asking with level 0.
TEST(SpellBook, EachSpellFromItsOwnLevelOn)
{
    const char* formulas[] = {"ED", "CAH", "IIF", "BGG", "FGGI", "DDHJ", "ICBB", "DGEE", "KAADI", "BBPPL", "JIAAPD", "NJO"};
    for (int16_t level = 1; level <= 12; ++level) {
        const char* f = formulas[level - 1];
        const SpellInfo* s = find_spell(f, level);
        ASSERT_NE(s, nullptr) << f;
        EXPECT_EQ(s->level, level) << f;
        EXPECT_EQ(find_spell(f, static_cast<int16_t>(level - 1)), nullptr) << f;
    }
}

TEST(SpellBook, ReagentLetters)
{
    const int16_t items[] = {-17, -18, -19, -20, -21, -22, -23, -24, -25, -27, -28, -29, -30, -31, -32, -13};
    for (char c = 'A'; c <= 'P'; ++c) {
        EXPECT_EQ(reagent_item(c), items[c - 'A']) << c;
        EXPECT_EQ(reagent_item(static_cast<char>(c - 'A' + 'a')), items[c - 'A']) << c;
    }
    for (char c : {'Q', 'Z', ' ', '1', '@'}) EXPECT_EQ(reagent_item(c), 0) << c;
}

// The gain is the maximum divided by the divisor, whatever the present hit points: 95 + 100/4
// would be 120 and stops at 100. The sum has to be formed in more than 16 bits, since 32000 +
// 16383 does not fit in an int16_t.
TEST(SpellEffects, HealingIsCappedAndNeverLowers)
{
    struct Case {
        int16_t hp, max, divisor, want;
    } cases[] = {
        {95, 100, 4, 100},  // Light Healing stops at the maximum
        {50, 100, 4, 75},   {0, 100, 2, 50},   {10, 100, 2, 60},
        {150, 100, 4, 150},                    // above the maximum by an item: kept
        {32000, 32767, 2, 32767},              // no overflow
    };
    for (const Case& c : cases) EXPECT_EQ(healed(c.hp, c.max, c.divisor), c.want) << c.hp << "/" << c.max;
}

// Damage is the draw plus a fixed share of the foe's present hit points, both with integer
// division. For CAH at 120 the bound is 120/4 = 30 and the share 120/6 = 20, so a draw of 30 does
// 50. At 1 hit point both parts are 0. A negative count gives a negative bound, and the damage
// must then be 0, because taking away a negative number would heal the foe.
TEST(SpellEffects, DamageOfEachSpellFromItsDraw)
{
    struct Case {
        const char* formula;
        int16_t hp, bound, draw, damage;
    } cases[] = {
        {"CAH", 120, 30, 30, 50},    // g_rand(hp/4) + hp/6
        {"IIF", 120, 30, 0, 24},     // g_rand(hp/4) + hp/5
        {"BGG", 120, 40, 40, 64},    // g_rand(hp/3) + hp/5
        {"KAADI", 120, 60, 7, 37},   // g_rand(hp/2) + hp/4
        {"JIAAPD", 120, 60, 60, 120},  // g_rand(hp/2) + hp/2: all of it
        {"CAH", 1, 0, 0, 0},
        {"JIAAPD", -40, -20, -20, 0},  // a dead foe is not brought back
    };
    for (const Case& c : cases) {
        // Level 12 opens each formula in the table, so the level check plays no part here.
        const SpellInfo* s = find_spell(c.formula, 12);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(spell_damage_bound(*s, c.hp), c.bound) << c.formula;
        EXPECT_EQ(spell_damage(*s, c.hp, c.draw), c.damage) << c.formula;
    }
}

// Raises are shares of the caster's present value: defence 60 gains 15, 20 or 30 from a quarter, a
// third or a half. The columns a spell does not touch repeat the starting value, so a spell that
// changes the wrong field fails.
TEST(SpellEffects, EachHealingAndRaiseByItsOwnShare)
{
    struct Case {
        const char* formula;
        int16_t hit_points, defence, strength;
    } cases[] = {
        {"ED", 10 + 100 / 4, 60, 90},          {"DGEE", 10 + 100 / 2, 60, 90},
        {"FGGI", 10, 60 + 60 / 4, 90},         {"DDHJ", 10, 60 + 60 / 3, 90},
        {"ICBB", 10, 60, 90 + 90 / 3},         {"BBPPL", 10, 60 + 60 / 3, 90 + 90 / 3},
        {"NJO", 10, 60 + 60 / 2, 90},
    };
    for (const Case& c : cases) {
        // Fresh records for each case, since raises would otherwise build on the one before.
        PlayerRecord caster, character;
        MonsterRecord beast;
        caster.hit_points = 10;
        caster.hit_max = 100;
        caster.defence = 60;
        caster.strength = 90;
        int16_t marks[6] = {};
        apply_spell(*find_spell(c.formula, 12), caster, character, beast, marks, 60);
        EXPECT_EQ(caster.hit_points, c.hit_points) << c.formula;
        EXPECT_EQ(caster.defence, c.defence) << c.formula;
        EXPECT_EQ(caster.strength, c.strength) << c.formula;
    }
}

// Each record gets its own draw, bounded by its own hit points, the character first and the
// monster second. The character loses 2 + 40/6 = 8 of 40, the monster 5 + 80/6 = 18 of 80.
TEST(SpellEffects, DamageStrikesBothFightRecords)
{
    PlayerRecord caster, character;
    MonsterRecord beast;
    int16_t marks[6] = {};
    character.hit_points = 40;
    beast.monster_hit_points = 80;
    // The queue of forced draws outlives a test, so leftovers must go before the two values are
    // queued.
    clear_forced_draws();
    force_draws({2, 5});
    start_draw_log();
    apply_spell(*find_spell("CAH", 2), caster, character, beast, marks, 60);
    EXPECT_EQ(draw_log(), (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(character.hit_points, 40 - (2 + 6));
    EXPECT_EQ(beast.monster_hit_points, 80 - (5 + 13));
}

// Slots 0 and 1 of marks hold the defence gained and the minutes left at the last raise; 2 and 3
// do the same for strength. Gains add up, while a later cast replaces the time. Defence goes 40 +
// 10 = 50, then 50 + 16 = 66, so the mark is 26. Minutes count down: after a cast at 55 the raise
// still stands at 54 and is taken back at 53, both gains at once.
TEST(SpellEffects, RaisesAddUpAndWearOffTogether)
{
    PlayerRecord p;
    p.defence = 40;
    p.strength = 30;
    PlayerRecord character;
    MonsterRecord beast;
    int16_t marks[6] = {};
    apply_spell(*find_spell("FGGI", 12), p, character, beast, marks, 60);  // +10
    apply_spell(*find_spell("DDHJ", 12), p, character, beast, marks, 55);  // +50/3
    EXPECT_EQ(p.defence, 66);
    EXPECT_EQ(marks[0], 26);
    EXPECT_EQ(marks[1], 55);
    EXPECT_FALSE(wear_off_spells(p, marks, 54));
    EXPECT_TRUE(wear_off_spells(p, marks, 53));
    EXPECT_EQ(p.defence, 40);

    apply_spell(*find_spell("BBPPL", 12), p, character, beast, marks, 30);  // Fire Shield: both
    EXPECT_EQ(p.defence, 53);
    EXPECT_EQ(p.strength, 40);
    EXPECT_EQ(marks[2], 10);
    EXPECT_EQ(marks[3], 30);
    apply_spell(*find_spell("ICBB", 12), p, character, beast, marks, 20);
    EXPECT_EQ(p.strength, 53);
    EXPECT_EQ(marks[2], 23);
    EXPECT_EQ(marks[3], 20);
}

// The mark holds what was really gained, 32767 - 32000 = 767, not the 16000 the spell would give.
// Taking back 16000 would leave the player at 16767, far below where he began.
TEST(SpellEffects, ARaiseHeldAtTheFieldsTopIsTakenBackExactly)
{
    PlayerRecord p;
    p.defence = 32000;
    PlayerRecord character;
    MonsterRecord beast;
    int16_t marks[6] = {};
    apply_spell(*find_spell("NJO", 12), p, character, beast, marks, 60);  // +16000 does not fit
    EXPECT_EQ(p.defence, 32767);
    EXPECT_EQ(marks[0], 767);
    EXPECT_TRUE(wear_off_spells(p, marks, 58));
    EXPECT_EQ(p.defence, 32000);
}

// The caller's reagents as letter -> uses.
using Pack = std::map<char, int16_t>;

// Fills the slots from 0 up in letter order and leaves the others as they are, so tests that loop
// over cases call SetUp first to start from a new player.
void carry(const Pack& pack)
{
    int slot = 0;
    for (auto [letter, uses] : pack) {
        player.inv_item[slot] = reagent_item(letter);
        player.inv_data[slot++] = uses;
    }
}

// Reads the inventory back in the form carry takes, so a case can compare the two directly. Uses
// of one letter spread over several slots are added up, and items that are no reagent are passed
// over. It also checks the rule that a slot has both an item and uses above 0, or neither.
Pack carried()
{
    Pack out;
    for (int i = 0; i < INVENTORY_SLOTS; ++i) {
        EXPECT_TRUE(player.inv_item[i] != 0 || player.inv_data[i] == 0) << "an emptied slot keeps uses";
        EXPECT_TRUE(player.inv_item[i] == 0 || player.inv_data[i] > 0) << "a used-up slot keeps its item";
        for (char c = 'A'; c <= 'P'; ++c)
            if (player.inv_item[i] != 0 && player.inv_item[i] == reagent_item(c)) out[c] += player.inv_data[i];
    }
    return out;
}

// The casting code works on the global player, monster and opponent, so each test, and each case
// in a loop, has to set all three anew.
class Casting : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = node_board::make_player("Rowan", "Rowan Ash");
        monster = MonsterRecord{};
        opponent = PlayerRecord{};
    }
    // A script that ends too early makes the kit throw DoorExit. Catching it here records a
    // failure and lets the remaining cases run.
    void cast(const std::string& keys, std::initializer_list<int32_t> draws = {}, bool ansi = false)
    {
        board.start(keys, ansi);
        force_draws(draws);
        try {
            CastSpell();
        } catch (const DoorExit&) {
            ADD_FAILURE() << "casting ran out of keys";
        }
    }
    Board board{1, 2};
};

// The whole formula is checked before anything is taken, so BGG without a G leaves all five uses
// of B. Then each letter takes one use: B goes from 2 to 1, G from 3 to 1.
TEST_F(Casting, ReagentsCheckedFirstThenUsedUp)
{
    struct Case {
        const char* formula;
        Pack before;
        int16_t result;
        Pack after;
    } cases[] = {
        {"BGG", {{'B', 2}, {'G', 3}}, 1, {{'B', 1}, {'G', 1}}},
        {"bgg", {{'B', 1}, {'G', 2}}, 1, {}},  // slots that fall below 1 are emptied
        {"BGG", {{'B', 1}, {'G', 1}}, 1, {}},  // present is enough; the second G finds nothing
        {"BGG", {{'B', 5}}, 0, {{'B', 5}}},     // nothing consumed
        {"BQ", {{'B', 5}}, 0, {{'B', 5}}},      // not a reagent letter
        {"E D", {{'E', 5}, {'D', 5}}, 0, {{'E', 5}, {'D', 5}}},
    };
    for (const Case& c : cases) {
        SetUp();
        carry(c.before);
        board.start(" ");
        EXPECT_EQ(CheckReagents(c.formula), c.result) << c.formula;
        EXPECT_EQ(carried(), c.after) << c.formula;
        EXPECT_EQ(kit_output().find("You do not have one of the needed reagents!") != std::string::npos,
                  c.result == 0)
            << c.formula;
    }
}

// A failed spell still uses up its reagents and costs the drawn hit points: BGG at level 3 with a
// draw of 20 goes from 100 to 80. A missing reagent or an empty formula costs nothing at all.
TEST_F(Casting, WhatACastDoesToTheCallerAndHisPack)
{
    struct Case {
        const char* keys;
        int16_t level, hit_points;
        Pack before;
        std::initializer_list<int32_t> draws;
        int16_t want_hit_points;
        Pack after;
        const char* text;
    } cases[] = {
        {"ed\r ", 1, 95, {{'E', 1}, {'D', 2}}, {}, 100, {{'D', 1}}, "the Light Healing spell!"},
        {"DGEE\r ", 8, 20, {{'D', 1}, {'E', 2}, {'G', 1}}, {}, 70, {}, "the Cure Serious Wounds spell!"},
        // raised above his maximum of 100 by an item: a healing spell never takes him down to it
        {"ed\r ", 1, 120, {{'E', 1}, {'D', 1}}, {}, 120, {}, "the Light Healing spell!"},
        {"DGEE\r ", 8, 120, {{'D', 1}, {'E', 2}, {'G', 1}}, {}, 120, {}, "the Cure Serious Wounds spell!"},
        {"BGG\r ", 3, 100, {{'B', 1}, {'G', 2}}, {20}, 80, {}, "The spell failed!"},  // level too low
        {"DGGI\r ", 12, 100, {{'D', 1}, {'G', 2}, {'I', 1}}, {50}, 50, {}, "The spell failed!"},
        {"NJOO\r ", 12, 9, {{'N', 1}, {'J', 1}, {'O', 2}}, {4}, 5, {}, "The spell failed!"},
        {"ED\r ", 1, 50, {{'E', 1}}, {}, 50, {{'E', 1}}, "You do not have one of the needed reagents!"},
        {"\r", 1, 50, {{'E', 1}, {'D', 1}}, {}, 50, {{'E', 1}, {'D', 1}}, "Cancels"},
    };
    for (const Case& c : cases) {
        SetUp();
        player.level = c.level;
        player.hit_points = c.hit_points;
        carry(c.before);
        cast(c.keys, c.draws);
        EXPECT_EQ(player.hit_points, c.want_hit_points) << c.keys;
        EXPECT_EQ(carried(), c.after) << c.keys;
        EXPECT_NE(kit_output().find(c.text), std::string::npos) << c.keys;
    }
}

// The draw's range is half the present hit points and the draw itself is the loss, so the caster
// survives: at 3 the range is 1 and at least 2 are left, at 1 the range is 0 and nothing is lost.
TEST_F(Casting, TheBackfireCostsUpToHalfTheHitPoints)
{
    struct Case {
        int16_t hit_points;
        std::vector<int32_t> draws, ranges;
        int16_t left;
    } cases[] = {
        {100, {50}, {50}, 50}, {100, {0}, {50}, 100}, {3, {1}, {1}, 2}, {1, {0}, {0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit_points);
        SetUp();
        player.level = 1;
        player.hit_points = c.hit_points;
        // The pack holds the full formula, so the cast gets past the reagent check and fails on
        // the level alone.
        carry({{'B', 1}, {'G', 2}});
        board.start("BGG\r ");
        for (int32_t d : c.draws) force_draws({d});
        start_draw_log();
        try {
            CastSpell();
        } catch (const DoorExit&) {
            ADD_FAILURE() << "casting ran out of keys";
        }
        EXPECT_EQ(draw_log(), c.ranges);
        EXPECT_EQ(player.hit_points, c.left);
    }
}

TEST_F(Casting, DefenceSpellIsMarkedWithTheMinutesLeft)
{
    player.level = 12;
    player.defence = 40;
    carry({{'N', 1}, {'J', 1}, {'O', 1}});
    // Gains add up in spell[0], so a value left by an earlier test would spoil the 20 expected
    // below. The loop at the end clears the global again for the tests that follow.
    for (int16_t& s : spell) s = 0;
    cast("njo\r ");
    EXPECT_EQ(player.defence, 60);
    EXPECT_EQ(spell[0], 20);
    EXPECT_EQ(spell[1], od_control.user_timelimit);
    for (int16_t& s : spell) s = 0;
}

// Letters not carried are listed too, with 0 uses. In graphics each pair takes every second row
// from 3, so the eighth pair, O and P, stands on row 17.
TEST_F(Casting, ReagentsListedInTwoColumns)
{
    carry({{'A', 5}, {'P', 12}});
    cast("\r", {}, true);
    EXPECT_EQ(kit_screen_row(3).substr(3, 22), "A Belladona Sprig ( 5)");
    EXPECT_EQ(kit_screen_row(3).substr(52, 22), "B Dragon Claw     ( 0)");
    EXPECT_EQ(kit_screen_row(17).substr(52, 22), "P Snake Scales    (12)");
    EXPECT_NE(kit_screen_row(20).find("To cast a spell, enter the letters"), std::string::npos) << kit_screen_text();

    // The empty formula cancelled the first cast, so the same pack is still there for the plain
    // listing.
    cast("\r", {}, false);
    std::string plain = kit_screen_text();
    EXPECT_NE(plain.find("A Belladona Sprig ( 5)  B Dragon Claw     ( 0)\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("O Krutak Tree Sap ( 0)  P Snake Scales    (12)\n\n\nTo cast"), std::string::npos) << plain;
}

}  // namespace

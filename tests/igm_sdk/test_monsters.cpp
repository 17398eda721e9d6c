// Monsters: the formula monster, the draw of a record by band, its variation and the fallbacks.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "igm_sdk/floor_files.h"
#include "support/fixture.h"
#include "igm_sdk/monsters.h"
#include "igm_sdk/node_board.h"

namespace {

using floor_files::monster_file;
using node_board::Board;

// Builds a record with small round statistics for the tests to adjust. Where a test leaves gold
// and gems alone, these 100 and 2 turn up again in its draw log as the ranges 100 and 2, so
// changing them here changes the expected logs.
MonsterRecord named(const std::string& name)
{
    MonsterRecord m;
    m.monster_name = name;
    m.monster_hit_points = m.monster_hit_max = 40;
    m.monster_defence = m.monster_strength = 10;
    m.monster_gold = 100;
    m.monster_gems = 2;
    m.monster_experience = 50;
    return m;
}

TEST(DefaultMonster, WorkedValuesAtTheLowEndOfTheRange)
{
    // With the spread draw at 0 the formula's t is 2 * level - 0.2, and hit points are 6.0845 *
    // exp(0.5692 * t) cut to a whole number. Level 1 gives t = 1.8 and 16.9, stored as 16; level 2
    // gives t = 3.8 and 52.9, stored as 52. One value serves both strength and defence.
    struct Case {
        int16_t level;
        int16_t hit_points, strength;
        int32_t gold, experience;
    } cases[] = {{1, 16, 12, 224, 10}, {2, 52, 34, 949, 60}, {3, 165, 93, 4024, 351}, {6, 5026, 1906, 306082, 67601}};
    Board board;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The order matters, because DefaultMonster takes its draws in this sequence. A sex draw
        // of 1 is stored as 5, and the picture is the draw plus one, so 4 becomes 5.
        force_draws({1, 0, c.level, 4});  // sex, spread of t, gems, picture
        DefaultMonster(c.level);
        EXPECT_EQ(monster.monster_hit_max, c.hit_points);
        EXPECT_EQ(monster.monster_hit_points, c.hit_points);
        EXPECT_EQ(monster.monster_strength, c.strength);
        EXPECT_EQ(monster.monster_defence, c.strength);
        EXPECT_EQ(monster.monster_gold, c.gold);
        EXPECT_EQ(monster.monster_experience, c.experience);
        EXPECT_EQ(monster.monster_gems, c.level);
        EXPECT_EQ(monster.monster_picture, 5);
        EXPECT_EQ(monster.monster_sex, 5);
        EXPECT_EQ(monster.monster_level, c.level);
    }
}

TEST(DefaultMonster, LevelOneStaysWithinItsRangeAndCarriesTheFallbackTexts)
{
    Board board;
    // Walks the whole spread, 0 to 40 inclusive, which moves t from 1.8 to 2.2 and hit points from
    // 16 to 21. Only sex and spread are forced, so the picture is checked as a range of 1 to 5
    // instead of one value.
    for (int spread = 0; spread <= 40; ++spread) {
        force_draws({0, spread});
        DefaultMonster(1);
        EXPECT_GE(monster.monster_hit_max, 16);
        EXPECT_LE(monster.monster_hit_max, 21);
        EXPECT_GE(monster.monster_defence, 12);
        EXPECT_LE(monster.monster_defence, 15);
        EXPECT_EQ(monster.monster_strength, monster.monster_defence);
        EXPECT_EQ(monster.monster_sex, 0);
        EXPECT_GE(monster.monster_picture, 1);
        EXPECT_LE(monster.monster_picture, 5);
    }
    EXPECT_EQ(monster.monster_name, "Bekkah");
    EXPECT_EQ(monster.monster_description[0], "There is not much known about the creature you are battling.");
    EXPECT_EQ(monster.monster_description[3], "");
    EXPECT_EQ(monster.monster_description[5], "We will have more info here later on!");
    EXPECT_EQ(monster.monster_weapon, "Fangs and Claws");
    EXPECT_EQ(monster.monster_armour, "Thick Fur Coat");
}

TEST(DefaultMonster, EachDrawByItsRange)
{
    // The spread adds hundredths to t: level 2 with a draw of 17 gives t = 3.8 + 0.17 = 3.97 and
    // 58 hit points. Sex draws 0 and 2 both store 0; only 1 stores 5. The cases between them reach
    // both ends of the sex, spread and picture ranges.
    struct Case {
        int16_t level;
        std::vector<int32_t> draws;  // sex, spread of t, gems, picture
        int16_t sex, hit_points, strength;
        int32_t gold, experience;
        int16_t gems, picture;
    } cases[] = {
        {1, {0, 0, 0, 0}, 0, 16, 12, 224, 10, 0, 1},
        {1, {1, 40, 1, 4}, 5, 21, 15, 299, 14, 1, 5},
        {2, {2, 17, 2, 2}, 0, 58, 37, 1074, 70, 2, 3},
        {6, {0, 40, 3, 1}, 0, 6311, 2331, 408549, 95992, 3, 2},
    };
    Board board;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.draws));
        for (int line = 0; line < DESCRIPTION_LINES; ++line) monster.monster_description[line] = "left over";
        start_draw_log();
        for (int32_t d : c.draws) force_draws({d});
        DefaultMonster(c.level);
        // The log holds the range asked for at each draw, not the result. Comparing it whole pins
        // both the ranges and their order, which the forced values alone would not do.
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{2, 40, c.level, 4}));
        EXPECT_EQ(monster.monster_sex, c.sex);
        EXPECT_EQ(monster.monster_level, c.level);
        EXPECT_EQ(monster.monster_hit_max, c.hit_points);
        EXPECT_EQ(monster.monster_hit_points, c.hit_points);
        EXPECT_EQ(monster.monster_strength, c.strength);
        EXPECT_EQ(monster.monster_defence, c.strength);
        EXPECT_EQ(monster.monster_gold, c.gold);
        EXPECT_EQ(monster.monster_experience, c.experience);
        EXPECT_EQ(monster.monster_gems, c.gems);
        EXPECT_EQ(monster.monster_picture, c.picture);
        for (int line : {1, 2, 3}) EXPECT_EQ(monster.monster_description[line], "") << line;
        EXPECT_EQ(monster.monster_description[4], "This is probably due to the development of the creatures...");
    }
}

TEST(DefaultMonster, StatisticsTooLargeForTheirFieldBecomeLargeNotNegative)
{
    Board board;
    start_draw_log();
    // Each overflowing statistic asks for one extra draw of up to 2500 and becomes 32000 plus that
    // draw. Hit points take the 100 and end at 32100; defence takes the 2500, and 34500 is held at
    // 32767. The two extra draws sit between the spread and the gems.
    force_draws({0, 0, 100, 2500, 3, 0});  // hit points and defence overflow at level 9
    DefaultMonster(9);
    EXPECT_EQ(draw_log(), (std::vector<int32_t>{2, 40, 2500, 2500, 9, 4}));
    EXPECT_EQ(monster.monster_hit_max, 32100);
    EXPECT_EQ(monster.monster_defence, 32767);  // 32000 + 2500 is held at the field's top
    EXPECT_EQ(monster.monster_strength, 32767);
    EXPECT_GT(monster.monster_gold, 0);
}

TEST(MakeMonster, MissingFilesFallBackToTheFormulaMonster)
{
    // Bands 2, 4 and 3 also check that the fallback monster takes its level from the band asked
    // for. A missing user-made file is reported neither on the screen nor in the log, unlike the
    // other two areas.
    struct Case {
        int16_t band, area;
        const char* message;  // nullptr: silent
    } cases[] = {{2, AREA_FOREST, "FOREST.MON DOES NOT EXIST"},
                 {4, AREA_UNDEAD, "UNDEAD.MON DOES NOT EXIST"},
                 {3, AREA_USERMADE, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        Board board;
        // Without a file no record is drawn, so these two zeros go to the formula monster's sex
        // and spread. That fixes t at 2 * band - 0.2, the value used in the hit point check below.
        force_draws({0, 0});
        EXPECT_EQ(MakeMonster(c.band, c.area), 0);
        EXPECT_EQ(monster.monster_name, "Bekkah");
        EXPECT_EQ(monster.monster_level, c.band);
        EXPECT_EQ(monster.monster_hit_max, int(6.0845212284 * std::exp(0.569215969839 * float(2 * c.band - 0.2))));
        if (c.message) {
            fixture::let_reports_out();
            EXPECT_NE(kit_output().find(c.message), std::string::npos);
            EXPECT_NE(board.log().find(c.message), std::string::npos);
        } else {
            EXPECT_EQ(kit_output(), "");
            EXPECT_EQ(board.log(), "");
        }
    }
}

TEST(MakeMonster, AnAreaWithoutAFileOrAFileHeldElsewhereGivesTheFormulaMonster)
{
    Board board;
    // A good file with another name in it is present, so getting \"Bekkah\" back shows that the
    // record was not read, rather than that there was nothing to read.
    board.write("FOREST.MON", monster_file({1, 0, 0, 0, 0, 0}, {named("Real")}));
    EXPECT_EQ(MakeMonster(2, 3), 0);  // no area 3
    EXPECT_EQ(monster.monster_name, "Bekkah");
    EXPECT_EQ(monster.monster_level, 2);

    int error = 0;
    int held = dos_open(board.path("FOREST.MON"), O_RDWR, Share::DenyReadWrite, &error);  // another node, for long
    ASSERT_GE(held, 0);
    // The first half already left \"Bekkah\" in the global. Overwriting it makes the check after
    // the second call depend on that call.
    monster = named("Previous");
    EXPECT_EQ(MakeMonster(1, AREA_FOREST), 0);
    close(held);
    EXPECT_EQ(monster.monster_name, "Bekkah");
    fixture::let_reports_out();
    EXPECT_NE(kit_output().find("ERROR OPENING"), std::string::npos);
    EXPECT_NE(board.log().find("ERROR OPENING"), std::string::npos);
}

TEST(MakeMonster, AStatisticAtTheTopOfItsFieldVariedByOneStaysThere)
{
    Board board;
    MonsterRecord m = named("Titan");
    m.monster_hit_max = m.monster_defence = m.monster_strength = 32767;
    board.write("FOREST.MON", monster_file({1, 0, 0, 0, 0, 0}, {m}));
    start_draw_log();
    // The draws are record, factor, gold and gems. A factor draw of 20 means 0.80 + 20 / 100, so
    // 32767 is multiplied by one and still fits its field; the overflow draw of 2500 must
    // therefore be absent from the log.
    force_draws({0, 20, 0, 0});  // the factor 1.00
    ASSERT_EQ(MakeMonster(1, AREA_FOREST), 1);
    EXPECT_EQ(draw_log(), (std::vector<int32_t>{1, 40, 100, 2}));  // no draw for an oversized value
    EXPECT_EQ(monster.monster_hit_max, 32767);
    EXPECT_EQ(monster.monster_defence, 32767);
    EXPECT_EQ(monster.monster_strength, 32767);
}

TEST(MakeMonster, BandDrawMayReachTheFirstRecordOfTheNextBand)
{
    // Ten records match the sum of the header counts 2 + 1 + 3 + 1 + 2 + 1. A band starts at the
    // sum of the counts before it, so the six bands start at records 0, 2, 3, 6, 7 and 9.
    std::vector<MonsterRecord> records;
    for (int i = 0; i < 10; ++i) records.push_back(named("M" + std::to_string(i)));
    // A draw includes its upper end, so a band of n records can yield n + 1 different ones. Band 3
    // starts at record 3 and has a count of 3; a draw of 3 gives record 6, which is where band 4
    // starts.
    struct Case {
        int16_t band;
        int draw;
        int range;  // the count of the band drawn from
        const char* name;
    } cases[] = {
        {1, 0, 2, "M0"}, {1, 2, 2, "M2"},  // c1 = 2: record 2 opens band 2
        {2, 0, 1, "M2"}, {2, 1, 1, "M3"}, {3, 0, 3, "M3"}, {3, 3, 3, "M6"}, {4, 1, 1, "M7"},
        {5, 0, 2, "M7"}, {5, 2, 2, "M9"}, {6, 0, 1, "M9"},
        {7, 0, 1, "M9"}, {0, 0, 1, "M9"}, {-1, 0, 1, "M9"},  // any other band takes band 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.band) + "/" + std::to_string(c.draw));
        Board board;
        board.write("FOREST.MON", monster_file({2, 1, 3, 1, 2, 1}, records));
        start_draw_log();
        force_draws({c.draw, 20, 0, 0});
        EXPECT_EQ(MakeMonster(c.band, AREA_FOREST), 1);
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{c.range, 40, 100, 2}));
        EXPECT_EQ(monster.monster_name, c.name);
    }
}

TEST(MakeMonster, VariationScalesByTheDrawnFactor)
{
    MonsterRecord m = named("Wolf");
    // Hit points and their maximum differ on purpose. The result must hold the varied maximum in
    // both fields, so the stored 100 has no influence.
    m.monster_hit_points = 100;
    m.monster_hit_max = 50;
    m.monster_defence = 37;
    m.monster_strength = 73;
    m.monster_experience = 1001;
    m.monster_gold = 0;
    m.monster_gems = 0;
    for (int k : {0, 10, 17, 40}) {
        SCOPED_TRACE(k);
        Board board;
        board.write("UNDEAD.MON", monster_file({1, 0, 0, 0, 0, 0}, {m}));
        start_draw_log();
        force_draws({0, k, 0, 0});  // record, factor, gold, gems
        ASSERT_EQ(MakeMonster(1, AREA_UNDEAD), 1);
        // With no gold and no gems stored, both draws are still made, with a range of 0. Skipping
        // them would shift every later value in a forced sequence.
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{1, 40, 0, 0}));
        // The factor is rounded to float before it is widened again, and the cut to a whole number
        // makes that visible: for k = 10 the float lies just below 0.9, so 50 hit points become
        // 44, where a double would give 45.
        float f = static_cast<float>(0.80 + k / 100.0);
        EXPECT_EQ(monster.monster_hit_max, int(50 * double(f)));
        EXPECT_EQ(monster.monster_hit_points, monster.monster_hit_max);
        EXPECT_EQ(monster.monster_defence, int(37 * double(f)));
        EXPECT_EQ(monster.monster_strength, int(73 * double(f)));
        EXPECT_EQ(monster.monster_experience, int(1001 * double(f)));
        EXPECT_EQ(monster.monster_gold, 0);
        EXPECT_EQ(monster.monster_gems, 0);
    }
}

TEST(MakeMonster, GoldAndGemsAreDrawnUpToTheStoredAmounts)
{
    Board board;
    MonsterRecord m = named("Boar");
    m.monster_gold = 700;
    m.monster_gems = 3;
    board.write("FOREST.MON", monster_file({1, 0, 0, 0, 0, 0}, {m}));
    // The two passes force the lowest and the highest draw: 0 leaves the monster with nothing, and
    // 700 and 3 give the full stored amounts, so the upper end is included.
    for (int32_t top : {0, 1}) {
        start_draw_log();
        force_draws({0, 20, 700 * top, 3 * top});
        ASSERT_EQ(MakeMonster(1, AREA_FOREST), 1);
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{1, 40, 700, 3}));
        EXPECT_EQ(monster.monster_gold, 700 * top);
        EXPECT_EQ(monster.monster_gems, 3 * top);
    }
}

TEST(MakeMonster, ARecordThatIsNotThereFallsBackToTheFormula)
{
    // The record index is the band's start plus the draw. Band 6 after a single record starts at
    // 1, the second case gives 0 + 1 = 1, and the third gives -3. With one record in the file only
    // index 0 exists, so an index must be checked at both ends before it is used.
    struct Case {
        std::array<int16_t, MONSTER_BANDS> counts;
        int records;
        int16_t band;
        int draw;
    } cases[] = {
        {{1, 0, 0, 0, 0, 0}, 1, 6, 0},  // an empty last band points past the end
        {{2, 0, 0, 0, 0, 0}, 1, 1, 1},  // the header promises more than the file holds
        {{-3, 0, 0, 0, 0, 0}, 1, 1, -3},  // a damaged count: g_rand(-3) is -3
    };
    for (const Case& c : cases) {
        Board board;
        std::vector<MonsterRecord> records(std::size_t(c.records), named("Real"));
        board.write("FOREST.MON", monster_file(c.counts, records));
        force_draws({c.draw});
        EXPECT_EQ(MakeMonster(c.band, AREA_FOREST), 0);
        EXPECT_EQ(monster.monster_name, "Bekkah");
        EXPECT_EQ(monster.monster_level, c.band);
    }
    Board board;
    // The explicit length keeps the zero byte, which would otherwise end the literal, so the file
    // is exactly two bytes long.
    board.write("FOREST.MON", std::string("\x01\x00", 2));  // a header cut short
    EXPECT_EQ(MakeMonster(1, AREA_FOREST), 0);
    EXPECT_EQ(monster.monster_name, "Bekkah");
}

TEST(MakeMonster, UserMadeFilesAreNamedByTheBand)
{
    Board board;
    // The band is the last character of the extension, and the header inside is still indexed by
    // band: the fifth count is 1 and those before it are 0, so band 5 starts at record 0. Band 4
    // looks for a file of its own and gets the fallback.
    board.write("USERMADE.MO5", monster_file({0, 0, 0, 0, 1, 0}, {named("Summoned")}));
    force_draws({0, 20});
    EXPECT_EQ(MakeMonster(5, AREA_USERMADE), 1);
    EXPECT_EQ(monster.monster_name, "Summoned");
    EXPECT_EQ(MakeMonster(4, AREA_USERMADE), 0);
}

}  // namespace

// The walk through the forest maps: the compass, the keys, encounters, passages and places.
#include <sstream>

#include <gtest/gtest.h>

#include "forest/forest_board.h"
#include "forest/forest_maze.h"
#include "igm_sdk/floor_files.h"
#include "igm_sdk/inventory.h"

namespace {

using forest_board::cell_at;
using forest_board::marked_cell;
using forest_board::returned;
using forest_board::shown;

// Drives ForestMaze with scripted keys and forced draws on small maps drawn row by row. A walk
// starts on an exit, ∩, and stops when its script runs out or the caller leaves. To learn where he
// stands, most tests carry a map and end the script with V in the graphics form, then read the
// marked cell. Each walk needs its own draws: the old ones are cleared, then quiet() or zeros()
// lays down new ones, for no encounters or for the least of everything.
class Walk : public forest_board::Forest {
protected:
    // Walks from map start (or after a chant, number 1) with these keys; true when the walk ended by itself.
    bool walk(int16_t start, std::string_view script, bool ansi = false)
    {
        keys(script, ansi);
        return returned([start] { ForestMaze(start); });
    }
};

// Gives the first whole line of the final screen that holds the text, or an empty string. Unlike
// shown, it leaves out what an earlier screen said, so it can tell what is offered now. The whole
// line comes back with its leading spaces, which lets the compass test check the columns too.
std::string screen_line_with(std::string_view text)
{
    std::istringstream lines(kit_screen_text());
    for (std::string line; std::getline(lines, line);)
        if (line.find(text) != std::string::npos) return line;
    return "";
}

// The glyph under the caller decides his moves, so each one is placed north of the exit and
// entered with 8. The way in doesn't depend on it: even ─, which offers no way south, can be
// entered from the south.
TEST_F(Walk, CompassOffersTheCellsMovesAndNothingElse)
{
    struct Case {
        const char* glyph;
        bool north, south;
        const char* middle;  // the west-east line of the compass
        char refused;
    } cases[] = {
        {"┤", true, true, "4-W)est", 'E'},
        {"┌", false, true, "          6-E)ast", 'N'},
        {"┼", true, true, "4-W)est   6-E)ast", 'X'},
        {"►", false, false, "4-W)est", '6'},
        {"◄", false, false, "          6-E)ast", 'W'},
        {"▲", false, true, "", 'N'},
        {"▼", true, false, "", 'S'},
        {"│", true, true, "", 'E'},
        {"┐", false, true, "4-W)est", 'N'},
        {"└", true, false, "          6-E)ast", 'W'},
        {"┴", true, false, "4-W)est   6-E)ast", 'S'},
        {"┬", false, true, "4-W)est   6-E)ast", 'N'},
        {"├", true, true, "          6-E)ast", 'W'},
        {"─", false, false, "4-W)est   6-E)ast", 'S'},
        {"┘", true, false, "4-W)est", 'E'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyph);
        map(2, {"", std::string("  ") + c.glyph, "  ∩"});
        forest_board::quiet();
        EXPECT_FALSE(walk(2, "8"));
        EXPECT_EQ(screen_line_with("8-N)orth") != "", c.north);
        EXPECT_EQ(screen_line_with("2-S)outh") != "", c.south);
        // The west and east moves share one line. When west isn't offered the line is looked for
        // by its east part, and when neither is, the result stays empty, as the table's empty
        // strings expect.
        std::string middle = screen_line_with("-W)est");
        EXPECT_EQ(middle.empty() ? screen_line_with("-E)ast") : middle, c.middle);

        clear_forced_draws();
        forest_board::quiet();
        carry(0, ITEM_MAP, 1);
        // The second walk presses a key the glyph doesn't allow; the marker must still be on the
        // glyph's cell, row 1, column 2.
        walk(2, std::string("8") + c.refused + "V", true);
        EXPECT_EQ(marked_cell(), cell_at(1, 2));
    }
}

// Three forms of key are tried: the cursor sequences starting ESC [, the same with ESC O, and the
// application keypad, where x, r, t and v stand for 8, 2, 4 and 6. Up then left from the exit, for
// example, goes to row 1, column 2 and then to column 1.
TEST_F(Walk, CursorKeysWalkAsTheirDigits)
{
    map(2, {"  │", " ─┼─", "  ∩"});
    carry(0, ITEM_MAP, 1);
    struct Case {
        const char* script;
        int16_t at;
    } cases[] = {
        {"\x1b[A" "\x1b[D", cell_at(1, 1)},
        {"\x1bOA" "\x1bOC", cell_at(1, 3)},
        {"\x1bOx" "\x1bOx", cell_at(0, 2)},
        {"\x1b[A" "\x1b[B", cell_at(2, 2)},
        {"\x1b[A" "\x1bOr", cell_at(2, 2)},
        {"\x1b[A" "\x1bOt", cell_at(1, 1)},
        {"\x1b[A" "\x1bOv", cell_at(1, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.script));
        clear_forced_draws();
        forest_board::quiet();
        walk(2, std::string(c.script) + "V", true);
        EXPECT_EQ(marked_cell(), c.at);
    }
}

// Each path runs off one side of the grid of rows 0 to 19 and columns 0 to 69, and each script has
// at least one step too many. In "866V" the caller goes from the exit to column 68, then to 69,
// and the second 6 leaves him there.
TEST_F(Walk, APathDrawnToTheMapsEdgeStopsThere)
{
    // The exit stands on row 18, so the way to the south edge goes round: two north, two west,
    // then three south to row 19. The last two 2s of the script must do nothing.
    std::vector<std::string> south_edge(20, "");
    south_edge[16] = " ┌─┐";
    south_edge[17] = " │ │";
    south_edge[18] = " │ ∩";
    south_edge[19] = " │";
    struct Case {
        std::vector<std::string> rows;
        const char* script;
        int16_t stays;
        const char* refused;  // the compass line no longer offered
    } cases[] = {
        {{" │", " │", " ∩"}, "888V", cell_at(0, 1), "8-N)orth"},
        {south_edge, "884422222V", cell_at(19, 1), "2-S)outh"},
        {{"", "", "", "", "", "─┐", " ∩"}, "844V", cell_at(5, 0), "4-W)est"},
        {{"", "", "", "", "", std::string(68, ' ') + "┌─", std::string(68, ' ') + "∩"}, "866V", cell_at(5, 69), "6-E)ast"},
    };
    carry(0, ITEM_MAP, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        map(2, c.rows);
        clear_forced_draws();
        forest_board::quiet();
        walk(2, c.script, true);
        EXPECT_EQ(marked_cell(), c.stays);
        clear_forced_draws();
        forest_board::quiet();
        std::string to_the_edge(c.script);
        // Dropping the V and the last step leaves the caller on the edge cell with its menu on
        // screen, where the compass must no longer offer the way out.
        walk(2, to_the_edge.substr(0, to_the_edge.size() - 2), true);
        EXPECT_NE(screen_line_with("Which way do you journey?"), "");
        EXPECT_EQ(screen_line_with(c.refused), "");
    }
}

// Enter and R both leave, but just from ∩. After a step north neither ends the walk, and "8\r2\r"
// shows that the way out is offered again once the caller is back on the exit.
TEST_F(Walk, OnlyAnExitLetsTheCallerRunFromTheForest)
{
    struct Case {
        const char* script;
        bool left;
        bool run_offered;  // on the last screen
    } cases[] = {
        {"\r", true, true}, {"R", true, true}, {"8\r", false, false}, {"8R", false, false}, {"8\r2\r", true, true},
    };
    map(2, {"", " │", " ∩"});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.script));
        clear_forced_draws();
        forest_board::quiet();
        EXPECT_EQ(walk(2, c.script), c.left);
        EXPECT_EQ(screen_line_with("R)un from the forest") != "", c.run_offered);
    }
}

// Exits are met row by row and left to right. A draw of 0 or 1 takes the one just met and 2 or 3
// passes it by, so {2, 1} takes the second. The last exit also gets its draw but is taken even
// when that fails, as {3, 3, 3} shows, so there is a start whatever the draws.
TEST_F(Walk, ExitIsChosenInScanOrderAndTheWalkStartsThere)
{
    struct Case {
        std::vector<int32_t> draws;  // g_rand(3) for each exit met: 1 or less stops there
        int16_t start;
    } cases[] = {
        {{1}, cell_at(3, 2)},
        {{0}, cell_at(3, 2)},
        {{2, 1}, cell_at(3, 9)},
        {{2, 2, 0}, cell_at(5, 4)},
        {{3, 3, 3}, cell_at(5, 4)},
    };
    map(2, {"", "", "  │      │", "  ∩      ∩", "    │", "    ∩"});
    carry(0, ITEM_MAP, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.draws));
        clear_forced_draws();
        for (int32_t d : c.draws) force_draws({d});
        forest_board::quiet();
        start_draw_log();
        walk(2, "V", true);
        EXPECT_EQ(marked_cell(), c.start);
        // One range of 3 for each exit met and then the picture's 4 prove that the scan stopped
        // where it chose, with no draw spent on later exits.
        std::vector<int32_t> scan(draw_log().begin(), draw_log().begin() + c.draws.size() + 1);
        std::vector<int32_t> want(c.draws.size(), 3);
        want.push_back(4);  // then the scene's picture
        EXPECT_EQ(scan, want);
    }
}

// The caller dies two cells north of the exit. The fairy brings him back with full hit points, and
// the marker shows him on the exit, row 3, and not where he fell.
TEST_F(Walk, KillingOneselfTakesTheCallerToTheExitToDie)
{
    map(2, {"", " │", " │", " ∩"});
    lord.fairy = 1;
    carry(0, ITEM_MAP, 1);
    forest_board::quiet();
    walk(2, "88K" "  " "V", true);  // the fall and the fairy's pause take a key each
    EXPECT_TRUE(shown("You have been killed"));
    EXPECT_EQ(player.hit_points, player.hit_max);
    EXPECT_EQ(marked_cell(), cell_at(3, 1));
}

// The landing draw indexes the path cells in map order, with the exit among them. Here they are
// (1,2), (1,5), (3,5) and (6,1), so a draw of 2 lands on row 3, column 5. The cell is drawn before
// the chance, even though the chant may then fail.
TEST_F(Walk, ChantsLandOnPathsAndTheFirstFourAlwaysWork)
{
    map(2, {"", "  ─  ─", "", "     ┼", "", "", " ∩"});
    carry(0, ITEM_MAP, 1);
    struct Case {
        int32_t cell_draw;
        int16_t landing;
    } cases[] = {{0, cell_at(1, 2)}, {2, cell_at(3, 5)}, {3, cell_at(6, 1)}};
    for (const Case& c : cases) {
        clear_forced_draws();
        // exit, picture, K; the cell among the four path cells, then the chance of the first chant
        force_draws({3, 4, 3, c.cell_draw, 0});
        forest_board::quiet();
        start_draw_log();
        walk(2, "T V", true);
        EXPECT_EQ(marked_cell(), c.landing) << c.cell_draw;
        std::vector<int32_t> head(draw_log().begin(), draw_log().begin() + 5);
        EXPECT_EQ(head, (std::vector<int32_t>{3, 4, 3, 3, 0}));
    }

    map(3, {"", " ∩"});  // one path cell: the chant lands where the caller stands
    clear_forced_draws();
    forest_board::quiet();
    start_draw_log();
    walk(3, "T ", true);
    EXPECT_TRUE(shown("Seems your chant did something"));
    // One path cell and a first chant both give a range of 0, so neither has any other outcome.
    EXPECT_EQ(std::vector<int32_t>(draw_log().begin() + 3, draw_log().begin() + 5), (std::vector<int32_t>{0, 0}));

    // The chance of chant n is g_rand(n - 1), and more than 3 fails: the first four always
    // work, the fifth works on a draw of 3 and fails on 4.
    for (auto [fifth, worked] : {std::pair{3, 5}, {4, 4}}) {
        SCOPED_TRACE(fifth);
        clear_forced_draws();
        force_draws({DRAW_TOP});  // the exit
        for (int chant = 0; chant < 5; ++chant)  // picture, K, cell, chance, no monster, no event
            force_draws({DRAW_TOP, DRAW_TOP, DRAW_TOP, chant < 4 ? DRAW_TOP : fifth, DRAW_TOP, DRAW_TOP});
        // The count of chants starts anew with each walk, which is why both rounds see the same
        // ranges, 0 to 4.
        start_draw_log();
        walk(2, "T T T T T ", true);
        std::vector<int32_t> chances;
        // The exit takes entry 0, and each chant then takes six, with its chance as the fourth of
        // them: entries 4, 10, 16, 22 and 28.
        for (std::size_t i = 4; i < draw_log().size() && chances.size() < 5; i += 6) chances.push_back(draw_log()[i]);
        EXPECT_EQ(chances, (std::vector<int32_t>{0, 1, 2, 3, 4}));
        // The text is counted through the whole output, since shown could tell only that it came
        // at least once. A fifth draw of 3 gives five successes and a 4 gives four.
        std::string out = kit_output();
        int seen = 0;
        for (std::size_t at = out.find("Seems your chant did something"); at != std::string::npos;
             at = out.find("Seems your chant did something", at + 1))
            ++seen;
        EXPECT_EQ(seen, worked);
        EXPECT_EQ(shown("That chant didn't do a darn thing...better luck next time."), worked == 4);
    }
}

// With zeros for draws, a monster comes as soon as a turn is spent, so the fight tells whether the
// key used one. A failed search does, while V doesn't, even with no map to look at.
TEST_F(Walk, SearchingInTheDarkIsATurnViewingTheMapIsNot)
{
    struct Case {
        const char* script;
        bool dark, fight;
    } cases[] = {{"L ", true, true}, {"V ", false, false}};
    map(2, {"", " ∩"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        clear_forced_draws();
        forest_board::zeros();  // darkness, then a monster whenever a turn allows one
        walk(2, c.script);
        EXPECT_EQ(shown("It is to dark for you to search, a torch would help."), c.dark);
        EXPECT_EQ(shown("You do not have a map of this area in your inventory."), !c.dark);
        EXPECT_EQ(shown("You are fighting"), c.fight);
    }
}

TEST_F(Walk, ATorchLightsTheSearchAndLosesAUse)
{
    map(2, {"", " ∩"});
    carry(3, ITEM_TORCH, 2);
    // Three zeros serve the exit, the picture and the K line, and the next draw is the light. It
    // says dark, so the search succeeds in getting under way only through the torch in slot 3,
    // whose uses go from 2 to 1.
    forest_board::zeros(3);
    force_draws({0});  // too dark
    walk(2, "L    ");
    EXPECT_FALSE(shown("It is to dark"));
    EXPECT_EQ(player.inv_data[3], 1);
    EXPECT_TRUE(std::filesystem::exists(board.door() + "MAPS0002.DAT"));  // the search made the cell file
}

// One monster in each band, named for it.
std::string banded_monsters(const std::string& prefix = "Band")
{
    // The record's place in the file decides its band, and the counts passed below give each band
    // one record. The name therefore tells which band was drawn. The loop and the list of six
    // counts must agree.
    std::vector<MonsterRecord> records;
    for (int band = 1; band <= MONSTER_BANDS; ++band) {
        MonsterRecord m;
        m.monster_name = prefix + std::to_string(band);
        m.monster_hit_max = m.monster_hit_points = 10;
        m.monster_strength = 1;
        records.push_back(m);
    }
    return floor_files::monster_file({1, 1, 1, 1, 1, 1}, records);
}

// Up to level 10 the band is a draw from 0 to half the level, rounded down, plus 1: level 4 has a
// range of 2, so a draw of 2 gives band 3. At levels 11 and 12 the range is 1 and counting starts
// at band 5, so the weaker bands drop out. The range of the first-strike draw falls from 5 to 2
// there as well.
TEST_F(Walk, TheCallersLevelPicksTheMonsterBand)
{
    struct Case {
        int16_t level;
        int32_t band_draw;
        int band;
        int32_t band_range;
        int32_t surprise;  // the range of the monster's first-strike draw
    } cases[] = {
        {1, 0, 1, 0, 5},   {2, 1, 2, 1, 5},   {3, 1, 2, 1, 5},   {4, 0, 1, 2, 5},  {4, 2, 3, 2, 5},
        {10, 0, 1, 5, 5},  {10, 5, 6, 5, 5},  {11, 0, 5, 1, 2},  {11, 1, 6, 1, 2}, {12, 1, 6, 1, 2},
    };
    map(2, {"", " │", " ∩"});
    fixture::write_file(board.door() + "FOREST.MON", banded_monsters());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.band_draw);
        player.level = c.level;
        clear_forced_draws();
        // exit, picture, K; a monster, not a made one, of the forest; the band; then the least of everything
        force_draws({0, 0, 0, 0, 1, 0, c.band_draw});
        forest_board::zeros();
        start_draw_log();
        walk(2, "8");
        EXPECT_NE(kit_screen_text().find("You are fighting Band" + std::to_string(c.band) + "!!"), std::string::npos);
        ASSERT_GE(draw_log().size(), 7u);
        std::vector<int32_t> head(draw_log().begin(), draw_log().begin() + 7);
        EXPECT_EQ(head, (std::vector<int32_t>{3, 4, 3, 100, 3, 3, c.band_range}));
        // The script ends with the step, so the fight stops at its first key wait and the last
        // entry logged is the first-strike draw.
        EXPECT_EQ(draw_log().back(), c.surprise);  // the fight waits for a key after it
    }
}

// The cases sit on both sides of each limit. Out of 0 to 100, a 3 brings a monster and a 4
// doesn't; a second draw of the same range then brings an event on 2 and nothing on 3. For a
// monster, 0 picks the made ones, and otherwise a further draw of 1 means the forest's and 2 the
// undead.
TEST_F(Walk, AMonsterComesOnThreeOrLessAnEventBelowThree)
{
    map(2, {"", " │", " ∩"});
    fixture::write_file(board.door() + "FOREST.MON", banded_monsters("Forest"));
    fixture::write_file(board.door() + "UNDEAD.MON", banded_monsters("Undead"));
    fixture::write_file(board.door() + "USERMADE.MO1", banded_monsters("Made"));
    // Level 1 fixes the band's range at 0, so each file can send only its first monster.
    player.level = 1;
    struct Case {
        std::vector<int32_t> draws;  // after the step: monster, then area or event
        const char* seen;            // nullptr: nothing comes
        std::vector<int32_t> ranges;
    } cases[] = {
        {{3, 1, 1, 0}, "You are fighting Forest1!!", {100, 3, 3, 0}},
        {{0, 2, 2, 0}, "You are fighting Undead1!!", {100, 3, 3, 0}},
        {{3, 0, 0}, "You are fighting Made1!!", {100, 3, 0}},
        {{4, 2, 8}, "You can hear the screams of dying warriors.", {100, 100, 8}},
        {{100, 0, 8}, "You can hear the screams of dying warriors.", {100, 100, 8}},
        {{4, 3}, nullptr, {100, 100, 4}},  // the next round's picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.draws));
        clear_forced_draws();
        force_draws({DRAW_TOP, DRAW_TOP, DRAW_TOP});  // exit, picture, K
        for (int32_t d : c.draws) force_draws({d});
        forest_board::zeros(30);
        start_draw_log();
        walk(2, "8 ");
        // The iterators below reach this far into the log, so a shorter one has to stop the test
        // here.
        ASSERT_GE(draw_log().size(), 3 + c.ranges.size());
        EXPECT_EQ(std::vector<int32_t>(draw_log().begin() + 3, draw_log().begin() + 3 + c.ranges.size()), c.ranges);
        bool fight = c.seen && std::string_view(c.seen).starts_with("You are fighting");
        if (c.seen) {
            EXPECT_TRUE(fight ? kit_screen_text().find(c.seen) != std::string::npos : shown(c.seen));
        }
        EXPECT_EQ(shown("You are fighting"), fight);
        EXPECT_EQ(shown("screams"), c.seen && std::string_view(c.seen).find("screams") != std::string_view::npos);
    }
}

// The picture draw counts from 0 and the files from 1, so a draw of 4 shows MOVE0005.ASC. The K
// line appears on a draw of 2, and its neighbours 1 and 3 hide it.
TEST_F(Walk, TheScenesPictureAndTheKillLineFollowTheirDraws)
{
    map(2, {"", " │", " ∩"});
    for (int n = 1; n <= 5; ++n)
        fixture::write_file(board.door() + "MOVE000" + std::to_string(n) + ".ASC", "Scene " + std::to_string(n) + "\r\n");
    struct Case {
        int32_t picture, kill;
        const char* scene;
        bool kill_shown;
    } cases[] = {{0, 2, "Scene 1", true}, {4, 1, "Scene 5", false}, {2, 3, "Scene 3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        clear_forced_draws();
        force_draws({DRAW_TOP, c.picture, c.kill});
        start_draw_log();
        // An empty script stops at the first menu, so the log holds just the three draws that made
        // it.
        walk(2, "");
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{3, 4, 3}));
        EXPECT_TRUE(shown(c.scene));
        EXPECT_EQ(screen_line_with("K)ill yourself") != "", c.kill_shown);
    }
}

// No torch is carried, so the draw of 0 to 4 alone decides: 2 and 4 let the caller search and 1
// leaves him in the dark.
TEST_F(Walk, TheSearchNeedsNoTorchOnATwoOrMore)
{
    map(2, {"", " │", " ∩"});
    for (auto [draw, lit] : {std::pair{2, true}, {1, false}, {4, true}}) {
        SCOPED_TRACE(draw);
        // Without this, a later search would find the file made by an earlier one and use up fewer
        // of the draws laid down for it.
        std::filesystem::remove(board.door() + "MAPS0002.DAT");
        clear_forced_draws();
        force_draws({DRAW_TOP, DRAW_TOP, DRAW_TOP, draw});  // exit, picture, K, light
        forest_board::quiet(3 * MAP_CELLS + 10);           // a new treasure file of empty cells, then nothing
        start_draw_log();
        walk(2, "L ");
        EXPECT_EQ(draw_log()[3], 4);
        EXPECT_EQ(shown("You searched hard, but were unable to find anything."), lit);
        EXPECT_EQ(shown("It is to dark for you to search"), !lit);
    }
}

// ⌠ leads to the next map and ⌡ to the one before, whether the caller steps north or south from
// it. He arrives one cell beyond the matching passage in the direction he was going. From map 2,
// two steps reach ⌠ at row 2; a third one north ends on map 3 at row 6, just above the ⌡ on row 7.
TEST_F(Walk, PassagesLeadToTheMatchingPassageOfTheNextMap)
{
    map(2, {"", " │", " ⌠", " │", " ∩"});
    map(3, {"", "", "", "", "", "", "   │", "   ⌡", "   │", "   ∩"});
    carry(0, ITEM_MAP, 1);
    struct Case {
        int16_t start;
        const char* script;
        int16_t map;
        int16_t arrival;
    } cases[] = {
        {2, "888V", 3, cell_at(6, 3)},  // north onto the next map: north of its first ⌡
        {2, "882V", 3, cell_at(8, 3)},  // south on ⌠ also leads on, south of ⌡
        {3, "888V", 2, cell_at(1, 1)},
        {3, "882V", 2, cell_at(3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.script);
        clear_forced_draws();
        forest_board::quiet();
        walk(c.start, c.script, true);
        EXPECT_EQ(map_number, c.map);
        EXPECT_EQ(marked_cell(), c.arrival);
    }

    // Arriving northward at a passage on the new map's top row: the caller stands on it.
    map(3, {"   ⌡", "   │", "   ∩"});
    clear_forced_draws();
    forest_board::quiet();
    walk(2, "888V", true);
    EXPECT_EQ(map_number, 3);
    EXPECT_EQ(marked_cell(), cell_at(0, 3));
    // Put the passage back on row 7, since the next check expects the arrival on row 6.
    map(3, {"", "", "", "", "", "", "   │", "   ⌡", "   │", "   ∩"});

    // A passage on the map's top row still leads on: its north is another map, not off the grid.
    map(2, {" ⌠", " │", " ∩"});
    clear_forced_draws();
    forest_board::quiet();
    walk(2, "888V", true);
    EXPECT_EQ(map_number, 3);
    EXPECT_EQ(marked_cell(), cell_at(6, 3));
}

// The walk ends by itself, with an error report, both when its first map can't be opened and when
// a passage leads to one that can't. In the second case map_number has already moved on to 3.
TEST_F(Walk, AMissingMapEndsTheWalk)
{
    forest_board::quiet();
    EXPECT_TRUE(walk(4, ""));
    fixture::let_reports_out();  // at the path menu's key wait
    EXPECT_TRUE(shown("ERROR: " + board.door() + "MAPS0004.BIN DOES NOT EXIST"));

    map(2, {"", " ⌠", " ∩"});
    EXPECT_TRUE(walk(2, "88"));
    fixture::let_reports_out();
    EXPECT_EQ(map_number, 3);
    EXPECT_TRUE(shown("MAPS0003.BIN DOES NOT EXIST"));
}

// The same little map serves each number, with Ω two steps north of the exit, so only the map's
// number can decide what opens there.
TEST_F(Walk, EachPlaceStandsOnItsOwnMap)
{
    struct Case {
        int16_t map;
        const char* place;
    } cases[] = {
        {9, "You are just outside the entrance to a dark cave."},
        {7, "You enter the great castle through a door in the draw bridge."},
        {5, "You come across a clearing in the forest and are surprised to see"},
        {6, "You stumble across a dark cave"},
    };
    for (int16_t number : {4, 5, 6, 7, 8, 9, 10}) map(number, {"   Ω", "   │", "   ∩"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        clear_forced_draws();
        forest_board::quiet();
        walk(c.map, "88");
        // Looking for every place's text on each map also catches one place running on into
        // another.
        for (const Case& any : cases) EXPECT_EQ(shown(any.place), any.map == c.map) << any.map;
    }
    // An Ω on these maps opens none of the four places.
    for (int16_t nowhere : {4, 8, 10}) {
        clear_forced_draws();
        forest_board::quiet();
        walk(nowhere, "88");
        for (const Case& c : cases) EXPECT_FALSE(shown(c.place)) << nowhere;
    }
}

// After a visit the caller stands one cell south of Ω, so that he isn't on the place's own cell
// when the walk goes on. On map 2 he is sent back just the same, though no cave opens and no key
// is needed to leave.
TEST_F(Walk, PlacesOpenFromTheirCellAndSendTheCallerBack)
{
    struct Case {
        int16_t map;
        int16_t start;  // 1: after the hermit's chant
        const char* script;
        bool cave;
    } cases[] = {{6, 1, "RV", true}, {6, 6, "88RV", true}, {2, 2, "88V", false}};
    carry(0, ITEM_MAP, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map << " " << c.start);
        map(c.map, {"   Ω", "   │", "   ∩"});
        // A start of 1 doesn't say which map the chant was for, so the walk takes it from this
        // shared number. The cave then opens before any step, and the script's first key, R,
        // already leaves it.
        map_number = c.map;
        clear_forced_draws();
        forest_board::quiet();
        walk(c.start, c.script, true);
        EXPECT_EQ(shown("You stumble across a dark cave"), c.cave);
        EXPECT_EQ(marked_cell(), cell_at(1, 3));
    }
}

}  // namespace

// The special events of the forest paths: reagents, travellers, manure, pits, creeks, mages and screams.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include <gtest/gtest.h>

#include "forest/forest_board.h"
#include "forest/forest_events.h"
#include "forest/forest_maze.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/treasure.h"

namespace {

using forest_board::returned;
using forest_board::shown;

// Runs SpecialForestEvent on a bare map with three path cells: 100, 500 and 900. The first forced
// draw of a play picks the event, 0 to 8, and the draws after it settle that event's own chances.
// The draw log then lists the range of each draw made, meaning its highest value, so a test can
// check the odds as well as the outcome.
class Event : public forest_board::Forest {
protected:
    void SetUp() override
    {
        Forest::SetUp();
        // Blank the map after the base set-up, so that the mage finds just the three cells below
        // and his draw has a known range of 2.
        memset(MapData, ' ', MAP_CELLS);
        for (int cell : {100, 500, 900}) MapData[cell] = 196;  // ─
    }

    // Plays one event with these draws first; true when it ended by itself.
    bool play(const std::vector<int32_t>& draws, std::string_view script, int16_t& cell, bool ansi = false)
    {
        keys(script, ansi);
        for (int32_t d : draws) force_draws({d});
        // False means that the event was still waiting for a key when the script ran out.
        return returned([&cell] { SpecialForestEvent(cell); });
    }
    // For tests that don't look at where the caller ends up: he starts on path cell 100, and the
    // cell the event leaves is dropped.
    bool play(const std::vector<int32_t>& draws, std::string_view script, bool ansi = false)
    {
        int16_t cell = 100;
        return play(draws, script, cell, ansi);
    }
};

// Each fall costs a draw from 0 to a sixth of the current hit points, rounded down. From 60 the
// first range is 10; a loss of 10 leaves 50, so the second range is 8, and losing 8 leaves 42. At
// 5 the range is 0 and nothing can be lost. The second fall comes just when the vine chosen is the
// rotten one, which is its draw plus 1.
TEST_F(Event, PitCostsASixthAtMostAndNothingAtFiveHitPoints)
{
    struct Case {
        int16_t hit_points;
        const char* vine;
        std::vector<int32_t> draws;  // event, fall, rotten vine - 1, second fall
        int16_t after;
        bool fell_again;
        std::vector<int32_t> ranges;
    } cases[] = {
        {5, "1 ", {5, 0, 0, 0}, 5, true, {8, 0, 2, 0}},
        {60, "1 ", {5, 10, 0, 8}, 42, true, {8, 10, 2, 8}},
        {60, "1 ", {5, 10, 2}, 50, false, {8, 10, 2}},
        {60, "2 ", {5, 0, 1, 0}, 60, true, {8, 10, 2, 10}},
        {60, "2 ", {5, 0, 0}, 60, false, {8, 10, 2}},
        {60, "3 ", {5, 0, 2, 10}, 50, true, {8, 10, 2, 10}},
        {11, "1 ", {5, 0, 0, 0}, 11, true, {8, 1, 2, 1}},
        {12, "1 ", {5, 2, 0, 1}, 9, true, {8, 2, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hit_points << " " << c.vine << testing::PrintToString(c.draws));
        player.hit_points = c.hit_points;
        start_draw_log();
        EXPECT_TRUE(play(c.draws, c.vine));
        EXPECT_EQ(draw_log(), c.ranges);
        EXPECT_EQ(player.hit_points, c.after);
        EXPECT_EQ(shown("You grab the vine, climb half way up and fall again."), c.fell_again);
        EXPECT_EQ(shown("You grab the vine, and safely climb out of the pit."), !c.fell_again);
        // A draw that one case left unused would otherwise pick the next case's event.
        clear_forced_draws();
    }
}

// Event 4 takes its draw of 0 to 3 from charm and event 6 adds it. Both ends are held: 1 less 3
// gives 0, and 32766 plus 3 gives 32767, the most an int16_t can hold, instead of wrapping to a
// negative charm.
TEST_F(Event, ManureAndCreekMoveCharmButNeverBelowZero)
{
    struct Case {
        int32_t event;
        int16_t charm, after;
        int32_t draw;
    } cases[] = {{4, 1, 0, 3}, {4, 10, 7, 3}, {4, 4, 1, 3}, {4, 10, 10, 0}, {6, 10, 13, 3}, {6, 10, 10, 0}, {6, 32766, 32767, 3}};
    for (const Case& c : cases) {
        player.charm = c.charm;
        start_draw_log();
        EXPECT_TRUE(play({c.event, c.draw}, " "));
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{8, 3}));
        EXPECT_EQ(player.charm, c.after) << c.event << " " << c.charm << " " << c.draw;
    }
    // The last case played was a creek, so this is the text to look for.
    EXPECT_TRUE(shown("You're very wet, but much cleaner.  Your charm goes up."));
}

// The draw indexes the path cells in map order, so 0, 1 and 2 land on 100, 500 and 900. The cell
// the caller stands on counts too: the range stays 2 wherever the last teleport left him.
TEST_F(Event, ApprenticeMageSendsTheCallerToAnotherPath)
{
    int16_t cell = 100;
    for (auto [draw, landing] : {std::pair{2, 900}, {0, 100}, {1, 500}}) {
        start_draw_log();
        EXPECT_TRUE(play({7, draw}, " ", cell));
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{8, 2}));  // among the three path cells
        EXPECT_EQ(cell, landing);
    }
    EXPECT_TRUE(shown("Apparently he didn't want you around, so he teleported you away."));
    MapData[0] = 196;  // the first cell of the map is as good a landing as any
    start_draw_log();
    EXPECT_TRUE(play({7, 0}, " ", cell));
    EXPECT_EQ(draw_log(), (std::vector<int32_t>{8, 3}));
    EXPECT_EQ(cell, 0);
    // Cell 500 is neither the last landing nor the usual start, so finding it unchanged shows that
    // the screams move nobody.
    cell = 500;

    EXPECT_TRUE(play({8}, " ", cell));
    EXPECT_EQ(cell, 500);
    EXPECT_TRUE(shown("You can hear the screams of dying warriors."));
}

// The second draw, 0 to 5, indexes the six reagents in the order listed here, whichever of the two
// events brought it up.
TEST_F(Event, ReagentsGoIntoThePackOrAreLostWhenItStaysFull)
{
    const int16_t items[] = {-28, -29, -30, -31, -32, -33};
    for (int32_t draw = 0; draw < 6; ++draw) {
        SCOPED_TRACE(draw);
        // Empty the first slot again, so that each reagent is looked for in the same place.
        player.inv_item[0] = 0;
        start_draw_log();
        EXPECT_TRUE(play({draw % 2, draw}, " "));  // events 0 and 1 alike
        ASSERT_GE(draw_log().size(), 2u);  // a passive find then rolls its bonuses
        EXPECT_EQ(std::vector<int32_t>(draw_log().begin(), draw_log().begin() + 2), (std::vector<int32_t>{8, 5}));
        // This look-up loads the reagent's record into current_treasure, which the check of the
        // uses below reads, so it has to come first.
        ASSERT_TRUE(GetTreasureData(items[draw]));
        EXPECT_EQ(player.inv_item[0], items[draw]);
        EXPECT_EQ(player.inv_data[0], current_treasure.item_uses);
    }

    // With a torch in every slot there is no room; draw 2 then offers item -30, which must not
    // turn up in the pack afterwards.
    for (int slot = 0; slot < INVENTORY_SLOTS; ++slot) carry(slot, ITEM_TORCH, 5);
    EXPECT_TRUE(play({1, 2}, " \r"));  // the pack opens to make room; Enter leaves it as it was
    EXPECT_TRUE(shown("You carefully open your pack"));
    EXPECT_EQ(CheckInventoryItem(-30), -1);
}

TEST_F(Event, NoReagentIsGivenWithoutItsRecord)
{
    // A leftover record that looks usable: if the failed look-up were ignored, the event could
    // hand out an item with these 7 uses.
    current_treasure.item_uses = 7;  // what an earlier look-up left
    std::filesystem::remove(board.door() + "SPECIAL.DAT");
    EXPECT_TRUE(play({0, 0}, "  "));  // one key for the report
    EXPECT_TRUE(shown("SPECIAL.DAT DOES NOT EXIST"));
    EXPECT_FALSE(shown("Boktok"));
    EXPECT_EQ(CheckInventoryItem(-28), -1);
}

// A talk draw of 3 or 4 out of 0 to 4 lets him talk, and 2 turns the meeting into a fight. The
// next draw picks the speech: 1 is the language remark, while 2 asks for one more draw to choose
// among further sayings.
TEST_F(Event, TheTravellerTalksFromThreeUpAndSaysWhatItsDrawsPick)
{
    opponent = board.record(0);
    opponent.sex = 0;
    struct Case {
        std::vector<int32_t> draws;  // event, talk works, what is said
        std::vector<int32_t> ranges;
        const char* said;  // nullptr: the fight
    } cases[] = {
        {{3, 3, 1}, {8, 4, 4}, "if you find out if he can speak your language!"},
        {{3, 3, 2, 1}, {8, 4, 4, 4}, "warns you that it might be a very good idea to carry"},
        {{3, 4, 2, 2}, {8, 4, 4, 4}, "tells you to seek out the enchantress to gain great"},
        {{3, 2}, {8, 4}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.draws));
        start_draw_log();
        play(c.draws, "T ");
        std::vector<int32_t> head = draw_log();
        // A fight goes on drawing, so just the start of the log is compared. The smaller size is
        // taken because resize would pad a short log with zeros, which could pass for real ranges.
        head.resize(std::min(head.size(), c.ranges.size()));
        EXPECT_EQ(head, c.ranges);
        if (c.said) {
            EXPECT_TRUE(shown(c.said));
        }
        EXPECT_EQ(shown("wants to talk!"), c.said == nullptr);
        clear_forced_draws();
    }
}

// Looks for the cursor move to row 11, column 7, and for none to row 21, column 7. Those sequences
// are sent in the graphics form alone, hence the true passed to play.
TEST_F(Event, EveryQuestionAndNoticeStandsInTheUpperWindow)
{
    opponent = board.record(0);
    player.hit_points = 60;
    struct Case {
        std::vector<int32_t> draws;
        const char* script;
    } cases[] = {
        {{3, 3, 1}, "T "},           // the traveller's question, then his talk
        {{5, 0, 0, 0}, "1 "},        // the pit's vines, then the second fall
        {{4, 0}, " "}, {{6, 0}, " "}, {{7, 0}, " "}, {{8}, " "}, {{0, 0}, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.draws));
        EXPECT_TRUE(play(c.draws, c.script, true));
        EXPECT_NE(kit_output().find("\x1b[11;7H"), std::string::npos);
        EXPECT_EQ(kit_output().find("\x1b[21;7H"), std::string::npos);
        clear_forced_draws();
    }
}

// With no keys at all, the play stops at the wagon's first key wait, which is why it doesn't end
// by itself.
TEST_F(Event, TheSmithsWagonOpensOnTheSpot)
{
    EXPECT_FALSE(play({2}, ""));
    EXPECT_TRUE(shown("The black smith's wagon is a small and very cluttered contraption."));
}

// The traveller who fights strikes first on one draw of 0 to 15: the draw after the fight's picture.
TEST_F(Event, TheTravellerStrikesFirstOnOneChanceInSixteen)
{
    // A first fight on zeros finds where in the log the first-strike draw falls. The loop then
    // repeats the same draws up to that place and puts its own value there, so the test doesn't
    // depend on how many draws come before it.
    std::vector<int32_t> zeros(100, 0);
    zeros[0] = 3;  // the traveller
    start_draw_log();
    play(zeros, "f ");
    std::size_t at = forest_board::first_strike_draw(draw_log());
    ASSERT_LT(at, draw_log().size()) << testing::PrintToString(draw_log());
    // Both neighbours of 1 and both ends of the range are tried; the surprise comes on 1, not on
    // 0.
    for (int32_t draw : {0, 1, 2, 15}) {
        SCOPED_TRACE(draw);
        // The first fight may not use all its hundred zeros, and any left over would come before
        // the draws laid down here.
        clear_forced_draws();
        std::vector<int32_t> draws(at, 0);
        draws[0] = 3;
        draws.push_back(draw);
        play(draws, "f ");
        EXPECT_EQ(shown("You are surprised by"), draw == 1);
    }
}

// A capital F still lets him talk, given a good talk draw. A small f goes to the fight with no
// talk draw, and a T whose talk draw fails ends in the same fight.
TEST_F(Event, TravellerTalksUnlessALowerCaseFChoosesTheFight)
{
    PlayerRecord before_npc;
    ASSERT_EQ(GetPlayerInfo(before_npc, 3, SOURCE_NPCS), 0);
    // Both record files are kept as they were before any fight, to be compared byte for byte at
    // the end.
    std::string npcs = fixture::read_file(board.door() + "NPC.DAT");
    std::string players = fixture::read_file(board.lord() + "PLAYER.DAT");
    player.strength = 20000;  // every blow kills, and still fits the blow's 16 bits
    player.defence = 32000;   // no blow lands

    struct Case {
        const char* script;
        std::vector<int32_t> draws;  // event, talk works, what is said
        bool fought;
    } cases[] = {
        {"F ", {3, 4, 0}, false},
        {"f AAA ", {3}, true},
        {"t AAA ", {3, 0}, true},
    };
    // In both terminal forms: the graphics prompt must not raise the f.
    for (bool ansi : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.script) + (ansi ? " ansi" : " plain"));
            // The fight changes this shared record, so each case needs a fresh copy. The sex is
            // then set to give the "she" of the expected line.
            opponent = before_npc;
            opponent.sex = 5;
            EXPECT_TRUE(play(c.draws, c.script, ansi));
            EXPECT_EQ(shown("if you find out if she can speak your language!"), !c.fought);
            EXPECT_EQ(shown("wants to talk!"), c.fought);
            EXPECT_EQ(shown("You have killed"), c.fought);
            clear_forced_draws();
        }
    // The traveller came from no file: nobody's record took his defeat.
    EXPECT_EQ(fixture::read_file(board.door() + "NPC.DAT"), npcs);
    EXPECT_EQ(fixture::read_file(board.lord() + "PLAYER.DAT"), players);
}

}  // namespace

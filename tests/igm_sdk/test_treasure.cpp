// Item lookups and the map treasure files: creation, searching one kind at a time, new finds, locking.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "igm_sdk/floor_files.h"
#include "support/fixture.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/node_board.h"
#include "igm_sdk/treasure.h"

namespace {

using floor_files::item_file;
using floor_files::same;
using floor_files::plain_output;
using node_board::Board;

// Fields other than the name and the uses keep whatever ItemRecord starts with.
ItemRecord item(const std::string& name, int16_t uses)
{
    ItemRecord r;
    r.item_name = name;
    r.item_uses = uses;
    return r;
}

// Each pair is an item number and its uses, put into the slots from 0 upward. Nothing checks the
// count, so a caller must pass no more than CELL_ITEM_SLOTS pairs.
TreasureRecord make_cell(int32_t gold, int16_t gems, std::vector<std::pair<int16_t, int16_t>> items = {})
{
    TreasureRecord r;
    r.gold = gold;
    r.gems = gems;
    for (std::size_t i = 0; i < items.size(); ++i) {
        r.item[i] = items[i].first;
        r.uses[i] = items[i].second;
    }
    return r;
}

// A board with three ordinary and two special items, and map 1 whose path runs along
// cells 100 to 199 (every other cell is a space).
class Floor : public ::testing::Test {
protected:
    // An item's number is its place in its file: Ring, Sword and Lamp are 1 to 3, Torch and Potion
    // are -1 and -2. No map treasure file is written here, so a test either calls lay() or has
    // GetTreasure create the file. MapData, map_number and player are globals and are set again
    // for each test.
    void SetUp() override
    {
        board.write("TREASURE.DAT", item_file({item("Ring", 0), item("Sword", 7), item("Lamp", 3)}));
        board.write("SPECIAL.DAT", item_file({item("Torch", 5), item("Potion", 2)}));
        std::memset(MapData, ' ', MAP_CELLS);
        for (int c = 100; c < 200; ++c) MapData[c] = 196;
        map_number = 1;
        player = node_board::make_player("Bob", "Bob Smith");
        lord.account = 0;
        board.players({player});
    }
    // Reads the file anew at each call, so a test compares what was stored and not the global
    // treasure record.
    TreasureRecord cell(int i) const { return floor_files::cell_in(board.read("MAPS0001.DAT"), i); }
    // Replaces the whole file; cells that are not listed become empty records.
    void lay(const std::vector<std::pair<int, TreasureRecord>>& cells) const
    {
        board.write("MAPS0001.DAT", floor_files::treasure_file(cells));
    }
    Board board;
};

TEST_F(Floor, ItemNumbersNameRecordsOfEitherFile)
{
    // The order of the rows matters: -2 is the last number that is found, so the three failing
    // lookups after it must still show Potion.
    struct Case {
        int16_t number;
        int16_t result;
        const char* name;
    } cases[] = {{1, 1, "Ring"}, {3, 1, "Lamp"}, {-1, 1, "Torch"}, {-2, 1, "Potion"},
                 {4, 0, "Potion"}, {-3, 0, "Potion"}, {0, 0, "Potion"}};  // not there: the last record stays
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(GetTreasureData(c.number), c.result);
        EXPECT_EQ(current_treasure.item_name, c.name);
    }
    std::filesystem::remove(board.path("SPECIAL.DAT"));
    EXPECT_EQ(GetTreasureData(0), 0);  // no item, yet looked for among the specials
    fixture::let_reports_out();
    EXPECT_NE(kit_output().find("SPECIAL.DAT DOES NOT EXIST"), std::string::npos);
    // A new start empties the output, so the message looked for below can only come from the
    // lookup of -1. That number named the Torch until the file was removed.
    board.start("");
    EXPECT_EQ(GetTreasureData(-1), 0);
    fixture::let_reports_out();
    EXPECT_NE(kit_output().find("SPECIAL.DAT DOES NOT EXIST"), std::string::npos);
    EXPECT_NE(board.log().find("SPECIAL.DAT DOES NOT EXIST"), std::string::npos);
}

TEST_F(Floor, FirstLookCreatesTheFileOnceAndKeepsTheAskedCellsFreshContents)
{
    // Both amounts lie above what creation can draw (10000 gold, 3 gems), so the fresh cell cannot
    // equal this record by chance.
    treasure = make_cell(99999, 99, {{2, 1}});  // what an earlier search left in memory
    ASSERT_EQ(GetTreasure(150), 1);
    EXPECT_EQ(board.read("MAPS0001.DAT").size(), std::size_t(MAP_CELLS) * TREASURE_RECORD_SIZE);
    // Creation runs through the whole map, so the record left in memory must be the one for cell
    // 150, not the last one made nor the old one.
    EXPECT_TRUE(same(treasure, cell(150)));
    EXPECT_FALSE(same(treasure, make_cell(99999, 99, {{2, 1}})));
    const std::string line = "Creating new treasure data for the current map.  Please Wait...";
    EXPECT_NE(kit_output().find(line), std::string::npos);

    board.start("");
    ASSERT_EQ(GetTreasure(151), 1);
    EXPECT_EQ(kit_output().find(line), std::string::npos);

    // No draws are forced here, so the contents are random and only their limits are checked.
    // About one path cell in five gets an item, which makes 100 cells without any very unlikely.
    int items = 0;
    for (int i = 0; i < MAP_CELLS; ++i) {
        TreasureRecord r = cell(i);
        if (i < 100 || i >= 200) {
            EXPECT_TRUE(same(r, TreasureRecord{})) << i;
            continue;
        }
        EXPECT_GE(r.gold, 0);
        EXPECT_LE(r.gold, 10000);
        EXPECT_LE(r.gems, 3);
        for (int s = 1; s < CELL_ITEM_SLOTS; ++s) EXPECT_EQ(r.item[s], 0);
        if (r.item[0] == 0) continue;
        ++items;
        // The index is the item number plus 2: the Sword, number 2, reads entry 4, which is 7. The
        // entry for number 0 is only a filler, as empty slots were skipped above.
        const int16_t uses[] = {2, 5, 0, 0, 7, 3};  // by number -2 .. 3
        ASSERT_GE(r.item[0], -2) << i;
        ASSERT_LE(r.item[0], 3) << i;
        EXPECT_EQ(r.uses[0], uses[r.item[0] + 2]) << i;
    }
    EXPECT_GT(items, 0);
}

// A cell draws in this order: gold chance, amount, gems chance, count, item chance, special or
// ordinary, record. An amount is drawn only when its chance succeeds, so a failed chance uses up
// one draw instead of two. The record draw counts from 0, so 1 means the second record.
TEST_F(Floor, CreatedCellDrawsFollowTheirOrder)
{
    for (int c = 0; c < MAP_CELLS; ++c) MapData[c] = 196;
    // gold yes 4321, gems yes 2, item yes: special (10 < 20) record 2
    force_draws({29, 4321, 14, 2, 19, 10, 1});
    ASSERT_EQ(GetTreasure(1), 1);
    EXPECT_TRUE(same(cell(0), make_cell(4321, 2, {{-2, 2}})));
    // Without this the next GetTreasure would read the existing file and draw nothing.
    std::filesystem::remove(board.path("MAPS0001.DAT"));
    // none of the three, then for cell 1 gold no, gems no, an ordinary item 3
    force_draws({30, 15, 20, 100, 100, 0, 99, 2});
    ASSERT_EQ(GetTreasure(1), 1);
    EXPECT_TRUE(same(cell(0), TreasureRecord{}));
    EXPECT_TRUE(same(cell(1), make_cell(0, 0, {{3, 3}})));
}

TEST_F(Floor, CreatedCellChancesOnBothSides)
{
    for (int c = 0; c < MAP_CELLS; ++c) MapData[c] = 196;
    // Gold comes below 30, gems below 15, an item below 20, and a special one below 20 again. The
    // rows stand on both sides of these limits, such as 29 and 30 for gold. The last range is the
    // record count less one: 1 for the two specials, 2 for the three ordinary items. A gold chance
    // that succeeds may still draw an amount of 0, as in the second row.
    struct Case {
        std::vector<int32_t> draws;  // cell 0's
        std::vector<int32_t> ranges;
        TreasureRecord want;
    } cases[] = {
        {{29, 10000, 14, 3, 19, 19, 0}, {100, 10000, 100, 3, 100, 100, 1}, make_cell(10000, 3, {{-1, 5}})},
        {{0, 0, 0, 0, 0, 20, 2}, {100, 10000, 100, 3, 100, 100, 2}, make_cell(0, 0, {{3, 3}})},
        {{30, 15, 20}, {100, 100, 100}, make_cell(0, 0)},
        {{100, 100, 0, 100, 0}, {100, 100, 100, 100, 2}, make_cell(0, 0, {{1, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.draws));
        std::filesystem::remove(board.path("MAPS0001.DAT"));
        clear_forced_draws();
        for (int32_t d : c.draws) force_draws({d});
        start_draw_log();
        ASSERT_EQ(GetTreasure(1), 1);
        // The log goes on with the draws of the later cells, so only its start is compared. It
        // must be at least that long, or the iterator below would run past its end.
        ASSERT_GE(draw_log().size(), c.ranges.size());
        EXPECT_EQ(std::vector<int32_t>(draw_log().begin(), draw_log().begin() + c.ranges.size()), c.ranges);
        EXPECT_TRUE(same(cell(0), c.want));
    }
    MapData[0] = ' ';  // a space draws the same and keeps nothing
    std::filesystem::remove(board.path("MAPS0001.DAT"));
    clear_forced_draws();
    force_draws({0, 0, 0});
    start_draw_log();
    ASSERT_EQ(GetTreasure(1), 1);
    // A draw of 0 would mean gold on a path cell, yet the second range is 100 and not 10000: a
    // space makes the three chance draws but draws no amounts.
    EXPECT_EQ(std::vector<int32_t>(draw_log().begin(), draw_log().begin() + 3), (std::vector<int32_t>{100, 100, 100}));
    EXPECT_TRUE(same(cell(0), TreasureRecord{}));
}

TEST_F(Floor, AnItemFileWithNoRecordsGivesNoItem)
{
    board.write("SPECIAL.DAT", item_file({}));
    for (int c = 0; c < MAP_CELLS; ++c) MapData[c] = 196;
    force_draws({100, 100, 0, 0, 0});  // cell 0: an item, special, from an empty file
    ASSERT_EQ(GetTreasure(0), 1);
    EXPECT_TRUE(same(treasure, TreasureRecord{}));  // no uses either
}

TEST_F(Floor, AnOrdinaryItemIsDrawnFromTheCountedRecordsThatArePresent)
{
    for (int c = 0; c < MAP_CELLS; ++c) MapData[c] = 196;
    std::string three = item_file({item("Ring", 0), item("Sword", 7), item("Lamp", 3)});
    // The record draw is limited by the smaller of the two counts: a count of 2 gives range 1, and
    // a count of 5 gives range 2, because only three records are there. Record 2, the Sword with 7
    // uses, can be drawn in both cases.
    for (int16_t count : {2, 5}) {  // the count word says fewer, then more, than the file holds
        SCOPED_TRACE(count);
        std::string file = three;
        // Changes only the low byte of the count at the start of the file; the three records
        // behind it stay.
        file[0] = char(count);
        board.write("TREASURE.DAT", file);
        std::filesystem::remove(board.path("MAPS0001.DAT"));
        clear_forced_draws();
        force_draws({100, 100, 0, 100, 1});  // cell 0: no gold, no gems, an ordinary item, record 2
        start_draw_log();
        ASSERT_EQ(GetTreasure(0), 1);
        EXPECT_EQ(std::vector<int32_t>(draw_log().begin(), draw_log().begin() + 5),
                  (std::vector<int32_t>{100, 100, 100, 100, std::min<int32_t>(count, 3) - 1}));
        EXPECT_TRUE(same(treasure, make_cell(0, 0, {{2, 7}})));
    }
}

TEST_F(Floor, DropTreasureWritesTheRecordInMemory)
{
    lay({});
    treasure = make_cell(12, 3, {{1, 0}, {-1, 4}});
    ASSERT_EQ(DropTreasure(120), 1);
    EXPECT_TRUE(same(cell(120), treasure));
    EXPECT_TRUE(same(cell(121), TreasureRecord{}));
    // Valid cells run from 0 to MAP_CELLS - 1; one step outside at either end is refused.
    EXPECT_EQ(GetTreasure(-1), 0);
    EXPECT_EQ(GetTreasure(MAP_CELLS), 0);
}

// A file a node died making (or a full disk cut) is made again whole, and the log says so.
TEST_F(Floor, AShortOrEmptyFileIsMadeAgainWholeAndLogged)
{
    std::string whole = floor_files::treasure_file({{5, make_cell(7, 1)}});
    // Nothing at all, a file that ends before the asked cell 150, and one that lacks only its last
    // record.
    for (std::size_t records : {std::size_t(0), std::size_t(10), std::size_t(MAP_CELLS - 1)}) {
        board.start("");
        board.write("MAPS0001.DAT", whole.substr(0, records * TREASURE_RECORD_SIZE));
        ASSERT_EQ(GetTreasure(150), 1) << records;
        EXPECT_TRUE(same(treasure, cell(150))) << records;
        EXPECT_EQ(board.read("MAPS0001.DAT").size(), whole.size()) << records;
        std::string line = "MAPS0001.DAT held " + std::to_string(records * TREASURE_RECORD_SIZE) + " of its " +
                           std::to_string(whole.size()) + " bytes; made again";
        EXPECT_NE(board.log().find(line), std::string::npos) << records;
    }
    // A whole file stands.
    board.write("MAPS0001.DAT", whole);
    // Cell 5 is a space, where creation leaves nothing, so the 7 gold can only come from the file
    // written here.
    ASSERT_EQ(GetTreasure(5), 1);
    EXPECT_TRUE(same(treasure, make_cell(7, 1)));
}

TEST_F(Floor, SearchGivesGoldThenGemsThenTheItemThenNothing)
{
    // Slot 0 is empty and the Sword lies in slot 1, so the search has to pass over empty slots.
    lay({{150, make_cell(50, 2, {{0, 0}, {2, 6}})}});
    player.gold = 10;
    player.gems = 1;
    struct Step {
        const char* keys;
        int16_t result;
        int32_t gold;
        int16_t gems;
        // The steps share one cell and one player, so each starts from what the last one left: 10
        // + 50 gold, then 1 + 2 gems. A declined item still returns 1; only a search that finds
        // nothing returns 0.
        const char* shown;
    } steps[] = {
        {" ", 1, 60, 1, "You found 50 gold."},
        {" ", 1, 60, 3, "You found 2 gems."},
        {"n", 1, 60, 3, "You found a Sword."},  // declined: it stays
        {"y", 1, 60, 3, "Do you want to keep it (Y/n) or V)iew?"},
        {" ", 0, 60, 3, "You searched hard, but were unable to find anything."},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        board.start(s.keys, true);
        EXPECT_EQ(CheckTreasure(150), s.result);
        EXPECT_EQ(player.gold, s.gold);
        EXPECT_EQ(player.gems, s.gems);
        EXPECT_NE(plain_output().find(s.shown), std::string::npos) << plain_output();
    }
    EXPECT_EQ(player.inv_item[0], 2);
    EXPECT_EQ(player.inv_data[0], 6);
    // Taking the item clears its uses along with its number, or the cell would not equal an empty
    // record.
    EXPECT_TRUE(same(cell(150), TreasureRecord{}));
}

TEST_F(Floor, ASingleCoinAndASingleGemAreFound)
{
    lay({{150, make_cell(1, 1)}});
    player.gold = 10;
    player.gems = 1;
    const char* finds[] = {"You found 1 gold.", "You found 1 gems.", "You searched hard, but were unable to find anything."};
    for (const char* find : finds) {
        board.start(" ", true);
        CheckTreasure(150);
        EXPECT_NE(plain_output().find(find), std::string::npos) << find;
    }
    EXPECT_EQ(player.gold, 11);
    EXPECT_EQ(player.gems, 2);
}

// The item number alone decides whether a slot is empty; uses left beside a 0 must not count as a
// find.
TEST_F(Floor, AnEmptySlotsUsesAreNoFind)
{
    TreasureRecord r = make_cell(0, 0);
    for (int s = 0; s < CELL_ITEM_SLOTS; ++s) r.uses[s] = 4;
    lay({{150, r}});
    board.start(" ", true);
    EXPECT_EQ(CheckTreasure(150), 0);
    EXPECT_NE(plain_output().find("You searched hard, but were unable to find anything."), std::string::npos);
}

TEST_F(Floor, EveryFindIsToldInTheUpperWindow)
{
    lay({{150, make_cell(5, 0, {{2, 6}})}});
    // The three searches share the cell: the first takes the gold, and the declined Sword is still
    // there for the third.
    for (const char* keys : {" ", "n", "v n"}) {  // the gold, the item, and the item after a view
        SCOPED_TRACE(keys);
        board.start(keys, true);
        CheckTreasure(150);
        // The escape sequence puts the cursor at row 11, column 7; the one that must be absent
        // would put it at row 21.
        EXPECT_NE(kit_output().find("\x1b[11;7H"), std::string::npos);
        EXPECT_EQ(kit_output().find("\x1b[21;7H"), std::string::npos);
    }
    lay({});
    board.start(" ", true);
    EXPECT_EQ(CheckTreasure(150), 0);
    EXPECT_NE(kit_output().find("\x1b[11;7H"), std::string::npos);
    EXPECT_EQ(kit_output().find("\x1b[21;7H"), std::string::npos);
}

TEST_F(Floor, ViewingAFindAsksAgain)
{
    lay({{150, make_cell(0, 0, {{-1, 5}})}});
    // V shows the item, the space leaves the view, and Enter takes the default yes when the
    // question comes again.
    board.start("v" " " "\r", true);
    EXPECT_EQ(CheckTreasure(150), 1);
    EXPECT_EQ(player.inv_item[0], -1);
    EXPECT_EQ(player.inv_data[0], 5);
    EXPECT_EQ(cell(150).item[0], 0);
}

TEST_F(Floor, NewFindsGoOnlyToPathCellsAndFreeSlots)
{
    TreasureRecord full = make_cell(0, 0, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}});
    lay({{100, full}});
    // Four placements: 0 walks forward to 100 (the full cell: gold but no item); 1399 runs past
    // the path and is drawn again as 199; then 150 twice (gems, then nothing but an item).
    force_draws({0, 0, 777, 50, 1,
                 1399, 199, 50, 50, 50, 0,
                 150, 50, 0, 3, 0, 0,
                 150, 99, 99, 50, 2});
    // Unlike creation, a placement has no item chance and always draws an item, and it tries for
    // gems only when the gold chance fails. In the last one 99 and 99 refuse both, 50 means
    // ordinary, and 2 is the Lamp, which goes into the next free slot beside the Torch.
    UpdateTreasureMap();
    TreasureRecord full_after = full;
    full_after.gold = 777;
    EXPECT_TRUE(same(cell(100), full_after));
    EXPECT_TRUE(same(cell(199), make_cell(0, 0, {{1, 0}})));
    EXPECT_TRUE(same(cell(150), make_cell(0, 3, {{-1, 5}, {3, 3}})));
    for (int i = 0; i < MAP_CELLS; ++i) {
        if (MapData[i] == ' ') {
            EXPECT_TRUE(same(cell(i), TreasureRecord{})) << i;
        }
    }
}

TEST_F(Floor, NewFindChancesOnBothSides)
{
    struct Case {
        // The limits are those of creation: below 30 for gold, 15 for gems and 20 for a special
        // item. The first row shows no gems draw after gold: range 10000 is followed directly by
        // the special-or-ordinary draw.
        std::vector<int32_t> draws;  // after the cell: gold, gems, special, record
        std::vector<int32_t> ranges;
        TreasureRecord want;
    } cases[] = {
        {{29, 10000, 20, 2}, {1400, 100, 10000, 100, 2}, make_cell(10000, 0, {{3, 3}})},
        {{30, 14, 3, 19, 1}, {1400, 100, 100, 3, 100, 1}, make_cell(0, 3, {{-2, 2}})},
        {{30, 15, 0, 0}, {1400, 100, 100, 100, 1}, make_cell(0, 0, {{-1, 5}})},
        {{100, 100, 100, 0}, {1400, 100, 100, 100, 2}, make_cell(0, 0, {{1, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.draws));
        lay({});
        clear_forced_draws();
        force_draws({150});
        for (int32_t d : c.draws) force_draws({d});
        // Three more placements on cell 199, with nothing but an item.
        for (int i = 0; i < 3; ++i) force_draws({199, 100, 100, 100, 0});
        start_draw_log();
        UpdateTreasureMap();
        ASSERT_GE(draw_log().size(), c.ranges.size());
        EXPECT_EQ(std::vector<int32_t>(draw_log().begin(), draw_log().begin() + c.ranges.size()), c.ranges);
        EXPECT_TRUE(same(cell(150), c.want));
        EXPECT_TRUE(same(cell(199), make_cell(0, 0, {{1, 0}, {1, 0}, {1, 0}})));
        // One call makes four placements, this case's and the three on cell 199. An empty queue
        // shows that they used up every forced draw.
        EXPECT_EQ(forced_draws_left(), 0u);
    }
}

TEST_F(Floor, APlacementPastTheLastCellIsDrawnAgain)
{
    lay({});
    force_draws({MAP_CELLS, 200});  // 1400 is past the map; 200 walks past the path to the end
    for (int i = 0; i < 4; ++i) force_draws({199, 100, 100, 100, 0});
    start_draw_log();
    UpdateTreasureMap();
    std::vector<int32_t> ranges{1400, 1400};  // two placements drawn again, then four that count
    // A counted placement without gold or gems takes five draws, so the whole log is 2 + 4 * 5 =
    // 22 entries. Comparing all of it shows that placements drawn again do not count toward the
    // four.
    for (int i = 0; i < 4; ++i) ranges.insert(ranges.end(), {1400, 100, 100, 100, 2});
    EXPECT_EQ(draw_log(), ranges);
    EXPECT_EQ(forced_draws_left(), 0u);
    EXPECT_TRUE(same(cell(199), make_cell(0, 0, {{1, 0}, {1, 0}, {1, 0}, {1, 0}})));
}

TEST_F(Floor, TheFirstCellOfTheMapTakesNewFindsToo)
{
    // If cell 0 were passed over, the finds would move on to 700 on the first map, and on the
    // second they would have nowhere to go.
    for (const std::vector<int>& paths : {std::vector<int>{0, 700}, std::vector<int>{0}}) {
        SCOPED_TRACE(paths.size());
        std::memset(MapData, ' ', MAP_CELLS);
        for (int c : paths) MapData[c] = 196;
        lay({});
        clear_forced_draws();
        std::vector<int32_t> ranges;
        for (int i = 0; i < 4; ++i) {
            force_draws({0, 100, 100, 100, 0});  // cell 0, then nothing but record 1
            ranges.insert(ranges.end(), {1400, 100, 100, 100, 2});
        }
        start_draw_log();
        UpdateTreasureMap();
        ASSERT_EQ(draw_log(), ranges);
        ASSERT_TRUE(same(cell(0), make_cell(0, 0, {{1, 0}, {1, 0}, {1, 0}, {1, 0}})));
    }
}

// Only a look at a cell creates the file; placing new finds leaves a missing one missing.
TEST_F(Floor, NewFindsNeedAnExistingFile)
{
    UpdateTreasureMap();
    EXPECT_FALSE(board.exists("MAPS0001.DAT"));
    // A placement that meets no path cell is drawn again, so on a map without any path the drawing
    // would never end unless that is checked first.
    std::memset(MapData, ' ', MAP_CELLS);
    lay({});
    UpdateTreasureMap();  // an all-space map has nowhere to put them and must not hang
    EXPECT_TRUE(same(cell(0), TreasureRecord{}));
}

TEST_F(Floor, ACellIsReadAndWrittenUnderOneExclusiveOpen)
{
    lay({{120, make_cell(5, 0)}});
    int error = 0;
    // The callback runs while the file is held open. Its change is written back and also left in
    // the global treasure record, so both show 5 + 10 = 15 afterwards.
    int16_t ok = with_treasure_cell(120, [&](TreasureRecord& r) {
        int fd = dos_open(board.path("MAPS0001.DAT"), O_RDWR, Share::DenyReadWrite, &error);
        // Should the second open succeed after all, its descriptor is closed here and the check on
        // error below reports the failure.
        if (fd >= 0) close(fd);
        r.gold += 10;
        return true;
    });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(error, EACCES);  // another node trying meanwhile is kept out
    EXPECT_EQ(cell(120).gold, 15);
    EXPECT_EQ(treasure.gold, 15);
}

}  // namespace

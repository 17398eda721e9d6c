// The fairy cave: the vault rules and CELLINFO.DAT, and the walk in the dark past the apprentice mages.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "forest/cave_walk.h"
#include "forest/fairy_cave.h"
#include "forest/locations.h"
#include "forest/place_visit.h"

namespace {

constexpr unsigned char PLAYER = 1;
constexpr unsigned char MAGE = 2;        // the stand-in on a raw CP437 line
constexpr unsigned char MAGE_SIGN = 12;

// Builds a whole CELLINFO.DAT: one signed byte for each vault, zero unless listed. The index is
// the cell's row times its column, so cell 5,9 is vault 45, the last. Since rows and columns start
// at 1, no cell leads to vault 0, and products that cannot occur, such as 11, have a byte without
// a cell.
std::string vault_file(std::initializer_list<std::pair<int, int8_t>> counts)
{
    std::string bytes(FAIRY_VAULTS, '\0');
    for (auto [vault, n] : counts) bytes[std::size_t(vault)] = char(n);
    return bytes;
}

// ---------------------------------------------------------------------------
// The vaults
// ---------------------------------------------------------------------------

TEST(FairyVaults, CellsWithTheSameProductShareAVault)
{
    // The fairy is caged through one cell and found through another with the same product: 2 x 3
    // and 3 x 2 are both vault 6, as are 1 x 6 and 2 x 3, and 4 x 4 and 2 x 8 are both 16. Cell
    // 5,9 is opened twice as the plain case.
    struct Case {
        const char* cage;  // row and column
        const char* look;
    } cases[] = {{"23", "32"}, {"16", "23"}, {"59", "59"}, {"44", "28"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cage) + " then " + c.look);
        PlaceVisit v;
        v.write("CELLINFO.DAT", vault_file({}));
        // C and L each take a row digit and a column digit; x answers the message of the find,
        // which also ends the stay, so no E is needed.
        v.start(std::string("C") + c.cage + "L" + c.look + "x");
        lord.fairy = 1;
        EXPECT_TRUE(v.run(CenterCave));
        EXPECT_NE(PlaceVisit::seen().find("You found a fairy in the cell!"), std::string::npos);
        EXPECT_EQ(PlaceVisit::row_of("You found a fairy in the cell!"), 11);  // every box in the middle
        EXPECT_EQ(PlaceVisit::row_of("Put the fairy in which cell?"), 11);
        EXPECT_NE(PlaceVisit::seen().find("C)age the fairy you have"), std::string::npos);
        EXPECT_EQ(PlaceVisit::row_of("Row (1-5) : "), 12);
        EXPECT_EQ(PlaceVisit::row_of("Column (1-9) : "), 12);
        EXPECT_EQ(lord.fairy, 1);
        // The table is empty again: the fairy went into the shared vault and came out of the same
        // one.
        EXPECT_EQ(v.read("CELLINFO.DAT"), vault_file({}));
    }
}

// A vault holds at most 100. At 99 the fairy still fits; at 100 the count stays put, yet the
// caller's fairy is gone in that case too. Vault 3 is filled to show that the write leaves other
// vaults as they were.
TEST(FairyVaults, CagingIntoAFullVaultLosesTheFairy)
{
    struct Case {
        int8_t before;
        int8_t after;
    } cases[] = {{100, 100}, {99, 100}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.before));
        PlaceVisit v;
        v.write("CELLINFO.DAT", vault_file({{45, c.before}, {3, 2}}));
        v.start("C59E");
        lord.fairy = 1;
        EXPECT_TRUE(v.run(CenterCave));
        EXPECT_EQ(lord.fairy, 0);
        EXPECT_EQ(v.read("CELLINFO.DAT"), vault_file({{45, c.after}, {3, 2}}));
    }
}

// The C must be ignored when he has no fairy, and E then leaves. Finding the look choice on the
// screen proves that the menu was drawn, so the missing cage choice means something.
TEST(FairyVaults, CageIsOfferedOnlyToACallerWithAFairy)
{
    PlaceVisit v;
    v.write("CELLINFO.DAT", vault_file({}));
    v.start("C" "E");
    lord.fairy = 0;
    EXPECT_TRUE(v.run(CenterCave));
    std::string seen = PlaceVisit::seen();
    EXPECT_EQ(seen.find("age the fairy you have"), std::string::npos);
    EXPECT_EQ(seen.find("Put the fairy in which cell?"), std::string::npos);
    EXPECT_NE(seen.find("ook for a fairy"), std::string::npos);
}

// A caller carries one fairy at most: finding one while he already has one still takes it out of
// the vault, but lord.fairy stays at 1. The keys hold no E, so the visit can finish only because
// the find ends it.
TEST(FairyVaults, AFindTakesOneFairyOutAndEndsTheStay)
{
    for (int16_t had : {0, 1}) {
        for (int8_t fairies : {1, 2}) {
            // The trace packs both loop values into one number: 12 means he had one fairy and the
            // vault held two.
            SCOPED_TRACE(had * 10 + fairies);
            PlaceVisit v;
            v.write("CELLINFO.DAT", vault_file({{4, fairies}, {45, 3}}));
            v.start("L22x");
            lord.fairy = had;
            EXPECT_TRUE(v.run(CenterCave));
            EXPECT_EQ(lord.fairy, 1);
            EXPECT_EQ(v.read("CELLINFO.DAT"), vault_file({{4, int8_t(fairies - 1)}, {45, 3}}));
        }
    }
    // The last vault of the table, row 5 and column 9.
    PlaceVisit v;
    v.write("CELLINFO.DAT", vault_file({{45, 1}}));
    v.start("L59x");
    EXPECT_TRUE(v.run(CenterCave));
    EXPECT_EQ(lord.fairy, 1);
    EXPECT_EQ(v.read("CELLINFO.DAT"), vault_file({}));
}

// Cell 1,1 is vault 1, which is empty, while the five fairies sit in vault 9. The searches must
// therefore all fail, and the file must come out unchanged.
TEST(FairyVaults, TheFourthEmptySearchEndsTheStay)
{
    struct Case {
        int searches;
        bool chased;
    } cases[] = {{3, false}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.searches);
        PlaceVisit v;
        v.write("CELLINFO.DAT", vault_file({{9, 5}}));
        std::string keys;
        for (int i = 0; i < c.searches; ++i) keys += "L11x";
        // After three searches the stay is still open and E has to end it. After four, the x
        // answers the mages' message and the visit is already over.
        v.start(keys + "xE");
        EXPECT_TRUE(v.run(CenterCave));
        std::string seen = PlaceVisit::seen();
        EXPECT_EQ(PlaceVisit::count(seen, "You did not find a fairy in the cell."), c.searches);
        EXPECT_EQ(seen.find("You made to much noise, the mages are coming!") != std::string::npos, c.chased);
        EXPECT_EQ(PlaceVisit::row_of("You did not find a fairy in the cell."), 11);
        EXPECT_EQ(PlaceVisit::row_of("Look in which cell?"), 11);
        if (c.chased) {
            EXPECT_EQ(PlaceVisit::row_of("You made to much noise, the mages are coming!"), 11);
        }
        EXPECT_EQ(v.read("CELLINFO.DAT"), vault_file({{9, 5}}));
    }
}

TEST(FairyVaultsFile, ANewFileHoldsUpToThreeFairiesInTwoVaultsOfFive)
{
    PlaceVisit v;
    v.start("");
    // A draw of n gives 0 to n. For each vault a draw of 4 comes first, and 0 or 1 out of the five
    // results stocks it; a second draw of 3 then gives the number of fairies. Here 1 then 2 puts
    // two in vault 0, 2 and 4 leave vaults 1 and 2 empty, and 0 then 3 puts three in vault 3.
    force_draws({1, 2, 2, 4, 0, 3});  // vault 0: 2 fairies; vault 1 and 2: none; vault 3: ...
    int8_t vaults[FAIRY_VAULTS];
    // No stocked count is negative, so a vault that GetFairyInfo failed to fill would still show
    // -1.
    std::fill(std::begin(vaults), std::end(vaults), int8_t(-1));
    start_draw_log();
    GetFairyInfo(vaults);
    // The next line builds a vector from the first six entries, so a shorter log must stop the
    // test here.
    ASSERT_GE(draw_log().size(), 6u);
    EXPECT_EQ(std::vector<int32_t>(draw_log().begin(), draw_log().begin() + 6), (std::vector<int32_t>{4, 3, 4, 4, 4, 3}));
    std::string file = v.read("CELLINFO.DAT");
    ASSERT_EQ(file.size(), FAIRY_VAULTS);
    // The length is given because the text contains zero bytes, and a string built without it
    // would end at the first one.
    EXPECT_EQ(file.substr(0, 4), std::string("\x02\x00\x00\x03", 4));
    // Past the six forced draws the results are random, so the later vaults can be checked only
    // for their range and for agreement between memory and file.
    for (std::size_t k = 0; k < FAIRY_VAULTS; ++k) {
        EXPECT_EQ(vaults[k], file[k]);
        EXPECT_TRUE(file[k] >= 0 && file[k] <= 3) << k;
    }
}

// A table cut short (a node died making it, or the disk filled) is stocked again whole.
TEST(FairyVaultsFile, AShortOrEmptyFileIsStockedAgainAndLogged)
{
    // The lengths cover an empty file, one cut in the middle and one that lacks a single byte.
    for (std::size_t held : {std::size_t(0), std::size_t(10), std::size_t(FAIRY_VAULTS - 1)}) {
        PlaceVisit v;
        v.start("");
        // The old bytes are 3 and the restocked ones 0, so any byte kept from the short file would
        // show.
        v.write("CELLINFO.DAT", std::string(held, '\x03'));
        // Calls to force_draws add to the queue. A 3 on the first draw leaves a vault empty and
        // asks for no second draw, so one forced value per vault is enough.
        for (std::size_t k = 0; k < FAIRY_VAULTS; ++k) force_draws({3});  // every vault empty
        int8_t vaults[FAIRY_VAULTS];
        std::fill(std::begin(vaults), std::end(vaults), int8_t(-1));
        GetFairyInfo(vaults);
        clear_forced_draws();
        EXPECT_EQ(v.read("CELLINFO.DAT"), std::string(FAIRY_VAULTS, '\0')) << held;
        for (std::size_t k = 0; k < FAIRY_VAULTS; ++k) EXPECT_EQ(vaults[k], 0) << held << " " << k;
        // For ten bytes the log must say "CELLINFO.DAT held 10 of its 46 bytes".
        std::string line = "CELLINFO.DAT held " + std::to_string(held) + " of its " + std::to_string(FAIRY_VAULTS) + " bytes";
        EXPECT_NE(v.read("thrn001.LOG").find(line), std::string::npos) << held;
    }
}

// No file is written beforehand, so the first look has to make it. The forced 4 is the highest
// result of the stocking draw and leaves a vault empty, and with no second draws the log must be
// 46 entries of 4.
TEST(FairyVaultsFile, AMissingFileIsStockedOnTheFirstSearch)
{
    PlaceVisit v;
    v.start("L11xE");
    for (int i = 0; i < 46; ++i) force_draws({4});  // every vault empty
    start_draw_log();
    EXPECT_TRUE(v.run(CenterCave));
    EXPECT_EQ(v.read("CELLINFO.DAT"), vault_file({}));
    EXPECT_EQ(draw_log(), std::vector<int32_t>(FAIRY_VAULTS, 4));  // one draw for each vault, the last too
}

// A file cut short is no file of vaults: it is stocked again whole, as a missing one is.
TEST(FairyVaultsFile, AShortFileIsStockedAgainWhole)
{
    PlaceVisit v;
    // The single byte is vault 0's, and its count of 2 must not survive: the table ends as zeros.
    // This case goes through the menu, so it also shows that the search carries on with the new
    // table.
    v.write("CELLINFO.DAT", std::string(1, '\x02'));
    v.start("L11xE");
    for (int i = 0; i < 46; ++i) force_draws({4});  // every vault empty
    start_draw_log();
    EXPECT_TRUE(v.run(CenterCave));
    EXPECT_NE(PlaceVisit::seen().find("You did not find a fairy in the cell."), std::string::npos);
    EXPECT_EQ(v.read("CELLINFO.DAT"), vault_file({}));
    EXPECT_EQ(draw_log(), std::vector<int32_t>(FAIRY_VAULTS, 4));
}

// With no file to put the fairy into, caging must not take it from him, or it would be lost
// without being stored anywhere. The search after it reports an empty cell instead of reading a
// count that was never loaded.
TEST(FairyVaultsFile, AnUnopenableFileFindsNothingAndKeepsTheCallersFairy)
{
    PlaceVisit v;
    v.start("C11" "L11x" "E");
    std::snprintf(doorpath, sizeof doorpath, "%s", (v.dir.dir() + "gone/").c_str());
    lord.fairy = 1;
    EXPECT_TRUE(v.run(CenterCave));
    std::string seen = PlaceVisit::seen();
    EXPECT_NE(seen.find("ERROR OPENING " + v.dir.dir() + "gone/CELLINFO.DAT"), std::string::npos);
    EXPECT_NE(seen.find("You did not find a fairy in the cell."), std::string::npos);
    EXPECT_EQ(lord.fairy, 1);
    EXPECT_NE(v.read("thrn001.LOG").find("ERROR Opening: CELLINFO.DAT file"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The walk
// ---------------------------------------------------------------------------

void force_square(CaveSquare s)
{
    // The game draws the column before the row, the reverse of the order in CaveSquare, and both
    // draws start at 0 while the squares start at 2. Square {10, 30} is therefore forced as 28,
    // then 8.
    force_draws({s.col - 2, s.row - 2});
}

// The mages still to place after `placed`: these first, in this order, then the rest
// below the field's bottom wall (rows 23 and 24), where nobody walks.
void place_mages(const std::vector<CaveSquare>& first, std::size_t placed = 0)
{
    // The forced squares together with those already placed must make up CAVE_MAGES. With fewer,
    // the remaining mages would be placed by chance and could stand in the caller's way.
    std::vector<CaveSquare> all = first;
    // Row 24 is filled before row 23. Squares already in first are skipped, because a square drawn
    // twice is refused and drawn again, which would use up one forced pair too many.
    for (int row = 24; row >= 23 && all.size() + placed < CAVE_MAGES; --row)
        for (int col = 2; col <= 64 && all.size() + placed < CAVE_MAGES; ++col)
            if (std::find(first.begin(), first.end(), CaveSquare{row, col}) == first.end()) all.push_back({row, col});
    for (const CaveSquare& s : all) force_square(s);
}

int players_on_field()
{
    // Tests want exactly 1 here: more would mean that a move left his face behind on the old
    // square.
    int n = 0;
    for (int row = CAVE_TOP; row <= CAVE_BOTTOM; ++row)
        for (int col = CAVE_LEFT; col <= CAVE_RIGHT; ++col) n += kit_screen_char(row, col) == PLAYER;
    return n;
}

std::string status_line()
{
    // The texts sit at fixed positions in this row: the near count from index 1, the chances from
    // index 47.
    return kit_screen_row(1);
}

TEST(CaveWalk, TheOpenFieldOfThePictureIsTheWalkableArea)
{
    PlaceVisit v;
    v.start("");
    place_mages({});
    start_draw_log();
    // No keys are given, so the walk has not ended when the input runs out and run returns false.
    // The screen then shows the cave as first drawn.
    EXPECT_FALSE(v.run(CaveWandering));
    std::vector<int32_t> squares;  // a column, then a row, for each mage
    // The draws are inclusive, so 62 and 22 reach columns 2 to 64 and rows 2 to 24, beyond the
    // walkable field of columns 2 to 62 and rows 2 to 22. No other draws may appear, since none of
    // the forced squares is refused.
    for (int i = 0; i < CAVE_MAGES; ++i) squares.insert(squares.end(), {62, 22});
    EXPECT_EQ(draw_log(), squares);
    // Every walkable square must be blank but for the caller and the entrance. The mages are
    // therefore not given away, and the picture agrees with the limits that the movement code
    // uses.
    for (int row = CAVE_TOP; row <= CAVE_BOTTOM; ++row)
        for (int col = CAVE_LEFT; col <= CAVE_RIGHT; ++col) {
            CaveSquare s{row, col};
            unsigned char want = s == CAVE_START ? PLAYER : s == CAVE_CENTRE ? 239 : ' ';
            ASSERT_EQ(kit_screen_char(row, col), want) << row << "," << col;
        }
    // The squares just outside the left, right and bottom limits must be drawn as something. Above
    // the field, row 1 holds the status line.
    for (int row = CAVE_TOP; row <= CAVE_BOTTOM; ++row) {
        EXPECT_NE(kit_screen_char(row, CAVE_LEFT - 1), ' ') << row;
        EXPECT_NE(kit_screen_char(row, CAVE_RIGHT + 1), ' ') << row;
    }
    for (int col = CAVE_LEFT; col <= CAVE_RIGHT; ++col) EXPECT_NE(kit_screen_char(CAVE_BOTTOM + 1, col), ' ') << col;
    EXPECT_EQ(kit_screen_attr(CAVE_START.row, CAVE_START.col), 0x0F);
    EXPECT_EQ(kit_screen_attr(CAVE_CENTRE.row, CAVE_CENTRE.col), 0x07);
    EXPECT_EQ(status_line().substr(1, 15), " Near  0 Mages ");
    EXPECT_EQ(status_line().substr(47, 17), " Chances Left  3 ");
}

TEST(CaveWalk, WallsTakeTheWholeMoveBackAndTheNearCountIsForTheSquareHeStaysOn)
{
    // The start is {3, 5}. In the second case 7 leads to {2, 4}, and 9 would lead to {1, 5};
    // undoing just the row would let him slide along the wall to {2, 5}.
    struct Case {
        const char* keys;
        CaveSquare stays;
    } cases[] = {
        {"8" "8x", {2, 5}},        // up against the top wall
        {"7" "9x", {2, 4}},        // a diagonal into the wall: both coordinates go back
        {"1" "4" "4" "4x", {4, 2}},  // the left wall
        // The bottom wall, past the columns where the other mages wait below it.
        {"6666666666666666666666666666666666666666" "2222222222222222222" "2x", {22, 45}},
        {"6666666666666666666666666666666666666666" "2222222222222222222" "1x", {22, 45}},
        {"666666666666666666666666666666666666666666666666666666666" "6x", {3, 62}},  // the right wall
        {"666666666666666666666666666666666666666666666666666666666" "9x", {3, 62}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        PlaceVisit v;
        v.start(c.keys);
        // None of these stands on a path used above. They make the count depend on the square: at
        // {4, 2} two mages are near, while around the refused square {4, 1} there would be none.
        std::vector<CaveSquare> mages{{2, 6}, {3, 3}, {5, 3}};
        place_mages(mages);
        EXPECT_FALSE(v.run(CaveWandering));
        EXPECT_NE(PlaceVisit::seen().find("You can't walk through walls!"), std::string::npos);
        EXPECT_EQ(PlaceVisit::row_of("You can't walk through walls!"), 21);  // low on the screen
        EXPECT_EQ(kit_screen_char(c.stays.row, c.stays.col), PLAYER);
        EXPECT_EQ(players_on_field(), 1);
        char near[16];
        // The expected number counts the listed mages alone, so the others must not be near any
        // square where he stops. The width of 2 matches the padding on the screen.
        std::snprintf(near, sizeof near, " Near %2d Mages ", mages_near(mages.data(), int(mages.size()), c.stays));
        EXPECT_EQ(status_line().substr(1, 15), near);
    }
}

// Both forms of the escape sequences, with [ and with O, must give the same steps. Home, Page Up,
// End and Page Down are the diagonals: Home leads from {3, 5} to {2, 4}, as the 7 key does.
TEST(CaveWalk, TheCursorKeysAreTheKeypadsDirections)
{
    struct Case {
        const char* keys;
        CaveSquare at;
    } cases[] = {
        {"\x1b[B", {4, 5}}, {"\x1bOB", {4, 5}}, {"\x1b[C", {3, 6}}, {"\x1bOt", {3, 4}},
        {"\x1b[A", {2, 5}}, {"\x1b[H", {2, 4}}, {"\x1b[5~", {2, 6}}, {"\x1b[4~", {4, 4}},
        {"\x1b[6~", {4, 6}}, {"\x1b[2~" "\x1b[3~", CAVE_START},  // Insert and Delete are no steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        PlaceVisit v;
        v.start(c.keys);
        place_mages({});
        EXPECT_FALSE(v.run(CaveWandering));
        EXPECT_EQ(kit_screen_char(c.at.row, c.at.col), PLAYER);
        EXPECT_EQ(players_on_field(), 1);
    }
}

// Around {10, 10} the eight neighbours count, while {8, 10}, {12, 12} and {10, 12} are two squares
// away. Around {9, 10} the six are the three of row 9, {10, 9}, {10, 11} and {8, 10}.
TEST(CaveWalk, NearCountsTheNineSquaresAroundTheCaller)
{
    std::vector<CaveSquare> mages{{9, 9}, {9, 10}, {9, 11}, {10, 9}, {10, 11}, {11, 9}, {11, 10}, {11, 11},
                                  {8, 10}, {12, 12}, {10, 12}, {23, 63}};
    EXPECT_EQ(mages_near(mages.data(), int(mages.size()), {10, 10}), 8);
    EXPECT_EQ(mages_near(mages.data(), int(mages.size()), {22, 62}), 1);  // below the wall, still near
    EXPECT_EQ(mages_near(mages.data(), int(mages.size()), {9, 10}), 6);   // includes his own square
}

// One mage at each square two rows and two columns around the caller: near only on the nine.
TEST(CaveWalk, TheNearCountStopsOneSquareOutOnEverySide)
{
    const CaveSquare at{10, 20};
    for (int dr = -2; dr <= 2; ++dr) {
        for (int dc = -2; dc <= 2; ++dc) {
            // Row offset times ten plus column offset names the case: -19 is two rows up and one
            // column right.
            SCOPED_TRACE(dr * 10 + dc);
            CaveSquare mage{at.row + dr, at.col + dc};
            bool near = dr >= -1 && dr <= 1 && dc >= -1 && dc <= 1;
            EXPECT_EQ(mages_near(&mage, 1, at), near ? 1 : 0);
        }
    }
    // Every mage of the list counts, the first and the last.
    std::vector<CaveSquare> mages(CAVE_MAGES, CaveSquare{24, 64});
    mages.front() = {9, 19};
    mages.back() = {11, 21};
    EXPECT_EQ(mages_near(mages.data(), CAVE_MAGES, at), 2);
}

TEST(CaveWalk, ASpottedCallerGoesBackToTheStartWithOneChanceLess)
{
    PlaceVisit v;
    v.start("3\r");
    // The 3 key leads from {3, 5} to the mage on {4, 6}. The mage at {5, 7} must be listed first:
    // he is near {4, 6} but not near the start, so a count begun around the wrong square would
    // include him.
    place_mages({{5, 7}, {4, 6}});
    EXPECT_FALSE(v.run(CaveWandering));
    EXPECT_NE(PlaceVisit::seen().find("You were spotted by a mage!"), std::string::npos);
    EXPECT_EQ(PlaceVisit::row_of("You were spotted by a mage!"), 21);
    EXPECT_EQ(kit_screen_char(CAVE_START.row, CAVE_START.col), PLAYER);
    // The square where he was caught is blank again, and the mage who saw him is not shown either.
    EXPECT_EQ(kit_screen_char(4, 6), ' ');
    EXPECT_EQ(players_on_field(), 1);
    EXPECT_EQ(status_line().substr(47, 17), " Chances Left  2 ");
    // Around the start only: counting the mages before the send-back around the square
    // where he was seen, and the rest around the start, would say 2.
    EXPECT_EQ(status_line().substr(1, 15), " Near  1 Mages ");
}

// Q is given at the prompt that follows a spotting. The walk must end there although chances are
// left.
TEST(CaveWalk, QuitAfterASpottingEndsTheWalk)
{
    PlaceVisit v;
    v.start("3Q");
    place_mages({{4, 6}});
    EXPECT_TRUE(v.run(CaveWandering));
}

// Enter sends him back to the start, so the same 3 meets the same mage each time. Three spottings
// use up the chances from 3 to 0 and offer to go on; the fourth shows the failure message without
// that prompt, and x answers it.
TEST(CaveWalk, TheFourthSpottingEndsTheWalkAtOnce)
{
    PlaceVisit v;
    v.start("3\r" "3\r" "3\r" "3x");
    place_mages({{4, 6}});
    EXPECT_TRUE(v.run(CaveWandering));
    std::string seen = PlaceVisit::seen();
    EXPECT_EQ(PlaceVisit::count(seen, "Press <enter> to continue or Q)uit"), 3);
    EXPECT_EQ(PlaceVisit::count(seen, "You failed to find your way to the exit!"), 1);
    EXPECT_EQ(PlaceVisit::row_of("You failed to find your way to the exit!"), 11);  // in the middle
}

// From the start to the centre entrance: down-right to row 22, then right.
std::string way_to_the_centre()
{
    // Each diagonal step also moves one column right, so those columns are taken off the steps to
    // the right. From {3, 5} nineteen steps reach {22, 24}. The entrance must lie at least as far
    // right as down, because a negative count would turn into a huge string length.
    return std::string(CAVE_CENTRE.row - CAVE_START.row, '3') +
           std::string(CAVE_CENTRE.col - CAVE_START.col - (CAVE_CENTRE.row - CAVE_START.row), '6');
}

// A mage's sign, byte 12, is a form feed on a raw CP437 line: there the dark face stands in.
TEST(CaveWalk, TheCentreShowsEveryMageEvenOneStandingOnTheEntrance)
{
    const struct {
        Charset charset;
        unsigned char face;
        const char* sent;
    } cases[] = {
        {Charset::Cp437, MAGE, "\x02"},
        {Charset::Utf8, MAGE_SIGN, "\u2640"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.charset));
        PlaceVisit v;
        v.start(way_to_the_centre());
        od_control.od_charset = c.charset;
        // A draw on the start square, or on an earlier mage's square, is drawn again.
        force_square(CAVE_START);
        // The first of these two is accepted and puts a mage on the entrance; the second repeats
        // his square and is refused. With {10, 30} that makes two mages placed, the number handed
        // to place_mages.
        force_square(CAVE_CENTRE);
        force_square(CAVE_CENTRE);
        force_square({10, 30});
        place_mages({{5, 50}}, 2);
        EXPECT_FALSE(v.run(CaveWandering));
        EXPECT_EQ(forced_draws_left(), 0u);  // both refused squares drawn again, no more
        // The mage on the entrance does not catch him: reaching the centre counts before any
        // spotting there.
        EXPECT_EQ(PlaceVisit::seen().find("spotted"), std::string::npos);
        EXPECT_NE(PlaceVisit::seen().find("You have found the center cavern! Mage locations"), std::string::npos);
        EXPECT_EQ(PlaceVisit::row_of("You have found the center cavern! Mage locations"), 21);
        for (CaveSquare m : {CaveSquare{10, 30}, CaveSquare{5, 50}}) {
            EXPECT_EQ(kit_screen_char(m.row, m.col), c.face) << m.row << "," << m.col;
            EXPECT_EQ(kit_screen_attr(m.row, m.col), 0x09);
        }
        EXPECT_EQ(kit_screen_char(CAVE_START.row, CAVE_START.col), ' ');
        // The raw output is searched, not the screen, because a form feed sent to the caller could
        // clear his display even if the right character were drawn later.
        EXPECT_EQ(kit_output().find('\x0c'), std::string::npos);
        EXPECT_GE(PlaceVisit::count(kit_output(), c.sent), 2);
    }
}

TEST(CaveWalk, ReachingTheEntranceLeadsIntoTheVaults)
{
    PlaceVisit v;
    v.write("CELLINFO.DAT", vault_file({}));
    // The x answers the message about the centre, and E then leaves the vaults.
    v.start(way_to_the_centre() + "x" "E");
    place_mages({});
    EXPECT_TRUE(v.run(CaveWandering));
    EXPECT_NE(PlaceVisit::seen().find("Before you are several vaults"), std::string::npos);
}

TEST(CaveWalk, WithoutAnsiTheCallerGuessesTheWay)
{
    // The right answer is the draw plus one: a draw of 2 makes 3 correct, and 0 to 4 give the
    // numbers 1 to 5. The first x answers the notice about ANSI; the last key is E to leave the
    // vaults after a right guess, or x for the message after a wrong one.
    struct Case {
        const char* keys;
        int32_t draw;
        bool centre;
    } cases[] = {{"x3E", 2, true}, {"x3x", 1, false}, {"x1E", 0, true}, {"x5x", 3, false}, {"x5E", 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        PlaceVisit v;
        v.write("CELLINFO.DAT", vault_file({}));
        v.start(c.keys, false);
        force_draws({c.draw});
        start_draw_log();
        EXPECT_TRUE(v.run(CaveWandering));
        EXPECT_EQ(draw_log(), std::vector<int32_t>{4});
        std::string seen = PlaceVisit::seen();
        EXPECT_NE(seen.find("This part of the game requires ANSI animation."), std::string::npos);
        EXPECT_EQ(seen.find("Before you are several vaults") != std::string::npos, c.centre);
        EXPECT_EQ(seen.find("You did not choose the correct number.") != std::string::npos, !c.centre);
    }
}

TEST(FairyCave, EntranceLeadsIntoTheCaveAndBackToThePath)
{
    PlaceVisit v;
    // E goes in, 3 meets the mage, and Q gives up the walk. That returns him to the entrance and
    // not to the path, so R is still needed for the visit to finish.
    v.start("E" "3Q" "R");
    place_mages({{4, 6}});
    EXPECT_TRUE(v.run(FairyCave));
    std::string seen = PlaceVisit::seen();
    EXPECT_NE(seen.find("You are just outside the entrance to a dark cave.  It is well known"), std::string::npos);
    EXPECT_NE(seen.find("You were spotted by a mage!"), std::string::npos);
}

}  // namespace

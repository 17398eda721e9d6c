// The pack: its screen, drops into the forest cell, viewing, using, and the bonus of passive items.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "igm_sdk/floor_files.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/node_board.h"
#include "igm_sdk/treasure.h"

namespace {

using floor_files::cell_bytes;
using floor_files::plain_output;
using node_board::Board;

constexpr int16_t WOLF_TOOTH_NECKLACE = 3;  // passive, one strength die
constexpr int16_t HEALING_MOSS = 21;        // three uses, one hit die
// Item numbers may be negative; only 0 marks an empty slot.
constexpr int16_t SNAKE_SCALES = -13;
// The one cell that the fixture's lay, cell and open_pack share, so a drop is read back from where
// it was made.
constexpr int16_t CELL = 40;

// A screen row without the pack picture's edge in the last column.
std::string row(int r)
{
    std::string s = kit_screen_row(r).substr(0, 76);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The installed items and pack screen; map 2 all path, its treasure file empty but for
// what a test lays in CELL.
class Pack : public ::testing::Test {
protected:
    // Many tests call this again inside their loops to give each case a fresh player and an empty
    // cell. It must therefore work on a board that is already set up, which is why the copy
    // overwrites existing files.
    void SetUp() override
    {
        for (const char* name : {"TREASURE.DAT", "SPECIAL.DAT", "EMPTY.ANS", "EMPTY.ASC"})
            std::filesystem::copy_file(std::string(THRNWDS_BUILD_DIR) + "/door/" + name, board.path(name),
                                       std::filesystem::copy_options::overwrite_existing);
        std::memset(MapData, 196, MAP_CELLS);
        map_number = 2;
        // The tests count on this player's starting values: strength 20, 1000 gold, 10 gems and
        // full health at 100 hit points.
        player = node_board::make_player("Bob", "Bob Smith");
        lord.account = 0;
        board.players({player});
        lay(TreasureRecord{});
    }
    // Writes the whole treasure file anew, so anything an earlier case dropped is gone.
    void lay(const TreasureRecord& r) const { board.write("MAPS0002.DAT", floor_files::treasure_file({{CELL, r}})); }
    // Reads the file back rather than the record in memory, so a drop that was never saved fails
    // the test.
    TreasureRecord cell() const { return floor_files::cell_in(board.read("MAPS0002.DAT"), CELL); }
    // Fills the slot directly and bypasses AddInventory, so a passive item placed this way rolls
    // no bonus and strength stays at 20.
    void carry(int slot, int16_t number, int16_t uses)
    {
        player.inv_item[slot] = number;
        player.inv_data[slot] = uses;
    }
    // The pack screen at CELL with these keys; -2 when the script ran dry in a key wait.
    int open_pack(std::string_view keys, int16_t at_cell = 1)
    {
        // A new start also begins a new output, so text searched for afterwards belongs to this
        // script alone.
        board.start(keys, true);
        try {
            return DropInventory(at_cell, CELL);
        } catch (const DoorExit&) {
            // Distinct from the 0 and 1 that DropInventory returns for nothing dropped and
            // something dropped. Tests that expect it stop the script on purpose, to inspect the
            // screen while it waits.
            return -2;
        }
    }
    Board board;
};

// Slots fill the rows from left to right: slot s stands on row 6 + s / 2, on the left when s is
// even. Slot 19, letter T, is thus on row 15 at the right.
TEST_F(Pack, ListsTwentySlotsInTwoColumns)
{
    carry(0, ITEM_TORCH, 5);
    carry(2, WOLF_TOOTH_NECKLACE, 0);
    carry(19, ITEM_HEALING_POTION, 3);
    EXPECT_EQ(open_pack("\r"), 0);
    EXPECT_EQ(row(1), "You carefully open your pack to examine your belongings.");
    EXPECT_EQ(row(2), "The following items are found (to see a description, choose that letter):");
    EXPECT_EQ(row(4), "  You have 1000 gold pieces and 10 gems on hand.");
    EXPECT_EQ(row(6), "  A) Torch                (05 Uses)  B) Empty");
    EXPECT_EQ(row(7), "  C) Wolf Tooth Necklace  (00 Uses)  D) Empty");
    EXPECT_EQ(row(15), "  S) Empty                           T) Healing Potion       (03 Uses)");
    EXPECT_EQ(row(17), "1) Use an item");
    EXPECT_EQ(row(18), "2) Drop an item");
    EXPECT_EQ(row(19), "3) Cast a spell");
    EXPECT_EQ(row(21), "Press <Enter> to Return");
    // Screen columns count from 1: the left name starts in column 6 and the right one in column
    // 41.
    EXPECT_EQ(kit_screen_attr(6, 6), 0x0A);   // a name in bright green
    EXPECT_EQ(kit_screen_attr(6, 41), 0x08);  // "Empty" in bright black

    EXPECT_EQ(open_pack("2\r", 0), 0);  // away from the forest: no drop line, 2 only redraws
    EXPECT_EQ(row(18), "3) Cast a spell");
}

TEST_F(Pack, LettersViewTheirSlotOthersRedraw)
{
    carry(19, ITEM_TORCH, 5);
    EXPECT_EQ(open_pack("T"), -2);  // the view waits for its key
    EXPECT_NE(kit_screen_row(1).find("You see before you..."), std::string::npos);
    EXPECT_EQ(row(2).substr(6, 63), "A stout length of pine bound at one end with pitch-soaked rags.");
    // The sixth line stands inside the window, the key line on its bottom border.
    ASSERT_TRUE(GetTreasureData(ITEM_TORCH));
    // Taken from the record GetTreasureData has just loaded into current_treasure, so that call
    // must come first. The check then follows the installed item's text.
    std::string sixth = current_treasure.item_text[5].str();
    EXPECT_EQ(kit_screen_row(7).substr(6, sixth.size()), sixth);
    EXPECT_EQ(kit_screen_char(7, 75), od_control.od_box_chars[BOX_RIGHT]);
    EXPECT_EQ(kit_screen_char(8, 5), od_control.od_box_chars[BOX_LOWERLEFT]);
    EXPECT_EQ(row(8).substr(24, 29), "< Press any key to Continue >");

    // T is the twentieth and last slot, so U names none: it must bring up neither a description
    // nor the empty-slot notice.
    EXPECT_EQ(open_pack("U\r"), 0);
    EXPECT_EQ(plain_output().find("You see before you"), std::string::npos);
    EXPECT_EQ(plain_output().find("nothing in that position"), std::string::npos);

    // B is a real slot with nothing in it. The space dismisses the notice and Enter leaves the
    // pack.
    EXPECT_EQ(open_pack("B \r"), 0);
    EXPECT_NE(plain_output().find("There is nothing in that position"), std::string::npos);
}

// Letter A is index 0, which code could mistake for no choice at all.
TEST_F(Pack, SlotAIsViewedAndAnEmptySlotIsNotUsed)
{
    carry(0, ITEM_TORCH, 5);
    EXPECT_EQ(open_pack("A"), -2);
    EXPECT_NE(kit_screen_row(1).find("You see before you..."), std::string::npos);

    EXPECT_EQ(open_pack("1B \r"), 0);
    EXPECT_NE(plain_output().find("There is nothing in that position"), std::string::npos);
}

// Covers a drop, a use and an empty slot. A result of 0 or 1 is accepted, as the first script
// drops the potion and the others drop nothing; -2 would mean a prompt wanted a key the script
// lacks.
TEST_F(Pack, ItsQuestionsStandInTheUpperWindow)
{
    for (const char* keys : {"2A\r", "1A \r", "2B \r"}) {
        SCOPED_TRACE(keys);
        SetUp();
        carry(0, ITEM_HEALING_POTION, 3);  // full health: the potion is not needed
        EXPECT_GE(open_pack(keys), 0);
        // The raw output is searched because the position exists only as a cursor sequence: row
        // 11, column 7 for the upper window, and never row 21.
        EXPECT_NE(kit_output().find("\x1b[11;7H"), std::string::npos);
        EXPECT_EQ(kit_output().find("\x1b[21;7H"), std::string::npos);
    }
}

TEST_F(Pack, PlainViewPrintsTheLinesAndPauses)
{
    // Started with false, unlike the pack screen tests, so ViewObject prints running text without
    // a window. The single space answers its pause.
    board.start(" ", false);
    ViewObject(ITEM_TORCH);
    EXPECT_NE(kit_screen_text().find("You see before you.\n\nA stout length of pine"), std::string::npos)
        << kit_screen_text();
    EXPECT_NE(kit_screen_text().find("< Press any key to continue >"), std::string::npos);
}

// The cell must be checked for room before anything is taken from the player. Otherwise the item
// would leave the pack, or its bonus be rolled off, with nowhere to put it.
TEST_F(Pack, DroppingAnItemIntoAFullCellKeepsIt)
{
    TreasureRecord full;
    for (int s = 0; s < CELL_ITEM_SLOTS; ++s) full.item[s] = 1;
    lay(full);
    carry(0, WOLF_TOOTH_NECKLACE, 0);
    EXPECT_EQ(open_pack("2A \r"), 0);
    EXPECT_NE(plain_output().find("There is no room to drop any more items here."), std::string::npos);
    EXPECT_EQ(player.inv_item[0], WOLF_TOOTH_NECKLACE);
    EXPECT_EQ(player.strength, 20);
    EXPECT_EQ(cell_bytes(cell()), cell_bytes(full));
}

// The bonus is not remembered with the item: dropping it rolls again. Strength goes from 20 to 50
// on a 30, then falls to 50, 33 or 0 as the second roll is 0, 17 or 50, so a player can end above
// or below where he began.
TEST_F(Pack, PassiveBonusComesAndGoesWithFreshRolls)
{
    for (int back : {0, 17, 50}) {
        SCOPED_TRACE(back);
        SetUp();
        board.start("", true);
        force_draws({30});
        ASSERT_EQ(AddInventory(0, CELL, WOLF_TOOTH_NECKLACE, 0), 1);
        EXPECT_EQ(player.strength, 50);
        // The draw is queued before open_pack, and restarting the board there leaves the queue
        // alone.
        force_draws({back});
        EXPECT_EQ(open_pack("2A\r"), 1);
        EXPECT_EQ(player.strength, 50 - back);
        EXPECT_EQ(player.inv_item[0], 0);
        EXPECT_EQ(cell().item[0], WOLF_TOOTH_NECKLACE);
        // The treasure record in memory must agree with the file just checked.
        EXPECT_EQ(treasure.item[0], WOLF_TOOTH_NECKLACE);
    }
}

// The queue is shared out in field order: defence takes 50, strength 1 and 2, hit points 3,
// maximum 4, charm 8, gold 5, gems 6 and experience 7. A changed order would shift every later
// value to the wrong field. The first three kinds of dice and the maximum have 50 sides, the rest
// 8.
TEST(BonusRule, EachFieldRollsItsOwnDiceInOrder)
{
    ItemRecord item;
    item.item_defence_dice = 1;
    item.item_strength_dice = 2;
    item.item_hit_dice = 1;
    item.item_hit_max_dice = 1;
    item.item_charm_dice = 1;
    item.item_gold_dice = 1;
    // A negative count reverses the effect: the 6 drawn takes gems from 1000 to 994 when the item
    // is gained and to 1006 when it is lost.
    item.item_gem_dice = -1;
    item.item_experience_dice = 1;
    for (int sign : {+1, -1}) {
        SCOPED_TRACE(sign);
        PlayerRecord p;
        p.defence = p.strength = p.hit_points = p.hit_max = p.charm = p.gems = 1000;
        p.gold = p.experience = 100000;
        // This test has no fixture to empty the queue, so values left by an earlier test are
        // removed here.
        clear_forced_draws();
        force_draws({50, 1, 2, 3, 4, 8, 5, 6, 7});
        start_draw_log();
        apply_item_bonus(p, item, sign);
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{50, 50, 50, 50, 50, 8, 8, 8, 8}));
        EXPECT_EQ(p.defence, 1000 + sign * 50);
        EXPECT_EQ(p.strength, 1000 + sign * 3);
        EXPECT_EQ(p.hit_points, 1000 + sign * 3);
        EXPECT_EQ(p.hit_max, 1000 + sign * 4);
        EXPECT_EQ(p.charm, 1000 + sign * 8);
        EXPECT_EQ(p.gold, 100000 + sign * 5);
        EXPECT_EQ(p.gems, 1000 - sign * 6);
        EXPECT_EQ(p.experience, 100000 + sign * 7);
    }
}

// In each script 2 opens the drop, then 1 picks gold or 2 picks gems, and the amount follows. An
// amount over what is on hand is refused outright, not cut down to fit, and the extra space
// dismisses the message. In every case hand and cell still add up to 1000 gold and 10 gems.
TEST_F(Pack, DroppingGoldOrGemsTakesOnlyWhatIsOnHand)
{
    struct Case {
        const char* keys;
        int result;
        int32_t gold, cell_gold;
        int16_t gems, cell_gems;
    } cases[] = {
        {"21100\r\r", 1, 900, 100, 10, 0},
        {"211000\r\r", 1, 0, 1000, 10, 0},
        {"211001\r \r", 0, 1000, 0, 10, 0},  // more than on hand
        {"210\r \r", 0, 1000, 0, 10, 0},     // nothing
        {"222\r\r", 1, 1000, 0, 8, 2},
        {"221\r\r", 1, 1000, 0, 9, 1},  // a single gem
        {"2211\r \r", 0, 1000, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        EXPECT_EQ(open_pack(c.keys), c.result);
        EXPECT_EQ(player.gold, c.gold);
        EXPECT_EQ(player.gems, c.gems);
        EXPECT_EQ(cell().gold, c.cell_gold);
        EXPECT_EQ(cell().gems, c.cell_gems);
    }
}

// A use is spent only when the item does something: at 100 hit points the potion keeps its 3 uses,
// while at 50 a draw of 20 heals to 70 and leaves 2. The potion case appears twice because each
// row checks one message.
TEST_F(Pack, UsingItems)
{
    struct Case {
        int16_t number, uses, hit_points;
        int draw;
        int16_t hit_points_after, uses_after;
        const char* shown;
    } cases[] = {
        {ITEM_HEALING_POTION, 3, 100, 0, 100, 3, "You do not need to use a healing potion."},
        {ITEM_HEALING_POTION, 3, 50, 20, 70, 2, "There are 2 uses left.  Press any key to continue"},
        {ITEM_HEALING_POTION, 3, 50, 20, 70, 2, "The potion burns pleasantly on the way down and your wounds close."},
        {HEALING_MOSS, 3, 100, 0, 100, 3, "You are in perfect health, so using that now would be a waste."},
        {HEALING_MOSS, 1, 60, 9, 69, 0, "You use the last of the moss on your wounds."},
        {WOLF_TOOTH_NECKLACE, 0, 100, 0, 100, 0, "The Wolf Tooth Necklace may not be used this way."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        SetUp();
        carry(4, c.number, c.uses);
        player.hit_points = c.hit_points;
        force_draws({c.draw});
        EXPECT_EQ(open_pack("1E \r"), 0);
        EXPECT_EQ(player.hit_points, c.hit_points_after);
        EXPECT_EQ(player.inv_data[4], c.uses_after);
        EXPECT_NE(plain_output().find(c.shown), std::string::npos);
        // Cases that refuse the item never take their draw, and it would otherwise be the first
        // one used by the next case.
        clear_forced_draws();
    }
}

// Tries both ends of the pack, index 0 and index 19, where an off-by-one range check would show.
TEST_F(Pack, SlotsAAndTAreUsedAndDroppedLikeAnyOther)
{
    for (int slot : {0, INVENTORY_SLOTS - 1}) {
        const std::string letter(1, char('A' + slot));
        SCOPED_TRACE(letter);
        SetUp();
        carry(slot, HEALING_MOSS, 3);
        player.hit_points = 60;
        force_draws({9});
        EXPECT_EQ(open_pack("1" + letter + " \r"), 0);
        EXPECT_EQ(player.hit_points, 69);
        EXPECT_EQ(player.inv_data[slot], 2);

        // Starts over so that the cell is empty and the dropped item lands in its first place,
        // with its 4 uses carried along.
        SetUp();
        carry(slot, 1, 4);  // the first record of the treasure file
        EXPECT_EQ(open_pack("2" + letter + "\r"), 1);
        EXPECT_EQ(player.inv_item[slot], 0);
        EXPECT_EQ(player.inv_data[slot], 0);
        EXPECT_EQ(cell().item[0], 1);
        EXPECT_EQ(cell().uses[0], 4);
    }

    SetUp();
    EXPECT_EQ(open_pack("2B \r"), 0);  // an empty slot drops nothing
    EXPECT_NE(plain_output().find("There is nothing in that position"), std::string::npos);
    EXPECT_EQ(cell_bytes(cell()), cell_bytes(TreasureRecord{}));
}

// The count going from 1 to 0 must also clear the item number, or the spent torch would still
// occupy slot H.
TEST_F(Pack, TheTorchsLastUseEmptiesItsSlot)
{
    carry(7, ITEM_TORCH, 1);
    board.start(" ", true);
    UseObject(7);
    EXPECT_EQ(player.inv_item[7], 0);
    EXPECT_NE(plain_output().find("The torch gutters out and crumbles into a charred stub. It is gone."), std::string::npos);
    // CheckInventoryItem returns the slot holding the item, or -1 for none. Asked for 0 it looks
    // for an empty slot, and here the first one is slot 0.
    EXPECT_EQ(CheckInventoryItem(ITEM_TORCH), -1);
    EXPECT_EQ(CheckInventoryItem(0), 0);
}

// Charms carry a use count of 0, so a slot may be judged empty only by its item number. A test on
// the uses would take these slots for free and overwrite them.
TEST_F(Pack, APackFullOfCharmsHasNoRoomLeft)
{
    for (int s = 0; s < INVENTORY_SLOTS; ++s) carry(s, WOLF_TOOTH_NECKLACE, 0);  // passive: no uses
    EXPECT_EQ(CheckInventoryItem(0), -1);
    EXPECT_EQ(CheckInventoryItem(ITEM_TORCH), -1);
    EXPECT_EQ(AddInventory(0, CELL, ITEM_TORCH, 5), 0);
    for (int s = 0; s < INVENTORY_SLOTS; ++s) {
        EXPECT_EQ(player.inv_item[s], WOLF_TOOTH_NECKLACE) << s;
        EXPECT_EQ(player.inv_data[s], 0) << s;
    }
}

// The first argument of AddInventory decides whether a full pack opens the pack screen. With 1 the
// player may drop something and the gift takes the freed slot; with 0 the gift is refused at once,
// without reading a key.
TEST_F(Pack, AFullPackMakesRoomForAGiftOnlyWhenAsked)
{
    for (int s = 0; s < INVENTORY_SLOTS; ++s) carry(s, SNAKE_SCALES, 12);
    board.start("2A\r", true);
    EXPECT_EQ(AddInventory(1, CELL, ITEM_TORCH, 5), 1);  // A is dropped to make room
    EXPECT_EQ(player.inv_item[0], ITEM_TORCH);
    EXPECT_EQ(player.inv_data[0], 5);
    EXPECT_EQ(cell().item[0], SNAKE_SCALES);

    carry(0, SNAKE_SCALES, 12);
    player.gold = 1000;
    // Dropping gold counts as a drop on the pack screen, yet all twenty slots stay taken.
    // AddInventory must therefore look for a free slot again and not rely on that result.
    board.start("21100\r\r", true);  // gold dropped frees no slot
    EXPECT_EQ(AddInventory(1, CELL, ITEM_TORCH, 5), 0);
    EXPECT_EQ(cell().gold, 100);
    EXPECT_EQ(CheckInventoryItem(ITEM_TORCH), -1);
    carry(0, ITEM_TORCH, 5);

    board.start("", true);
    EXPECT_EQ(AddInventory(0, CELL, ITEM_TORCH, 5), 0);  // full again, and no pack screen
    // Slot D is freed so that the next refusal can come only from the item number 0, not from a
    // lack of room. Its use count must stay 0 as well.
    carry(3, 0, 0);
    EXPECT_EQ(AddInventory(0, CELL, 0, 7), 0);  // no item is no gift
    EXPECT_EQ(player.inv_data[3], 0);
    EXPECT_EQ(AddInventory(0, CELL, 1, 2), 1);  // the first record of the treasure file
    EXPECT_EQ(player.inv_item[3], 1);
    EXPECT_EQ(player.inv_data[3], 2);
}

// In the first case the torch still holds the cell's first place when the scales are dropped, so
// they go into the second; taking the torch then leaves the first place empty. In the second case
// Enter leaves the pack with nothing dropped, and the torch stays where it was.
TEST_F(Pack, AFullPackOfferedAFindOpensThePackScreen)
{
    struct Case {
        const char* keys;
        int16_t slot_a;
        TreasureRecord after;
    } cases[] = {
        {"y2A\r", ITEM_TORCH, {0, 0, {0, SNAKE_SCALES, 0, 0, 0}, {0, 12, 0, 0, 0}}},  // room made, find taken
        {"y\r", SNAKE_SCALES, {0, 0, {ITEM_TORCH, 0, 0, 0, 0}, {5, 0, 0, 0, 0}}},      // left: it stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        for (int s = 0; s < INVENTORY_SLOTS; ++s) carry(s, SNAKE_SCALES, 12);
        TreasureRecord find;
        find.item[0] = ITEM_TORCH;
        find.uses[0] = 5;
        lay(find);
        board.start(c.keys, true);
        // The result is 1 whether the find was taken or left, so only the pack and the cell tell
        // the two cases apart.
        EXPECT_EQ(CheckTreasure(CELL), 1);
        EXPECT_NE(plain_output().find("You carefully open your pack to examine your belongings."), std::string::npos);
        EXPECT_EQ(player.inv_item[0], c.slot_a);
        EXPECT_EQ(cell_bytes(cell()), cell_bytes(c.after));
        EXPECT_EQ(AddInventory(0, CELL, 1, 0), 0);  // still full, and no room is made
    }
}

}  // namespace

// The caller's pack: finding and adding items, the pack screen with use, drop and cast, viewing and using.
#include "igm_sdk/inventory.h"

#include <cstdio>

#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"
#include "igm_sdk/spells.h"
#include "igm_sdk/treasure.h"

namespace {

// Keeps the caller's pack in the parallel arrays inv_item and inv_data of `player`, where item
// number 0 marks an empty slot. The pack screen loops on a key and hands it to viewing, using,
// dropping or casting until Enter; adding an item opens that same screen when the pack is full and
// the call allows it. Item details travel through the global current_treasure, so whatever prints
// or applies an item must load it first and use it before another item is loaded. Drops go
// straight into the forest cell, and a use is committed together with its effect.
constexpr int16_t DICE_BIG = 50;
constexpr int16_t DICE_SMALL = 8;

void any_key_box(const char* line1, const char* line2)
{
    PromptBox(line1, line2, "ANY", 0);
}

void nothing_there()
{
    any_key_box("`green`There is nothing in that position", "`green`Press any key to continue");
}

// A passive item's bonuses come with it and go with it.
void passive_bonus(int16_t number, int sign)
{
    // Zero item_uses in the item's own record is what makes it passive; the count held in the slot
    // plays no part. An item that cannot be loaded changes nothing, as current_treasure could then
    // describe some other item. The call leaves current_treasure pointing at this item.
    if (GetTreasureData(number) && current_treasure.item_uses == 0) apply_item_bonus(player, current_treasure, sign);
}

}  // namespace

// The sign is multiplied into each roll, so taking away makes the same number of rolls as giving,
// but with new results instead of the amounts once given. The first four fields roll with
// DICE_BIG, the last four with DICE_SMALL.
void apply_item_bonus(PlayerRecord& p, const ItemRecord& item, int sign)
{
    p.defence = add16(p.defence, sign * DieRoll(item.item_defence_dice, DICE_BIG));
    p.strength = add16(p.strength, sign * DieRoll(item.item_strength_dice, DICE_BIG));
    p.hit_points = add16(p.hit_points, sign * DieRoll(item.item_hit_dice, DICE_BIG));
    p.hit_max = add16(p.hit_max, sign * DieRoll(item.item_hit_max_dice, DICE_BIG));
    p.charm = add16(p.charm, sign * DieRoll(item.item_charm_dice, DICE_SMALL));
    // Gold and experience are 32-bit fields and need add32; the 16-bit sum would hold them at a
    // far lower limit.
    p.gold = add32(p.gold, sign * DieRoll(item.item_gold_dice, DICE_SMALL));
    p.gems = add16(p.gems, sign * DieRoll(item.item_gem_dice, DICE_SMALL));
    p.experience = add32(p.experience, sign * DieRoll(item.item_experience_dice, DICE_SMALL));
}

// Returns the lowest matching slot, or -1. Asked for 0 it finds the first empty slot, which is how
// AddInventory looks for room: with A and B filled and C empty it returns 2.
int16_t CheckInventoryItem(int16_t number)
{
    for (int16_t slot = 0; slot < INVENTORY_SLOTS; ++slot)
        if (player.inv_item[slot] == number) return slot;
    return -1;
}

// Returns 1 when the item went in and 0 when it did not. Only `player` in memory changes here;
// this method itself writes no record. A non-zero make_room is passed on as at_cell, so the full
// pack opens with dropping into `cell` allowed.
int16_t AddInventory(int16_t make_room, int16_t cell, int16_t number, int16_t uses)
{
    // Number 0 would be stored as an empty slot, yet be reported as added.
    if (number == 0) return 0;
    int16_t slot = CheckInventoryItem(0);
    if (slot < 0) {
        if (make_room == 0 || !DropInventory(make_room, cell)) return 0;
        slot = CheckInventoryItem(0);
        if (slot < 0) return 0;  // gold or gems were dropped: no slot came free
    }
    player.inv_item[slot] = number;
    player.inv_data[slot] = uses;
    // The bonus comes after the slot is filled and loads the item by number, because a visit to
    // the pack screen may have left another item in current_treasure.
    passive_bonus(number, +1);
    return 1;
}

// Prints two slots to a row: even slots stand left and odd slots end the line, so A and B share
// the first row and S and T the last.
void DisplayInventory()
{
    od_printf("  `green`You have `bright green`%ld`green` gold pieces and `bright green`%d`green` gems on hand.\n\r\n\r",
              long(player.gold), player.gems);
    for (int slot = 0; slot < INVENTORY_SLOTS; ++slot) {
        char letter = static_cast<char>('A' + slot);
        if (player.inv_item[slot] != 0) {
            GetTreasureData(player.inv_item[slot]);
            od_printf("  `bright green`%c`green`) `bright green`%-20.20s`green` (`bright green`%2.2d`green` Uses)", letter,
                      current_treasure.item_name.c_str(), player.inv_data[slot]);
        } else {
            // The 30 columns match a filled entry: 20 for the name, 2 for the space and bracket, 2
            // for the count and 6 for the closing text. A different width would shift the
            // right-hand column.
            od_printf("  `bright green`%c`green`) `bright black`%-30.30s", letter, "Empty");
        }
        if (slot % 2 == 1) od_printf("\n\r");
    }
}

void ViewObject(int16_t number)
{
    GetTreasureData(number);
    g_clr_scr();
    char picture[16];
    // Four digits with leading zeros, so picture 12 gives OBJS0012. The longest 16-bit number,
    // -32768, still fits the buffer.
    std::snprintf(picture, sizeof picture, "OBJS%4.4d", current_treasure.item_picture);
    g_send_file(picture);
    if (od_control.user_ansi) od_set_cursor(1, 1);
    // One row taller than rows 1 to 7, so that the sixth line stands inside the
    // window and the key line on its bottom border, as in every other window.
    Dialog seen("You see before you...", DialogFrame{5, 1, 75, 8}, PlainForm::InPlace);
    if (seen.windowed()) {
        // Only the first six texts are shown, on rows 2 to 7; the two after them are the messages
        // UseObject prints. The colour is set again for each line, so a colour code in one does
        // not carry into the next.
        for (int i = 0; i < DESCRIPTION_LINES; ++i) {
            seen.at(2 + i, 7);
            od_set_attrib(3);
            od_print_clipped(current_treasure.item_text[i].view(), WINDOW_TEXT_WIDTH);
        }
        seen.at(8, 25);
        od_set_attrib(3);
        od_printf("< Press any key to Continue >");
        od_get_key(true);
        return;
    }
    od_printf("`green`You see before you.\n\r\n\r");
    for (int i = 0; i < DESCRIPTION_LINES; ++i) {
        od_set_attrib(3);
        od_printf("%s\n\r", current_treasure.item_text[i].c_str());
    }
    pause_prompt();
}

// Returns 1 when the use is already dealt with and must stop, 0 when UseObject should go on. A
// potion at 30 of 30 hit points gives 1 and keeps its use; at 29 of 30 it gives 0 and is drunk
// like an ordinary item.
int16_t UseSpecialObject(int16_t number)
{
    if (number != ITEM_HEALING_POTION && number != ITEM_GREAT_HEALING_POTION) return 0;
    if (player.hit_points < player.hit_max) return 0;
    any_key_box("You do not need to use a healing potion.", "Press any key to continue");
    return 1;
}

// The refusals come first and cost nothing; only then are the bonus given and one use taken.
void UseObject(int16_t slot)
{
    if (slot < 0 || slot >= INVENTORY_SLOTS || player.inv_item[slot] == 0) return;
    int16_t number = player.inv_item[slot];
    if (!GetTreasureData(number)) return;  // no dice to roll from another item's record
    if (number < 0 && UseSpecialObject(number)) return;
    char line[200];
    // A passive item carried with no uses ends here: its bonus was given when it entered the pack.
    if (player.inv_data[slot] <= 0) {
        std::snprintf(line, sizeof line, "The `bright cyan`%s`cyan` may not be used this way.",
                      current_treasure.item_name.c_str());
        any_key_box(line, "Press any key to continue");
        return;
    }
    // Covers every item that has hit dice, not just the two potions, and refuses it at full health
    // even if it would also raise something else.
    if (current_treasure.item_hit_dice > 0 && player.hit_points >= player.hit_max) {
        any_key_box("You are in perfect health, so using that now would be a waste.",
                    "Save it for when you are hurt.  Press any key to continue");
        return;
    }
    // Copied before the bonus and the count change, so that the commit is given the caller as he
    // was before this use.
    PlayerRecord unused = player;
    apply_item_bonus(player, current_treasure, +1);
    --player.inv_data[slot];
    if (player.inv_data[slot] <= 0) {
        player.inv_item[slot] = 0;
        player.inv_data[slot] = 0;
    }
    // What it gave and the use it took are kept together, or neither.
    if (!commit_player_change(unused)) return;
    // The emptied slot is the sign that the last use went: text 7 is for the item used up, text 6
    // for one with uses left. Both still come from current_treasure, so no other item may be
    // loaded in between.
    if (player.inv_item[slot] == 0) {
        any_key_box(current_treasure.item_text[7].c_str(), "Press any key to continue");
        return;
    }
    std::snprintf(line, sizeof line, "There are `bright cyan`%d`cyan` uses left.  Press any key to continue",
                  player.inv_data[slot]);
    any_key_box(current_treasure.item_text[6].c_str(), line);
}

// ---------------------------------------------------------------------------
// The pack screen
// ---------------------------------------------------------------------------

namespace {

void draw_pack(int16_t at_cell)
{
    g_clr_scr();
    g_send_file("Empty");
    if (od_control.user_ansi) od_set_cursor(1, 1);
    od_printf("`Dark green`You carefully open your pack to examine your belongings.\n\r");
    od_printf("`Dark green`The following items are found (to see a description, choose that letter):\n\r\n\r");
    DisplayInventory();
    od_printf("\n\r`bright green`1`Dark green`) Use an item\n\r");
    // Only hides the choice; DropInventory tests at_cell again when the key arrives.
    if (at_cell) od_printf("`bright green`2`Dark green`) Drop an item\n\r");
    od_printf("`bright green`3`Dark green`) Cast a spell\n\r");
    od_printf("\n\rPress `bright green`<Enter>`Dark green` to Return\n\r");
    od_printf("\n\r");
}

// The amount leaves the caller and enters the cell at once, under one open of the
// cell; if the cell cannot be written the caller gets it back.
bool drop_amount(int16_t cell, bool gold)
{
    int32_t amount = gold ? GetAmount("`green`How much gold do you want to drop here?", "`bright green`", 1)
                          : GetAmount("`green`How many gems do you want to drop here?", "`bright green`", 0);
    if (amount <= 0) return false;
    if (gold)
        player.gold -= amount;
    else
        player.gems = static_cast<int16_t>(player.gems - amount);
    // The reduced amount is written before the cell is touched, so an interruption between the two
    // cannot leave the gold or gems in both places.
    WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
    bool stored = with_treasure_cell(cell, [&](TreasureRecord& r) {
        if (gold)
            r.gold = add32(r.gold, amount);
        else
            r.gems = add16(r.gems, amount);
        return true;
    });
    if (stored) return true;
    if (gold)
        player.gold = add32(player.gold, amount);
    else
        player.gems = add16(player.gems, amount);
    return false;
}

// Returns true only once the cell has the item. The slot is emptied after that, so a failed or
// refused drop leaves the item in the pack.
bool drop_item(int16_t cell, int slot)
{
    int16_t number = player.inv_item[slot];
    if (number == 0) {
        nothing_there();
        return false;
    }
    bool room = false;
    bool written = with_treasure_cell(cell, [&](TreasureRecord& r) {
        // The test of `room` ends the search at the first free place; without it the item would be
        // copied into every free place of the cell.
        for (int s = 0; s < CELL_ITEM_SLOTS && !room; ++s) {
            if (r.item[s] != 0) continue;
            r.item[s] = number;
            r.uses[s] = player.inv_data[slot];
            room = true;
        }
        return room;
    });
    if (!written) return false;
    if (!room) {
        any_key_box("`green`There is no room to drop any more items here.", "Press any key to continue");
        return false;
    }
    player.inv_item[slot] = 0;
    player.inv_data[slot] = 0;
    passive_bonus(number, -1);
    return true;
}

// Here 1 and 2 mean gold and gems, unlike the pack menu, where they mean use and drop. Letters map
// to slots by distance from A, so T is slot 19, the last.
bool drop_something(int16_t cell)
{
    int key = PromptBox("`green`Drop which item (`bright green`A`green` -`bright green` T`green`), `bright green`1`green`) "
                        "Gold or `bright green`2`green`) Gems ?",
                        "", "12ABCDEFGHIJKLMNOPQRST", 0);
    if (key == '1') return drop_amount(cell, true);
    if (key == '2') return drop_amount(cell, false);
    if (key >= 'A' && key <= 'T') return drop_item(cell, key - 'A');
    return false;
}

void use_something()
{
    int key = PromptBox("`green`Use which item (`bright green`A`green` -`bright green` T`green`) ?", "",
                        "ABCDEFGHIJKLMNOPQRST", 0);
    if (key < 'A' || key > 'T') return;
    int16_t slot = static_cast<int16_t>(key - 'A');
    // UseObject returns silently on an empty slot, so the message has to be given here.
    if (player.inv_item[slot] == 0)
        nothing_there();
    else
        UseObject(slot);
}

}  // namespace

// Every drop is written into the cell as it is made, so the cell needs no writing when
// the pack closes, and a line that drops meanwhile loses nothing.
int16_t DropInventory(int16_t at_cell, int16_t cell)
{
    if (at_cell) GetTreasure(cell);
    bool dropped = false;
    int key;
    do {
        ProcessIGMAction(0);
        Alive();
        draw_pack(at_cell);
        key = GetMenu();
        if (key >= 'A' && key <= 'T') {
            int16_t number = player.inv_item[key - 'A'];
            if (number != 0)
                ViewObject(number);
            else
                nothing_there();
        } else if (key == '2' && at_cell) {
            // The call must stand left of the ||: the other way round, the first success would
            // keep every later drop from being carried out.
            dropped = drop_something(cell) || dropped;
        } else if (key == '1') {
            use_something();
        } else if (key == '3') {
            CastSpell();
        }
    } while (key != '\r');
    return dropped ? 1 : 0;
}

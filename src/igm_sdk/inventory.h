// The caller's pack of twenty slots: looking up, adding, the pack screen, viewing and using items.
#pragma once

#include <cstdint>

#include "igm_sdk/igm_sdk.h"

constexpr int16_t ITEM_TORCH = -1;
constexpr int16_t ITEM_HEALING_POTION = -6;
constexpr int16_t ITEM_GREAT_HEALING_POTION = -7;
constexpr int16_t ITEM_MAP = -16;
constexpr int16_t ITEM_TALISMAN = -26;

int16_t CheckInventoryItem(int16_t number);
int16_t AddInventory(int16_t make_room, int16_t cell, int16_t number, int16_t uses);
int16_t DropInventory(int16_t at_cell, int16_t cell);
void DisplayInventory();
void ViewObject(int16_t number);
void UseObject(int16_t slot);
int16_t UseSpecialObject(int16_t number);

// The bonus rule: every dice field of the item rolled fresh and added to p (sign +1) or
// taken from it (sign -1), in the order defence, strength, hit points, maximum hit
// points, charm, gold, gems, experience. Sums stop at the ends of their fields.
void apply_item_bonus(PlayerRecord& p, const ItemRecord& item, int sign);

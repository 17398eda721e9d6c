// The quick heal: missing hit points bought back with gold on hand, then from the bank.
#pragma once

#include <cstdint>

void QuickHeal(int form);

// Quick heal arithmetic: what is taken from gold and bank and how many points come back.
struct QuickHealBill {
    int32_t from_gold = 0;
    int32_t from_bank = 0;
    int16_t restored = 0;
};
QuickHealBill quick_heal_bill(int16_t level, int16_t hit_points, int16_t hit_max, int32_t gold, int32_t bank);

// Cordelia, the royal courier who banks gold from the path for a fee of one in a hundred.
#pragma once

#include <cstdint>

void Courier(int form = 0);

// What a transfer leaves on hand and in the bank; false for a cancel (amount 0).
struct PurseAndBank {
    int32_t gold;
    int32_t bank;
};
bool courier_deposit(PurseAndBank& money, int32_t amount);
bool courier_withdraw(PurseAndBank& money, int32_t amount);

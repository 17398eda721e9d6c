// Verne's wagon: the weapons he sells and buys back, and what they cost.
#pragma once

#include <cstdint>
#include <string>

void BlackSmith();  // met on the forest paths

void BuyWeapon();
void SellWeapon();

// The weapon a letter A to Z buys; number 0 for any other key.
struct Weapon {
    int16_t number = 0;
    int32_t price = 0;
    int16_t strength = 0;
    const char* name = "";
};
Weapon weapon_for_letter(char letter);
// What the smith starts from when he buys a class back, and the strength it takes off; 0 outside 1..15.
int32_t weapon_sale_value(int16_t number);
int16_t weapon_class_strength(int16_t number);
// trunc(amount x percent / 100), for his moods.
int32_t percent_of(int32_t amount, int percent);
// The upgrade for all the gems: trunc(gems x 0.8) strength.
int16_t upgrade_bonus(int16_t gems);
// "name +bonus", shortened to fit the 20 characters of `weapon_name` with the bonus kept whole.
std::string upgraded_name(const char* name, int16_t bonus);

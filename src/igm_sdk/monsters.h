// Monsters: drawn from the monster files by area and band, or made by formula.
#pragma once

#include <cstdint>

constexpr int16_t AREA_FOREST = 1;
constexpr int16_t AREA_UNDEAD = 7;
constexpr int16_t AREA_USERMADE = 8;

int16_t MakeMonster(int16_t band, int16_t area);
void DefaultMonster(int16_t level);

// The hermit's talisman wager: five guesses at the tile of his floor that hides it.
#pragma once

#include <cstdint>

constexpr uint8_t TALISMAN_WAGER = 5;  // gems
constexpr uint8_t TALISMAN_GUESSES = 5;
constexpr uint8_t TALISMAN_PLAY_LIMIT = 3;
constexpr uint8_t FLOOR_ACROSS = 18;  // top coordinates 1..18
constexpr uint8_t FLOOR_DEEP = 10;    // side coordinates 1..10

void LookForTalisman();

// guess[0] is the top coordinate, guess[1] the side; asks until both are on the floor.
void Get_Talisman_Coord(uint8_t guess[2], int number);
void Display_Talisman_Num(uint8_t top, uint8_t side, int distance);
void TalismanInstructions();

// Steps along the rows and columns from one tile to another.
int talisman_distance(uint8_t top, uint8_t side, uint8_t hidden_top, uint8_t hidden_side);

// The hermit's hut beside the path: his reagent shop, his forest map and his teleport chants.
#pragma once

#include <cstdint>

int16_t HermitsHut();  // beside the path; 1 after a teleport chant
void BuyReagents();
int16_t AskHermit();       // 1 after a paid teleport chant
int16_t ForestTeleport();  // 1 after a paid teleport chant

// Where a chant leads: the menu key, the price per level and the map it sets.
struct ChantDestination {
    char key;
    int32_t price_per_level;
    int16_t map;
};
// The destination of a chant menu key (B, C, F, T), or nullptr.
const ChantDestination* chant_destination(char key);
int32_t chant_price(const ChantDestination& destination, int16_t level);

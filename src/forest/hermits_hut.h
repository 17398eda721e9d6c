// The hermit's hut beside the path: his reagent shop, his forest map and his teleport chants.
#pragma once

#include <cstdint>

#include "forest/place_registry.h"

int16_t HermitsHut();  // beside the path; 1 after a teleport chant
void BuyReagents();
int16_t AskHermit();       // 1 after a paid teleport chant
int16_t ForestTeleport();  // 1 after a paid teleport chant

// The place a chant menu key leads to, or nullptr; the chant sets its map.
const PlaceEntry* chant_destination(char key);
int32_t chant_price(const PlaceEntry& destination, int16_t level);

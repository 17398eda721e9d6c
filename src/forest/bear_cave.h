// The bear cave on forest map 6: fighting the grizzly or grabbing nightshade.
#pragma once

#include <cstdint>

#include "igm_sdk/igm_sdk.h"

void BlackBear();  // its map and picture: place_registry.cpp

// Builds the bear in monster and fights it; the bear strikes first when g_rand(surprise) = 1.
void AttackBear(int16_t surprise);

// The bear measured against this caller. Level, sex and picture are left as the record held
// them, except that a record no monster has filled yet gets the brute's picture.
void build_bear(const PlayerRecord& caller, MonsterRecord& bear);

// What a step in the forest may bring besides a monster: finds, travellers, pits, creeks and mages.
#pragma once

#include <cstdint>

void SpecialForestEvent(int16_t& cell);

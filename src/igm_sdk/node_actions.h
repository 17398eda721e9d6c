// Per-node presence files and action queues: how nodes see and act on each other.
#pragma once

#include <cstdint>

struct ActionDeltas {
    int16_t hit_points = 0, hit_max = 0, charm = 0;
    int32_t experience = 0, gold = 0, bank = 0;
    int16_t lays = 0, kids = 0, strength = 0, defence = 0, forest_fights = 0, player_fights = 0, gems = 0;
};

void IGMAction(const char* line1, const char* line2, const char* line3, const ActionDeltas& deltas,
               int target, int include_own_node);
void ProcessIGMAction(int form);
void QuickHeal(int form);
void ChatAction(const char* name, const char* keyword, int target, int include_own_node, int selector);

// Per-node presence files and action queues: how nodes see and act on each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "igm_sdk/codecs.h"

struct ActionDeltas {
    int16_t hit_points = 0, hit_max = 0, charm = 0;
    int32_t experience = 0, gold = 0, bank = 0;
    int16_t lays = 0, kids = 0, strength = 0, defence = 0, forest_fights = 0, player_fights = 0, gems = 0;
};

// The inside of the window an incoming action is shown in: a longer line is cut there.
constexpr int ACTION_TEXT_WIDTH = 61;

void IGMAction(const char* line1, const char* line2, const char* line3, const ActionDeltas& deltas,
               int target, int include_own_node);
void ProcessIGMAction(int form);


// Presence: a node is on-line when its QOR_IGMS file exists and its door holds it (a
// leftover of a killed door is cleared instead). The readers return false when the
// file is missing, held too long or too short.
bool node_online(int n);
bool read_presence(int n, PresenceRecord& out);
bool read_arena_handle(int n, char handle[21]);

// A text line from another node, safe to show: the line end the sender put at its end
// (any run of CR and LF) comes off and every other control byte (below 32, and DEL) is
// dropped, a tab becoming a blank, so that nothing in it can move the cursor, clear the
// screen or talk to the caller's terminal. Colour codes stay. ended (when given) tells
// whether the sender ended the line.
std::string clean_remote_line(const char* line, bool* ended = nullptr);

bool hit_points_low(const PlayerRecord& p);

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
void QuickHeal(int form);
void ChatAction(const char* name, const char* keyword, int target, int include_own_node, int selector);

// Per-node file names: doorpath + base + "." + the node in decimal, or as typed for
// the own node.
std::string node_file(const char* base, int n);
std::string own_node_file(const char* base);
int own_node_number();

// Presence: a node is on-line when its QOR_IGMS file exists and its door holds it (a
// leftover of a killed door is cleared instead). The readers return false when the
// file is missing, held too long or too short.
bool node_online(int n);
bool read_presence(int n, PresenceRecord& out);
bool read_arena_handle(int n, char handle[21]);

// The two halves of the queue hand-off. append_action adds one whole record to a
// queue file under the write lock; take_action_queue renames the own queue away
// under the same lock and returns its whole records (a torn tail is dropped).
// taken is false when the queue is missing or another node holds it right now.
bool append_action(const std::string& queue_path, const ActionRecord& record);
std::vector<ActionRecord> take_action_queue(const std::string& queue_path, const std::string& work_path,
                                            bool& taken);
void apply_action(PlayerRecord& p, const ActionRecord& record);

// A text line from another node, safe to show: the line end the sender put at its end
// (any run of CR and LF) comes off and every other control byte (below 32, and DEL) is
// dropped, a tab becoming a blank, so that nothing in it can move the cursor, clear the
// screen or talk to the caller's terminal. Colour codes stay. ended (when given) tells
// whether the sender ended the line.
std::string clean_remote_line(const char* line, bool* ended = nullptr);

// Quick heal arithmetic: what is taken from gold and bank and how many points come back.
struct QuickHealBill {
    int32_t from_gold = 0;
    int32_t from_bank = 0;
    int16_t restored = 0;
};
QuickHealBill quick_heal_bill(int16_t level, int16_t hit_points, int16_t hit_max, int32_t gold, int32_t bank);
bool hit_points_low(const PlayerRecord& p);

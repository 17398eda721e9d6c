// The shared records and globals of a visit; each module declares its own functions in its own header.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

constexpr int INVENTORY_SLOTS = 20;
constexpr int DESCRIPTION_LINES = 6;
// Text in the windows from column 5 to 75, printed from column 7, ends before the border.
constexpr int WINDOW_TEXT_WIDTH = 68;
constexpr int8_t LORD_YES = 5;  // LORD's yes in its yes/no fields

// A LORD character plus what the module keeps about him.
struct PlayerRecord {
    FixedString<21> name;        // with LORD colour codes
    FixedString<21> plain_name;  // name without them; set on every read
    FixedString<51> real_name;
    int16_t hit_points = 0;
    int16_t host_word_1 = 0;
    int16_t host_word_2 = 0;
    int16_t hit_max = 0;
    int16_t weapon_number = 0;
    FixedString<21> weapon_name;
    int16_t seen_master = 0;
    int16_t forest_fights = 0;
    int16_t player_fights = 0;
    int32_t gold = 0;
    int32_t bank = 0;
    int16_t defence = 0;
    int16_t strength = 0;
    int16_t charm = 0;
    int16_t seen_dragon = 0;
    int16_t seen_violet = 0;
    int16_t level = 0;
    int16_t last_day_played = 0;
    FixedString<21> armour_name;
    int16_t armour_number = 0;
    int8_t dead = 0;
    int8_t in_inn = 0;
    int16_t gems = 0;
    int32_t experience = 0;
    int8_t sex = 0;
    int8_t seen_bard = 0;
    int16_t last_day_reincarnated = 0;
    int16_t lays = 0;
    int16_t host_word_3 = 0;
    int8_t on_now = 0;
    int16_t stat_day = 0;
    FixedString<6> time_entered;
    int8_t class_ = 0;  // `class`: 1 Warrior, 2 Mystical, other Thieving
    int16_t horse = 0;
    FixedString<26> host_text;
    int16_t married_to = -1;
    int16_t kids = 0;
    int16_t game_wins = 0;
    int8_t skill_dk = 0;
    int8_t skill_mystic = 0;
    int8_t skill_thief = 0;
    int8_t uses_dk = 0;
    int8_t uses_mystic = 0;
    int8_t uses_thief = 0;
    int8_t host_byte_1 = 0;
    int16_t host_word_4 = 0;
    int32_t host_long_1 = 0;
    int16_t player_kills = 0;
    int16_t weird_event = 0;
    int8_t done_secret = 0;
    int8_t flirted = 0;
    int8_t host_byte_2 = 0;
    int8_t host_byte_3 = 0;
    int8_t host_byte_4 = 0;
    // Set on every read.
    int16_t account = 0;
    int16_t is_npc = 0;
    // The module's own part (PLAYERS.INV / NPCS.INV).
    int16_t inv_item[INVENTORY_SLOTS] = {};
    int16_t inv_data[INVENTORY_SLOTS] = {};
    FixedString<80> player_description[DESCRIPTION_LINES];
    FixedString<80> death_cry;
    FixedString<80> victory_cry;
    int16_t resurrections = 0;
    int16_t day_of_counters = 0;
};

// What LORD's INFO file says about the caller.
struct HostInfo {
    int16_t fairy = 0;
    FixedString<128> status_line;
    int16_t clean_mode = 0;
    int16_t account = 0;
    FixedString<25> first_name;
    FixedString<25> last_name;
    int32_t first_rate = 0;
    int32_t second_rate = 0;
    char com_port = '0';
};

// One character of the player directory.
struct DirectoryEntry {
    FixedString<21> entry_name;
    int16_t entry_is_npc = 0;
    int16_t entry_account = 0;
};

// The opponent of a forest fight; also the record of the monster files.
struct MonsterRecord {
    FixedString<31> monster_name;
    uint8_t monster_sex = 0;
    FixedString<80> monster_description[DESCRIPTION_LINES];
    FixedString<80> monster_death_text;
    FixedString<80> monster_kill_text;
    int16_t monster_picture = 0;
    int16_t monster_level = 0;
    int16_t monster_hit_points = 0;
    int16_t monster_hit_max = 0;
    FixedString<31> monster_weapon;
    FixedString<31> monster_armour;
    int16_t monster_defence = 0;
    int16_t monster_strength = 0;
    int32_t monster_gold = 0;
    int16_t monster_gems = 0;
    int32_t monster_experience = 0;
    int16_t monster_reserved = 0;
};

// An item of TREASURE.DAT or SPECIAL.DAT.
constexpr int ITEM_TEXT_LINES = 8;  // six of description, then the two use messages
struct ItemRecord {
    FixedString<31> item_name;
    FixedString<80> item_text[ITEM_TEXT_LINES];
    int16_t item_picture = 0;
    int16_t item_reserved_1 = 0;
    int32_t item_price = 0;
    int16_t item_gem_price = 0;
    int16_t item_reserved_2 = 0;
    int16_t item_uses = 0;
    int16_t item_defence_dice = 0;
    int16_t item_strength_dice = 0;
    int16_t item_hit_dice = 0;
    int16_t item_hit_max_dice = 0;
    int16_t item_charm_dice = 0;
    int16_t item_gold_dice = 0;
    int16_t item_gem_dice = 0;
    int16_t item_experience_dice = 0;
};

// What lies in one forest cell (MAPSnnnn.DAT).
constexpr int CELL_ITEM_SLOTS = 5;
struct TreasureRecord {
    int32_t gold = 0;
    int16_t gems = 0;
    int16_t item[CELL_ITEM_SLOTS] = {};
    int16_t uses[CELL_ITEM_SLOTS] = {};
};

// ---------------------------------------------------------------------------
// Globals of the visit
// ---------------------------------------------------------------------------

constexpr int16_t ALL_NODES = -5;
constexpr int ACTION_LINE = 120;
constexpr int MAP_ROWS = 20;
constexpr int MAP_COLS = 70;
constexpr int MAP_CELLS = MAP_ROWS * MAP_COLS;

extern PlayerRecord player;    // the caller
extern PlayerRecord opponent;  // another player or an NPC loaded for a fight, a view or an action
extern PlayerRecord npc;
extern MonsterRecord monster;
extern ItemRecord current_treasure;
extern TreasureRecord treasure;
extern unsigned char MapData[MAP_CELLS + 1];
extern int16_t map_number;
extern HostInfo lord;

extern char act1[ACTION_LINE];
extern char act2[ACTION_LINE];
extern char act3[ACTION_LINE];
extern char tempfile[128];
extern char filename[128];

extern char doorpath[128];      // the module's directory, ending in '/'
extern char node[5];            // this node's number as typed
extern char executable[15];     // the program's file name
extern char description[81];    // the module's title in LORD colour codes
extern char configfile[128];
extern int16_t polltime;
extern uint8_t majorbbs;
extern uint8_t answered;
extern uint8_t time_op;
extern uint8_t total_npcs;
extern int16_t nodes;
extern uint8_t max_resurrections;
extern int16_t exit_on_death;
extern int16_t spell[6];        // defence bonus and mark, strength bonus and mark, hit-point bonus and mark
extern std::vector<DirectoryEntry> list;  // the player directory
extern uint8_t read_lord;
extern uint8_t talisman_plays;
extern uint8_t attackedtrainee;
extern uint8_t challengeplays;
extern int16_t currentday;      // CURRENT.DAY, carried through
extern int16_t opponent_node;   // node of the resolved opponent; 252 for an NPC

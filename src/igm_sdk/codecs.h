// One codec per on-disk record: field by field, little-endian, at the widths and offsets of its layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "igm_sdk/igm_sdk.h"

// A decode returns false when the bytes are too few for the record; the record is then
// left unchanged.

// PLAYER.DAT and NPC.DAT: 236 bytes; strings as a length byte and fixed text.
constexpr std::size_t HOST_RECORD_SIZE = 236;
void encode_host_record(const PlayerRecord& p, std::span<uint8_t, HOST_RECORD_SIZE> out);
// The text fields (by name) whose length byte claimed more than the field holds; their
// text is read clipped to the field, so an encode writes a length byte that fits.
using ClippedFields = std::vector<const char*>;
// Also sets plain_name.
bool decode_host_record(std::span<const uint8_t> in, PlayerRecord& p, ClippedFields* clipped = nullptr);

// PLAYERS.INV and NPCS.INV: 720 bytes. The check letter is the owner's first real-name byte.
constexpr std::size_t INVENTORY_RECORD_SIZE = 720;
void encode_inventory_record(const PlayerRecord& p, std::span<uint8_t, INVENTORY_RECORD_SIZE> out);
bool decode_inventory_record(std::span<const uint8_t> in, PlayerRecord& p, uint8_t& check_letter);

// QOR_IGMS.<node>: 63 bytes.
constexpr std::size_t PRESENCE_RECORD_SIZE = 63;
struct PresenceRecord {
    char presence_name[21] = {};
    char presence_title[40] = {};
    int16_t presence_account = 0;
};
void encode_presence_record(const PresenceRecord& r, std::span<uint8_t, PRESENCE_RECORD_SIZE> out);
bool decode_presence_record(std::span<const uint8_t> in, PresenceRecord& r);

// ACTION.<node>: 392 bytes, three 120-byte lines and thirteen deltas.
constexpr std::size_t ACTION_RECORD_SIZE = 392;
struct ActionRecord {
    char action_line1[ACTION_LINE] = {};
    char action_line2[ACTION_LINE] = {};
    char action_line3[ACTION_LINE] = {};
    int16_t d_hit_points = 0;
    int16_t d_hit_max = 0;
    int16_t d_charm = 0;
    int32_t d_experience = 0;
    int32_t d_gold = 0;
    int32_t d_bank = 0;
    int16_t d_lays = 0;
    int16_t d_kids = 0;
    int16_t d_strength = 0;
    int16_t d_defence = 0;
    int16_t d_forest_fights = 0;
    int16_t d_player_fights = 0;
    int16_t d_gems = 0;
};
void encode_action_record(const ActionRecord& r, std::span<uint8_t, ACTION_RECORD_SIZE> out);
bool decode_action_record(std::span<const uint8_t> in, ActionRecord& r);

// TREASURE.DAT and SPECIAL.DAT: a count word, then 701-byte records.
constexpr std::size_t ITEM_RECORD_SIZE = 701;
void encode_item_record(const ItemRecord& r, std::span<uint8_t, ITEM_RECORD_SIZE> out);
bool decode_item_record(std::span<const uint8_t> in, ItemRecord& r);

// MAPSnnnn.DAT: 1400 cells of 26 bytes.
constexpr std::size_t TREASURE_RECORD_SIZE = 26;
void encode_treasure_record(const TreasureRecord& r, std::span<uint8_t, TREASURE_RECORD_SIZE> out);
bool decode_treasure_record(std::span<const uint8_t> in, TreasureRecord& r);

// FOREST.MON, UNDEAD.MON, USERMADE.MOn: six band counts, then 758-byte records.
constexpr std::size_t MONSTER_RECORD_SIZE = 758;
constexpr std::size_t MONSTER_HEADER_SIZE = 12;
void encode_monster_record(const MonsterRecord& r, std::span<uint8_t, MONSTER_RECORD_SIZE> out);
bool decode_monster_record(std::span<const uint8_t> in, MonsterRecord& r);

// GYPSY.DAT: purse gold, purse gems, seven 8-byte entries of other modules.
constexpr std::size_t GYPSY_RECORD_SIZE = 62;
struct GypsyPurse {
    int32_t gold = 0;
    int16_t gems = 0;
    uint8_t tail[56] = {};
};
void encode_gypsy_purse(const GypsyPurse& r, std::span<uint8_t, GYPSY_RECORD_SIZE> out);
bool decode_gypsy_purse(std::span<const uint8_t> in, GypsyPurse& r);  // missing tail bytes count as zero

// MAPSnnnn.BIN: 1400 pairs of cell character and colour attribute.
constexpr std::size_t MAP_FILE_SIZE = 2800;
bool decode_map_file(std::span<const uint8_t> in, unsigned char cells[MAP_CELLS], unsigned char attrs[MAP_CELLS]);
void encode_map_file(const unsigned char cells[MAP_CELLS], const unsigned char attrs[MAP_CELLS],
                     std::span<uint8_t, MAP_FILE_SIZE> out);

// Item files and monster files begin with counts.
constexpr std::size_t ITEM_FILE_HEADER_SIZE = 2;
void encode_item_file_count(int16_t count, std::span<uint8_t, ITEM_FILE_HEADER_SIZE> out);
bool decode_item_file_count(std::span<const uint8_t> in, int16_t& count);

constexpr int MONSTER_BANDS = 6;
struct MonsterFileHeader {
    int16_t band_count[MONSTER_BANDS] = {};  // bands 1 to 6
};
void encode_monster_header(const MonsterFileHeader& h, std::span<uint8_t, MONSTER_HEADER_SIZE> out);
bool decode_monster_header(std::span<const uint8_t> in, MonsterFileHeader& h);
// Where a band's count lies in the header (USERMADE.MOn rewrites only its own band's).
constexpr std::size_t monster_band_count_offset(int band) { return 2 * std::size_t(band - 1); }
// Where record index i (0-based over all bands) starts in a monster file.
constexpr std::size_t monster_record_offset(std::size_t index) { return MONSTER_HEADER_SIZE + index * MONSTER_RECORD_SIZE; }

// ERRANDS.DAT: one int16 per account, the level of the last errand done; no header.
constexpr std::size_t ERRAND_ENTRY_SIZE = 2;
constexpr int ERRANDS_NEW_ENTRIES = 151;  // a new file covers accounts 0 to 150
constexpr std::size_t errand_entry_offset(int account) { return ERRAND_ENTRY_SIZE * std::size_t(account); }
void encode_errand_entry(int16_t level, std::span<uint8_t, ERRAND_ENTRY_SIZE> out);
bool decode_errand_entry(std::span<const uint8_t> in, int16_t& level);

// CELLINFO.DAT: the fairy vaults, 46 signed counts, byte k for vault k.
constexpr std::size_t FAIRY_VAULTS = 46;
void encode_fairy_vaults(const int8_t vaults[FAIRY_VAULTS], std::span<uint8_t, FAIRY_VAULTS> out);
bool decode_fairy_vaults(std::span<const uint8_t> in, int8_t vaults[FAIRY_VAULTS]);

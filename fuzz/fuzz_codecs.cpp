// Fuzzes the record codecs: any bytes decode or fail cleanly, and a decoded record
// encodes to bytes that decode and encode to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "igm_sdk/codecs.h"

namespace {

using Bytes = std::span<const uint8_t>;

// Decodes in and encodes the record again until the bytes stand still: the first round
// may drop bytes past the end of a text (they are no part of it), the next must not
// change anything.
template <typename Record, std::size_t Size>
void round_trip(Bytes in, bool (*decode)(Bytes, Record&), void (*encode)(const Record&, std::span<uint8_t, Size>))
{
    Record record{};
    if (!decode(in, record)) return;
    std::vector<uint8_t> rounds[3];
    for (auto& bytes : rounds) {
        bytes.resize(Size);
        encode(record, std::span<uint8_t, Size>(bytes));
        record = Record{};
        if (!decode(Bytes(bytes), record)) std::abort();
    }
    if (rounds[1] != rounds[2]) std::abort();
}

bool decode_inventory(Bytes in, PlayerRecord& p)
{
    uint8_t check_letter = 0;
    return decode_inventory_record(in, p, check_letter);
}

bool decode_host(Bytes in, PlayerRecord& p)
{
    return decode_host_record(in, p);
}

void host(Bytes in) { round_trip(in, decode_host, encode_host_record); }
void inventory(Bytes in) { round_trip(in, decode_inventory, encode_inventory_record); }
void presence(Bytes in) { round_trip(in, decode_presence_record, encode_presence_record); }
void action(Bytes in) { round_trip(in, decode_action_record, encode_action_record); }
void item(Bytes in) { round_trip(in, decode_item_record, encode_item_record); }
void treasure(Bytes in) { round_trip(in, decode_treasure_record, encode_treasure_record); }
void monster(Bytes in) { round_trip(in, decode_monster_record, encode_monster_record); }
void gypsy(Bytes in) { round_trip(in, decode_gypsy_purse, encode_gypsy_purse); }
void monster_header(Bytes in) { round_trip(in, decode_monster_header, encode_monster_header); }

void item_count(Bytes in)
{
    int16_t count = 0;
    if (!decode_item_file_count(in, count)) return;
    uint8_t out[ITEM_FILE_HEADER_SIZE];
    encode_item_file_count(count, out);
    if (std::memcmp(out, in.data(), sizeof out) != 0) std::abort();
}

void errand(Bytes in)
{
    int16_t level = 0;
    if (!decode_errand_entry(in, level)) return;
    uint8_t out[ERRAND_ENTRY_SIZE];
    encode_errand_entry(level, out);
    if (std::memcmp(out, in.data(), sizeof out) != 0) std::abort();
}

void vaults(Bytes in)
{
    int8_t v[FAIRY_VAULTS];
    if (!decode_fairy_vaults(in, v)) return;
    uint8_t out[FAIRY_VAULTS];
    encode_fairy_vaults(v, out);
    if (std::memcmp(out, in.data(), sizeof out) != 0) std::abort();
}

void map(Bytes in)
{
    unsigned char cells[MAP_CELLS], attrs[MAP_CELLS];
    if (!decode_map_file(in, cells, attrs)) return;
    uint8_t out[MAP_FILE_SIZE];
    encode_map_file(cells, attrs, out);
    if (std::memcmp(out, in.data(), sizeof out) != 0) std::abort();
}

constexpr void (*CODECS[])(Bytes) = {host,     inventory,      presence,   action, item,   treasure, monster,
                                     gypsy,    monster_header, item_count, errand, vaults, map};

}  // namespace

// The first byte picks the codec, the rest is the record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    constexpr std::size_t count = sizeof CODECS / sizeof CODECS[0];
    CODECS[data[0] % count](Bytes(data + 1, size - 1));
    return 0;
}

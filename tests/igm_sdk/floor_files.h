// Test helpers for the forest floor: item, monster and map treasure files as bytes, and what the caller read.
#pragma once

#include <array>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "igm_sdk/codecs.h"
#include "igm_sdk/igm_sdk.h"

namespace floor_files {

// Turns records into the bytes of the item, monster and map treasure files, and turns bytes and
// terminal output back into things a test can compare. The builders run the SDK's own encoders
// into a fixed array per record and append each array as text, so a test's file has the layout the
// codecs write. The length is passed with the bytes, so NULs inside a record are kept. Cells go
// the other way through cell_in, and same compares two of them in encoded form.
template <std::size_t N>
std::string as_text(const uint8_t (&bytes)[N])
{
    return std::string(reinterpret_cast<const char*>(bytes), N);
}

inline std::string item_file(const std::vector<ItemRecord>& items)
{
    uint8_t head[ITEM_FILE_HEADER_SIZE];
    encode_item_file_count(static_cast<int16_t>(items.size()), head);
    std::string bytes = as_text(head);
    for (const ItemRecord& r : items) {
        uint8_t b[ITEM_RECORD_SIZE];
        encode_item_record(r, b);
        bytes += as_text(b);
    }
    return bytes;
}

// The counts are written as given and are not worked out from the records, so the caller has to
// keep the two in step.
inline std::string monster_file(const std::array<int16_t, MONSTER_BANDS>& counts,
                                const std::vector<MonsterRecord>& records)
{
    MonsterFileHeader h;
    for (int i = 0; i < MONSTER_BANDS; ++i) h.band_count[i] = counts[std::size_t(i)];
    uint8_t head[MONSTER_HEADER_SIZE];
    encode_monster_header(h, head);
    std::string bytes = as_text(head);
    for (const MonsterRecord& m : records) {
        uint8_t b[MONSTER_RECORD_SIZE];
        encode_monster_record(m, b);
        bytes += as_text(b);
    }
    return bytes;
}

inline std::string cell_bytes(const TreasureRecord& r)
{
    uint8_t b[TREASURE_RECORD_SIZE];
    encode_treasure_record(r, b);
    return as_text(b);
}

// A map treasure file whose cells are empty but for these.
inline std::string treasure_file(const std::vector<std::pair<int, TreasureRecord>>& cells)
{
    std::string all(std::size_t(MAP_CELLS) * TREASURE_RECORD_SIZE, '\0');
    // The replaced stretch and the new bytes have the same length, so the file keeps its size and
    // the other cells stay put. Cells count from 0; if an index is listed twice, the later entry
    // wins.
    for (const auto& [i, r] : cells) all.replace(std::size_t(i) * TREASURE_RECORD_SIZE, TREASURE_RECORD_SIZE, cell_bytes(r));
    return all;
}

inline TreasureRecord cell_in(const std::string& file, int cell)
{
    TreasureRecord r;
    // The file must hold at least cell + 1 whole records, as the span is laid over its bytes
    // without a look at their number.
    decode_treasure_record(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()) + std::size_t(cell) * TREASURE_RECORD_SIZE,
                                 TREASURE_RECORD_SIZE),
        r);
    return r;
}

inline bool same(const TreasureRecord& a, const TreasureRecord& b)
{
    return cell_bytes(a) == cell_bytes(b);
}

// Everything the caller was sent, without the terminal's colour changes and cursor moves.
inline std::string plain_output()
{
    std::string out;
    const std::string all = kit_output();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // At an escape the inner loop runs on to the first letter, which ends the sequence, and
        // the outer ++i steps over that letter: "\x1b[1;32mHi" leaves "Hi". An escape with no
        // letter after it swallows the rest.
        if (all[i] != '\x1b') {
            out += all[i];
            continue;
        }
        while (i < all.size() && !std::isalpha(static_cast<unsigned char>(all[i]))) ++i;
    }
    return out;
}

inline int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search resumes one byte after a hit, so overlapping hits count: "aa" is found twice in
    // "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace floor_files

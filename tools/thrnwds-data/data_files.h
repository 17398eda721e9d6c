// Loading the installed data files for validate and dump: whole files, checked for size.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "data_tool.h"
#include "igm_sdk/codecs.h"

// A record file read whole: its bytes and where each record starts.
struct RecordFile {
    std::vector<uint8_t> bytes;
    std::vector<std::size_t> offsets;
    std::span<const uint8_t> record(std::size_t i, std::size_t size) const { return {bytes.data() + offsets[i], size}; }
};

// Each reports what is wrong with the file's size or header and returns the records
// that are there in full.
bool load_item_file(const fs::path& path, RecordFile& file, Report& report);
bool load_monster_file(const fs::path& path, RecordFile& file, MonsterFileHeader& header, Report& report);

// True when a fixed text field holds its terminator.
inline bool text_fits(std::span<const uint8_t> rec, std::size_t offset, std::size_t width)
{
    return std::memchr(rec.data() + offset, 0, width) != nullptr;
}

// Shared pieces of thrnwds-data: messages, file access and the map cell table.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "igm_sdk/codecs.h"

namespace fs = std::filesystem;

// Counts the problems of a run and prints each, naming the file, record or cell.
class Report {
public:
    void error(const std::string& where, const std::string& what);
    int errors() const { return errors_; }

private:
    int errors_ = 0;
};

// A monster file: the six band counts, then the records band by band.
using MonsterBands = std::array<std::vector<MonsterRecord>, MONSTER_BANDS>;
std::vector<uint8_t> monster_file(const MonsterBands& bands);
// A callers' monster file USERMADE.MO<band> as the summoner writes it: its own band's
// count (the others 0), then its records.
std::vector<uint8_t> user_monster_file(int band, const std::vector<MonsterRecord>& monsters);

std::optional<std::vector<uint8_t>> read_bytes(const fs::path& path);
bool write_bytes(const fs::path& path, std::span<const uint8_t> data, Report& report);
// DOS names: the entry of dir named name without regard to case, or dir/name when none.
fs::path find_nocase(const fs::path& dir, const std::string& name);
std::string upper(std::string s);
// The map files MAPSnnnn.<ext> of dir, whatever their case, by map number.
std::map<int, fs::path> map_files(const fs::path& dir, const std::string& ext);

// The map cells and the moves their characters allow.
enum class CellKind { Space, Path, DeadEnd, Location, Exit, PassageUp, PassageDown };
struct CellInfo {
    unsigned char code;
    CellKind kind;
    bool north, west, east, south;
};
const CellInfo* cell_info(unsigned char code);  // nullptr for a character no map may hold

// PC attributes of the cell kinds on the map-view screens (data/src/maps/colours.toml).
struct MapColours {
    uint8_t path = 2, dead_end = 6, location = 13, exit = 14, passage = 11;
    uint8_t of(CellKind kind) const;
};

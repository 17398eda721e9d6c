// Shared pieces of thrnwds-data: messages, file access and the map cell table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Counts the problems of a run and prints each, naming the file, record or cell.
class Report {
public:
    void error(const std::string& where, const std::string& what);
    int errors() const { return errors_; }

private:
    int errors_ = 0;
};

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

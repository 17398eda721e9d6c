// Messages, file access and the map cell table of thrnwds-data.
#include "data_tool.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>

#include "platform/platform.h"

// Gives the rest of the tool its common ground: an error counter that prints as it counts,
// whole-file reads and writes, file lookup without regard to case, the table of permitted map
// characters and the encoder for monster files. A failed read comes back as an empty optional and
// leaves the message to the caller, while a failed write is reported here. A map character goes
// through cell_info to its CellKind, which MapColours::of turns into a screen attribute.
void Report::error(const std::string& where, const std::string& what)
{
    ++errors_;
    std::cerr << where << ": " << what << '\n';
}

std::optional<std::vector<uint8_t>> read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool write_bytes(const fs::path& path, std::span<const uint8_t> data, Report& report)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) {
        report.error(path.string(), "cannot write");
        return false;
    }
    return true;
}

std::string upper(std::string s)
{
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

fs::path find_nocase(const fs::path& dir, const std::string& name)
{
    return dos_path((dir / name).string());
}

std::map<int, fs::path> map_files(const fs::path& dir, const std::string& ext)
{
    // Names are uppercased before the match, so the extension must be too; "bin" and "BIN" find
    // the same files.
    const std::regex name_re("MAPS([0-9]{4})\\." + upper(ext));
    std::map<int, fs::path> files;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty map instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::smatch m;
        std::string name = upper(entry.path().filename().string());
        // MAPS0012.BIN is stored under 12. Should two names differ only in case, the one listed
        // later replaces the other.
        if (std::regex_match(name, m, name_re)) files[std::stoi(m[1].str())] = entry.path();
    }
    return files;
}

namespace {

// The flags are the open sides in the order north, west, east, south. A dead-end arrow points away
// from its one opening: 16 points east and is open to the west only.
constexpr CellInfo kCells[] = {
    {16, CellKind::DeadEnd, false, true, false, false},   // ►
    {17, CellKind::DeadEnd, false, false, true, false},   // ◄
    {30, CellKind::DeadEnd, false, false, false, true},   // ▲
    {31, CellKind::DeadEnd, true, false, false, false},   // ▼
    {32, CellKind::Space, false, false, false, false},
    {179, CellKind::Path, true, false, false, true},      // │
    {180, CellKind::Path, true, true, false, true},       // ┤
    {191, CellKind::Path, false, true, false, true},      // ┐
    {192, CellKind::Path, true, false, true, false},      // └
    {193, CellKind::Path, true, true, true, false},       // ┴
    {194, CellKind::Path, false, true, true, true},       // ┬
    {195, CellKind::Path, true, false, true, true},       // ├
    {196, CellKind::Path, false, true, true, false},      // ─
    {197, CellKind::Path, true, true, true, true},        // ┼
    {217, CellKind::Path, true, true, false, false},      // ┘
    {218, CellKind::Path, false, false, true, true},      // ┌
    {234, CellKind::Location, false, false, false, false},  // Ω
    {239, CellKind::Exit, true, false, false, false},       // ∩
    {244, CellKind::PassageUp, true, false, false, true},   // ⌠ to the next map
    {245, CellKind::PassageDown, true, false, false, true}, // ⌡ to the previous map
};

}  // namespace

const CellInfo* cell_info(unsigned char code)
{
    for (const CellInfo& c : kCells)
        if (c.code == code) return &c;
    return nullptr;
}

uint8_t MapColours::of(CellKind kind) const
{
    // Space has no colour of its own and shares the path's through the default.
    switch (kind) {
    case CellKind::DeadEnd: return dead_end;
    case CellKind::Location: return location;
    case CellKind::Exit: return exit;
    case CellKind::PassageUp:
    case CellKind::PassageDown: return passage;
    default: return path;
    }
}

std::vector<uint8_t> monster_file(const MonsterBands& bands)
{
    MonsterFileHeader header;
    std::size_t total = 0;
    for (int b = 0; b < MONSTER_BANDS; ++b) {
        // The count is stored in 16 bits, so a band may hold at most 32767 monsters.
        header.band_count[b] = static_cast<int16_t>(bands[b].size());
        total += bands[b].size();
    }
    // The offset just past the last record is also the size of the whole file.
    std::vector<uint8_t> bytes(monster_record_offset(total));
    encode_monster_header(header, std::span<uint8_t, MONSTER_HEADER_SIZE>(bytes.data(), MONSTER_HEADER_SIZE));
    // Runs on across the bands: after a first band of 3, the second band starts at record 3.
    std::size_t index = 0;
    for (const auto& band : bands)
        for (const MonsterRecord& m : band)
            encode_monster_record(m, std::span<uint8_t, MONSTER_RECORD_SIZE>(
                                         bytes.data() + monster_record_offset(index++), MONSTER_RECORD_SIZE));
    return bytes;
}

std::vector<uint8_t> user_monster_file(int band, const std::vector<MonsterRecord>& monsters)
{
    MonsterBands bands;
    // Bands are numbered from 1, so band 2 fills bands[1]; a band outside 1 to MONSTER_BANDS would
    // index past the array.
    bands[band - 1] = monsters;
    return monster_file(bands);
}

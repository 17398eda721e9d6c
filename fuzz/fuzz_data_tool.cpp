// Fuzzes the data tool's readers: dump and validate of every data file it knows by
// name, and the human-editable sources (items, monsters, map colours, map text).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "data_tool.h"
#include "dump.h"
#include "sources.h"
#include "validate.h"

namespace {

fs::path g_dir;  // a folder of this run's own

void remove_dir() { fs::remove_all(g_dir); }

const char* const DATA_FILES[] = {
    "TREASURE.DAT", "SPECIAL.DAT",  "FOREST.MON",   "USERMADE.MO3", "MAPS0001.BIN", "MAPS0001.DAT",
    "PLAYER.DAT",   "NPC.DAT",      "PLAYERS.INV",  "GYPSY.DAT",    "ERRANDS.DAT",  "CELLINFO.DAT",
    "CURRENT.DAY",  "QOR_IGMS.1",   "ACTION.2",
};
constexpr std::size_t DATA_FILE_COUNT = sizeof DATA_FILES / sizeof DATA_FILES[0];

fs::path write_file(const std::string& name, const uint8_t* data, std::size_t size)
{
    fs::path path = g_dir / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void read_source(unsigned which, const uint8_t* data, std::size_t size)
{
    Report report;
    switch (which % 5) {
    case 0:
    case 1: {
        std::vector<ItemRecord> items;
        load_items(write_file("items.toml", data, size), which % 5 == 1, items, report);
        break;
    }
    case 2: {
        MonsterBands bands;
        load_monsters(write_file("monsters.toml", data, size), bands, report);
        break;
    }
    case 3: {
        MapColours colours;
        load_colours(write_file("colours.toml", data, size), colours, report);
        break;
    }
    default: {
        std::array<unsigned char, MAP_CELLS> cells;
        load_map_text(write_file("MAPS0001.txt", data, size), cells, report);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char dir[] = "/tmp/thrnwds-fuzz-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    g_dir = dir;
    std::atexit(remove_dir);
    // The tool's printing is not what is tested here.
    std::cout.rdbuf(nullptr);
    std::cerr.rdbuf(nullptr);
    return 0;
}

// The first byte picks the file and whether it is dumped or validated (alone in its
// folder), or which source reads it; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    for (const auto& entry : fs::directory_iterator(g_dir)) fs::remove_all(entry.path());
    unsigned pick = data[0] % (2 * DATA_FILE_COUNT + 5);
    if (pick < DATA_FILE_COUNT) {
        command_dump(write_file(DATA_FILES[pick], data + 1, size - 1), std::nullopt, "");
    } else if (pick < 2 * DATA_FILE_COUNT) {
        write_file(DATA_FILES[pick - DATA_FILE_COUNT], data + 1, size - 1);
        command_validate(g_dir);
    } else {
        read_source(pick - 2 * DATA_FILE_COUNT, data + 1, size - 1);
    }
    return 0;
}

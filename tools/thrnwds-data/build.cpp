// `build SRC OUT`: compiles data/src into the files the door reads.
#include "build.h"

#include "forest/monster_summoning.h"
#include "map_screens.h"
#include "sources.h"

namespace {

std::vector<uint8_t> item_file(const std::vector<ItemRecord>& items)
{
    std::vector<uint8_t> bytes(ITEM_FILE_HEADER_SIZE + items.size() * ITEM_RECORD_SIZE);
    // The header count is 16 bits wide and has to agree with the file's size: load_item_file
    // refuses a file where the two differ.
    encode_item_file_count(static_cast<int16_t>(items.size()), std::span<uint8_t, ITEM_FILE_HEADER_SIZE>(bytes.data(), ITEM_FILE_HEADER_SIZE));
    // Records follow the header without gaps, so record i starts at ITEM_FILE_HEADER_SIZE + i *
    // ITEM_RECORD_SIZE, the same sum the loader uses for its offsets.
    for (std::size_t i = 0; i < items.size(); ++i)
        encode_item_record(items[i], std::span<uint8_t, ITEM_RECORD_SIZE>(
                                         bytes.data() + ITEM_FILE_HEADER_SIZE + i * ITEM_RECORD_SIZE, ITEM_RECORD_SIZE));
    return bytes;
}

void build_items(const fs::path& src, const fs::path& out, bool special, Report& report)
{
    std::vector<ItemRecord> items;
    // A source that does not load writes nothing, so a file already at out stays as it was; the
    // report still makes the build fail.
    if (load_items(src, special, items, report)) write_bytes(out, item_file(items), report);
}

void build_monsters(const fs::path& src, const fs::path& out, Report& report)
{
    MonsterBands bands;
    if (load_monsters(src, bands, report)) write_bytes(out, monster_file(bands), report);
}

// The starter monsters of the callers' files, which a board installs only where it has
// none: each band's file no fuller than the summoner keeps it on a board of the default.
void build_user_monsters(const fs::path& src, const fs::path& out, Report& report)
{
    // These monsters are optional: without the source no file is made and no error is reported.
    if (!fs::exists(src)) return;
    MonsterBands bands;
    if (!load_monsters(src, bands, report)) return;
    for (int band = 1; band <= MONSTER_BANDS; ++band) {
        const std::vector<MonsterRecord>& monsters = bands[band - 1];
        // A band that is too full is reported and not written, but the loop goes on, so the other
        // bands are still checked and built. An empty band makes no file.
        if (monsters.size() > std::size_t(USER_MONSTERS_DEFAULT))
            report.error(src.filename().string(), "band " + std::to_string(band) + " holds more than " +
                                                      std::to_string(USER_MONSTERS_DEFAULT) + " monsters");
        else if (!monsters.empty())
            write_bytes(out / ("USERMADE.MO" + std::to_string(band)), user_monster_file(band, monsters), report);
    }
}

void write_text(const fs::path& path, const std::string& text, Report& report)
{
    write_bytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), report);
}

// MAPSnnnn.txt -> MAPSnnnn.BIN and the map's view screens MAPSnnnn.ANS / .ASC.
void build_maps(const fs::path& dir, const fs::path& out, std::vector<std::string>& made, Report& report)
{
    MapColours colours;
    // Without colours no map can be built. The list made then stays empty, and command_build adds
    // its own error about missing maps.
    if (!load_colours(find_nocase(dir, "colours.toml"), colours, report)) return;
    for (const auto& [number, path] : map_files(dir, "TXT")) {
        MapCells cells;
        // A faulty map is skipped, not the end of the build, so one run reports the errors of all
        // the maps.
        if (!load_map_text(path, cells, report)) continue;
        MapCells attrs;
        // The colour depends on the kind of cell, so every cell that load_map_text accepts must be
        // one that cell_info knows.
        for (int i = 0; i < MAP_CELLS; ++i) attrs[i] = colours.of(cell_info(cells[i])->kind);
        std::vector<uint8_t> bin(MAP_FILE_SIZE);
        encode_map_file(cells.data(), attrs.data(), std::span<uint8_t, MAP_FILE_SIZE>(bin.data(), MAP_FILE_SIZE));
        // Output names are in capitals whatever the case of the source: maps0001.txt gives
        // MAPS0001.BIN.
        std::string base = upper(path.stem().string());
        write_bytes(out / (base + ".BIN"), bin, report);
        write_text(out / (base + ".ANS"), map_screen_ans(number, cells, colours), report);
        write_text(out / (base + ".ASC"), map_screen_asc(number, cells), report);
        // Only the two view screens are noted, since copy_screens compares its files with this
        // list. It holds capitals, which is why the name is raised to capitals there before
        // comparing.
        made.push_back(base + ".ANS");
        made.push_back(base + ".ASC");
    }
}

void copy_screens(const fs::path& dir, const fs::path& out, const std::vector<std::string>& made, Report& report)
{
    std::error_code ec;
    // If the directory cannot be opened, the error code form gives an empty range, and no screens
    // are copied.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        std::string ext = upper(entry.path().extension().string());
        if (!entry.is_regular_file() || (ext != ".ANS" && ext != ".ASC" && ext != ".RIP")) continue;
        for (const std::string& own : made)
            if (upper(name) == own) report.error(entry.path().string(), "a map's view screen is made from its map");
        // Overwriting lets a build run again into the same directory. The file keeps the case of
        // its source name, and ec now holds the result of this copy.
        fs::copy_file(entry.path(), out / name, fs::copy_options::overwrite_existing, ec);
        if (ec) report.error((out / name).string(), "cannot copy: " + ec.message());
    }
}

}  // namespace

int command_build(const fs::path& src, const fs::path& out)
{
    // One report is shared by all the steps, and none of them stops the build: a single run lists
    // the errors of every source, and any error makes the exit status 1.
    Report report;
    std::error_code ec;
    fs::create_directories(out, ec);
    // Tests the outcome itself, so a directory that was there already is fine and a plain file in
    // its place is an error.
    if (!fs::is_directory(out)) report.error(out.string(), "cannot create the directory");
    build_items(src / "items" / "special.toml", out / "SPECIAL.DAT", true, report);
    build_items(src / "items" / "treasure.toml", out / "TREASURE.DAT", false, report);
    build_monsters(src / "monsters" / "forest.toml", out / "FOREST.MON", report);
    build_monsters(src / "monsters" / "undead.toml", out / "UNDEAD.MON", report);
    build_user_monsters(src / "monsters" / "usermade.toml", out, report);
    std::vector<std::string> made;
    // Has to come before copy_screens, which needs the complete list of map screens to spot a
    // hand-made file with the same name.
    build_maps(src / "maps", out, made, report);
    if (made.empty()) report.error((src / "maps").string(), "no map sources MAPSnnnn.txt");
    copy_screens(src / "screens", out, made, report);
    return report.errors() ? 1 : 0;
}

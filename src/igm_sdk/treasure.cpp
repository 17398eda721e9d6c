// Item lookups and the per-map treasure files: creation, cell reads and writes, searching and new finds.
#include "igm_sdk/treasure.h"

#include <cerrno>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>


#include "igm_sdk/codecs.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/file_errors.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/shared_open.h"

namespace {

constexpr int PLACEMENTS_PER_ENTRY = 4;
constexpr int64_t TREASURE_FILE_SIZE = int64_t(MAP_CELLS) * int64_t(TREASURE_RECORD_SIZE);

std::string map_treasure_file()
{
    char name[16];
    std::snprintf(name, sizeof name, "MAPS%4.4d.DAT", map_number);
    return std::string(doorpath) + name;
}

std::string item_file(int16_t number)
{
    return std::string(doorpath) + (number < 1 ? "SPECIAL.DAT" : "TREASURE.DAT");
}

bool is_path(int cell)
{
    return MapData[cell] != ' ';
}

// The new-specimen uses of every record of both item files: draws stay within the
// records present, and a file that is missing or unreadable has none.
struct ItemCatalogue {
    std::vector<int16_t> treasure_uses;
    std::vector<int16_t> special_uses;
};

std::vector<int16_t> uses_of_items(const std::string& path)
{
    std::vector<int16_t> uses;
    if (!dos_exists(path)) return uses;
    FILE* f = gopen(path.c_str(), DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) return uses;
    uint8_t head[ITEM_FILE_HEADER_SIZE];
    int16_t count = 0;
    if (dos_read_at(f, head, sizeof head, 0) == long(sizeof head)) decode_item_file_count(head, count);
    uint8_t bytes[ITEM_RECORD_SIZE];
    ItemRecord item;
    for (int i = 0; i < count; ++i) {
        int64_t at = int64_t(ITEM_FILE_HEADER_SIZE) + int64_t(i) * int64_t(ITEM_RECORD_SIZE);
        if (dos_read_at(f, bytes, sizeof bytes, at) != long(sizeof bytes) || !decode_item_record(bytes, item)) break;
        uses.push_back(item.item_uses);
    }
    std::fclose(f);
    return uses;
}

ItemCatalogue read_catalogue()
{
    return {uses_of_items(item_file(1)), uses_of_items(item_file(-1))};
}

struct Find {
    int16_t number = 0;
    int16_t uses = 0;
};

// Special one time in five; 0 when the chosen file has no records.
Find draw_item(const ItemCatalogue& c)
{
    bool special = g_rand(100) < 20;
    const std::vector<int16_t>& uses = special ? c.special_uses : c.treasure_uses;
    if (uses.empty()) return {};
    int16_t k = static_cast<int16_t>(g_rand(static_cast<int16_t>(uses.size() - 1)) + 1);
    return {static_cast<int16_t>(special ? -k : k), uses[std::size_t(k - 1)]};
}

// The draws are made for every cell; only path cells keep what they drew.
TreasureRecord fresh_cell(bool path, const ItemCatalogue& c)
{
    TreasureRecord r;
    if (g_rand(100) <= 29 && path) r.gold = l_rand(10000);
    if (g_rand(100) <= 14 && path) r.gems = g_rand(3);
    if (g_rand(100) <= 19 && path) {
        Find f = draw_item(c);
        r.item[0] = f.number;
        r.uses[0] = f.uses;
    }
    return r;
}

// Made whole beside the map and moved in at once: a node that dies while making it
// leaves no file, never a short one. A short or empty file found in its place (left by
// an older version, or a disk that filled) is made again.
bool create_treasure_file(const std::string& path)
{
    int64_t size = dos_file_size(path);
    if (size >= TREASURE_FILE_SIZE) return true;
    ItemCatalogue c = read_catalogue();
    od_printf("Creating new treasure data for the current map.  Please Wait...");
    std::vector<uint8_t> bytes(static_cast<std::size_t>(TREASURE_FILE_SIZE));
    for (int cell = 0; cell < MAP_CELLS; ++cell) {
        std::span<uint8_t, TREASURE_RECORD_SIZE> out(bytes.data() + std::size_t(cell) * TREASURE_RECORD_SIZE,
                                                     TREASURE_RECORD_SIZE);
        encode_treasure_record(fresh_cell(is_path(cell), c), out);
    }
    int error = 0;
    bool made;
    if (size < 0) {
        made = dos_create_whole(path, bytes.data(), bytes.size(), &error);  // another node's, if first, stands
    } else {
        od_log_write((path + " held " + std::to_string(size) + " of its " + std::to_string(TREASURE_FILE_SIZE) +
                      " bytes; made again")
                         .c_str());
        made = dos_replace_file(path, bytes.data(), bytes.size(), &error);
    }
    if (!made) report_file_error(("`bright red`ERROR CREATING %s: " + std::string(std::strerror(error))).c_str(), path);
    return made;
}

// A cell past the end of a short file reads as an empty cell.
bool read_cell(FILE* fd, int16_t cell, TreasureRecord& r)
{
    uint8_t bytes[TREASURE_RECORD_SIZE] = {};
    if (dos_read_at(fd, bytes, sizeof bytes, int64_t(cell) * int64_t(TREASURE_RECORD_SIZE)) < 0) return false;
    return decode_treasure_record(bytes, r);
}

bool write_cell(FILE* fd, int16_t cell, const TreasureRecord& r)
{
    uint8_t bytes[TREASURE_RECORD_SIZE];
    encode_treasure_record(r, bytes);
    return dos_write_at(fd, bytes, sizeof bytes, int64_t(cell) * int64_t(TREASURE_RECORD_SIZE));
}

// A map of spaces only has nowhere to put a find: the placement draws would never end.
bool any_path_cell()
{
    for (int cell = 0; cell < MAP_CELLS; ++cell)
        if (is_path(cell)) return true;
    return false;
}

// A drawn cell moved forward to the next path cell; -1 when that runs past the last cell.
int draw_placement_cell()
{
    int cell = g_rand(MAP_CELLS);
    while (cell < MAP_CELLS && !is_path(cell)) ++cell;
    return cell < MAP_CELLS ? cell : -1;
}

// Gold, or else perhaps gems; then an item into the first free slot, lost when all five are taken.
void scatter_into(TreasureRecord& r, const ItemCatalogue& c)
{
    if (g_rand(100) < 30)
        r.gold = add32(r.gold, l_rand(10000));
    else if (g_rand(100) < 15)
        r.gems = add16(r.gems, g_rand(3));
    Find f = draw_item(c);
    if (f.number == 0) return;
    for (int s = 0; s < CELL_ITEM_SLOTS; ++s) {
        if (r.item[s] != 0) continue;
        r.item[s] = f.number;
        r.uses[s] = f.uses;
        return;
    }
}

}  // namespace

int16_t with_treasure_cell(int16_t cell, const std::function<bool(TreasureRecord&)>& change)
{
    if (cell < 0 || cell >= MAP_CELLS) return 0;
    std::string path = map_treasure_file();
    if (!create_treasure_file(path)) return 0;
    FILE* f = gopen(path.c_str(), DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) {
        report_file_error("`bright red`ERROR OPENING %s", path);
        return 0;
    }
    TreasureRecord r;
    bool read = read_cell(f, cell, r);
    bool written = !read || !change(r) || write_cell(f, cell, r);
    int error = errno;
    std::fclose(f);
    if (!read) od_log_write(("ERROR Reading: " + path).c_str());
    if (!written) report_write_error(path, error, "The treasure of this place");
    if (!read || !written) return 0;
    treasure = r;
    return 1;
}

int16_t GetTreasureData(int16_t number)
{
    std::string path = item_file(number);
    if (!dos_exists(path)) {
        report_file_error("`bright red`ERROR: %s DOES NOT EXIST", path);
        return 0;
    }
    if (number == 0) return 0;
    FILE* f = gopen(path.c_str(), DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) {
        report_file_error("`bright red`ERROR OPENING %s", path);
        return 0;
    }
    uint8_t bytes[ITEM_RECORD_SIZE];
    int64_t at = int64_t(ITEM_FILE_HEADER_SIZE) + int64_t(std::abs(int(number)) - 1) * int64_t(ITEM_RECORD_SIZE);
    bool read = dos_read_at(f, bytes, sizeof bytes, at) == long(sizeof bytes);
    std::fclose(f);
    return read && decode_item_record(bytes, current_treasure) ? 1 : 0;
}

int16_t GetTreasure(int16_t cell)
{
    return with_treasure_cell(cell, [](TreasureRecord&) { return false; });
}

int16_t DropTreasure(int16_t cell)
{
    TreasureRecord mine = treasure;
    return with_treasure_cell(cell, [&mine](TreasureRecord& r) {
        r = mine;
        return true;
    });
}

void UpdateTreasureMap()
{
    if (!dos_exists(map_treasure_file()) || !any_path_cell()) return;
    ItemCatalogue c = read_catalogue();
    for (int placed = 0; placed < PLACEMENTS_PER_ENTRY;) {
        int cell = draw_placement_cell();
        if (cell < 0) continue;  // ran past the last cell: it does not count
        ++placed;
        with_treasure_cell(static_cast<int16_t>(cell), [&c](TreasureRecord& r) {
            scatter_into(r, c);
            return true;
        });
    }
}

// ---------------------------------------------------------------------------
// The search: one kind of find at a time, gold first, then gems, then an item.
// ---------------------------------------------------------------------------

namespace {

enum class Found { Nothing, Gold, Gems, Item };

struct Search {
    Found kind = Found::Nothing;
    int32_t gold = 0;
    int16_t gems = 0;
    int slot = -1;
    int16_t number = 0;
};

// Gold and gems leave the cell in the same open that finds them, so that two callers
// searching one cell never both get them; an item leaves only when it is taken.
bool take_gold_or_gems(TreasureRecord& r, Search& s)
{
    if (r.gold > 0) {
        s = {Found::Gold, r.gold, 0, -1, 0};
        r.gold = 0;
        return true;
    }
    if (r.gems > 0) {
        s = {Found::Gems, 0, r.gems, -1, 0};
        r.gems = 0;
        return true;
    }
    for (int i = 0; i < CELL_ITEM_SLOTS; ++i) {
        if (r.item[i] == 0) continue;
        s = {Found::Item, 0, 0, i, r.item[i]};
        break;
    }
    return false;
}

// The pack makes room first (its screen may open); then the item leaves the cell, if
// nobody else took it meanwhile, with the uses it has there now.
void take_item(int16_t cell, int slot, int16_t number)
{
    if (CheckInventoryItem(0) < 0 && (!DropInventory(1, cell) || CheckInventoryItem(0) < 0)) return;
    int16_t uses = 0;
    bool there = false;
    int16_t ok = with_treasure_cell(cell, [&](TreasureRecord& r) {
        there = r.item[slot] == number;
        if (!there) return false;
        uses = r.uses[slot];
        r.item[slot] = 0;
        r.uses[slot] = 0;
        return true;
    });
    // It left the cell: the pack keeps it at once, or a kill would lose it in between.
    if (ok && there && AddInventory(0, cell, number, uses)) WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
}

void offer_item(int16_t cell, int slot, int16_t number)
{
    GetTreasureData(number);
    char found[160];
    std::snprintf(found, sizeof found, "`green`You found a `bright green`%s`green`.", current_treasure.item_name.c_str());
    for (;;) {
        int key = PromptBox(found,
                            "`green`Do you want to keep it (`bright green`Y`green`/`bright green`n`green`) or "
                            "`bright green`V`green`)iew?",
                            "YNV\r", 0);
        if (key == 'V') {
            ViewObject(number);
            continue;
        }
        if (key == 'Y' || key == '\r') take_item(cell, slot, number);
        return;
    }
}

void show_find(const char* line)
{
    PromptBox(line, "`green`Press any key to continue", "ANY", 0);
}

}  // namespace

int16_t CheckTreasure(int16_t cell)
{
    Search s;
    if (!with_treasure_cell(cell, [&s](TreasureRecord& r) { return take_gold_or_gems(r, s); })) s = Search{};
    char line[160];
    switch (s.kind) {
    case Found::Nothing:
        show_find("`green`You searched hard, but were unable to find anything.");
        return 0;
    case Found::Gold:
        // Paid before the box: a line dropped during the wait must not lose it.
        player.gold = add32(player.gold, s.gold);
        std::snprintf(line, sizeof line, "`green`You found `bright green`%ld `green`gold.", long(s.gold));
        show_find(line);
        break;
    case Found::Gems:
        player.gems = add16(player.gems, s.gems);
        std::snprintf(line, sizeof line, "`green`You found `bright green`%d `green`gems.", s.gems);
        show_find(line);
        break;
    case Found::Item:
        offer_item(cell, s.slot, s.number);
        break;
    }
    return 1;
}

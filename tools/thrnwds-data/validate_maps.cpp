// Forest maps: every move stays on the paths, every path cell is reachable, the passages
// and locations lead where the game expects.
#include "validate_maps.h"

#include <map>
#include <set>

#include "cp437.h"
#include "data_files.h"
#include "forest/place_registry.h"

namespace {

using Cells = std::array<unsigned char, MAP_CELLS>;

// One loaded map: the file name as messages quote it, and the cells row after row, MAP_COLS to a
// row.
struct Map {
    std::string file;
    Cells cells{};
};

const int kRoadMaps[] = {8, 4, 6};  // where the path's north, south and west roads lead

// The maps that hold a place, from the forest's own table, in words: "5, 6, 7 and 9".
std::set<int> location_maps()
{
    // A set, so a map holding several places counts once and the numbers come out in ascending
    // order.
    std::set<int> maps;
    for (const PlaceEntry& place : forest_places()) maps.insert(place.map);
    return maps;
}

std::string listed(const std::set<int>& numbers, const char* last_joint)
{
    std::string text;
    std::size_t i = 0;
    for (int n : numbers) {
        // The joint goes in front of every number but the first, and last_joint replaces the comma
        // before the final one. A single number gets no joint.
        if (i > 0) text += i + 1 == numbers.size() ? last_joint : ", ";
        text += std::to_string(n);
        ++i;
    }
    return text;
}

std::string cell_where(const Map& map, int i)
{
    // Rows and columns are shown from 1: cell 145 is row 3, column 6. A byte that is no map
    // character has no map glyph, so it is printed as plain CP437 text.
    return map.file + " row " + std::to_string(i / MAP_COLS + 1) + ", column " + std::to_string(i % MAP_COLS + 1) +
           " ('" + (cell_info(map.cells[i]) ? glyph_utf8(map.cells[i]) : cp437_text(std::string(1, char(map.cells[i])))) + "')";
}

bool walkable(const Map& map, int row, int col)
{
    // The bounds come first because they guard the index. Anything but a space counts as walkable,
    // even a byte that cell_info does not know; check_moves reports those.
    return row >= 0 && row < MAP_ROWS && col >= 0 && col < MAP_COLS && map.cells[row * MAP_COLS + col] != ' ';
}

struct Step {
    const char* name;
    int dr, dc;
};
// The order is shared: allows() lists its moves in the same one, and check_moves picks north and
// south as 0 and 3. Change all three together.
constexpr Step kSteps[] = {{"north", -1, 0}, {"west", 0, -1}, {"east", 0, 1}, {"south", 1, 0}};

bool allows(const CellInfo& info, int step)
{
    const bool moves[] = {info.north, info.west, info.east, info.south};
    return moves[step];
}

bool is_passage(const CellInfo& info) { return info.kind == CellKind::PassageUp || info.kind == CellKind::PassageDown; }

void check_moves(const Map& map, Report& report)
{
    for (int i = 0; i < MAP_CELLS; ++i) {
        const CellInfo* info = cell_info(map.cells[i]);
        if (!info) {
            report.error(cell_where(map, i), "not a map character (code " + std::to_string(map.cells[i]) + ")");
            continue;
        }
        int r = i / MAP_COLS, c = i % MAP_COLS;
        if (is_passage(*info)) {
            // A passage is checked only for its north and south neighbours, the cells where
            // reachable() lets a caller arrive. Its own moves change maps, so the tests below do
            // not apply to it.
            for (int s : {0, 3})
                if (!walkable(map, r + kSteps[s].dr, c + kSteps[s].dc))
                    report.error(cell_where(map, i), std::string("passage without a walkable cell ") + kSteps[s].name + " of it");
            continue;
        }
        for (int s = 0; s < 4; ++s) {
            if (!allows(*info, s)) continue;
            int nr = r + kSteps[s].dr, nc = c + kSteps[s].dc;
            // Tested before walkable(), which is also false off the map and would blame a space
            // for a move over the edge.
            if (nr < 0 || nr >= MAP_ROWS || nc < 0 || nc >= MAP_COLS)
                report.error(cell_where(map, i), std::string("move ") + kSteps[s].name + " leaves the map");
            else if (!walkable(map, nr, nc))
                report.error(cell_where(map, i), std::string("move ") + kSteps[s].name + " lands on a space");
        }
    }
}

// Cells the caller can stand on: from the exits and the arrival cells beside the
// passages, by the moves the cells allow.
std::vector<bool> reachable(const Map& map)
{
    std::vector<bool> seen(MAP_CELLS, false);
    std::vector<int> todo;
    // Cells are marked when they are queued, not when they are taken, so each enters the list at
    // most once and the search ends. Positions off the map or on a space are ignored, so callers
    // need not check.
    auto visit = [&](int r, int c) {
        if (walkable(map, r, c) && !seen[r * MAP_COLS + c]) {
            seen[r * MAP_COLS + c] = true;
            todo.push_back(r * MAP_COLS + c);
        }
    };
    for (int i = 0; i < MAP_CELLS; ++i) {
        const CellInfo* info = cell_info(map.cells[i]);
        if (!info) continue;
        if (info->kind == CellKind::Exit) visit(i / MAP_COLS, i % MAP_COLS);
        if (is_passage(*info)) {
            // The arrival cells are seeded, not the passage itself; that is marked only once a
            // move from a neighbour enters it.
            visit(i / MAP_COLS - 1, i % MAP_COLS);
            visit(i / MAP_COLS + 1, i % MAP_COLS);
        }
    }
    while (!todo.empty()) {
        int i = todo.back();
        todo.pop_back();
        const CellInfo* info = cell_info(map.cells[i]);
        if (!info || is_passage(*info)) continue;  // a passage's moves change maps
        for (int s = 0; s < 4; ++s)
            if (allows(*info, s)) visit(i / MAP_COLS + kSteps[s].dr, i % MAP_COLS + kSteps[s].dc);
    }
    return seen;
}

// One message per unreachable stretch of path, not per cell.
void check_reachable(const Map& map, Report& report)
{
    std::vector<bool> seen = reachable(map);
    for (int i = 0; i < MAP_CELLS; ++i) {
        // Cells marked by the search above or by an earlier stretch are skipped, so each stretch
        // is reported at its first cell in reading order.
        if (seen[i] || map.cells[i] == ' ') continue;
        int size = 0;
        std::vector<int> todo{i};
        seen[i] = true;
        while (!todo.empty()) {
            int j = todo.back();
            todo.pop_back();
            ++size;
            // Joins neighbours in all four directions whatever moves they allow, since this only
            // groups cells for one message. A stretch of 4 cells reads "(nor 3 cells joined to
            // it)".
            for (const Step& s : kSteps) {
                int r = j / MAP_COLS + s.dr, c = j % MAP_COLS + s.dc;
                if (walkable(map, r, c) && !seen[r * MAP_COLS + c]) {
                    seen[r * MAP_COLS + c] = true;
                    todo.push_back(r * MAP_COLS + c);
                }
            }
        }
        report.error(cell_where(map, i), "cannot be reached from an exit or a passage" +
                                             (size > 1 ? " (nor " + std::to_string(size - 1) + " cells joined to it)" : std::string()));
    }
}

int count_kind(const Map& map, CellKind kind)
{
    int n = 0;
    // Bytes that are no map character have no kind and are not counted.
    for (unsigned char ch : map.cells)
        if (const CellInfo* info = cell_info(ch); info && info->kind == kind) ++n;
    return n;
}

void check_links(int number, const Map& map, const std::map<int, Map>& maps, Report& report)
{
    if (count_kind(map, CellKind::Exit) == 0) report.error(map.file, "has no exit cell");
    bool wants_location = location_maps().count(number) > 0;
    int locations = count_kind(map, CellKind::Location);
    if (wants_location && locations == 0) report.error(map.file, "has no location cell; the game keeps a place on this map");
    if (!wants_location && locations > 0)
        report.error(map.file, "has a location cell, but only maps " + listed(location_maps(), " and ") + " hold places");
    // Going up leads to the next number and down to the one before, and the target needs the
    // opposite passage to arrive at: an up passage on map 5 asks for a down passage on map 6.
    for (auto [kind, other, back] : {std::tuple{CellKind::PassageUp, number + 1, CellKind::PassageDown},
                                     std::tuple{CellKind::PassageDown, number - 1, CellKind::PassageUp}}) {
        if (count_kind(map, kind) == 0) continue;
        const char* glyph = kind == CellKind::PassageUp ? "\u2320" : "\u2321";
        auto it = maps.find(other);
        if (it == maps.end())
            report.error(map.file, std::string("passage ") + glyph + " leads to map " + std::to_string(other) + ", which does not exist");
        else if (count_kind(it->second, back) == 0)
            report.error(map.file, std::string("passage ") + glyph + " leads to " + it->second.file +
                                       ", which has no passage back to arrive at");
    }
}

// Maps the caller can get to: the path's roads and the hermit's chants lead to some,
// passages from there to the others.
void check_maps_reached(const std::map<int, Map>& maps, Report& report)
{
    std::set<int> seen;
    std::set<int> starts = location_maps();
    starts.insert(std::begin(kRoadMaps), std::end(kRoadMaps));
    std::vector<int> todo(starts.begin(), starts.end());
    while (!todo.empty()) {
        int n = todo.back();
        todo.pop_back();
        auto it = maps.find(n);
        // Numbers without a loaded map are dropped here, so the steps below may push n + 1 or n -
        // 1 unchecked. The insert fails for a map already seen, which stops two maps joined both
        // ways from looping.
        if (it == maps.end() || !seen.insert(n).second) continue;
        if (count_kind(it->second, CellKind::PassageUp)) todo.push_back(n + 1);
        if (count_kind(it->second, CellKind::PassageDown)) todo.push_back(n - 1);
    }
    for (const auto& [number, map] : maps)
        if (!seen.count(number))
            report.error(map.file, "cannot be reached: no chain of passages leads here from the maps the path "
                                   "and the hermit's chants lead to (" + listed(starts, ", ") + ")");
}

std::map<int, Map> load_maps(const fs::path& dir, Report& report)
{
    std::map<int, Map> maps;
    for (const auto& [number, path] : map_files(dir, "BIN")) {
        auto bytes = read_bytes(path);
        Map map{path.filename().string()};
        Cells attrs;
        if (!bytes || bytes->size() != MAP_FILE_SIZE) {
            report.error(map.file, "must be " + std::to_string(MAP_FILE_SIZE) + " bytes, holds " +
                                       (bytes ? std::to_string(bytes->size()) : std::string("none")));
            // A map of the wrong size is left out, so the later checks treat its number as absent.
            continue;
        }
        // The size was checked first, so the decoder gets a whole file. Only the cells are kept;
        // the attributes play no part in these checks.
        decode_map_file(*bytes, map.cells.data(), attrs.data());
        maps[number] = map;
    }
    return maps;
}

}  // namespace

void validate_maps(const fs::path& dir, Report& report)
{
    // All maps are loaded before any is checked, because check_links looks up the neighbours of
    // each one.
    std::map<int, Map> maps = load_maps(dir, report);
    for (int n : location_maps())
        if (!maps.count(n)) report.error(dir.string(), "map " + std::to_string(n) + " is missing; it holds a place");
    for (int n : kRoadMaps)
        if (!maps.count(n)) report.error(dir.string(), "map " + std::to_string(n) + " is missing; a road from the path leads there");
    for (const auto& [number, map] : maps) {
        check_moves(map, report);
        check_reachable(map, report);
        check_links(number, map, maps, report);
    }
    // Runs once over the whole set, as chains of passages cross from map to map.
    check_maps_reached(maps, report);
}

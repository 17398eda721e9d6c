// The forest maps: loading a map and walking it one step at a time.
#include "forest/forest_maze.h"

#include <cstdio>
#include <span>


#include "forest/forest_events.h"
#include "forest/place.h"
#include "forest/place_registry.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/combat.h"
#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/file_errors.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/monsters.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"
#include "igm_sdk/shared_open.h"
#include "igm_sdk/treasure.h"

namespace {

constexpr unsigned char CELL_SPACE = 32;
constexpr unsigned char CELL_LOCATION = 234;      // Ω
constexpr unsigned char CELL_EXIT = 239;          // ∩
constexpr unsigned char CELL_NEXT_MAP = 244;      // ⌠
constexpr unsigned char CELL_PREVIOUS_MAP = 245;  // ⌡
constexpr int16_t NO_CELL = -1;

// The state of one walk; it lives for one call of ForestMaze.
struct Walk {
    int16_t current = 0;
    int16_t previous = 0;
    int16_t exit_cell = NO_CELL;
    int16_t next_passage = NO_CELL;      // first ⌠
    int16_t previous_passage = NO_CELL;  // first ⌡
    int16_t chants = 0;                  // successful ones
    bool took_turn = false;
};

enum class Outcome { Stay, Leave };

// ---------------------------------------------------------------------------
// The grid
// ---------------------------------------------------------------------------

bool on_grid(int cell)
{
    return cell >= 0 && cell < MAP_CELLS;
}

bool is_passage(unsigned char code)
{
    return code == CELL_NEXT_MAP || code == CELL_PREVIOUS_MAP;
}

// The cell's moves, less any steps that would leave the grid: a path drawn to the edge of
// a map must not walk the caller off it or onto the next row. A passage's moves lead to
// another map, never off the grid.
CellMoves moves_from(int16_t cell)
{
    CellMoves m = cell_moves(MapData[cell]);
    if (is_passage(MapData[cell])) return m;
    int row = cell / MAP_COLS;
    int col = cell % MAP_COLS;
    m.north = m.north && row > 0;
    m.south = m.south && row < MAP_ROWS - 1;
    m.west = m.west && col > 0;
    m.east = m.east && col < MAP_COLS - 1;
    return m;
}

int16_t first_cell_of(unsigned char code)
{
    for (int16_t cell = 0; cell < MAP_CELLS; ++cell)
        if (MapData[cell] == code) return cell;
    return NO_CELL;
}

// Each exit found may be the one: the first half the time, the second a quarter, and so on.
int16_t choose_exit_cell()
{
    int16_t chosen = NO_CELL;
    for (int16_t cell = 0; cell < MAP_CELLS; ++cell) {
        if (MapData[cell] != CELL_EXIT) continue;
        chosen = cell;
        if (g_rand(3) <= 1) break;
    }
    return chosen;
}

void scan_map(Walk& walk)
{
    walk.exit_cell = choose_exit_cell();
    walk.next_passage = first_cell_of(CELL_NEXT_MAP);
    walk.previous_passage = first_cell_of(CELL_PREVIOUS_MAP);
}

// Where the killing and the talisman take the caller: out by the exit, else by a passage.
int16_t escape_cell(const Walk& walk)
{
    if (walk.exit_cell != NO_CELL) return walk.exit_cell;
    if (walk.previous_passage != NO_CELL) return walk.previous_passage;
    if (walk.next_passage != NO_CELL) return walk.next_passage;
    return walk.current;
}

int16_t first_path_cell()
{
    for (int16_t cell = 0; cell < MAP_CELLS; ++cell)
        if (MapData[cell] != CELL_SPACE) return cell;
    return 0;
}

// From the path the caller walks in by the exit, or a passage on a map without one, or
// else the first path cell.
void arrive_on_foot(Walk& walk)
{
    walk.current = first_path_cell();  // what escape_cell falls back on
    walk.current = escape_cell(walk);
    walk.previous = walk.current;
}

// The neighbour whose path leads into this cell, or NO_CELL.
int16_t path_into(int16_t cell)
{
    struct Side {
        int offset;
        bool CellMoves::*toward;  // the neighbour's move that comes back here
    };
    const Side sides[] = {
        {-MAP_COLS, &CellMoves::south}, {MAP_COLS, &CellMoves::north}, {-1, &CellMoves::east}, {1, &CellMoves::west}};
    for (const Side& side : sides) {
        int neighbour = cell + side.offset;
        if (on_grid(neighbour) && moves_from(static_cast<int16_t>(neighbour)).*side.toward) return static_cast<int16_t>(neighbour);
    }
    return NO_CELL;
}

// The hermit's chant sets the caller down at the place itself; when he leaves it he stands
// on the path that leads there.
void arrive_by_chant(Walk& walk)
{
    arrive_on_foot(walk);
    int16_t place = first_cell_of(CELL_LOCATION);
    if (place == NO_CELL) return;
    int16_t beside = path_into(place);
    walk.current = place;
    if (beside != NO_CELL) walk.previous = beside;
}

// ---------------------------------------------------------------------------
// The scene
// ---------------------------------------------------------------------------

void show_compass(const CellMoves& m)
{
    if (m.north) od_printf("    `bright green`8`green`-`bright green`N`Dark green`)orth");
    od_printf("\n\r\n\r");
    if (m.west)
        od_printf("`bright green`4`green`-`bright green`W`Dark green`)est");
    else
        od_printf("       ");
    if (m.east) od_printf("   `bright green`6`green`-`bright green`E`Dark green`)ast");
    od_printf("\n\r\n\r");
    if (m.south) od_printf("    `bright green`2`green`-`bright green`S`Dark green`)outh");
    od_printf("\n\r\n\r");
}

void show_actions(bool on_exit)
{
    od_printf("`bright green`C`Dark green`)heck your Inventory\n\r");
    if (g_rand(3) == 2) od_printf("`bright green`K`Dark green`)ill yourself (painful way out)\n\r");
    od_printf("`bright green`L`Dark green`)ook for treasure\n\r");
    od_printf("`bright green`T`Dark green`)ry a chant\n\r");
    od_printf("`bright green`U`Dark green`)se a talisman\n\r");
    od_printf("`bright green`V`Dark green`)iew a map\n\r");
    od_printf("\n\r");
    if (on_exit) od_printf("`bright green`R`Dark green`)un from the forest\n\r");
}

void show_scene(const Walk& walk)
{
    char name[16];
    snprintf(name, sizeof name, "MOVE%4.4d", g_rand(4) + 1);
    place_show(name);
    od_printf("`Dark green`You are exploring one of the many paths within the dark forest.  There\n\r");
    od_printf("`Dark green`are numerous sounds and scents distracting you, and there must be\n\r");
    od_printf("`Dark green`something evil about, since you have a chill running down your back.\n\r");
    od_printf("`dark green`Searching the underbrush and dead leaves may prove worthwhile.\n\r\n\r");
    od_printf("`green`Which way do you journey?\n\r\n\r");
    show_compass(moves_from(walk.current));
    show_actions(MapData[walk.current] == CELL_EXIT);
}

// ---------------------------------------------------------------------------
// Moving
// ---------------------------------------------------------------------------

void step(Walk& walk, int offset)
{
    walk.previous = walk.current;
    walk.current = static_cast<int16_t>(walk.current + offset);
    walk.took_turn = true;
}

// The caller comes out beside the matching passage of the new map, on the side he was
// heading for; a map without one takes him in as from the path.
Outcome change_map(Walk& walk, int direction, int heading)
{
    map_number = static_cast<int16_t>(map_number + direction);
    if (!LoadMap(map_number)) return Outcome::Leave;
    UpdateTreasureMap();
    scan_map(walk);
    int16_t passage = direction > 0 ? walk.previous_passage : walk.next_passage;
    if (passage == NO_CELL) {
        arrive_on_foot(walk);
        return Outcome::Stay;
    }
    walk.previous = passage;
    walk.current = on_grid(passage + heading) ? static_cast<int16_t>(passage + heading) : passage;
    return Outcome::Stay;
}

// False when the key is no step this cell allows; a map that cannot be loaded ends the walk.
bool try_step(Walk& walk, int key, Outcome& outcome)
{
    unsigned char here = MapData[walk.current];
    CellMoves m = moves_from(walk.current);
    if ((key == '8' || key == 'N') && m.north) {
        if (here == CELL_NEXT_MAP) outcome = change_map(walk, +1, -MAP_COLS);
        else if (here == CELL_PREVIOUS_MAP) outcome = change_map(walk, -1, -MAP_COLS);
        else step(walk, -MAP_COLS);
    } else if ((key == '6' || key == 'E') && m.east) {
        step(walk, 1);
    } else if ((key == '2' || key == 'S') && m.south) {
        if (here == CELL_PREVIOUS_MAP) outcome = change_map(walk, -1, MAP_COLS);
        else if (here == CELL_NEXT_MAP) outcome = change_map(walk, +1, MAP_COLS);
        else step(walk, MAP_COLS);
    } else if ((key == '4' || key == 'W') && m.west) {
        step(walk, -1);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The other keys
// ---------------------------------------------------------------------------

void look_for_treasure(const Walk& walk)
{
    if (g_rand(4) >= 2) {
        CheckTreasure(walk.current);
        return;
    }
    int16_t torch = CheckInventoryItem(ITEM_TORCH);
    if (torch < 0) {
        PromptBox("It is to dark for you to search, a torch would help.", "Press any key to continue", "ANY", 0);
        return;
    }
    UseObject(torch);
    CheckTreasure(walk.current);
}

void try_a_chant(Walk& walk)
{
    int16_t landing = random_path_cell();
    if (g_rand(walk.chants) > 3 || landing == NO_CELL) {
        PromptBox("That chant didn't do a darn thing...better luck next time.", "Press any key to continue", "ANY", 0);
        return;
    }
    PromptBox("Seems your chant did something, you're now in a new place.", "You shouln't abuse your new power though.",
              "ANY", 0);
    walk.previous = walk.current;
    walk.current = landing;
    ++walk.chants;
}

void use_a_talisman(Walk& walk)
{
    int16_t talisman = CheckInventoryItem(ITEM_TALISMAN);
    if (talisman < 0) {
        PromptBox("You will have to find a talisman, before you can use it", "to get out of here!  Press any key to continue",
                  "ANY", 0);
        return;
    }
    UseObject(talisman);
    walk.current = escape_cell(walk);
}

void view_a_map(const Walk& walk)
{
    if (CheckInventoryItem(ITEM_MAP) < 0) {
        PromptBox("You do not have a map of this area in your inventory.", "Press any key to continue", "ANY", 0);
        return;
    }
    char name[16];
    snprintf(name, sizeof name, "MAPS%4.4d", map_number);
    g_send_file(name);
    if (od_control.user_ansi) {
        od_set_cursor(walk.current / MAP_COLS + 2, walk.current % MAP_COLS + 5);
        od_printf("`Bright red`X");
        od_set_cursor(23, 1);
    }
    pause_prompt();
}

void other_key(Walk& walk, int key)
{
    switch (key) {
    case 'C': DropInventory(1, walk.current); break;
    case 'K':
        // Alive deals with the death at the start of the next round, by the exit.
        walk.current = escape_cell(walk);
        harmed_by("his own hand");
        player.hit_points = 0;
        break;
    case 'L':
        walk.took_turn = true;
        look_for_treasure(walk);
        break;
    case 'T':
        walk.took_turn = true;
        try_a_chant(walk);
        break;
    case 'U':
        walk.took_turn = true;
        use_a_talisman(walk);
        break;
    case 'V': view_a_map(walk); break;
    default: break;
    }
}

Outcome act(Walk& walk, int key)
{
    if (MapData[walk.current] == CELL_EXIT && (key == 'R' || key == '\r')) return Outcome::Leave;
    Outcome outcome = Outcome::Stay;
    if (!try_step(walk, key, outcome)) other_key(walk, key);
    return outcome;
}

// ---------------------------------------------------------------------------
// What the forest sends
// ---------------------------------------------------------------------------

void meet_the_forest(Walk& walk)
{
    if (g_rand(100) <= 3)
        fight_a_monster();
    else if (g_rand(100) < 3)
        SpecialForestEvent(walk.current);
}

// Where no place stands, the caller just turns back.
void enter_location()
{
    if (const PlaceEntry* place = place_on_map(map_number)) place->enter();
}

}  // namespace

int16_t fight_a_monster()
{
    int16_t area = draw_encounter_area();
    ForestEncounter e = forest_encounter(player.level);
    MakeMonster(draw_forest_band(e), area);
    return AttackOpponent(e.surprise, FOE_MONSTER);
}

CellMoves cell_moves(unsigned char code)
{
    switch (code) {
    case 16: return {.west = true};                                               // ►
    case 17: return {.east = true};                                               // ◄
    case 30: return {.south = true};                                              // ▲
    case 31: return {.north = true};                                              // ▼
    case 179: return {.north = true, .south = true};                              // │
    case 180: return {.north = true, .west = true, .south = true};                // ┤
    case 191: return {.west = true, .south = true};                               // ┐
    case 192: return {.north = true, .east = true};                               // └
    case 193: return {.north = true, .west = true, .east = true};                 // ┴
    case 194: return {.west = true, .east = true, .south = true};                 // ┬
    case 195: return {.north = true, .east = true, .south = true};                // ├
    case 196: return {.west = true, .east = true};                                // ─
    case 197: return {.north = true, .west = true, .east = true, .south = true};  // ┼
    case 217: return {.north = true, .west = true};                               // ┘
    case 218: return {.east = true, .south = true};                               // ┌
    case CELL_EXIT: return {.north = true};
    case CELL_NEXT_MAP:
    case CELL_PREVIOUS_MAP: return {.north = true, .south = true};
    default: return {};  // spaces, location cells and anything else lead nowhere
    }
}

int16_t random_path_cell()
{
    int16_t paths = 0;
    for (int cell = 0; cell < MAP_CELLS; ++cell)
        if (MapData[cell] != CELL_SPACE) ++paths;
    if (paths == 0) return NO_CELL;
    int16_t pick = g_rand(static_cast<int16_t>(paths - 1));
    for (int16_t cell = 0; cell < MAP_CELLS; ++cell)
        if (MapData[cell] != CELL_SPACE && pick-- == 0) return cell;
    return NO_CELL;
}

int16_t LoadMap(int16_t number)
{
    char name[200];
    snprintf(name, sizeof name, "%sMAPS%4.4d.BIN", doorpath, number);
    if (!dos_exists(name)) {
        report_file_error("`bright red`ERROR: %s DOES NOT EXIST", name);
        return 0;
    }
    uint8_t bytes[MAP_FILE_SIZE];
    size_t got = 0;
    FILE* f = gopen(name, DOS_RDONLY, GOPEN_DENY_WRITE);
    if (f) {
        got = fread(bytes, 1, sizeof bytes, f);
        fclose(f);
    }
    unsigned char attributes[MAP_CELLS];
    // A short file is as bad as one that cannot be opened: half a map is no map.
    if (!f || !decode_map_file(std::span<const uint8_t>(bytes, got), MapData, attributes)) {
        report_file_error("`bright red`ERROR OPENING %s", name);
        return 0;
    }
    MapData[MAP_CELLS] = 0;
    return 1;
}

void ForestMaze(int16_t number)
{
    if (number != 1) map_number = number;
    if (!LoadMap(map_number)) return;
    UpdateTreasureMap();
    Walk walk;
    scan_map(walk);
    if (number == 1)
        arrive_by_chant(walk);
    else
        arrive_on_foot(walk);
    for (;;) {
        walk.took_turn = false;
        ProcessIGMAction(0);
        Alive();
        if (MapData[walk.current] == CELL_LOCATION) {
            enter_location();
            walk.current = walk.previous;
        }
        show_scene(walk);
        if (act(walk, direction_digit(GetMenu())) == Outcome::Leave) return;
        if (walk.took_turn) meet_the_forest(walk);
    }
}

// The forest maps: walking, searching, chanting, and the places and fights met there.
#pragma once

#include <cstdint>

int16_t LoadMap(int16_t number);
void ForestMaze(int16_t number);

// The steps a cell's character lets the caller take (only the cell being left decides).
struct CellMoves {
    bool north = false;
    bool west = false;
    bool east = false;
    bool south = false;
};
CellMoves cell_moves(unsigned char code);

// One forest encounter: a monster of the file and band the forest draws for the caller's
// level, fought. The fight's result (combat.h).
int16_t fight_a_monster();

// A cell of MapData drawn at random among those that are not spaces; -1 on a map of spaces only.
int16_t random_path_cell();

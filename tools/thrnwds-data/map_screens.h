// The map-view screens of a forest map: cell (r, c) at screen row r + 2, column c + 5.
#pragma once

#include <array>
#include <string>

#include "data_tool.h"
#include "igm_sdk/igm_sdk.h"

using MapCells = std::array<unsigned char, MAP_CELLS>;

std::string map_screen_ans(int number, const MapCells& cells, const MapColours& colours);
std::string map_screen_asc(int number, const MapCells& cells);

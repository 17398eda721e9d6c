// Items and the per-map treasure files: looking items up, searching, dropping and scattering finds.
#pragma once

#include <cstdint>
#include <functional>

#include "igm_sdk/igm_sdk.h"

int16_t GetTreasureData(int16_t number);
int16_t GetTreasure(int16_t cell);
int16_t DropTreasure(int16_t cell);
int16_t CheckTreasure(int16_t cell);
void UpdateTreasureMap();

// Reads the cell of the current map, lets change edit the record and writes it back
// when change returns true, all under one exclusive open of the map's treasure file, so
// that two nodes never lose each other's update; creates the file first when it is
// missing. change must not wait for keys. On success `treasure` holds the cell as it now
// is and the result is 1; 0 when the file could not be made, opened, read or written.
int16_t with_treasure_cell(int16_t cell, const std::function<bool(TreasureRecord&)>& change);

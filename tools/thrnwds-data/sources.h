// Reading the human-editable sources of data/src into records.
#pragma once

#include <array>
#include <vector>

#include "data_tool.h"
#include "igm_sdk/codecs.h"

// Items in file order; special.toml numbers them -1, -2 ..., treasure.toml 1, 2 ...
bool load_items(const fs::path& toml, bool special, std::vector<ItemRecord>& items, Report& report);
// Monsters grouped by band 1 to 6, in file order within a band.
bool load_monsters(const fs::path& toml, MonsterBands& bands, Report& report);
bool load_colours(const fs::path& toml, MapColours& colours, Report& report);
// A map source: 20 lines of 70 map characters, as CP437 cells.
bool load_map_text(const fs::path& txt, std::array<unsigned char, MAP_CELLS>& cells, Report& report);

// Forest maps: every move stays on the paths, every path cell is reachable, the passages
// and locations lead where the game expects.
#pragma once

#include "data_tool.h"

void validate_maps(const fs::path& dir, Report& report);

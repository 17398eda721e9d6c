// The checks of `validate DIR`, one family per file.
#pragma once

#include "data_tool.h"

void validate_items(const fs::path& dir, Report& report);
void validate_monsters(const fs::path& dir, Report& report);
void validate_maps(const fs::path& dir, Report& report);
void validate_screens(const fs::path& dir, Report& report);

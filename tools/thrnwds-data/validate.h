// The checks of `validate DIR`, one family per file.
#pragma once

#include "data_tool.h"

int command_validate(const fs::path& dir);

void validate_monsters(const fs::path& dir, Report& report);

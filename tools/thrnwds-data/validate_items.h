// Item files: whole records, texts within their fields, the special items the game knows by number.
#pragma once

#include "data_tool.h"

void validate_items(const fs::path& dir, Report& report);

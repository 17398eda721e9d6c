// Screens: every picture the game shows, in ANSI and plain form, as a file or in the archive.
#pragma once

#include "data_tool.h"

void validate_screens(const fs::path& dir, Report& report);

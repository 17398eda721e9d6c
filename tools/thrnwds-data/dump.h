// `dump FILE`: any data file of the module or of LORD as readable text, chosen by its name.
#pragma once

#include <optional>
#include <string>

#include "data_tool.h"

// as: read the file as the data file of that name (a copy or a backup), else by its own name.
int command_dump(const fs::path& file, const std::optional<fs::path>& inv, const std::string& as);

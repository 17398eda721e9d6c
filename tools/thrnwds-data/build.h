// `build SRC OUT`: compiles data/src into the files the door reads.
#pragma once

#include "data_tool.h"

int command_build(const fs::path& src, const fs::path& out);

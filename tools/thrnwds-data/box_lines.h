// Text the game shows in its boxes: how wide it shows, and the check that a record's line fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data_tool.h"

// The game's text windows span columns 5 to 75 and print from column 7: a longer line
// runs over the right border.
constexpr std::size_t BOX_LINE_WIDTH = 68;

// Characters a text shows on the screen, its colour codes taken out.
std::size_t visible_length(std::string_view text);
// Reports the text field at offset when it shows more than a box line holds; a field
// without its terminator is left to the field check.
void check_box_line(std::span<const uint8_t> rec, std::size_t offset, std::size_t width, const std::string& where,
                    const std::string& what, Report& report);

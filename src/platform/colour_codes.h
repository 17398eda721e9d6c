// Colour codes: colour words between delimiters to PC attributes, and attributes to ANSI SGR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// ANSI colour order (black red green yellow ...) to PC order (black blue green cyan ...);
// the swap is its own inverse, so it serves both ways.
inline constexpr int ANSI_PC_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The attribute a colour code gives (the text between two delimiters).
int colour_from_code(std::string_view code);  // starting from grey on black (7)

// SGR bytes that take a terminal from any attribute to attr (ESC[0;...m form).
std::string ansi_for_attribute(int attr);

// The shortest SGR bytes that take a terminal from attribute from to attribute to,
// with only the parameters that differ; a reset only where brightness or blink must
// go off, and then both colours after it. Empty when nothing changes.
std::string ansi_attribute_change(int from, int to);

// Text with colour codes, cut into the runs to show and the attributes between them.
// A delimiter without a closing one is shown as it stands, with the rest of the text.
struct ColourPiece {
    bool is_colour;         // true: attr is set; false: text is shown
    int attr;
    std::string_view text;  // points into the interpreted text
};
std::vector<ColourPiece> split_colour_codes(std::string_view text, char delimiter);

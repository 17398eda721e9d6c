// Text the game shows in its boxes: how wide it shows, and the check that a record's line fits.
#include "box_lines.h"

#include <cstring>

#include "platform/colour_codes.h"

std::size_t visible_length(std::string_view text)
{
    std::size_t n = 0;
    for (const ColourPiece& piece : split_colour_codes(text, '`')) n += piece.text.size();
    return n;
}

void check_box_line(std::span<const uint8_t> rec, std::size_t offset, std::size_t width, const std::string& where,
                    const std::string& what, Report& report)
{
    const char* field = reinterpret_cast<const char*>(rec.data() + offset);
    const void* end = std::memchr(field, 0, width);
    if (!end) return;
    std::size_t shown = visible_length({field, std::size_t(static_cast<const char*>(end) - field)});
    if (shown > BOX_LINE_WIDTH)
        report.error(where, what + " shows " + std::to_string(shown) + " characters, more than the " +
                                std::to_string(BOX_LINE_WIDTH) + " of its box");
}

// Code page 437 and UTF-8: the screen bytes of the records and the characters of the sources.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A byte's glyph as UTF-8; the terminal controls (NUL, BEL, BS, TAB, LF, FF, CR, ESC)
// pass as they are.
std::string glyph_utf8(unsigned char b);
// Record text for a reader: CP437 as UTF-8, control bytes as \xNN.
std::string cp437_text(std::string_view bytes);
// The byte that shows this glyph; printable ASCII maps to itself.
std::optional<unsigned char> cp437_from_glyph(char32_t c);
// Code points of a UTF-8 text, or nothing when the text is not valid UTF-8.
std::optional<std::vector<char32_t>> utf8_decode(std::string_view s);

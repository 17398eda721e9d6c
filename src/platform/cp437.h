// Code page 437, the door's own, and UTF-8 at the edge of a line that wants it.
#pragma once

#include <string>
#include <string_view>

// Code page 437 to UTF-8 and back, for terminals whose locale is UTF-8.
// The terminal's controls NUL, BEL, BS, TAB, LF, FF, CR and ESC pass through unchanged;
// the other bytes below 0x20 and 0x7F become their glyphs. Escape sequences are
// ASCII after the ESC, which maps to itself, so they pass through with no state.
// With form_feed_glyph, byte 12 is the female sign, not a form feed.
std::string cp437_to_utf8(std::string_view cp437, bool form_feed_glyph = false);
// Folds complete UTF-8 sequences in input back to CP437; an incomplete tail is left in
// pending for the next call. Characters without a CP437 form become '?'.
std::string utf8_to_cp437(std::string_view utf8, std::string& pending);
// The CP437 byte for one Unicode code point, or -1. Code points below 0x80 are
// themselves (controls included: keys such as Ctrl-E or DEL stay keys); the glyphs of
// 0x01-0x1F and 0x7F and a few look-alikes (beta for sharp s, micro, ohm) fold too.
int cp437_from_unicode(char32_t code_point);
// The glyph of every byte as a DOS screen shows it (0x00 is U+0000).
char32_t unicode_from_cp437(unsigned char ch);

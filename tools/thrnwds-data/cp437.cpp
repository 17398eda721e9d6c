// Code page 437 and UTF-8 for the data tool: strict source decoding and readable record text.
#include "cp437.h"

#include "platform/cp437.h"

std::string glyph_utf8(unsigned char b)
{
    return cp437_to_utf8(std::string_view(reinterpret_cast<const char*>(&b), 1));
}

std::string cp437_text(std::string_view bytes)
{
    std::string out;
    for (unsigned char b : bytes) {
        // glyph_utf8 would pass some controls through raw and upset the reader's terminal, so they
        // are caught first: byte 27 becomes \x1B.
        if (b < 32 || b == 127) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += glyph_utf8(b);
        }
    }
    return out;
}

std::optional<unsigned char> cp437_from_glyph(char32_t c)
{
    if (c < 32) return std::nullopt;  // a control, not a glyph
    int b = cp437_from_unicode(c);
    if (b < 0) return std::nullopt;
    return static_cast<unsigned char>(b);
}

std::optional<std::vector<char32_t>> utf8_decode(std::string_view s)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char b = s[i];
        // The leading bits give the number of bytes that follow; a continuation byte in the
        // leading place matches none and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) return std::nullopt;
        // Keeps the payload of the first byte: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3
        // further bytes. E2 96 88 starts with 2, grows to 0x96 and ends as 0x2588.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char cont = s[i + k];
            if ((cont & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (cont & 0x3F);
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

// Code page 437 and UTF-8 for the data tool: strict source decoding and readable record text.
#include "cp437.h"

#include "platform/screen_model.h"

namespace {

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t cp437_glyph(unsigned char b) { return unicode_from_cp437(b); }

std::string glyph_utf8(unsigned char b)
{
    std::string out;
    append_utf8(out, unicode_from_cp437(b));
    return out;
}

std::string cp437_text(std::string_view bytes)
{
    std::string out;
    for (unsigned char b : bytes) {
        if (b < 32 || b == 127) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            append_utf8(out, unicode_from_cp437(b));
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
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) return std::nullopt;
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

// Code page 437 and UTF-8: the glyph table, the terminal's controls, folding input back.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace {

// Checks the conversion between code page 437 bytes and UTF-8 in both directions. A local encoder
// supplies the expected UTF-8, so the glyph table is tested first and then serves as the reference
// for the output tests. Decoding goes through a caller-owned pending string, which carries an
// unfinished sequence from one call to the next and must be empty once the input is complete.
std::string utf8(char32_t cp)
{
    std::string out;
    if (cp < 0x80) return std::string(1, static_cast<char>(cp));
    // Handles code points up to 0xFFFF, enough for the glyphs tested here. 0x250C takes the
    // three-byte way: 0xE2, 0x94, 0x8C.
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
    return out;
}

bool is_terminal_control(unsigned char ch)
{
    // Vertical tab (0x0B) is left out on purpose of the expectations: it is shown as the male
    // sign. ENQ is treated separately by the caller.
    return ch == 0x00 || ch == 0x07 || ch == 0x08 || ch == 0x09 || ch == 0x0A || ch == 0x0C || ch == 0x0D ||
           ch == 0x1B;
}

TEST(Cp437, GlyphTable)
{
    const char32_t low[32] = {0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                              0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                              0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                              0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    for (int b = 0; b < 32; ++b) EXPECT_EQ(unicode_from_cp437(static_cast<unsigned char>(b)), low[b]) << b;
    // Stops before 0x7F, which is a glyph (0x2302) in this code page and not ASCII DEL.
    for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(unicode_from_cp437(static_cast<unsigned char>(b)), char32_t(b));
    struct Case {
        unsigned char byte;
        char32_t cp;
    } cases[] = {{0x7F, 0x2302}, {0x80, 0x00C7}, {0x9E, 0x20A7}, {0xB0, 0x2591}, {0xB3, 0x2502},
                 {0xB7, 0x2556}, {0xBA, 0x2551}, {0xBC, 0x255D}, {0xC4, 0x2500}, {0xCD, 0x2550},
                 {0xD4, 0x2558}, {0xDA, 0x250C}, {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xE6, 0x00B5},
                 {0xEA, 0x03A9}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0}};
    for (const Case& c : cases) EXPECT_EQ(unicode_from_cp437(c.byte), c.cp) << int(c.byte);
}

TEST(Cp437, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<unsigned char>(b);
        // Getting the same byte back for all 256 values also proves that no two bytes share a code
        // point.
        EXPECT_EQ(cp437_from_unicode(unicode_from_cp437(byte)), b);
        std::string pending;
        // Built with an explicit length because byte 0 in a C string would give an empty string.
        std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(one), pending), one) << b;
        EXPECT_TRUE(pending.empty());
    }
}

TEST(Cp437, TerminalControlsAndEscapeSequencesPassThrough)
{
    for (int b = 0; b < 0x20; ++b) {
        auto byte = static_cast<unsigned char>(b);
        std::string one(1, static_cast<char>(byte));
        // ENQ goes out raw for the terminal to answer, as on a CP437 line.
        if (is_terminal_control(byte) || b == 0x05) EXPECT_EQ(cp437_to_utf8(one), one) << b;
        else EXPECT_EQ(cp437_to_utf8(one), utf8(unicode_from_cp437(byte))) << b;
    }
    const std::string ansi = "\x1b[2J\x1b[1;31mHi\x1b[10;20H\x1b[s\x1b[u\x1b[K\a\b\t\r\n\f";
    EXPECT_EQ(cp437_to_utf8(ansi), ansi);
    // The heart follows the final m of the escape sequence, so byte 3 is translated again there.
    EXPECT_EQ(cp437_to_utf8("\x1b[0;32m\xDA\xC4\x03"), "\x1b[0;32m\u250C\u2500\u2665");
    EXPECT_EQ(cp437_to_utf8("\x7F"), "\u2302");
    // Where no form feed is meant, byte 12 is the female sign; the other controls stay.
    EXPECT_EQ(cp437_to_utf8("\x0c\r\n\x05\x0b", true), "\u2640\r\n\x05\u2642");
}

TEST(Cp437, IncompleteInputWaitsForTheRest)
{
    std::string pending;
    // The first two bytes of U+2500 are held back; the 0x80 of the next call completes them to
    // 0xC4.
    EXPECT_EQ(utf8_to_cp437("a\xE2\x94", pending), "a");
    EXPECT_EQ(pending, "\xE2\x94");
    // The literal is split because the hex escape would otherwise take the b as another digit.
    EXPECT_EQ(utf8_to_cp437("\x80" "b", pending), "\xC4" "b");
    EXPECT_TRUE(pending.empty());
}

TEST(Cp437, InputWithoutACp437FormBecomesQuestionMarks)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\xFF", "?"},               // never a UTF-8 byte
        {"\x80x", "?x"},             // stray continuation
        {"\xC3(", "?("},             // cut short
        {"\xE2\x82\xAC", "?"},       // euro sign
        {"\xF0\x9F\x98\x80", "?"},   // outside the basic plane
        {"\xE0\x80\x81", "?"},       // overlong form of a control
        {"\xCE\xB2", "\xE1"},        // beta folds to sharp s
        {"\x05\x7F", "\x05\x7F"},    // keys stay keys
        {"\xE2\x99\xA3", "\x05"},    // club glyph
    };
    for (const Case& c : cases) {
        std::string pending;
        // A well-formed character without a counterpart costs one question mark, not one per byte:
        // the euro sign has three bytes and gives one. After a sequence cut short, the byte that
        // broke it is kept, as the bracket shows.
        EXPECT_EQ(utf8_to_cp437(c.in, pending), c.out) << testing::PrintToString(c.in);
        EXPECT_TRUE(pending.empty());
    }
    // The result is an int so that -1 can mean no counterpart, outside the byte range 0 to 255.
    EXPECT_EQ(cp437_from_unicode(0x20AC), -1);
}

}  // namespace

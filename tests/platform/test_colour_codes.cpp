// Colour codes: colour words to attributes, text cut at the delimiters, attributes to SGR.
#include <gtest/gtest.h>

#include <string>

#include "platform/colour_codes.h"
#include "platform/platform.h"
#include "platform/screen_model.h"

namespace {

// Follows a colour code from words to a DOS attribute and on to an SGR sequence. One table drives
// both lookup functions, which must agree on it. The splitter is then checked for where it cuts
// and which attribute a colour piece carries, and the last test feeds the SGR text to a screen
// emulator to get the attribute back.
struct ColourCase {
    const char* code;
    // Bits 0-2 are the foreground, bit 3 bright, bits 4-6 the background, bit 7 flashing: 0xCF is
    // 0x80 + 0x40 (red) + 8 + 7.
    int attr;
};

// The colour code between the delimiters and the attribute it must give.
const ColourCase COLOUR_CASES[] = {
    {"bright green", 10},
    {"Dark green", 2},
    {"BRIGHT RED", 12},
    {"yellow", 6},
    {"bright yellow", 14},
    {"black on brown", 0x60},
    {"bright white on flashing red", 0xCF},
    {"bright purple", 15},
    {"", 7},
    {"Bright red flashing", 0x8C},
    {"Bright white", 15},
    {"grey", 7},
    {"cyan", 3},
    {"Bright Green", 10},
    {"blue", 1},
    {"magenta", 5},
    {"white", 7},
    {"black", 0},
    {"flashing", 0x87},
    {"bright", 15},
    {"red on blue on green", 0x14},  // a third colour word changes nothing
    {"  bright\tgreen  ", 10},
    {"on", 7},
    {"gray", 7},  // not a colour word
    {"bright greenish", 15},
};

TEST(ColourCodes, EachCodeGivesItsAttribute)
{
    for (const ColourCase& c : COLOUR_CASES) {
        // Unknown words are skipped and the default 7 stays, so bright purple gives 7 + 8 = 15.
        EXPECT_EQ(colour_from_code(c.code), c.attr) << c.code;
        EXPECT_EQ(od_colour_from_code(c.code), c.attr) << c.code;
    }
}

TEST(ColourCodes, WordsLongerThan39CharactersAreNoColourWords)
{
    EXPECT_EQ(colour_from_code(std::string(36, 'x') + "red"), 7);
    EXPECT_EQ(colour_from_code(std::string(39, 'x') + " red"), 4);
    EXPECT_EQ(colour_from_code(std::string(60, 'x') + " bright blue"), 9);
}

TEST(ColourCodes, TextIsCutAtTheDelimiters)
{
    // The empty code between the doubled backticks still makes a colour piece, with the default 7.
    auto pieces = split_colour_codes("a`bright red`b``c", '`');
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_FALSE(pieces[0].is_colour);
    EXPECT_EQ(pieces[0].text, "a");
    EXPECT_TRUE(pieces[1].is_colour);
    EXPECT_EQ(pieces[1].attr, 12);
    EXPECT_EQ(pieces[2].text, "b");
    EXPECT_TRUE(pieces[3].is_colour);
    EXPECT_EQ(pieces[3].attr, 7);
    EXPECT_EQ(pieces[4].text, "c");

    // Another delimiter leaves backticks as text.
    pieces = split_colour_codes("`x`~green~y", '~');
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text, "`x`");
    EXPECT_EQ(pieces[1].attr, 2);
    EXPECT_EQ(pieces[2].text, "y");
}

TEST(ColourCodes, AnUnclosedDelimiterIsShownAsText)
{
    // No empty text piece comes before a leading code, so the count is 2.
    auto pieces = split_colour_codes("`green`I`m here", '`');
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].attr, 2);
    EXPECT_EQ(pieces[1].text, "I`m here");
    EXPECT_TRUE(split_colour_codes("", '`').empty());
}

TEST(ColourCodes, AnsiForAttribute)
{
    // SGR numbers red 1 and blue 4, the attribute the reverse, so bits 0 and 2 swap: in 0x63
    // foreground 3 becomes 36 and background 6 becomes 43.
    EXPECT_EQ(ansi_for_attribute(0x07), "\x1b[0;37;40m");
    EXPECT_EQ(ansi_for_attribute(0x0A), "\x1b[0;1;32;40m");
    EXPECT_EQ(ansi_for_attribute(0xCF), "\x1b[0;1;5;37;41m");
    EXPECT_EQ(ansi_for_attribute(0x1E), "\x1b[0;1;33;44m");
    EXPECT_EQ(ansi_for_attribute(0x63), "\x1b[0;36;43m");
}

TEST(ColourCodes, EverySgrTakesTheEmulatorToItsAttribute)
{
    // Starting from 0xFF, bright and flashing would linger if the sequence did not begin with the
    // reset 0.
    for (int from : {0x00, 0x07, 0xFF, 0x9C}) {
        for (int attr = 0; attr < 256; ++attr) {
            ScreenModel screen;
            screen.set_attr(from);
            screen.feed(ansi_for_attribute(attr));
            ASSERT_EQ(screen.attr(), attr) << "from " << from;
        }
    }
}

}  // namespace

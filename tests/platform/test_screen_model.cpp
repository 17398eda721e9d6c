// The screen model's emulator: cursor, wrap, scroll, erase, SGR, split sequences, save and redraw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/screen_model.h"

namespace {

ScreenModel fed(std::string_view bytes)
{
    ScreenModel screen;
    screen.feed(bytes);
    return screen;
}

std::vector<unsigned char> saved(const ScreenModel& screen)
{
    std::vector<unsigned char> buffer(SCREEN_BUFFER_SIZE);
    screen.save(buffer.data());
    return buffer;
}

// A busy screen: colours, box characters, text in the last cell, cursor mid-screen.
ScreenModel picture()
{
    ScreenModel screen;
    screen.feed("\x1b[2J\x1b[1;33;44mTitle\x1b[0m\r\n\xDA\xC4\xC4\xBF plain\r\n");
    for (int row = 3; row <= 25; ++row) screen.feed(ansi_cursor(row, 70) + "\x1b[0;" + std::to_string(31 + row % 7) + "mrow");
    screen.feed("\x1b[?7l\x1b[25;80H\x1b[5;41mZ\x1b[?7h");
    screen.feed("\x1b[12;34H\x1b[0;1;32m");
    return screen;
}

TEST(ScreenModel, PrintsWithTheCurrentAttributeAndAdvances)
{
    ScreenModel s = fed("\x1b[1;31mAB");
    EXPECT_EQ(s.at(1, 1).ch, 'A');
    EXPECT_EQ(s.at(1, 2).attr, 0x0C);
    EXPECT_EQ(s.cursor_col(), 3);
    EXPECT_EQ(s.at(1, 3).ch, ' ');
    EXPECT_EQ(s.at(1, 3).attr, 7);
}

TEST(ScreenModel, CursorMovesAndPositions)
{
    struct Case {
        const char* bytes;
        int row, col;
    } cases[] = {
        {"\x1b[5;10H", 5, 10},          {"\x1b[7;3f", 7, 3},
        {"\x1b[5;10H\x1b[H", 1, 1},     {"\x1b[0;0H", 1, 1},
        {"\x1b[99;99H", 25, 80},        {"\x1b[12H", 12, 1},
        {"\x1b[5;5H\x1b[2A", 3, 5},     {"\x1b[5;5H\x1b[9A", 1, 5},
        {"\x1b[5;5H\x1b[B", 6, 5},      {"\x1b[5;5H\x1b[40B", 25, 5},
        {"\x1b[5;5H\x1b[3C", 5, 8},     {"\x1b[5;5H\x1b[99C", 5, 80},
        {"\x1b[5;5H\x1b[D", 5, 4},      {"\x1b[5;5H\x1b[0D", 5, 4},
        {"\x1b[5;5H\x1b[s\x1b[20;60Hxy\x1b[u", 5, 5},
        {"abc\rd", 1, 2},               {"abc\n", 2, 4},
        {"abc\b\b", 1, 2},              {"\b", 1, 1},
        {"\t", 1, 9},                   {"abcdefgh\t", 1, 17},
        {"\x1b[1;75H\t", 1, 80},
    };
    for (const Case& c : cases) {
        ScreenModel s = fed(c.bytes);
        EXPECT_EQ(s.cursor_row(), c.row) << testing::PrintToString(c.bytes);
        EXPECT_EQ(s.cursor_col(), c.col) << testing::PrintToString(c.bytes);
    }
}

TEST(ScreenModel, BellAndNulShowNothing)
{
    ScreenModel s = fed(std::string("a\a\0b", 4));
    EXPECT_EQ(s.row_text(1).substr(0, 3), "ab ");
}

TEST(ScreenModel, WrapsAtColumn80AsDosDoes)
{
    ScreenModel s = fed(std::string(80, 'x'));
    EXPECT_EQ(s.cursor_row(), 2);
    EXPECT_EQ(s.cursor_col(), 1);
    s.feed("yz");
    EXPECT_EQ(s.at(1, 80).ch, 'x');
    EXPECT_EQ(s.at(2, 1).ch, 'y');
    // An 80-column line followed by CR LF leaves an empty line, as on DOS.
    s = fed(std::string(80, 'x') + "\r\nnext");
    EXPECT_EQ(s.at(3, 1).ch, 'n');
}

TEST(ScreenModel, ScrollsAtTheBottom)
{
    ScreenModel s = fed("first\r\nsecond\x1b[25;1Hlast\n");
    EXPECT_EQ(s.row_text(1).substr(0, 6), "second");
    EXPECT_EQ(s.row_text(24).substr(0, 4), "last");
    EXPECT_EQ(s.row_text(25), std::string(80, ' '));
    EXPECT_EQ(s.cursor_row(), 25);
    EXPECT_EQ(s.cursor_col(), 5);

    // Writing the last cell of the screen scrolls at once, unless the wrap is off.
    s = fed("top\x1b[25;80HZ");
    EXPECT_EQ(s.at(24, 80).ch, 'Z');
    EXPECT_EQ(s.at(1, 1).ch, ' ');
    s = fed("top\x1b[?7l\x1b[25;80HZ\x1b[?7h");
    EXPECT_EQ(s.at(25, 80).ch, 'Z');
    EXPECT_EQ(s.at(1, 1).ch, 't');
    EXPECT_EQ(s.cursor_col(), 80);
}

TEST(ScreenModel, TheFamiliesPartWhereTheirTerminalsDo)
{
    const std::string line(80, 'x');
    struct Side {
        int row, col, attr;
        int cell_row, cell_col;
        char cell;
    };
    // Each case as a family with the reading takes it, and as one without.
    const struct {
        std::string bytes;
        bool FamilyReading::*reading;
        Side with, without;
    } cases[] = {
        {"\x1b[5;10H\x1b[2J", &FamilyReading::clear_homes, {1, 1, 7, 5, 10, ' '}, {5, 10, 7, 5, 10, ' '}},
        {"ab\f", &FamilyReading::form_feed_clears, {1, 1, 7, 1, 1, ' '}, {2, 3, 7, 1, 1, 'a'}},
        // Column 80: the wrap comes with the next glyph, or at once.
        {line, &FamilyReading::wrap_waits, {1, 80, 7, 1, 80, 'x'}, {2, 1, 7, 1, 80, 'x'}},
        {line + "yz", &FamilyReading::wrap_waits, {2, 3, 7, 2, 1, 'y'}, {2, 3, 7, 2, 1, 'y'}},
        {line + "\r\ny", &FamilyReading::wrap_waits, {2, 2, 7, 2, 1, 'y'}, {3, 2, 7, 3, 1, 'y'}},
        {line + "\ny", &FamilyReading::wrap_waits, {2, 80, 7, 2, 79, ' '}, {3, 2, 7, 3, 1, 'y'}},
        {line + "\by", &FamilyReading::wrap_waits, {1, 80, 7, 1, 79, 'y'}, {2, 2, 7, 2, 1, 'y'}},
        {line + "\x1b[K", &FamilyReading::wrap_waits, {1, 80, 7, 1, 80, ' '}, {2, 1, 7, 1, 80, 'x'}},
        {line + "\x1b[3;5Hy", &FamilyReading::wrap_waits, {3, 6, 7, 3, 5, 'y'}, {3, 6, 7, 3, 5, 'y'}},
        {"\x1b[?7l" + line + "yz", &FamilyReading::wrap_waits, {1, 80, 7, 1, 80, 'z'}, {1, 80, 7, 1, 80, 'z'}},
        // The last cell of the screen scrolls at the next glyph, or at once.
        {"top\x1b[25;80HZ", &FamilyReading::wrap_waits, {25, 80, 7, 1, 1, 't'}, {25, 1, 7, 1, 1, ' '}},
        {"top\x1b[25;80HZ!", &FamilyReading::wrap_waits, {25, 2, 7, 24, 80, 'Z'}, {25, 2, 7, 24, 80, 'Z'}},
        {"\x1b[31m\x1b[2;2H\x1b[s\x1b[32m\x1b[9;9H\x1b[uy", &FamilyReading::restore_brings_attr, {2, 3, 0x04, 2, 2, 'y'},
         {2, 3, 0x02, 2, 2, 'y'}},
    };
    for (const auto& c : cases) {
        for (const FamilyReading& family : TERMINAL_FAMILIES) {
            const Side& want = family.*c.reading ? c.with : c.without;
            SCOPED_TRACE(testing::PrintToString(c.bytes) + " on " + std::string(family.name));
            ScreenModel s(family.family);
            s.feed(c.bytes);
            EXPECT_EQ(s.cursor_row(), want.row);
            EXPECT_EQ(s.cursor_col(), want.col);
            EXPECT_EQ(s.attr(), want.attr);
            EXPECT_EQ(s.at(want.cell_row, want.cell_col).ch, want.cell);
        }
    }
}

TEST(ScreenModel, WhatTheKitSendsMeansTheSameOnEveryFamily)
{
    const std::string line = "\x1b[7;1H" + std::string(80, 'x');
    const std::string bottom = "\x1b[25;79Hxy";
    const struct {
        std::string bytes;
        std::string sent;
    } cases[] = {
        // A home after every clear not homed already.
        {"\x1b[2J", "\x1b[2J\x1b[H"},
        {"\x1b[0m\x1b[2Jtext\x1b[2J", "\x1b[0m\x1b[2J\x1b[Htext\x1b[2J\x1b[H"},
        {"\x1b[2J\x1b[5;1Hx", "\x1b[2J\x1b[H\x1b[5;1Hx"},
        {"\x1b[02J\x1b[?1;1H", "\x1b[02J\x1b[H\x1b[?1;1H"},
        {"x\x1b\x1b[2J", "x\x1b\x1b[2J\x1b[H"},
        {"\x1b[2J\x1b[H", "\x1b[2J\x1b[H"},
        {"\x1b[2J\x1b[1;1H", "\x1b[2J\x1b[1;1H"},
        {"\x1b[2J\x1b[f", "\x1b[2J\x1b[f"},
        {"\x1b[2J\x1b[;H", "\x1b[2J\x1b[;H"},
        {"\x1b[J\x1b[1J\x1b[2K\x1b[12J", "\x1b[J\x1b[1J\x1b[2K\x1b[12J"},
        {"ab\x1b[2", "ab\x1b[2"},
        // A form feed clears only on DOS.
        {"ab\f", "ab\x1b[2J\x1b[H"},
        // After a wrap at column 80, the cursor where DOS has it before anything but a glyph.
        {line + "yz", line + "yz"},
        {line + "\x1b[32my", line + "\x1b[32my"},
        {line + "\x1b[3;3Hy", line + "\x1b[3;3Hy"},
        {line + "\r\ny", line + "\x1b[8;1H\r\ny"},
        {line + "\x1b[32m\by", line + "\x1b[32m\x1b[8;1H\by"},
        {line + "\x1b[K", line + "\x1b[8;1H\x1b[K"},
        {line, line + "\x1b[8;1H"},
        // After the last cell of the screen, a scroll where DOS has made one.
        {bottom + "z", bottom + "z"},
        {bottom + "\r\n", bottom + " \b\r\n"},
        {bottom + "\x1b[31mz", bottom + " \b\x1b[31mz"},
        {bottom, bottom + " \b"},
        {"\x1b[?7l" + bottom + "\r\n", "\x1b[?7l" + bottom + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const std::string start = "\x1b[2J\x1b[H\x1b[2;2Hpicture\x1b[12;7H";
        ScreenModel kit;
        kit.feed(start);
        // As the kit sends them: piece by piece, and what settles a wrap before it waits.
        std::string sent = kit.feed_alike(c.bytes);
        sent += kit.settle_wrap();
        EXPECT_EQ(sent, c.sent);
        for (const FamilyReading& family : TERMINAL_FAMILIES) {
            ScreenModel terminal(family.family);
            terminal.feed(start + sent);
            EXPECT_TRUE(kit.same_state(terminal)) << family.name << ": cursor " << terminal.cursor_row() << ","
                                                  << terminal.cursor_col() << " vs " << kit.cursor_row() << ","
                                                  << kit.cursor_col();
        }
    }
}

TEST(ScreenModel, ClearsAndErases)
{
    ScreenModel s = fed("hello\x1b[10;10Hworld\x1b[44m\x1b[2J");
    EXPECT_EQ(s.row_text(1), std::string(80, ' '));
    EXPECT_EQ(s.row_text(10), std::string(80, ' '));
    EXPECT_EQ(s.at(10, 10).attr, 0x17);  // cleared with the current attribute
    EXPECT_EQ(s.cursor_row(), 1);
    EXPECT_EQ(s.cursor_col(), 1);

    s = fed("hello\x1b[10;10Hworld\f");
    EXPECT_EQ(s.row_text(10), std::string(80, ' '));
    EXPECT_EQ(s.cursor_row(), 1);

    s = fed("abcdef\x1b[1;3H\x1b[1K");  // to the cursor, the cursor's cell included
    EXPECT_EQ(s.row_text(1).substr(0, 6), "   def");

    s = fed("abcdef\r\nline two\x1b[1;3H\x1b[K");
    EXPECT_EQ(s.row_text(1).substr(0, 6), "ab    ");
    EXPECT_EQ(s.row_text(2).substr(0, 8), "line two");
    EXPECT_EQ(s.cursor_col(), 3);
}

TEST(ScreenModel, SelectGraphicRendition)
{
    struct Case {
        const char* bytes;
        int attr;
    } cases[] = {
        {"\x1b[1;31m", 0x0C}, {"\x1b[1;31m\x1b[0m", 0x07}, {"\x1b[1;31m\x1b[m", 0x07},
        {"\x1b[5;44m", 0x97}, {"\x1b[1;33;44m", 0x1E},     {"\x1b[30;47m", 0x70},
        {"\x1b[7m", 0x70},    {"\x1b[32;41m\x1b[7m", 0x24}, {"\x1b[36m", 0x03},
        {"\x1b[34m", 0x01},   {"\x1b[35;46m", 0x35},        {"\x1b[1;5;37;41m", 0xCF},
        {"\x1b[1m\x1b[22m", 0x07}, {"\x1b[99m", 0x07},
    };
    for (const Case& c : cases) EXPECT_EQ(fed(c.bytes).attr(), c.attr) << testing::PrintToString(c.bytes);
}

TEST(ScreenModel, SequencesSplitAcrossFeeds)
{
    const std::string stream = "\x1b[2J\x1b[1;33;44mHi\x1b[10;20H\x1b[s\x1b[0;31mthere\x1b[u\x1b[K\x1b[3Cx";
    ScreenModel whole = fed(stream);
    ScreenModel bytewise;
    for (char c : stream) bytewise.feed(std::string_view(&c, 1));
    EXPECT_EQ(saved(bytewise), saved(whole));

    ScreenModel s;
    s.feed("\x1b");
    s.feed("[1;3");
    s.feed("1mX");
    EXPECT_EQ(s.at(1, 1).ch, 'X');
    EXPECT_EQ(s.at(1, 1).attr, 0x0C);
}

TEST(ScreenModel, BrokenSequencesDoNotSwallowText)
{
    ScreenModel s = fed("\x1bXok");  // not a control sequence: the ESC is dropped
    EXPECT_EQ(s.row_text(1).substr(0, 3), "Xok");
    s = fed("\x1b[@ok");  // '@' ends a sequence, one the emulator ignores
    EXPECT_EQ(s.row_text(1).substr(0, 2), "ok");
    s = fed("\x1b[12\r\nok");  // cut by a control byte
    EXPECT_EQ(s.at(2, 1).ch, 'o');
    s = fed("\x1b[" + std::string(200, '1') + "mok");  // too long for a sequence: given up
    EXPECT_NE((s.row_text(1) + s.row_text(2)).find("ok"), std::string::npos);
}

TEST(ScreenModel, EscapeTextEndsWhereAnsiSysEndsIt)
{
    const struct {
        std::string bytes;
        const char* shown;
    } cases[] = {
        {"A\x1b[1 qB", "AB"},  // an intermediate byte belongs to the sequence
        {"A\x1b[?7lB", "AB"},  // so does a private mode's mark
        // The 65th byte of a run is one too many: it goes with the run, and what follows shows.
        {"A\x1b[" + std::string(62, '0') + "1mB", "AmB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fed(c.bytes).row_text(1).substr(0, std::string_view(c.shown).size()), c.shown) << testing::PrintToString(c.bytes);
    // The byte after a dropped ESC is taken on its own: this form feed is not the kit's clear.
    EXPECT_EQ(ScreenModel().feed_alike("x\x1b\f"), "x\x1b\f");
}

TEST(ScreenModel, SaveAndRestoreRoundTrip)
{
    ScreenModel original = picture();
    std::vector<unsigned char> buffer = saved(original);
    EXPECT_EQ(buffer[4000], 12);  // cursor row, column, attribute follow the cells
    EXPECT_EQ(buffer[4001], 34);
    EXPECT_EQ(buffer[4002], 0x0A);
    EXPECT_EQ(buffer[2 * 80 * 24 + 2 * 79], 'Z');
    ScreenModel other = fed("something else\x1b[44m");
    other.restore(buffer.data());
    EXPECT_EQ(saved(other), buffer);
}

TEST(ScreenModel, RedrawReproducesTheModelOnAnotherScreen)
{
    ScreenModel original = picture();
    ScreenModel terminal = fed("\x1b[1;5;35;42m\x1b[2Jgarbage everywhere");
    terminal.feed(original.redraw_ansi(1, 1, SCREEN_ROWS, SCREEN_COLS));
    EXPECT_EQ(saved(terminal), saved(original));

    // A region redraw touches only the region, then puts cursor and attribute back.
    ScreenModel partial = fed("\x1b[2J");
    partial.feed(original.redraw_ansi(3, 60, 25, 80));
    EXPECT_EQ(partial.row_text(1), std::string(80, ' '));
    for (int row = 3; row <= 25; ++row) EXPECT_EQ(partial.row_text(row), original.row_text(row));
    EXPECT_EQ(partial.cursor_row(), 12);
    EXPECT_EQ(partial.cursor_col(), 34);
    EXPECT_EQ(partial.attr(), 0x0A);
}

}  // namespace

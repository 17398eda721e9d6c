// Output through the headless kit: colour codes, the 511-character limit, screen files, windows, save/restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/screen_model.h"
#include "support/fixture.h"

namespace {

int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class Output : public testing::Test {
protected:
    void start(bool ansi)
    {
        kit_use_headless("");
        od_control.user_ansi = ansi;
        od_control.user_rip = false;
        od_control.od_colour_delimiter = '`';
        const unsigned char module_box[8] = {0xDA, 0xC4, 0xB7, 0xB3, 0xD4, 0xBC, 0xCD, 0xBA};
        std::copy(module_box, module_box + 8, od_control.od_box_chars);
    }
    void SetUp() override { start(true); }

    static std::vector<unsigned char> screen()
    {
        std::vector<unsigned char> buffer(SCREEN_BUFFER_SIZE);
        od_save_screen(buffer.data());
        return buffer;
    }

    // A coloured picture as a screen file, shown with od_send_file.
    void show_picture()
    {
        std::string art = "\x1b[2J\x1b[1;33;44m THE THORNWILD \x1b[0m\r\n";
        for (int row = 2; row <= 24; ++row)
            art += "\x1b[0;" + std::to_string(30 + row % 8) + ";4" + std::to_string(row % 3) + "m" +
                   std::string(79, static_cast<char>(0xB0 + row % 3)) + "\r\n";
        art += "\x1b[1;32m\x1b[25;1Hbottom line\x1b[12;40H";
        fixture::write_file(dir.path() / "PICTURE.ANS", art + "\x1a" + "SAUCE00 not shown");
        ASSERT_TRUE(od_send_file((dir.dir() + "picture.ans").c_str()));
    }

    static std::string row_text(const std::vector<unsigned char>& buffer, int row)
    {
        std::string text;
        for (int col = 0; col < SCREEN_COLS; ++col) text += static_cast<char>(buffer[((row - 1) * SCREEN_COLS + col) * 2]);
        return text;
    }

    fixture::TempDir dir;
};

// Every colour example, printed: the attribute of the text that follows it.
TEST_F(Output, ColourCodesSetTheAttributeForAnsiAndPlainCallers)
{
    const struct {
        const char* code;
        int attr;
    } cases[] = {
        {"bright green", 10}, {"Dark green", 2},   {"BRIGHT RED", 12},          {"yellow", 6},
        {"bright yellow", 14}, {"black on brown", 0x60}, {"bright white on flashing red", 0xCF},
        {"bright purple", 15}, {"", 7},
    };
    for (bool ansi : {true, false}) {
        for (const auto& c : cases) {
            start(ansi);
            od_printf("`red`a`%s`Q", c.code);
            EXPECT_EQ(kit_screen_char(1, 2), 'Q') << c.code;
            EXPECT_EQ(kit_screen_attr(1, 2), c.attr) << c.code << (ansi ? " ansi" : " plain");
            EXPECT_EQ(kit_current_attr(), c.attr);
        }
    }
}

TEST_F(Output, PlainCallerGetsTextOnlyAnsiCallerGetsSgr)
{
    start(false);
    od_printf("`bright green`Hi `red`%d\n\r", 42);
    EXPECT_EQ(kit_output(), "Hi 42\n\r");
    EXPECT_EQ(kit_screen_attr(1, 1), 10);
    EXPECT_EQ(kit_screen_attr(1, 4), 4);

    start(true);
    od_printf("`bright green`Hi `bright green`%d", 42);
    EXPECT_EQ(kit_output(), "\x1b[0;1;32;40mHi 42");  // no change, nothing sent

    // With another delimiter, backticks are shown as they stand.
    start(false);
    od_control.od_colour_delimiter = '~';
    od_printf("Type `bright red` for ~bright red~red");
    EXPECT_EQ(kit_output(), "Type `bright red` for red");
    EXPECT_EQ(kit_screen_attr(1, 23), 12);
}

TEST_F(Output, FormattedTextStopsAt511Characters)
{
    start(false);
    std::string long_text(700, 'x');
    od_printf("%s%s", long_text.c_str(), "tail");
    EXPECT_EQ(kit_output(), std::string(511, 'x'));
    EXPECT_EQ(kit_screen_char(7, 31), 'x');  // 511 = 6 * 80 + 31
    EXPECT_EQ(kit_screen_char(7, 32), ' ');

    // Colour codes count before they are interpreted.
    start(false);
    od_printf("`bright red`%s", long_text.c_str());
    EXPECT_EQ(kit_output().size(), 511u - 12u);
}

TEST_F(Output, ClearScreenCursorAndLine)
{
    od_printf("junk");
    od_clr_scr();
    od_set_cursor(5, 10);
    od_printf("abc");
    EXPECT_EQ(kit_output(), "junk\x1b[2J\x1b[H\x1b[5;10Habc");
    EXPECT_EQ(kit_screen_char(1, 1), ' ');
    EXPECT_EQ(kit_screen_char(5, 10), 'a');

    start(false);
    od_printf("junk");
    od_clr_scr();
    od_set_cursor(5, 10);  // a plain terminal cannot be positioned
    EXPECT_EQ(kit_output(), "junk\r\f");  // the return keeps column 1 where FF only feeds a line
    EXPECT_EQ(kit_cursor_row(), 1);

    for (bool ansi : {true, false}) {
        start(ansi);
        od_printf("abcdefgh\r\nsecond\rab");
        od_clr_line();
        EXPECT_EQ(kit_screen_row(2).substr(0, 8), "ab      ");
        EXPECT_EQ(kit_screen_row(1).substr(0, 8), "abcdefgh");
        EXPECT_EQ(kit_cursor_col(), 3);
    }
}

TEST_F(Output, ScreenFileIsShownUpToDosEof)
{
    show_picture();
    EXPECT_EQ(kit_screen_row(1).substr(0, 16), " THE THORNWILD  ");
    EXPECT_EQ(kit_screen_attr(1, 2), 0x1E);
    EXPECT_EQ(kit_screen_row(25).substr(0, 11), "bottom line");
    EXPECT_EQ(kit_output().find("SAUCE"), std::string::npos);
    EXPECT_FALSE(od_send_file((dir.dir() + "missing.ans").c_str()));
    EXPECT_FALSE(od_send_file(dir.dir().c_str()));  // a directory is not a screen
}

// Damaged or odd screen files: the text printed after them is shown as text, where
// the caller's terminal shows it.
TEST_F(Output, OddScreenFilesLeaveTheScreenReadyForText)
{
    const struct {
        const char* what;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"a sequence cut off", "picture\x1b[1;3", "pictureafter"},
        {"a lone ESC at the end", "picture\x1b", "pictureafter"},
        {"broken sequences", "\x1b[12\x1b[99;99;99Xpicture\x1bQ", "pictureQafter"},
        {"NUL bytes", std::string("pic\0ture", 8), "pictureafter"},
        {"bare line feeds", "one\ntwo", "one\ntwoafter"},
        {"a huge line", std::string(100000, 'x') + "end", std::string(80, 'x') + "\nendafter"},
    };
    for (const auto& c : cases) {
        start(true);
        fixture::write_file(dir.path() / "ODD.ANS", c.bytes);
        ASSERT_TRUE(od_send_file((dir.dir() + "ODD.ANS").c_str())) << c.what;
        od_printf("after");
        EXPECT_NE(kit_screen_text().find(c.shown), std::string::npos) << c.what;
    }
}

TEST_F(Output, WindowOverAPictureIsRemovedWithoutATrace)
{
    show_picture();
    std::vector<unsigned char> before = screen();
    void* w = od_window_create(5, 10, 75, 13, "Make your choice", 9, 11, 0, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(kit_screen_char(10, 5), 0xDA);
    EXPECT_EQ(kit_screen_attr(10, 5), 9);
    EXPECT_EQ(kit_screen_char(10, 75), 0xB7);
    EXPECT_EQ(kit_screen_char(13, 5), 0xD4);
    EXPECT_EQ(kit_screen_char(13, 40), 0xCD);
    EXPECT_EQ(kit_screen_char(13, 75), 0xBC);
    EXPECT_EQ(kit_screen_char(11, 75), 0xBA);
    EXPECT_EQ(kit_screen_row(10).substr(4, 71).find(" Make your choice "), 26u);  // centred
    EXPECT_EQ(kit_screen_attr(10, 32), 11);
    EXPECT_EQ(kit_screen_char(12, 40), ' ');
    EXPECT_EQ(kit_screen_attr(12, 40), 0);

    od_set_cursor(11, 7);
    od_printf("`cyan`Something in the window");
    void* inner = od_window_create(1, 20, 80, 25, "Corner", 2, 10, 2, 0);  // reaches the last cell
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(kit_screen_char(25, 80), 0xBC);
    EXPECT_EQ(kit_screen_char(1, 2), 'T');  // nothing scrolled
    EXPECT_TRUE(od_window_remove(inner));
    EXPECT_TRUE(od_window_remove(w));
    EXPECT_EQ(screen(), before);
}

TEST_F(Output, WindowBlanksItsInsideAndLeavesItsBorders)
{
    show_picture();
    ASSERT_NE(od_window_create(5, 10, 75, 13, "Title", 9, 11, 0x17, 0), nullptr);
    for (int row = 11; row <= 12; ++row) {
        EXPECT_EQ(kit_screen_char(row, 5), 0xB3);
        EXPECT_EQ(kit_screen_attr(row, 5), 9);
        EXPECT_EQ(kit_screen_row(row).substr(5, 69), std::string(69, ' '));
        EXPECT_EQ(kit_screen_attr(row, 6), 0x17);
        EXPECT_EQ(kit_screen_char(row, 75), 0xBA);
    }
}

// A field of fixed width: only characters count, controls are left out, the row is kept.
TEST_F(Output, ClippedTextKeepsToItsWidthAndRow)
{
    const struct {
        const char* what;
        int col, width;
        std::string text;
        std::string shown;  // from col on
        int last_attr;      // attribute of the last character shown
        int attr_after;
    } cases[] = {
        {"colour codes take no room", 10, 4, "`bright green`abc`dark green`def", "abcd", 2, 2},
        {"a colour code past the cut still counts", 10, 5, "`red`" + std::string(10, 'x') + "`bright blue`",
         "xxxxx", 4, 9},
        {"controls are left out", 10, 80, "a\x1b[2Jb\r\nc\x07\x08" "d\te\f\n\r", "a[2Jbcde", 7, 7},
        {"lone delimiter and percent as they stand", 10, 8, "100% `not closed", "100% `no", 7, 7},
        {"column 80 is never reached", 75, 20, std::string(20, 'y'), "yyyyy", 7, 7},
    };
    for (const auto& c : cases) {
        start(true);
        od_set_cursor(3, c.col);
        int shown = od_print_clipped(c.text, c.width);
        EXPECT_EQ(shown, static_cast<int>(c.shown.size())) << c.what;
        EXPECT_EQ(kit_screen_row(3).substr(static_cast<std::size_t>(c.col - 1), c.shown.size() + 1), c.shown + " ")
            << c.what;
        EXPECT_EQ(kit_screen_attr(3, c.col + shown - 1), c.last_attr) << c.what;
        EXPECT_EQ(kit_current_attr(), c.attr_after) << c.what;
        EXPECT_EQ(kit_cursor_row(), 3) << c.what;
        EXPECT_EQ(kit_cursor_col(), c.col + shown) << c.what;
        EXPECT_EQ(kit_screen_text().rfind('\n'), 1u) << c.what;  // nothing below row 3
    }
}

// Byte 12 is the female sign on a DOS screen and a form feed on a terminal. It goes out
// as the sign only where nothing reads it as a form feed: a UTF-8 line to an ANSI caller.
TEST_F(Output, TheFemaleSignGoesAsItselfOnlyWhereNoFormFeedIsMeant)
{
    const std::string sign = "\u2640";
    const struct {
        Charset charset;
        bool ansi;
        bool shown;
    } cases[] = {
        {Charset::Utf8, true, true},
        {Charset::Utf8, false, false},  // a plain caller's clear screen is a form feed
        {Charset::Cp437, true, false},
        {Charset::Auto, true, false},   // no locale on this line: raw CP437
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.charset) << (c.ansi ? " ANSI" : " plain"));
        start(c.ansi);
        od_control.od_charset = c.charset;
        EXPECT_EQ(od_shows_glyph(0x0C), c.shown);
        EXPECT_TRUE(od_shows_glyph(0x0B));  // the male sign is a glyph on every line
        od_disp_str("left on screen");
        od_printf("`bright blue`%c", 0x0C);
        if (!c.shown) {
            EXPECT_EQ(kit_screen_text(), "");  // taken as the form feed it is
            // An xterm takes a form feed as a line feed: an ANSI caller gets a clear and a home.
            EXPECT_NE(kit_output().find(c.ansi ? "\x1b[2J\x1b[H" : "\x0c"), std::string::npos);
            continue;
        }
        EXPECT_EQ(kit_screen_text(), "left on screen\x0c");
        EXPECT_EQ(kit_screen_attr(1, 15), 9);
        EXPECT_EQ(kit_output().find('\x0c'), std::string::npos);
        EXPECT_EQ(kit_output().substr(kit_output().size() - sign.size()), sign);

        // A window over it puts the sign back, and a clipped field keeps it.
        std::size_t sent = kit_output().size();
        void* w = od_window_create(10, 1, 30, 4, "Over", 9, 11, 0, 0);
        ASSERT_NE(w, nullptr);
        od_set_cursor(2, 12);
        EXPECT_EQ(od_print_clipped("\x0c\x0b", 5), 2);
        EXPECT_TRUE(od_window_remove(w));
        EXPECT_EQ(kit_screen_text(), "left on screen\x0c");
        EXPECT_EQ(occurrences(kit_output().substr(sent), sign), 2);
        EXPECT_EQ(kit_output().find('\x0c'), std::string::npos);
    }
}

TEST_F(Output, BadWindowsAreRefused)
{
    EXPECT_EQ(od_window_create(0, 1, 10, 5, "x", 1, 1, 1, 0), nullptr);
    EXPECT_EQ(od_window_create(10, 5, 10, 9, "x", 1, 1, 1, 0), nullptr);
    EXPECT_EQ(od_window_create(1, 1, 81, 5, "x", 1, 1, 1, 0), nullptr);
    EXPECT_FALSE(od_window_remove(nullptr));
    void* once = od_window_create(5, 10, 75, 13, "x", 1, 1, 1, 0);
    ASSERT_NE(once, nullptr);
    EXPECT_TRUE(od_window_remove(once));
    EXPECT_FALSE(od_window_remove(once));
}

TEST_F(Output, SaveAndRestoreTheScreen)
{
    show_picture();
    std::vector<unsigned char> saved = screen();
    od_clr_scr();
    od_printf("`bright red flashing`Warning!\n\rsomething else");
    ASSERT_TRUE(od_restore_screen(saved.data()));
    EXPECT_EQ(screen(), saved);

    // A plain caller gets the text back, without cursor positioning.
    start(false);
    od_printf("`green`first line\n\r\n\r`bright white`third line\n\r");
    saved = screen();
    od_clr_scr();
    od_printf("over it");
    ASSERT_TRUE(od_restore_screen(saved.data()));
    EXPECT_EQ(kit_output().find('\x1b'), std::string::npos);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(kit_screen_row(row), row_text(saved, row)) << row;
    EXPECT_EQ(kit_screen_attr(3, 1), 15);

    // What follows the restore lands where the cursor stood, trailing blanks included.
    start(false);
    od_printf("R)eturn to the path\n\r\n\rYour choice: ");
    saved = screen();
    od_printf("If you guess correctly\n\rPress any key");
    ASSERT_TRUE(od_restore_screen(saved.data()));
    od_printf("X");
    EXPECT_EQ(kit_screen_row(1).substr(0, 20), "R)eturn to the path ");
    EXPECT_EQ(kit_screen_row(3).substr(0, 15), "Your choice: X ");
    EXPECT_EQ(kit_cursor_row(), 3);
}

}  // namespace

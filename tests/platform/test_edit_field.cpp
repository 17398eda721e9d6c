// The formatted field editor on the headless kit: flags, colours, blanks, masks and return codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

// Each test plays a key script into the headless kit, runs one od_edit_str call and checks the
// return code, the buffer or the cells left on screen. Most go through edit(), which restarts the
// kit, so no keys carry over from one case to the next. A script without an ending key runs dry
// and raises DoorExit, which the drawing test uses to look at the field in the middle of an edit.
// The screen and unread keys stay available after edit() returns.
constexpr int ROW = 5, COL = 10;
constexpr int NORMAL = 0x03, HIGHLIGHT = 0x21;
constexpr char BLANK = static_cast<char>(0xB1);

struct Edit {
    int result = -1;
    std::string text;
    bool exited = false;  // the script ran dry while editing
};

// The start text must fit 80 characters and its terminator, as strcpy does not check. When
// DoorExit cuts the edit short, result stays -1 and text holds whatever the buffer had by then.
Edit edit(const std::string& script, const char* start, const char* format, unsigned flags)
{
    kit_use_headless(script);
    od_control.user_ansi = true;
    char buffer[81];
    std::strcpy(buffer, start);
    Edit outcome;
    try {
        outcome.result = od_edit_str(buffer, format, ROW, COL, NORMAL, HIGHLIGHT, BLANK, flags);
    } catch (const DoorExit&) {
        outcome.exited = true;
    }
    outcome.text = buffer;
    return outcome;
}

std::string field_on_screen(int width)
{
    std::string cells;
    // The cast brings each cell to char, the type of BLANK, so that 0xB1 compares equal even where
    // char is signed.
    for (int col = COL; col < COL + width; ++col) cells += static_cast<char>(kit_screen_char(ROW, col));
    return cells;
}

TEST(EditField, KeysAndFlagsGiveTheTextAndTheReturnCode)
{
    constexpr unsigned EDIT = EDIT_FLAG_EDIT_STRING, CANCEL = EDIT_FLAG_ALLOW_CANCEL, FIELD = EDIT_FLAG_FIELD_MODE;
    struct Case {
        std::string script;
        const char* start;
        const char* format;
        unsigned flags;
        int result;
        const char* text;
    };
    // The fifth row: 'x' does not fit a '#' cell and is dropped without using up the first-key
    // rule, but the 5 then appends to "12" instead of replacing it, giving "125". In the last row
    // three keys fill the fourth cell, so the edit is accepted with no Enter in the script.
    const Case cases[] = {
        {"abc\r", "old", "??????", 0, EDIT_RETURN_ACCEPT, "abc"},               // the buffer is not the start
        {"X\r", "hello", "??????", EDIT, EDIT_RETURN_ACCEPT, "helloX"},
        {"X\r", "hello", "??????", EDIT | EDIT_FLAG_FIRST_KEY_REPLACES, EDIT_RETURN_ACCEPT, "X"},
        {"\x1b[DX\r", "hello", "??????", EDIT | EDIT_FLAG_FIRST_KEY_REPLACES, EDIT_RETURN_ACCEPT, "hellXo"},
        {"x5\r", "12", "####", EDIT | EDIT_FLAG_FIRST_KEY_REPLACES, EDIT_RETURN_ACCEPT, "125"},  // refused: no clearing
        {"abc\x1b", "hello", "??????", EDIT | CANCEL, EDIT_RETURN_CANCEL, "hello"},
        {"ab\x1b\r", "", "??????", 0, EDIT_RETURN_ACCEPT, "ab"},                 // Esc needs ALLOW_CANCEL
        {"abcdefgh\r", "", "???", 0, EDIT_RETURN_ACCEPT, "abc"},
        {"abc\b\bX\x7f\x7fY\r", "", "?????", 0, EDIT_RETURN_ACCEPT, "Y"},
        {"\x1b[H\x1b[3~\x1b[F!\r", "abc", "?????", EDIT, EDIT_RETURN_ACCEPT, "bc!"},
        {"\x1b[H\x1b[2~XY\r", "abc", "?????", EDIT, EDIT_RETURN_ACCEPT, "XYc"},  // Insert toggles overwrite
        {"1a2-3\r", "", "###", 0, EDIT_RETURN_ACCEPT, "123"},
        {"\r", "keep", "????", EDIT | FIELD, EDIT_RETURN_NEXT, "keep"},
        {"\t", "", "????", FIELD, EDIT_RETURN_NEXT, ""},
        {"\x1b[B", "", "????", FIELD, EDIT_RETURN_NEXT, ""},
        {"\x1b[A", "", "????", FIELD, EDIT_RETURN_PREVIOUS, ""},
        {"\x1b[Z", "", "????", FIELD, EDIT_RETURN_PREVIOUS, ""},
        {"\t\x1b[A\r", "", "????", 0, EDIT_RETURN_ACCEPT, ""},                   // no field mode: ignored
        {"bcd", "a", "????", EDIT | CANCEL | EDIT_FLAG_AUTO_ENTER, EDIT_RETURN_ACCEPT, "abcd"},
    };
    for (const Case& c : cases) {
        Edit outcome = edit(c.script, c.start, c.format, c.flags);
        // PrintToString shows Esc and other control bytes as escapes, so a failing script can be
        // read.
        EXPECT_EQ(outcome.result, c.result) << testing::PrintToString(c.script);
        EXPECT_EQ(outcome.text, c.text) << testing::PrintToString(c.script);
    }
}

TEST(EditField, AutoEnterLeavesTheNextKeyWaiting)
{
    Edit outcome = edit("abcd", "", "???", EDIT_FLAG_AUTO_ENTER);
    EXPECT_EQ(outcome.result, EDIT_RETURN_ACCEPT);
    EXPECT_EQ(outcome.text, "abc");
    EXPECT_EQ(od_get_key(true), 'd');
}

TEST(EditField, DrawnInHighlightWithBlanksWhileEditingThenInNormal)
{
    // With no Enter the script runs dry after "ab", and the field stays as drawn during editing:
    // two letters, three blanks, and the cursor at column 12.
    Edit editing = edit("ab", "", "?????", 0);
    ASSERT_TRUE(editing.exited);
    EXPECT_EQ(field_on_screen(5), std::string("ab") + std::string(3, BLANK));
    for (int col = COL; col < COL + 5; ++col) EXPECT_EQ(kit_screen_attr(ROW, col), HIGHLIGHT);
    EXPECT_EQ(kit_cursor_col(), COL + 2);

    edit("ab\r", "", "?????", 0);
    EXPECT_EQ(field_on_screen(5), "ab   ");
    for (int col = COL; col < COL + 5; ++col) EXPECT_EQ(kit_screen_attr(ROW, col), NORMAL);
}

TEST(EditField, CancelRedrawsTheTextItStartedWith)
{
    // The x replaces "hey" on screen before Esc, so finding "hey" again proves a redraw, not
    // merely an untouched field.
    edit("xyz\x1b", "hey", "?????", EDIT_FLAG_EDIT_STRING | EDIT_FLAG_ALLOW_CANCEL | EDIT_FLAG_FIRST_KEY_REPLACES);
    EXPECT_EQ(field_on_screen(5), "hey  ");
}

TEST(EditField, BadPlacesAndPlainCallersAreErrors)
{
    // Rows and columns count from 1. Three cells from column 79 would need column 81, one past the
    // edge; the last case is a valid place, refused only because the caller has no ANSI.
    const struct {
        const char* format;
        int row, col;
        bool ansi;
    } cases[] = {{"", 1, 1, true}, {"???", 0, 1, true}, {"???", 26, 1, true}, {"???", 1, 79, true}, {"???", 1, 1, false}};
    for (const auto& c : cases) {
        // These keys would complete an edit that was wrongly let through, so the failure shows as
        // a different return code and not as DoorExit.
        kit_use_headless("x\r");
        od_control.user_ansi = c.ansi;
        char buffer[8] = "";
        EXPECT_EQ(od_edit_str(buffer, c.format, c.row, c.col, 7, 7, ' ', 0), EDIT_RETURN_ERROR) << c.row << "," << c.col;
    }
}

}  // namespace

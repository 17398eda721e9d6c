// The pop-up menu on the headless kit: choosing by arrows, Enter and hot keys, Esc, the box and the restore.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

// Drives od_popup_menu with scripted keys, then checks the number it returns and the screen it
// leaves. Each test first calls start, which loads the keys and paints text for the menu to cover.
// In the item text a bar parts the items and a caret marks the next character as the hot key.
constexpr const char* ITEMS = " /^S Stop Editing | /^C Color Help |^Down Arrow or <Tab> Next Line | /^? Display Help";
constexpr int LEFT = 3, TOP = 2;

void start(const std::string& script)
{
    kit_use_headless(script);
    // Must be on before the menu opens, or the call returns -1.
    od_control.user_ansi = true;
    od_set_attrib(0x0A);
    od_printf("%s", "Underneath the menu\r\n");
    od_printf("%s", "a second line of text that the menu covers for a while\r\n");
}

TEST(PopupMenu, ChoosesByArrowsEnterAndHotKeys)
{
    // Items count from 1; 0 means Esc left without a choice.
    struct Case {
        std::string script;
        int chosen;
    };
    const Case cases[] = {
        {"\r", 1},
        {"\x1b[B\x1b[B\r", 3},
        {"\x1b[A\r", 4},              // up from the first wraps to the last
        {"\x1b[B\x1b[B\x1b[B\x1b[B\r", 1},
        {"2\r", 2},                   // the number pad moves too
        {"c", 2},
        {"?", 4},
        {"xd", 3},                    // other keys do nothing
        {"\x1b[B\x1b", 0},
    };
    for (const Case& c : cases) {
        start(c.script);
        EXPECT_EQ(od_popup_menu("Editor Help", ITEMS, LEFT, TOP, 1, 0), c.chosen) << testing::PrintToString(c.script);
    }
}

TEST(PopupMenu, DrawsABoxWithTitleAndHighlight)
{
    start("");
    // With no keys scripted the menu ends in DoorExit while still drawn, so the checks below can
    // read it.
    EXPECT_THROW(od_popup_menu("Editor Help", ITEMS, LEFT, TOP, 1, 0), DoorExit);
    EXPECT_EQ(kit_screen_char(TOP, LEFT), od_control.od_box_chars[BOX_UPPERLEFT]);
    EXPECT_EQ(kit_screen_char(TOP + 5, LEFT), od_control.od_box_chars[BOX_LOWERLEFT]);
    // Row strings count from 0, so index 4 is screen column 5.
    EXPECT_EQ(kit_screen_row(TOP).find(" Editor Help "), static_cast<std::size_t>(LEFT + 1));
    EXPECT_EQ(kit_screen_row(TOP + 1).substr(LEFT, 17), " /S Stop Editing ");
    EXPECT_EQ(kit_screen_row(TOP + 3).substr(LEFT, 10), "Down Arrow");
    // Both cells hold a blank, so only the bar can make them differ.
    EXPECT_NE(kit_screen_attr(TOP + 1, LEFT + 1), kit_screen_attr(TOP + 2, LEFT + 1));  // the highlight bar
    const std::string right_edge = kit_screen_row(TOP + 1);
    std::size_t right = right_edge.find(static_cast<char>(od_control.od_box_chars[BOX_RIGHT]), LEFT);
    EXPECT_EQ(right, static_cast<std::size_t>(LEFT + 30));  // the widest item (30 wide) sets the width
}

TEST(PopupMenu, RestoresWhatLayBelow)
{
    start("\x1b[B\r");
    std::string before = kit_screen_text();
    int attr = kit_current_attr();
    int row = kit_cursor_row(), col = kit_cursor_col();
    ASSERT_EQ(od_popup_menu("Editor Help", ITEMS, LEFT, TOP, 1, 0), 2);
    EXPECT_EQ(kit_screen_text(), before);
    EXPECT_EQ(kit_screen_attr(TOP, LEFT + 2), 0x0A);
    EXPECT_EQ(kit_current_attr(), attr);
    EXPECT_EQ(kit_cursor_row(), row);
    EXPECT_EQ(kit_cursor_col(), col);
}

TEST(PopupMenu, MovesInWhereItWouldRunOffAndRefusesWhatItCannotShow)
{
    start("\r");
    // Two items and two borders need four rows, but only 24 and 25 remain from here.
    EXPECT_EQ(od_popup_menu("T", "^One|^Two", 78, 24, 1, 0), 1);
    start("\r");
    EXPECT_EQ(od_popup_menu("T", "", 1, 1, 1, 0), -1);
    start("\r");
    // Comes after start, which turns the flag on again.
    od_control.user_ansi = false;  // a plain terminal cannot be drawn on
    EXPECT_EQ(od_popup_menu("T", "^One|^Two", 1, 1, 1, 0), -1);
}

}  // namespace

// One scripted visit on the headless kit through every kit operation, checked on the screen model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/fixture.h"

namespace {

int g_hook_runs = 0;
void count_hook() { ++g_hook_runs; }

std::vector<unsigned char> saved_screen()
{
    std::vector<unsigned char> buffer(SCREEN_BUFFER_SIZE);
    od_save_screen(buffer.data());
    return buffer;
}

class KitSession : public testing::Test {
protected:
    void SetUp() override
    {
        fixture::write_file(door.path() / "PICTURE.ANS", "\x1b[2J\x1b[1;33;44mPicture\x1b[0m\r\n\xB0\xB1\xB2");
        fixture::write_file(door.path() / "note.asc", "plain note\r\n");
        fixture::write_file(door.path() / "Scene.Rip", "!|1K|#|#|#\r\n");
        g_hook_runs = 0;
        // Keys, in the order the visit asks for them.
        kit_use_headless("k" "xy" "Hi!\x7f?\r" "ab\t" "\x1b[B\r" "z");
        od_control.user_ansi = true;
        od_control.logfile_name = door.dir() + "THRN001.LOG";
        od_control.od_before_exit = count_hook;
    }
    std::string file(const char* name) const { return door.dir() + name; }

    fixture::TempDir door;
};

TEST_F(KitSession, EveryOperationShowsWhatTheCallerShouldSee)
{
    od_clr_scr();
    od_printf("`bright white on blue`Title`` %d", 7);
    od_set_cursor(2, 1);
    od_repeat('\xC4', 10);
    od_set_attrib(0x0E);
    od_putch('!');
    od_disp("raw", 3, true);
    od_disp_emu("\x1b[3;5H\x1b[1;31mred", true);
    od_set_cursor(2, 5);
    od_clr_line();
    od_set_attrib(0x09);
    od_draw_box(60, 3, 70, 6);
    EXPECT_EQ(kit_screen_row(1).substr(0, 8), "Title 7 ");
    EXPECT_EQ(kit_screen_attr(1, 1), 0x1F);
    EXPECT_EQ(kit_screen_attr(1, 7), 0x07);
    EXPECT_EQ(kit_screen_row(2).substr(0, 15), "\xC4\xC4\xC4\xC4           ");
    EXPECT_EQ(kit_screen_row(3).substr(4, 3), "red");
    EXPECT_EQ(kit_screen_attr(3, 5), 0x0C);
    EXPECT_EQ(kit_screen_char(3, 60), od_control.od_box_chars[BOX_UPPERLEFT]);
    EXPECT_EQ(kit_screen_char(6, 70), od_control.od_box_chars[BOX_LOWERRIGHT]);
    EXPECT_EQ(kit_screen_attr(6, 70), 0x09);

    // The three forms of a screen file, found whatever their case; then a window and a
    // saved screen over the picture leave it exactly as it was.
    od_clr_scr();
    ASSERT_TRUE(od_send_file(file("NOTE.ASC").c_str()));
    ASSERT_TRUE(od_send_file(file("SCENE.RIP").c_str()));
    EXPECT_EQ(kit_screen_text().substr(0, 21), "plain note\n!|1K|#|#|#");
    ASSERT_TRUE(od_send_file(file("picture.ans").c_str()));
    EXPECT_EQ(kit_screen_row(1).substr(0, 8), "Picture ");
    EXPECT_EQ(kit_screen_attr(1, 1), 0x1E);
    std::vector<unsigned char> picture = saved_screen();
    void* window = od_window_create(10, 5, 50, 9, "A window", 9, 11, 0, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(kit_screen_row(5).find(" A window "), std::string::npos);
    EXPECT_TRUE(od_window_remove(window));
    EXPECT_EQ(saved_screen(), picture);
    od_clr_scr();
    EXPECT_TRUE(od_restore_screen(picture.data()));
    EXPECT_EQ(saved_screen(), picture);

    // Keys: a waiting read, an answer from a set, a line, a field, a menu, type-ahead.
    EXPECT_EQ(od_get_key(true), 'k');
    EXPECT_EQ(od_get_answer("YN"), 'Y');
    od_set_cursor(10, 1);
    char line[9];
    od_input_str(line, 8, 32, 126);
    EXPECT_STREQ(line, "Hi?");
    EXPECT_EQ(kit_screen_row(10).substr(0, 4), "Hi? ");
    char field[6] = "";
    EXPECT_EQ(od_edit_str(field, "?????", 12, 10, 3, 0x21, '\xB1', EDIT_FLAG_FIELD_MODE), EDIT_RETURN_NEXT);
    EXPECT_STREQ(field, "ab");
    EXPECT_EQ(kit_screen_row(12).substr(9, 5), "ab   ");
    EXPECT_EQ(kit_screen_attr(12, 10), 3);
    std::string before_menu = kit_screen_text();
    EXPECT_EQ(od_popup_menu("Menu", "^One|^Two", 30, 14, 1, 0), 2);
    EXPECT_EQ(kit_screen_text(), before_menu);
    kit_type_ahead("junk");
    od_clear_keybuffer();
    EXPECT_EQ(od_get_key(true), 'z');
    EXPECT_EQ(od_get_key(false), 0);
    EXPECT_TRUE(od_carrier());

    // The log, and the time limit running out in a polling loop: the hook once.
    EXPECT_TRUE(od_log_write("session under way"));
    EXPECT_NE(fixture::read_file(door.path() / "THRN001.LOG").find(" session under way\n"), std::string::npos);
    od_control.user_timelimit = 1;
    EXPECT_THROW(
        for (;;) {
            od_get_key(false);
            mswait(50);
        },
        DoorExit);
    EXPECT_EQ(g_hook_runs, 1);
    EXPECT_NE(kit_screen_text().find("time limit has expired"), std::string::npos);
}

}  // namespace

// The caller is told before the inactivity time-out and the time limit end his visit,
// and a local visit leaves the sysop's terminal tidy.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

// Drives the door kit headless and checks what its screen model or raw output holds afterwards.
// Each time test picks the limits in od_control, lets time pass through wait_virtually, then looks
// at row 25, the cursor and the keys. The kit's state is shared by the whole program, so every
// case starts with its own kit_use_headless call, whose string holds the keys the caller will
// press. The last test leaves time alone and compares the bytes sent on exit.
constexpr unsigned char NOTICE_ATTR = 0x4F;

// Both ends of row 25 must carry the notice's colour, so a bar that covers only part of the row
// does not count. The picture's 0x1E cannot be mistaken for it.
bool notice_shown() { return kit_screen_attr(25, 1) == NOTICE_ATTR && kit_screen_attr(25, 80) == NOTICE_ATTR; }

// A picture whose bottom row holds text of its own, the cursor left in a prompt.
void draw_picture()
{
    od_set_cursor(25, 1);
    od_set_attrib(0x1E);
    od_disp_str("bottom of the picture");
    // Thirteen characters from column 5 leave the cursor at column 18, in 0x0A; the first test
    // expects both unchanged under the notice.
    od_set_cursor(10, 5);
    od_set_attrib(0x0A);
    od_disp_str("Your choice: ");
}

// Sleeping alone shows nothing: od_kernel is what acts on the time gone by. When a limit is
// reached, DoorExit comes out of this call.
void wait_virtually(uint64_t ms)
{
    kit_sleep_ms(ms);
    od_kernel();
}

TEST(TimeNotices, InactivityIsAnnouncedAheadThenPutAwayByAKey)
{
    struct Case {
        int timeout_s;
        uint64_t warned_after_ms;  // a minute ahead, or half the time-out when shorter
        const char* within;
    };
    // 300 s less a minute is 240 s; 60 s and 9 s are halved, and the 4.5 s left of the last is
    // announced as 5.
    const Case cases[] = {{300, 240000, "within 60 seconds"}, {60, 30000, "within 30 seconds"}, {9, 4500, "within 5 seconds"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout_s);
        kit_use_headless("x");
        od_control.user_ansi = true;
        od_control.od_inactivity = c.timeout_s;
        draw_picture();
        std::string bottom = kit_screen_row(25);
        // Stopping one millisecond short, then adding it, pins the exact moment of the notice.
        wait_virtually(c.warned_after_ms - 1);
        EXPECT_FALSE(notice_shown());
        wait_virtually(1);
        ASSERT_TRUE(notice_shown());
        EXPECT_NE(kit_screen_row(25).find("Are you still there?"), std::string::npos);
        EXPECT_NE(kit_screen_row(25).find(c.within), std::string::npos) << kit_screen_row(25);
        EXPECT_EQ(kit_cursor_row(), 10);  // the caller's prompt is where it was
        EXPECT_EQ(kit_cursor_col(), 18);
        EXPECT_EQ(kit_current_attr(), 0x0A);
        EXPECT_EQ(od_get_key(true), 'x');
        EXPECT_EQ(kit_screen_row(25), bottom);
        EXPECT_EQ(kit_screen_attr(25, 1), 0x1E);
        EXPECT_EQ(kit_cursor_row(), 10);
        EXPECT_TRUE(od_carrier());
    }
}

TEST(TimeNotices, ASecondSilenceIsAnnouncedAgainAndTheTimeOutSaysSo)
{
    kit_use_headless("x");
    od_control.user_ansi = true;
    od_control.od_inactivity = 120;
    wait_virtually(60000);
    ASSERT_TRUE(notice_shown());
    EXPECT_EQ(od_get_key(true), 'x');
    EXPECT_FALSE(notice_shown());
    // The key restarted the count, so the notice is due 60 s after it and the exit at 120 s.
    wait_virtually(60000);
    EXPECT_TRUE(notice_shown());
    EXPECT_THROW(wait_virtually(60000), DoorExit);
    EXPECT_NE(kit_screen_text().find("Maximum time without a key exceeded."), std::string::npos);
}

TEST(TimeNotices, TheLastMinuteOfTheTimeLimitIsAnnouncedOnce)
{
    kit_use_headless("");
    od_control.user_ansi = true;
    od_control.user_timelimit = 3;
    wait_virtually(60000);
    EXPECT_FALSE(notice_shown());
    wait_virtually(60000);
    ASSERT_TRUE(notice_shown());
    EXPECT_NE(kit_screen_row(25).find("one minute is left"), std::string::npos);
    // Wiping the notice at two minutes shows whether the kernel draws it again at two and a half.
    od_clr_scr();
    wait_virtually(30000);
    EXPECT_FALSE(notice_shown());
    EXPECT_THROW(wait_virtually(30000), DoorExit);
    EXPECT_NE(kit_screen_text().find("your time limit has expired"), std::string::npos);
}

TEST(TimeNotices, APlainCallerGetsTheNoticeOnALineOfItsOwn)
{
    // An unfinished prompt needs a line break before the notice, a finished line none: both put it
    // on row 2.
    for (const char* before : {"Your choice: ", "A line of its own\r\n"}) {
        SCOPED_TRACE(before);
        kit_use_headless("");
        od_control.od_inactivity = 300;
        od_disp_str(before);
        wait_virtually(240000);
        EXPECT_EQ(kit_screen_row(1).substr(0, 5), std::string(before).substr(0, 5));
        EXPECT_EQ(kit_screen_row(2).substr(0, 20), "Are you still there?");
        EXPECT_EQ(kit_cursor_row(), 3);
        EXPECT_EQ(kit_cursor_col(), 1);
    }
}

TEST(TimeNotices, ADrawingOverTheNoticeIsLeftWhenTheKeyComes)
{
    kit_use_headless("x");
    od_control.user_ansi = true;
    od_control.od_inactivity = 300;
    wait_virtually(240000);
    ASSERT_TRUE(notice_shown());
    od_clr_scr();
    od_set_cursor(25, 1);
    od_disp_str("new screen");
    // Restoring the saved row here would destroy the new text.
    EXPECT_EQ(od_get_key(true), 'x');
    EXPECT_EQ(kit_screen_row(25).substr(0, 10), "new screen");
}

TEST(LocalExit, EveryAnsiScreenGetsPlainColoursAndALocalOneAFreshLineBelowThePicture)
{
    const std::string tidy = "\x1b[0m\x1b[25;1H\r\n";
    struct Case {
        long baud;
        bool ansi;
        const char* ends_with;
    };
    const Case cases[] = {
        {0, true, "\x1b[0m\x1b[25;1H\r\n"}, {0, false, "text\r\n"}, {38400, true, "text\x1b[0m"}, {38400, false, "text"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        SCOPED_TRACE(c.ansi);
        kit_use_headless("");
        od_init();
        od_control.baud = c.baud;
        od_control.user_ansi = c.ansi;
        od_disp_str("text");
        EXPECT_THROW(od_exit(0), DoorExit);
        std::string out = kit_output();
        std::string end = c.ends_with;
        ASSERT_GE(out.size(), end.size());
        EXPECT_EQ(out.substr(out.size() - end.size()), end);
        // Only the local ANSI case may move to row 25 and scroll.
        EXPECT_EQ(out.find(tidy) != std::string::npos, c.baud == 0 && c.ansi);
    }
}

}  // namespace

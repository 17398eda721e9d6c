// The menu's polling wait on a real line: keys that arrive while it sleeps are kept for
// its next look, and a signal ends even a long sleep.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "common/pty_child.h"
#include "platform/platform.h"

namespace {

// The door side: "ready", then a polling loop echoing each key's code until 'q'.
[[noreturn]] void polling_door()
{
    try {
        alarm(20);  // a door that never ends dies of this, and the test fails
        kit_use_headless("");  // a kit that earlier tests in this process left started is set aside
        od_control = DoorControl{};
        od_control.baud = 38400;
        od_init();
        od_disp_str("ready\n");
        for (;;) {
            int key = od_get_key(false);
            if (key) od_printf("[%d]", key);
            if (key == 'q') od_exit(3);
            mswait(key == 's' ? 30000 : 50);
        }
    } catch (...) {
    }
    _exit(99);
}

class IdleWait : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(read_until("ready").find("ready"), std::string::npos); }
    std::string read_until(const std::string& text) { return door_.read_until(text, 10000); }
    void send(const std::string& bytes) { ASSERT_TRUE(door_.send(bytes)); }
    int exit_status()
    {
        int status = door_.wait();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pty::Child door_{polling_door};
};

TEST_F(IdleWait, KeysThatArriveWhileItSleepsAreEachTakenInTurn)
{
    send("a");
    EXPECT_NE(read_until("[97]").find("[97]"), std::string::npos);
    send("b\x1b[Ac");
    EXPECT_NE(read_until("[99]").find("[98][256][99]"), std::string::npos);
    send("q");
    EXPECT_EQ(exit_status(), 3);
}

TEST_F(IdleWait, ASignalEndsALongSleepAtOnce)
{
    send("s");
    EXPECT_NE(read_until("[115]").find("[115]"), std::string::npos);
    kill(door_.pid(), SIGTERM);
    EXPECT_EQ(exit_status(), 0);  // well before the 30 s sleep or the alarm
}

}  // namespace

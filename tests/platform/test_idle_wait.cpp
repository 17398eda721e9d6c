// The menu's polling wait on a real line: keys that arrive while it sleeps are kept for
// its next look, and a signal ends even a long sleep.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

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
    void SetUp() override
    {
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) polling_door();
        ASSERT_NE(read_until("ready").find("ready"), std::string::npos);
    }
    void TearDown() override
    {
        close(master_);
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string read_until(const std::string& text)
    {
        std::string got;
        while (got.find(text) == std::string::npos) {
            pollfd in{master_, POLLIN, 0};
            if (poll(&in, 1, 10000) <= 0) break;
            char buffer[256];
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    void send(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    int exit_status()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int master_ = -1;
    pid_t pid_ = -1;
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
    kill(pid_, SIGTERM);
    EXPECT_EQ(exit_status(), 0);  // well before the 30 s sleep or the alarm
}

}  // namespace

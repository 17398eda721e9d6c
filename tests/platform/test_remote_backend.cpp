// The remote backend in a real child process on a pseudo-terminal: keys, telnet leaks, CR LF, hang-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/pty_child.h"
#include "platform/platform.h"
#include "support/fixture.h"

namespace {

std::string g_marker;

void child_hook()
{
    std::string line = "hook " + std::to_string(od_control.od_error) + (od_carrier() ? " carrier\n" : " gone\n");
    FILE* file = std::fopen(g_marker.c_str(), "a");
    std::fputs(line.c_str(), file);
    std::fclose(file);
}

// The door side: greets with a CP437 block, then echoes every key's code until 'q'.
[[noreturn]] void run_child(const std::string& marker, Charset charset, bool ansi)
{
    try {
        g_marker = marker;
        od_control = DoorControl{};
        od_control.baud = 38400;
        od_control.user_ansi = ansi;
        od_control.od_charset = charset;
        od_control.od_before_exit = child_hook;
        od_init();
        od_disp_str("\xfe ready\n");
        for (;;) {
            int key = od_get_key(true);
            od_printf("[%d]\n", key);
            if (key == 'q') od_exit(3);
        }
    } catch (...) {
    }
    _exit(99);
}

class RemoteBackend : public testing::Test {
protected:
    void SetUp() override { start(Charset::Auto); }

    // The greeting as it arrived.
    std::string start(Charset charset, bool ansi = false)
    {
        std::string marker = (dir_.path() / "marker").string();
        door_.emplace([&] { run_child(marker, charset, ansi); });
        std::string greeting = read_until("ready\r\n");
        EXPECT_NE(greeting.find("ready\r\n"), std::string::npos) << testing::PrintToString(greeting);
        return greeting;
    }

    // What the door sends, until text appears or the door goes quiet for long.
    std::string read_until(const std::string& text) { return door_->read_until(text, 10000); }

    void send(const std::string& bytes) { ASSERT_TRUE(door_->send(bytes)); }

    int exit_status()
    {
        int status = door_->wait();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fixture::TempDir dir_;
    std::optional<pty::Child> door_;
};

TEST_F(RemoteBackend, DecodesKeysSkipsTelnetAndSendsCrLf)
{
    send(std::string("\xff\xfb\x01" "a\xff\xfa\x18\x01\xff\xf0" "\r\n" "\x1b[A" "\xff\xff" "q"));
    std::string got = read_until("[113]");
    EXPECT_NE(got.find("[97]\r\n[13]\r\n[256]\r\n[255]\r\n[113]\r\n"), std::string::npos) << got;
    EXPECT_EQ(exit_status(), 3);
    EXPECT_EQ(fixture::read_file(dir_.path() / "marker"), "hook 0 carrier\n");
}

TEST_F(RemoteBackend, HangUpRunsTheHookOnceAndEndsWithErrorlevelZero)
{
    door_->hang_up();
    EXPECT_EQ(exit_status(), 0);
    EXPECT_EQ(fixture::read_file(dir_.path() / "marker"), "hook 7 gone\n");
}

TEST_F(RemoteBackend, LoneEscIsAKeyAfterAShortWait)
{
    send("\x1b");
    EXPECT_NE(read_until("[27]").find("[27]\r\n"), std::string::npos);
    send("q");
    EXPECT_EQ(exit_status(), 3);
}

TEST_F(RemoteBackend, SpeaksCp437UnlessUtf8IsAskedFor)
{
    send("\xfe\xc3\xa9q");  // CP437 in: three keys, the last two no UTF-8 for this line
    EXPECT_NE(read_until("[113]").find("[254]\r\n[195]\r\n[169]\r\n"), std::string::npos);
    EXPECT_EQ(exit_status(), 3);

    std::string greeting = start(Charset::Utf8);
    EXPECT_EQ(greeting.substr(0, 3), "\xe2\x96\xa0");  // the block, in UTF-8
    send("\xc3\xa9q");
    EXPECT_NE(read_until("[113]").find("[130]\r\n[113]"), std::string::npos);  // e acute folded to CP437
    EXPECT_EQ(exit_status(), 3);
}

// An ANSI caller's terminal is asked what it takes. Keys typed before the answer stay
// keys; an answer that comes after the door stopped waiting is no key, and when it
// says UTF-8 the line speaks UTF-8 from then on.
TEST_F(RemoteBackend, TheTerminalIsAskedItsCharsetAndALateAnswerStillCounts)
{
    door_.reset();
    struct Case {
        std::string answer;  // to the first query, sent at once; empty: none in time
        std::string after;   // what the door says once it runs
    } cases[] = {
        {"a\x1b[3;2R", "\xe2\x96\xa0 ready"},  // UTF-8: the block of the greeting in UTF-8
        {"a\x1b[3;3R", "\xfe ready"},
        {"", "\xfe ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        door_.emplace([&] { run_child((dir_.path() / "marker").string(), Charset::Auto, true); });
        EXPECT_NE(read_until("\x1b[6n").find("\r\xc3\xa9\x1b[6n"), std::string::npos);
        if (!c.answer.empty()) send(c.answer);
        // The key typed during the question comes right after the greeting.
        std::string greeting = read_until(c.answer.empty() ? "ready\r\n" : "[97]\r\n");
        EXPECT_NE(greeting.find(c.after + "\r\n" + (c.answer.empty() ? "" : "[97]\r\n")), std::string::npos)
            << testing::PrintToString(greeting);
        if (c.answer.empty()) {
            send("\x1b[3;2R" "\xc3\xa9");  // the late answer, then an e acute typed in UTF-8
            EXPECT_NE(read_until("[130]").find("[130]\r\n"), std::string::npos);
        }
        send("q");
        EXPECT_EQ(exit_status(), 3);
    }
}

// A charset the configuration names stands: only the size is asked, the greeting follows
// without waiting for the answer, and the answer when it comes is no key.
TEST_F(RemoteBackend, ALateAnswerLeavesTheConfiguredCharset)
{
    door_.reset();
    door_.emplace([&] { run_child((dir_.path() / "marker").string(), Charset::Utf8, true); });
    std::string start = read_until("ready\r\n");
    std::size_t query = start.find("\x1b[s\x1b[999;999H\x1b[6n\x1b[u");
    EXPECT_NE(query, std::string::npos) << testing::PrintToString(start);
    EXPECT_NE(start.find("\xe2\x96\xa0 ready", query), std::string::npos) << testing::PrintToString(start);
    send("\x1b[25;80R" "\xc3\xa9");  // the answer, then an e acute typed in UTF-8
    EXPECT_NE(read_until("[130]").find("[130]\r\n"), std::string::npos);
    send("q");
    EXPECT_EQ(exit_status(), 3);
}

// A caller whose line takes no more output (a non-blocking line, full): a hang-up
// signal must still end the visit instead of retrying the write for ever.
TEST(RemoteBackendStuck, SignalEndsAVisitWhoseOutputCannotDrain)
{
    int line[2];
    ASSERT_EQ(pipe(line), 0);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(10);  // a visit that never ends dies of this, and the test fails
        dup2(line[1], STDOUT_FILENO);
        fcntl(STDOUT_FILENO, F_SETFL, O_NONBLOCK);
        dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
        od_control = DoorControl{};
        od_control.baud = 38400;
        od_init();
        std::string block(4096, 'x');
        while (write(STDOUT_FILENO, block.data(), block.size()) > 0) {
        }
        std::raise(SIGTERM);
        od_disp_str("more");
        _exit(99);
    }
    close(line[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    close(line[0]);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

// The pseudo-terminal child the process tests and benches drive doors with.
#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "common/pty_child.h"

namespace {

TEST(PtyChild, AProgramGetsItsArgumentsAndVariablesAndItsStatusComesBack)
{
    pty::Child child({"/bin/sh", "-c", "echo \"$GREETING $0\"; read answer; exit \"$answer\"", "there"}, {{"GREETING", "hello"}});
    EXPECT_NE(child.read_until("hello there", 10000).find("hello there"), std::string::npos);
    ASSERT_TRUE(child.send("5\n"));
    int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_EQ(child.pid(), -1);
}

TEST(PtyChild, ReadingGivesUpAtItsTimeWithWhatCameAndStopEndsAChildThatWaitsForEver)
{
    pty::Child child([] {
        (void)!write(STDOUT_FILENO, "partial", 7);
        for (;;) pause();
    });
    pid_t pid = child.pid();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(child.read_until("never", 300), "partial");
    child.stop();
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);  // reaped already
    EXPECT_EQ(child.pid(), -1);
    EXPECT_EQ(child.master(), -1);
}

TEST(PtyChild, ThePseudoTerminalHasTheSizeAndSettingsGiven)
{
    winsize size{25, 80, 0, 0};
    termios raw{};
    cfmakeraw(&raw);
    pty::Child given({"/bin/sh", "-c", "stty size"}, {}, pty::Line{&raw, &size});
    EXPECT_EQ(given.read_until("\n", 10000), "25 80\n");  // raw: no CR put before the line feed
    pty::Child cooked({"/bin/sh", "-c", "stty size"});
    EXPECT_EQ(cooked.read_until("\n", 10000), "0 0\r\n");
}

// Some boards hand a door two pipes: keys arrive on stdin, output leaves on stdout, no terminal.
TEST(PtyChild, OnPipesTheChildHasNoTerminalAndSeesTheKeysAndTheHangUp)
{
    const std::string script = "[ -t 0 ] && printf t || printf \"$HOME\"; read answer || exit 9; kill -$answer $$";
    pty::Child answered({"/bin/sh", "-c", script}, {{"HOME", "p"}}, pty::Line{.pipes = true});
    std::string got;
    ASSERT_TRUE(answered.read_some(got, 10000));
    EXPECT_EQ(got, "p");  // the variable given over the inherited one
    int status = 0;
    EXPECT_FALSE(answered.ended(status));
    EXPECT_GT(answered.pid(), 0);
    ASSERT_TRUE(answered.send("15\n"));
    for (int tries = 0; tries < 1000 && !answered.ended(status); ++tries) usleep(10000);
    EXPECT_EQ(answered.pid(), -1);
    EXPECT_EQ(pty::errorlevel(status), 128 + 15);
    EXPECT_FALSE(answered.read_some(got, 0));  // the line closed with the child

    pty::Child dropped({"/bin/sh", "-c", script}, {{"HOME", "p"}}, pty::Line{.pipes = true});
    ASSERT_TRUE(dropped.read_some(got, 10000));
    dropped.hang_up();  // the child reads the end of its input
    EXPECT_EQ(dropped.master(), -1);
    EXPECT_EQ(pty::errorlevel(dropped.wait()), 9);
}

TEST(PtyChild, AnExitStatusIsItsOwnErrorlevel)
{
    pty::Child child({"/bin/sh", "-c", "exit 3"});
    EXPECT_EQ(pty::errorlevel(child.wait()), 3);
}

}  // namespace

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

}  // namespace

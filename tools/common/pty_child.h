// A child process on its own pseudo-terminal, the way a caller's line reaches a door (or on the two
// pipes some boards hand over instead); for tests and benches.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

namespace pty {

using Variables = std::vector<std::pair<std::string, std::string>>;

// The line the child gets: a pseudo-terminal with the kernel's cooked settings and no
// window size unless given, or two pipes and no terminal at all.
struct Line {
    const termios* settings = nullptr;
    const winsize* size = nullptr;
    bool pipes = false;
};

class Child {
public:
    // Runs body in the forked child; the child ends with 127 should body return.
    explicit Child(const std::function<void()>& body, const Line& line = {});
    // Executes argv[0] (a bare name from PATH) with argv, the variables of env set over the inherited ones.
    explicit Child(const std::vector<std::string>& argv, const Variables& env = {}, const Line& line = {});
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // What the child sends from now until text appears, the line closes or timeout_ms have passed.
    std::string read_until(const std::string& text, int timeout_ms);
    // Appends what one read brings within timeout_ms; false when nothing came or the line closed.
    bool read_some(std::string& into, int timeout_ms);
    // True when all of bytes went onto the line.
    bool send(const std::string& bytes);
    // Drops the line: the child sees its terminal go away.
    void hang_up();
    // Waits for the child to end; its wait status.
    int wait();
    // True, with its wait status, when the child has ended; it does not wait.
    bool ended(int& status);
    // Kills and reaps a child still running, then closes the line.
    void stop();

    pid_t pid() const { return pid_; }
    // The end of the line that the child's output arrives at.
    int master() const { return master_; }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    int input_ = -1;  // where keys go: the master, or the pipe to the child's stdin
};

// A wait status as a shell gives it: the exit status, or 128 plus the signal that ended the child.
int errorlevel(int status);

}  // namespace pty

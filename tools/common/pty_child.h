// A child process on its own pseudo-terminal, the way a caller's line reaches a door; for tests and benches.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace pty {

class Child {
public:
    // Runs body in the forked child; the child ends with 127 should body return.
    explicit Child(const std::function<void()>& body);
    // Executes argv[0] (a bare name from PATH) with argv, the variables of env set over the inherited ones.
    explicit Child(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env = {});
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // What the child sends from now until text appears, the line closes or timeout_ms have passed.
    std::string read_until(const std::string& text, int timeout_ms);
    // True when all of bytes went onto the line.
    bool send(const std::string& bytes);
    // Drops the line: the child sees its terminal go away.
    void hang_up();
    // Waits for the child to end; its wait status.
    int wait();
    // Kills and reaps a child still running, then closes the line.
    void stop();

    pid_t pid() const { return pid_; }
    int master() const { return master_; }

private:
    pid_t pid_ = -1;
    int master_ = -1;
};

}  // namespace pty

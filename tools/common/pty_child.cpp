// A child process on its own pseudo-terminal, the way a caller's line reaches a door; for tests and benches.
#include "common/pty_child.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pty {

Child::Child(const std::function<void()>& body)
{
    std::fflush(nullptr);  // else the child's exit writes our buffered output a second time
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
        body();
        _exit(127);
    }
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env)
    : Child([&] {
          for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
          std::vector<char*> args;
          for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
          args.push_back(nullptr);
          execvp(args[0], args.data());  // a bare name is looked for on PATH
      })
{
}

std::string Child::read_until(const std::string& text, int timeout_ms)
{
    using Clock = std::chrono::steady_clock;
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string got;
    while (got.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd in{master_, POLLIN, 0};
        if (left <= 0 || poll(&in, 1, static_cast<int>(left)) <= 0) break;
        char buffer[4096];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

bool Child::send(const std::string& bytes)
{
    return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void Child::hang_up()
{
    if (master_ >= 0) close(master_);
    master_ = -1;
}

int Child::wait()
{
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

void Child::stop()
{
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {  // killed before the hang-up: it gets no say
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    hang_up();
}

}  // namespace pty

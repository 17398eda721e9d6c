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

namespace {

// The child's stdin and stdout on two pipes; the parent keeps the other ends.
pid_t fork_on_pipes(int& input, int& output)
{
    int keys[2], screen[2];
    if (pipe(keys) != 0) return -1;
    if (pipe(screen) != 0) {
        close(keys[0]);
        close(keys[1]);
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(keys[0], STDIN_FILENO);
        dup2(screen[1], STDOUT_FILENO);
        for (int fd : {keys[0], keys[1], screen[0], screen[1]}) close(fd);
        return 0;
    }
    close(keys[0]);
    close(screen[1]);
    input = keys[1];
    output = screen[0];
    return pid;
}

}  // namespace

Child::Child(const std::function<void()>& body, const Line& line)
{
    std::fflush(nullptr);  // else the child's exit writes our buffered output a second time
    if (line.pipes) {
        pid_ = fork_on_pipes(input_, master_);
    } else {
        pid_ = forkpty(&master_, nullptr, line.settings, line.size);
        input_ = master_;
    }
    if (pid_ == 0) {
        body();
        _exit(127);
    }
}

Child::Child(const std::vector<std::string>& argv, const Variables& env, const Line& line)
    : Child(
          [&] {
              for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
              std::vector<char*> args;
              for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
              args.push_back(nullptr);
              // Lines of other children the parent's threads opened would keep them from hanging up.
              close_range(3, ~0U, 0);
              execvp(args[0], args.data());  // a bare name is looked for on PATH
          },
          line)
{
}

bool Child::read_some(std::string& into, int timeout_ms)
{
    if (master_ < 0) return false;
    pollfd in{master_, POLLIN, 0};
    if (poll(&in, 1, timeout_ms) <= 0) return false;
    char buffer[8192];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::string Child::read_until(const std::string& text, int timeout_ms)
{
    using Clock = std::chrono::steady_clock;
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string got;
    while (got.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0 || !read_some(got, static_cast<int>(left))) break;
    }
    return got;
}

bool Child::send(const std::string& bytes)
{
    return write(input_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void Child::hang_up()
{
    if (input_ >= 0 && input_ != master_) close(input_);
    if (master_ >= 0) close(master_);
    input_ = master_ = -1;
}

int Child::wait()
{
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

bool Child::ended(int& status)
{
    if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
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

int errorlevel(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace pty

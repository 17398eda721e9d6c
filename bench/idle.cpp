// A door waiting in the path menu against a plain program polling at the same period, side by side:
// processor time and system calls a second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_board.h"
#include "common/board.h"
#include "common/pty_child.h"

namespace {

namespace fs = std::filesystem;

constexpr int POLL_PERIOD_MS = 55;  // mswait(50): one timer tick
constexpr int SETTLE_S = 3;         // the start-up's files are written and the door dir is quiet

fs::path make_board()
{
    std::vector<PlayerRecord> players;
    for (int i = 0; i < 20; ++i) players.push_back(board::make_character("Player" + std::to_string(i), "Real " + std::to_string(i), 3));
    return bench::make_board("idle", players);
}

// A timeout shows up as text missing from what was read, so the search is what tells the two
// apart.
bool reached(pty::Child& program, const std::string& text, int timeout_ms)
{
    return program.read_until(text, timeout_ms).find(text) != std::string::npos;
}

// Nanoseconds the process has run on a processor.
double cpu_ns(pid_t pid)
{
    // The first number in schedstat is the running total of time on a processor; if the file can't
    // be read, the result stays 0.
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    in >> ns;
    return ns;
}

}  // namespace

int main(int argc, char** argv)
{
    // The program starts itself again with this argument to be the poller, so it is looked for
    // before argv[1] is read as a number.
    if (argc > 1 && std::strcmp(argv[1], "--plain") == 0) bench::plain_poller(POLL_PERIOD_MS);
    // At least 1, even for text atoi reads as 0, because the call counts are divided by it below.
    int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    fs::path root = make_board();
    pty::Child door({(root / "door" / "thrnwds").string(), "1", (root / "lord").string() + "/"}, {{"LC_ALL", "C"}});
    pty::Child plain({fs::canonical("/proc/self/exe").string(), "--plain"}, {{"LC_ALL", "C"}});
    if (!reached(door, ")ourney back", 20000) || !reached(plain, "polling", 5000)) {
        std::printf("the door did not reach the path menu\n");
        door.stop();
        plain.stop();
        fs::remove_all(root);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(SETTLE_S));

    // Both totals run from process start, so only the growth over the sleep counts: 3,000,000 ns
    // more gives 0.003 s.
    double door_before = cpu_ns(door.pid()), plain_before = cpu_ns(plain.pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    double door_cpu = (cpu_ns(door.pid()) - door_before) / 1e9, plain_cpu = (cpu_ns(plain.pid()) - plain_before) / 1e9;

    long door_calls = -1, plain_calls = -1;
    // Tracing comes after the processor figures are taken, as strace slows and loads what it
    // traces. The poller is traced on a second thread so that both counts cover the same stretch
    // of time; the join must come before plain_calls is read.
    std::thread tracing([&] { plain_calls = bench::count_syscalls({plain.pid()}, seconds, root / "plain.strace"); });
    door_calls = bench::count_syscalls({door.pid()}, seconds, root / "door.strace");
    tracing.join();

    std::printf("idle for %d s, polling every %d ms, side by side:\n", seconds, POLL_PERIOD_MS);
    std::printf("  processor: door in the path menu %.4f s, plain poller %.4f s, ratio %.2f (goal <= 1.3)\n", door_cpu,
                plain_cpu, plain_cpu > 0 ? door_cpu / plain_cpu : 0.0);
    // A negative count means there was no trace; 0 is a real count.
    if (door_calls < 0 || plain_calls < 0)
        std::printf("  system calls: strace could not attach (is it installed, may it trace?)\n");
    else
        std::printf("  system calls: door %.1f/s, plain poller %.1f/s, ratio %.2f (goal <= 1.5)\n",
                    double(door_calls) / seconds, double(plain_calls) / seconds,
                    plain_calls > 0 ? double(door_calls) / double(plain_calls) : 0.0);
    // Both children end before the board, which also holds the strace files, is deleted.
    door.stop();
    plain.stop();
    fs::remove_all(root);
    return 0;
}

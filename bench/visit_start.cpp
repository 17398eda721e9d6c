// Start-up time to the path menu on a board of 200 players, then idle processor use and memory there.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_board.h"
#include "common/board.h"
#include "common/pty_child.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts the door program five times on a throwaway board and times each start until the path menu
// shows. The first four runs give a start time and nothing else; the fifth child is kept alive so
// that its idle processor use and resident memory can be read from /proc. The figures are printed
// within that fifth run, and the board is deleted after the last child has been stopped.
constexpr int PLAYERS = 200;
constexpr double SPECIFIED_WAITS_MS = 2 * 495.0;  // the terminal test and the opening box, 9 ticks each

fs::path make_board()
{
    std::vector<PlayerRecord> players;
    for (int i = 0; i < PLAYERS; ++i)
        players.push_back(board::make_character("Player" + std::to_string(i), "Real " + std::to_string(i), 1 + i % 12));
    return bench::make_board("bench", players);
}

double cpu_seconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may itself hold blanks or ')', so the fields are counted
    // from the last ')'. What follows is field 3; skipping fields 3 to 13 leaves utime and stime,
    // both in clock ticks: 150 ticks at 100 a second give 1.5 s.
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;
    long utime = 0, stime = 0;
    fields >> utime >> stime;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

long rss_kb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The value is padded with blanks and followed by its unit; atol steps over the first and
    // stops at the second.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    int idle_seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    fs::path root = make_board();
    std::vector<std::string> door = {(root / "door" / "thrnwds").string(), "1", (root / "lord").string() + "/"};
    std::vector<double> starts;
    for (int run = 0; run < 5; ++run) {
        fs::remove(root / "door" / "LASTONE.ON");  // every run a new caller for the NPC upkeep
        auto t0 = Clock::now();
        pty::Child v(door, {{"LC_ALL", "C"}});
        bool ok = v.read_until(")ourney back", 20000).find(")ourney back") != std::string::npos;
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!ok) {
            std::printf("run %d: the path menu did not appear\n", run);
            v.stop();
            continue;
        }
        starts.push_back(ms);
        if (run < 4) {
            v.stop();
            continue;
        }
        std::sort(starts.begin(), starts.end());
        // With five good runs this is index 2, the third smallest; a failed run adds no time, so
        // four times give the upper of the middle two.
        double median = starts[starts.size() / 2];
        std::printf("start to path menu, %d players: median %.1f ms (min %.1f, max %.1f)\n", PLAYERS, median,
                    starts.front(), starts.back());
        std::printf("  less the two specified 495 ms waits: %.1f ms (goal <= 20 ms)\n", median - SPECIFIED_WAITS_MS);

        // A first reading taken here keeps the processor time of the start-up out of the idle
        // figure: 0.06 s used over 30 s is 0.2%.
        double before = cpu_seconds(v.pid());
        sleep(static_cast<unsigned>(idle_seconds));
        double used = cpu_seconds(v.pid()) - before;
        std::printf("idle in the path menu for %d s: %.3f s of processor, %.3f%% of one core (goal <= 0.2%%)\n",
                    idle_seconds, used, 100.0 * used / idle_seconds);
        std::printf("resident memory in the path menu: %ld kB (goal <= 2048 kB)\n", rss_kb(v.pid()));
        v.stop();
    }
    fs::remove_all(root);
    return 0;
}

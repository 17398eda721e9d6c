// 32 nodes sending each other 500 actions each through the queues: delivery exactly once, and its latency.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "igm_sdk/action_queue.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int NODES = 32;
constexpr int PER_NODE = 500;

// The target depends only on sender and index, so a receiver can work out what to expect without
// being told. The pattern repeats after 31 values of i: target_of(1, 0) is 3, target_of(1, 1) is
// 4, and target_of(1, 31) is 3 again.
int target_of(int sender, int i)
{
    return (sender + 1 + i % (NODES - 1)) % NODES + 1;  // never the sender itself
}

int64_t now_us()
{
    // The monotonic clock is shared by all processes on the machine, so a receiver may subtract a
    // time stamped by another process.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Crosses the pipe as raw bytes, so it must stay free of pointers and owning members.
struct Result {
    int received = 0, duplicates = 0, lost_wait = 0;
    // Sized for all 16000 actions reaching one node; just the first `received` entries hold
    // samples.
    int64_t latency_us[NODES * PER_NODE];
};

void receive(const std::string& queue, const std::string& work, std::vector<char>& seen, Result& r)
{
    bool taken = false;
    for (const ActionRecord& a : take_action_queue(queue, work, taken)) {
        int s = 0, i = 0;
        long long sent = 0;
        std::sscanf(a.action_line1, "%d %d %lld", &s, &i, &sent);
        // Slot s * 500 + i is unique for each action: sender 3, action 7 marks slot 1507. Senders
        // count from 1, hence the NODES + 1 rows of `seen`.
        char& mark = seen[std::size_t(s * PER_NODE + i)];
        if (mark) ++r.duplicates;
        mark = 1;
        // A duplicate counts as received too and adds its own latency sample.
        r.latency_us[r.received++] = now_us() - sent;
    }
}

// One node: sends its 500 actions while picking up its own queue, then picks up until
// everything meant for it has arrived (or ten seconds pass).
[[noreturn]] void run_node(int me, const fs::path& dir, int result_fd)
{
    std::snprintf(node, sizeof node, "%d", me);
    int expected = 0;
    for (int s = 1; s <= NODES; ++s)
        for (int i = 0; i < PER_NODE; ++i) expected += target_of(s, i) == me;
    std::string queue = own_node_file("ACTION"), work = own_node_file("ACTTEMP");
    std::vector<char> seen(std::size_t(NODES + 1) * PER_NODE, 0);
    static Result r;
    for (int i = 0; i < PER_NODE; ++i) {
        char line[ACTION_LINE] = {};
        // The time is stamped before IGMAction runs, so latency covers queueing the action as well
        // as waiting for pickup.
        std::snprintf(line, sizeof line, "%d %d %lld", me, i, static_cast<long long>(now_us()));
        ActionDeltas d;
        d.gold = 1;
        IGMAction(line, "", "", d, target_of(me, i), 0);
        if (i % 8 == 0) receive(queue, work, seen, r);
    }
    // The ten seconds start once this node has sent everything, so slow sending does not use them
    // up.
    int64_t give_up = now_us() + 10000000;
    while (r.received < expected && now_us() < give_up) {
        receive(queue, work, seen, r);
        usleep(1000);
    }
    r.lost_wait = expected - r.received;
    (void)!write(result_fd, &r, sizeof r);
    (void)dir;
    // _exit skips the exit handlers and stdio buffers inherited from the parent through fork.
    _exit(0);
}

}  // namespace

int main()
{
    fs::path dir = fs::temp_directory_path() / ("thrnwds-actions-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Set before the forks so that each child inherits the same directory and node count.
    std::snprintf(doorpath, sizeof doorpath, "%s/", dir.c_str());
    nodes = NODES;
    std::vector<FILE*> held;  // every node on-line, as its running door holds its presence file
    for (int n = 1; n <= NODES; ++n) {
        std::string path = (dir / ("QOR_IGMS." + std::to_string(n))).string();
        FILE* f = dos_fopen(path, DOS_RDWR | DOS_CREAT, Share::DenyWrite, "r+b", nullptr);
        char presence[63] = {};
        if (!f || std::fwrite(presence, 1, sizeof presence, f) != sizeof presence || std::fflush(f) != 0) return 1;
        held.push_back(f);
    }
    std::vector<int> pipes;
    auto t0 = now_us();
    for (int n = 1; n <= NODES; ++n) {
        std::string path = (dir / ("result." + std::to_string(n))).string();
        int fds[2];
        if (pipe(fds) != 0) return 1;
        if (fork() == 0) {
            close(fds[0]);
            run_node(n, dir, fds[1]);
        }
        // Without this close the parent would hold a write end itself, and read would never report
        // the end of a child that died early.
        close(fds[1]);
        pipes.push_back(fds[0]);
    }
    std::vector<int64_t> latencies;
    int received = 0, duplicates = 0, missing = 0;
    static Result r;
    // A Result is larger than a default pipe buffer, so it arrives in pieces. A later child may
    // block in write until its turn, but its measuring is over by then.
    for (int fd : pipes) {
        std::size_t got = 0;
        char* into = reinterpret_cast<char*>(&r);
        ssize_t n;
        while (got < sizeof r && (n = read(fd, into + got, sizeof r - got)) > 0) got += std::size_t(n);
        close(fd);
        received += r.received;
        duplicates += r.duplicates;
        missing += r.lost_wait;
        latencies.insert(latencies.end(), r.latency_us, r.latency_us + r.received);
    }
    while (wait(nullptr) > 0) {
    }
    double seconds = double(now_us() - t0) / 1e6;
    std::sort(latencies.begin(), latencies.end());
    // With 16000 samples, p = 0.99 picks index 15839 of the sorted list.
    auto pct = [&](double p) { return latencies.empty() ? 0.0 : latencies[std::size_t(p * double(latencies.size() - 1))] / 1000.0; };
    std::printf("%d nodes x %d actions: %d sent, %d delivered, %d duplicates, %d missing, %.2f s\n", NODES, PER_NODE,
                NODES * PER_NODE, received, duplicates, missing, seconds);
    std::printf("delivery latency: median %.2f ms, p99 %.2f ms, max %.2f ms\n", pct(0.5), pct(0.99), pct(1.0));
    fs::remove_all(dir);
    return received == NODES * PER_NODE && duplicates == 0 ? 0 : 1;
}

// A busy board side by side with the least programs that do the same job, in one run: 64 idle
// doors (quiet, then with a change in the door directory every 2 s) against 64 programs
// blocked on their line and a change notice and 64 plain 55 ms pollers; then the delay of a
// telegram between two real doors against an inotify-woken reader, with notices and polling.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench_board.h"
#include "common/board.h"
#include "common/pty_child.h"
#include "igm_sdk/action_queue.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int IDLE_NODES = 64;
constexpr int POLL_PERIOD_MS = 55;  // mswait(50): one timer tick
constexpr int CHANGE_EVERY_MS = 2000;
constexpr const char* MENU = ")ourney back";

int64_t now_us()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// A board of n nodes, each with its character and INFO file, the door's files linked in.
fs::path make_board(const std::string& tag, int n, bool poll_forced)
{
    std::vector<PlayerRecord> players;
    for (int i = 0; i < n; ++i) players.push_back(board::make_character("Player" + std::to_string(i), "Real " + std::to_string(i), 3));
    fs::path root = bench::make_board(tag, players, n);
    if (poll_forced) std::ofstream(root / "door" / "BRISGAL.CFG", std::ios::app) << "PollDoorDirectory\r\n";
    return root;
}

// A child on a pseudo-terminal and everything it has sent.
struct Line {
    std::unique_ptr<pty::Child> child;
    std::string out;

    bool pull() { return child->read_some(out, 0); }
    bool has(const std::string& text, std::size_t from = 0) const { return out.find(text, from) != std::string::npos; }
};

// Reads whatever the lines send for ms.
void pump(std::vector<Line>& lines, int ms)
{
    int64_t until = now_us() + int64_t(ms) * 1000;
    std::vector<pollfd> fds;
    for (Line& l : lines) fds.push_back({l.child->master(), POLLIN, 0});
    for (int64_t left; (left = until - now_us()) > 0;) {
        if (poll(fds.data(), fds.size(), int(left / 1000) + 1) <= 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN) lines[i].pull();
    }
}

std::unique_ptr<pty::Child> door(const fs::path& root, int node)
{
    return std::make_unique<pty::Child>(
        std::vector<std::string>{(root / "door" / "thrnwds").string(), std::to_string(node), (root / "lord").string() + "/"},
        std::vector<std::pair<std::string, std::string>>{{"LC_ALL", "C"}, {"TERM", "ansi"}});
}

// The floor: blocked on the line and a change notice of the directory.
[[noreturn]] void blocked_and_notified(const fs::path& dir)
{
    int notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(notices, dir.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE);
    std::printf("ready\r\n");
    std::fflush(stdout);
    for (;;) {
        pollfd fds[2] = {{0, POLLIN, 0}, {notices, POLLIN, 0}};
        if (poll(fds, 2, -1) <= 0) continue;
        char sink[4096];
        if ((fds[0].revents & POLLIN) && read(0, sink, sizeof sink) <= 0) _exit(0);
        if (fds[1].revents & POLLIN) (void)!read(notices, sink, sizeof sink);
    }
}

// Processor time and wake-ups (times put on a processor) of a group, from schedstat.
struct Usage {
    double cpu_s = 0, runs = 0;
};

Usage usage(const std::vector<Line>& group)
{
    Usage u;
    for (const Line& l : group) {
        std::ifstream in("/proc/" + std::to_string(l.child->pid()) + "/schedstat");
        double ns = 0, waited = 0, runs = 0;
        in >> ns >> waited >> runs;
        u.cpu_s += ns / 1e9;
        u.runs += runs;
    }
    return u;
}

long syscalls(const std::vector<Line>& group, int seconds, const fs::path& report)
{
    std::vector<pid_t> pids;
    for (const Line& l : group) pids.push_back(l.child->pid());
    return bench::count_syscalls(pids, seconds, report);
}

struct Figures {
    double cpu_ms = 0, wakeups = 0, calls = -1;  // a second, per group
};

// One group's figures over seconds, while every `change_ms` a file comes or goes in dir.
void measure(std::vector<std::vector<Line>*> groups, int seconds, const fs::path& dir, int change_ms,
             std::vector<Figures>& out, const fs::path& scratch)
{
    out.assign(groups.size(), Figures{});
    bool stop = false;
    std::thread changer([&] {
        fs::path file = dir / "BUSY.TMP";
        for (int i = 0; !stop && change_ms > 0; ++i) {
            if (i % 2 == 0) std::ofstream(file) << "x";
            else fs::remove(file);
            for (int waited = 0; waited < change_ms && !stop; waited += 50) usleep(50000);
        }
    });
    std::vector<Usage> before;
    for (auto* g : groups) before.push_back(usage(*g));
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        Usage after = usage(*groups[i]);
        out[i].cpu_ms = (after.cpu_s - before[i].cpu_s) * 1000 / seconds;
        out[i].wakeups = (after.runs - before[i].runs) / seconds;
    }
    std::vector<std::thread> tracers;
    for (std::size_t i = 0; i < groups.size(); ++i)
        tracers.emplace_back([&, i] {
            long calls = syscalls(*groups[i], seconds, scratch / ("group" + std::to_string(i) + ".strace"));
            out[i].calls = calls < 0 ? -1 : double(calls) / seconds;
        });
    for (auto& t : tracers) t.join();
    stop = true;
    changer.join();
}

// 64 doors in the path menu, every arrival's news dismissed.
bool start_idle_doors(const fs::path& root, std::vector<Line>& doors)
{
    for (int n = 1; n <= IDLE_NODES; ++n) doors.push_back({door(root, n), {}});
    int64_t give_up = now_us() + 90 * 1000000LL, quiet_since = 0;
    while (now_us() < give_up) {
        pump(doors, 40);
        bool all_in = true;
        for (Line& l : doors) {
            all_in &= l.has(MENU);
            // Dismisses a news window (other nodes' arrivals), or redraws the menu.
            if (l.has(MENU) || l.has("Press any key")) l.child->send(" ");
        }
        bool queued = false;
        for (int n = 1; n <= IDLE_NODES; ++n) queued |= fs::exists(root / "door" / ("ACTION." + std::to_string(n)));
        if (!all_in || queued) quiet_since = 0;
        else if (!quiet_since) quiet_since = now_us();
        if (quiet_since && now_us() - quiet_since > 3000000) return true;
    }
    return false;
}

void print_idle(const char* title, const std::vector<Figures>& f)
{
    const char* names[] = {"64 doors", "64 blocked + notified", "64 plain 55 ms pollers"};
    std::printf("%s\n", title);
    std::printf("  %-24s %12s %14s %14s %16s\n", "", "CPU ms/s", "wake-ups/s", "syscalls/s", "per node: wake/s, calls/s");
    for (std::size_t i = 0; i < f.size(); ++i)
        std::printf("  %-24s %12.2f %14.1f %14.1f %10.2f %8.2f\n", names[i], f[i].cpu_ms, f[i].wakeups, f[i].calls,
                    f[i].wakeups / IDLE_NODES, f[i].calls / IDLE_NODES);
}

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

int idle_board(int seconds)
{
    fs::path root = make_board("busy", IDLE_NODES, false);
    std::vector<Line> doors, blocked, pollers;
    bool started = start_idle_doors(root, doors);
    for (int n = 1; n <= IDLE_NODES; ++n) {
        fs::path dir = root / "door";
        blocked.push_back({std::make_unique<pty::Child>([dir] { blocked_and_notified(dir); }), {}});
        fs::path file = dir / ("ACTION." + std::to_string(100 + n));
        pollers.push_back({std::make_unique<pty::Child>([file] { bench::plain_poller(POLL_PERIOD_MS, file); }), {}});
    }
    pump(blocked, 300);
    pump(pollers, 300);
    if (!started) {
        std::printf("the 64 doors did not all settle in the path menu\n");
        fs::remove_all(root);
        return 1;
    }
    std::vector<Figures> quiet, busy;
    // The doors' lines are read meanwhile only by the kernel's buffer: they send nothing while idle.
    measure({&doors, &blocked, &pollers}, seconds, root / "door", 0, quiet, root);
    measure({&doors, &blocked, &pollers}, seconds, root / "door", CHANGE_EVERY_MS, busy, root);
    print_idle("64 idle nodes in the path menu, quiet:", quiet);
    std::printf("  doors per node: %.2f wake-ups/s (goal <= 1), %.2f system calls/s (goal <= 3)\n",
                quiet[0].wakeups / IDLE_NODES, quiet[0].calls / IDLE_NODES);
    print_idle("64 idle nodes, a file made or removed in the door directory every 2 s:", busy);
    std::printf("  doors against blocked + notified: CPU ratio %.2f (goal <= 1.3); against the pollers %.2f\n",
                ratio(busy[0].cpu_ms, busy[1].cpu_ms), ratio(busy[0].cpu_ms, busy[2].cpu_ms));
    for (auto* g : {&doors, &blocked, &pollers})
        for (Line& l : *g) l.child->stop();
    fs::remove_all(root);
    return 0;
}

// ---------------------------------------------------------------------------
// Delivery: from the sender's close of ACTION.1 to the receiver's first byte
// ---------------------------------------------------------------------------

struct Delays {
    std::vector<double> ms;
    void print(const char* what) const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        auto at = [&](double p) { return s.empty() ? 0.0 : s[std::size_t(p * double(s.size() - 1))]; };
        std::printf("  %-34s %5zu  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", what, s.size(), at(0.5), at(0.99), at(1.0));
    }
};

// The close of the watched queue, seen by an inotify watch of our own.
struct CloseWatch {
    int fd;
    std::string name;
    CloseWatch(const fs::path& dir, std::string file) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name(std::move(file))
    {
        inotify_add_watch(fd, dir.c_str(), IN_CLOSE_WRITE);
    }
    ~CloseWatch() { close(fd); }
    bool closed()
    {
        alignas(inotify_event) char buffer[4096];
        bool seen = false;
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len && name == e->name) seen = true;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        return seen;
    }
};

// Waits for the close, then for the receiver's first byte after it; -1 on a time-out.
double delay_to_first_byte(CloseWatch& watch, Line& receiver, std::vector<Line*> others, int timeout_ms)
{
    int64_t closed_at = 0, until = now_us() + int64_t(timeout_ms) * 1000;
    while (now_us() < until) {
        std::vector<pollfd> fds{{watch.fd, POLLIN, 0}, {receiver.child->master(), POLLIN, 0}};
        for (Line* l : others) fds.push_back({l->child->master(), POLLIN, 0});
        if (poll(fds.data(), fds.size(), 50) <= 0) continue;
        if ((fds[0].revents & POLLIN) && watch.closed() && !closed_at) closed_at = now_us();
        for (std::size_t i = 2; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN) others[i - 2]->pull();
        if (fds[1].revents & POLLIN) {
            int64_t got = now_us();
            receiver.pull();
            if (closed_at) return double(got - closed_at) / 1000.0;
        }
    }
    return -1;
}

bool wait_for(Line& l, const std::string& text, std::size_t& mark, int timeout_ms = 10000)
{
    int64_t until = now_us() + int64_t(timeout_ms) * 1000;
    while (now_us() < until) {
        std::size_t at = l.out.find(text, mark);
        if (at != std::string::npos) {
            mark = at + text.size();
            return true;
        }
        pollfd in{l.child->master(), POLLIN, 0};
        if (poll(&in, 1, 50) > 0) l.pull();
    }
    return false;
}

// Bob (node 2) telegrams Ann (node 1) count times; each delay is measured, Ann dismisses each.
bool door_delays(bool poll_forced, int count, Delays& delays)
{
    fs::path root = make_board(poll_forced ? "deliver-poll" : "deliver", 2, poll_forced);
    Line ann{door(root, 1), {}};
    std::size_t ann_mark = 0, bob_mark = 0;
    bool ok = wait_for(ann, MENU, ann_mark, 20000);
    Line bob{door(root, 2), {}};
    ok = ok && wait_for(bob, MENU, bob_mark, 20000) && wait_for(ann, "Press any key", ann_mark);  // Bob's arrival
    if (ok) ann.child->send(" ");
    CloseWatch watch(root / "door", "ACTION.1");
    for (int i = 0; ok && i < count; ++i) {
        // Ann settles in her menu (what it draws again after the window is only the change).
        for (pollfd in{ann.child->master(), POLLIN, 0}; poll(&in, 1, 30) > 0;) ann.pull();  // Ann settles
        watch.closed();  // forget older closes
        // The menu drops a key that comes before it waits: T again until it is taken.
        bool asked = false;
        for (int tries = 0; ok && !asked && tries < 20; ++tries)
            asked = bob.child->send("T") && wait_for(bob, "Send a Telegram to which node", bob_mark, 300);
        ok = ok && asked && bob.child->send("1\r") &&
             wait_for(bob, "Telegram to Node 1.", bob_mark);
        if (!ok) break;
        std::string text = "Telegram " + std::to_string(i) + " of the bench.";
        bob.child->send(text + "\r\r");
        double ms = delay_to_first_byte(watch, ann, {&bob}, 5000);
        ok = ms >= 0 && wait_for(ann, text, ann_mark) && wait_for(ann, "Press any key", ann_mark);
        if (!ok) break;
        for (pollfd in{bob.child->master(), POLLIN, 0}; poll(&in, 1, 30) > 0;) bob.pull();  // back in his menu
        delays.ms.push_back(ms);
        ann.child->send(" ");
    }
    ann.child->stop();
    bob.child->stop();
    fs::remove_all(root);
    return ok;
}

// The floor: a reader woken by inotify takes its queue and writes a byte.
[[noreturn]] void notified_reader(const fs::path& dir)
{
    int notices = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(notices, dir.c_str(), IN_CLOSE_WRITE);
    std::snprintf(doorpath, sizeof doorpath, "%s/", dir.c_str());
    std::printf("ready\r\n");
    std::fflush(stdout);
    std::string queue = node_file("ACTION", 99), work = node_file("ACTTEMP", 99);
    for (;;) {
        char sink[4096];
        if (read(notices, sink, sizeof sink) <= 0) continue;
        bool taken = false;
        if (!take_action_queue(queue, work, taken).empty()) {
            std::printf("!");
            std::fflush(stdout);
        }
    }
}

void floor_delays(int count, Delays& delays)
{
    fs::path dir = fs::temp_directory_path() / ("thrnwds-reader-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Line reader{std::make_unique<pty::Child>([dir] { notified_reader(dir); }), {}};
    std::size_t mark = 0;
    if (!wait_for(reader, "ready", mark)) return;
    CloseWatch watch(dir, "ACTION.99");
    std::snprintf(doorpath, sizeof doorpath, "%s/", dir.c_str());
    for (int i = 0; i < count; ++i) {
        usleep(20000);
        ActionRecord r;
        append_action(node_file("ACTION", 99), r);
        double ms = delay_to_first_byte(watch, reader, {}, 5000);
        if (ms >= 0) delays.ms.push_back(ms);
    }
    reader.child->stop();
    fs::remove_all(dir);
}

int delivery(int count)
{
    Delays notices, polled, floor;
    bool ok = door_delays(false, count, notices);
    ok = door_delays(true, count, polled) && ok;
    floor_delays(count, floor);
    std::printf("A telegram from the sender's close of ACTION.1 to the receiver's first byte:\n");
    notices.print("two doors, change notices");
    polled.print("two doors, PollDoorDirectory");
    floor.print("inotify-woken reader (floor)");
    std::printf("  goals: notices p50 <= 2 ms, p99 <= 20 ms; the poll forced p99 <= 165 ms\n");
    if (!ok) std::printf("  (a delivery run stopped early: a prompt never showed)\n");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    int telegrams = argc > 2 ? std::max(1, std::atoi(argv[2])) : 150;
    int failed = idle_board(seconds);
    failed |= delivery(telegrams);
    return failed;
}

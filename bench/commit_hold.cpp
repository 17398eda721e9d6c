// How long a hand-back holds PLAYER.DAT and PLAYERS.INV exclusively, beside a plain program making the same writes as durable; and a dozen real doors starting and journeying back at once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench_board.h"
#include "common/board.h"
#include "common/pty_child.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/commits.h"
#include "igm_sdk/igm_sdk.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int PLAYERS = 200;
constexpr int ACCOUNT = 100;
constexpr int HOLDS = 40;
constexpr int NODES = 12;
constexpr int ROUNDS = 4;
constexpr const char* MENU = ")ourney back";

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())))];
}

// The hand-back's writes through a commit: the two records locked from the first open to the end.
double door_hold(const fs::path& root, const std::string& info)
{
    CommitWrites writes("The bench's record");
    auto t0 = Clock::now();
    writes.add_record((root / "lord" / "PLAYER.DAT").string(), int64_t(ACCOUNT) * HOST_RECORD_SIZE,
                      std::vector<uint8_t>(HOST_RECORD_SIZE, 'r'));
    writes.add_record((root / "door" / "PLAYERS.INV").string(), int64_t(ACCOUNT) * INVENTORY_RECORD_SIZE,
                      std::vector<uint8_t>(INVENTORY_RECORD_SIZE, uint8_t(t0.time_since_epoch().count())));
    writes.add_whole((root / "lord" / "INFO.1").string(), std::vector<uint8_t>(info.begin(), info.end()));
    if (!writes.commit()) std::printf("the commit failed\n");
    return ms_since(t0);
}

// The floor: the same two records locked, each written and synced in place, INFO.1 too.
double plain_hold(const fs::path& root, const std::string& info)
{
    std::vector<char> record(HOST_RECORD_SIZE, 'r'), pack(INVENTORY_RECORD_SIZE, 'p');
    auto t0 = Clock::now();
    auto locked = [](const fs::path& path) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        if (fd >= 0) ::fcntl(fd, F_OFD_SETLK, &whole);
        return fd;
    };
    auto put = [](int fd, const char* data, std::size_t size, off_t at) {
        if (::pwrite(fd, data, size, at) < 0 || ::fsync(fd) != 0) std::perror("plain write");
    };
    int players = locked(root / "lord" / "PLAYER.DAT");
    int inv = locked(root / "door" / "PLAIN.INV");
    put(players, record.data(), record.size(), off_t(ACCOUNT) * HOST_RECORD_SIZE);
    put(inv, pack.data(), pack.size(), off_t(ACCOUNT) * INVENTORY_RECORD_SIZE);
    int text = ::open((root / "lord" / "PLAIN.1").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    put(text, info.data(), info.size(), 0);
    for (int fd : {text, inv, players}) ::close(fd);
    return ms_since(t0);
}

void holds()
{
    // Beside the build, not in /tmp: a sync there may cost nothing (tmpfs).
    fs::path root = fs::path(THRNWDS_BUILD_DIR) / ("bench-hold-" + std::to_string(getpid()));
    fs::create_directories(root / "door");
    fs::create_directories(root / "lord");
    board::write_records(root / "lord" / "PLAYER.DAT", board::demo_characters(PLAYERS));
    std::string info = board::info_text(board::InfoFile{.account = ACCOUNT});
    std::snprintf(doorpath, sizeof doorpath, "%s/", (root / "door").c_str());
    std::snprintf(node, sizeof node, "1");
    std::vector<double> door, plain;
    for (int i = 0; i < HOLDS; ++i) {
        door.push_back(door_hold(root, info));
        plain.push_back(plain_hold(root, info));
    }
    std::printf("a hand-back's exclusive hold of PLAYER.DAT and PLAYERS.INV, %d commits\n", HOLDS);
    std::printf("  %-8s %10s %14s %8s\n", "", "the door", "plain writes", "ratio");
    for (double p : {0.5, 0.9}) {
        double d = percentile(door, p), f = percentile(plain, p);
        std::printf("  %-8s %7.2f ms %11.2f ms %7.1fx\n", p == 0.5 ? "median" : "90%", d, f, f > 0 ? d / f : 0.0);
    }
    fs::remove_all(root);
}

struct Visit {
    std::unique_ptr<pty::Child> child;
    std::string out;
    bool in_menu = false;
};

// Every node starts at once and, once all stand in the path menu, journeys back at once.
void busy_board()
{
    std::vector<PlayerRecord> players;
    for (int i = 0; i < NODES; ++i) players.push_back(board::make_character("Player" + std::to_string(i), "Real " + std::to_string(i), 3));
    fs::path root = bench::make_board("hold", players, NODES);
    int lost = 0, refused = 0, told = 0, visits = 0;
    auto t0 = Clock::now();
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<Visit> v(NODES);
        for (int n = 0; n < NODES; ++n)
            v[n].child = std::make_unique<pty::Child>(
                std::vector<std::string>{(root / "door" / "thrnwds").string(), std::to_string(n + 1), (root / "lord").string() + "/"},
                std::vector<std::pair<std::string, std::string>>{{"LC_ALL", "C"}, {"TERM", "ansi"}});
        for (Visit& visit : v) {
            visit.out += visit.child->read_until(MENU, 20000);
            visit.in_menu = visit.out.find(MENU) != std::string::npos;
        }
        for (Visit& visit : v) visit.child->send("J");
        for (Visit& visit : v) {
            int status = -1;
            for (int tries = 0; tries < 40 && !visit.child->ended(status); ++tries) {
                visit.child->read_some(visit.out, 250);
                visit.child->send("J");
            }
            ++visits;
            if (!visit.in_menu || !visit.child->ended(status) || pty::errorlevel(status) != 0) ++lost;
            if (visit.out.find("Please wait: another node is writing") != std::string::npos) ++told;
        }
    }
    for (int n = 1; n <= NODES; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "thrn%03d.LOG", n);
        std::ifstream in(root / "door" / name);
        std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t at = log.find("ERROR Opening"); at != std::string::npos; at = log.find("ERROR Opening", at + 1)) ++refused;
    }
    std::printf("%d nodes starting and journeying back at once, %d rounds (%.1f s)\n", NODES, ROUNDS, ms_since(t0) / 1000);
    std::printf("  visits %d, lost %d, refused opens %d, callers told to wait %d\n", visits, lost, refused, told);
    fs::remove_all(root);
}

}  // namespace

int main()
{
    holds();
    busy_board();
    return 0;
}

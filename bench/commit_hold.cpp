// How long a hand-back holds PLAYER.DAT and PLAYERS.INV exclusively, beside a plain program making the same writes as durable.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "common/board.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/commits.h"
#include "igm_sdk/igm_sdk.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int PLAYERS = 200;
// Counts from zero and must stay below PLAYERS, so that the write replaces an existing record of
// PLAYER.DAT.
constexpr int ACCOUNT = 100;
constexpr int HOLDS = 40;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Takes its samples by value, so sorting leaves the caller's order alone. The list must not be
// empty. With 40 samples, 0.5 picks index 20 and 0.9 picks index 36; the min keeps p = 1 inside
// the list.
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
    // The fill byte is the low byte of the clock reading, so the pack's content varies between
    // rounds.
    writes.add_record((root / "door" / "PLAYERS.INV").string(), int64_t(ACCOUNT) * INVENTORY_RECORD_SIZE,
                      std::vector<uint8_t>(INVENTORY_RECORD_SIZE, uint8_t(t0.time_since_epoch().count())));
    writes.add_whole((root / "lord" / "INFO.1").string(), std::vector<uint8_t>(info.begin(), info.end()));
    // A failed commit is reported, yet its time still enters the figures.
    if (writes.commit() == Commit::NotMade) std::printf("the commit failed\n");
    return ms_since(t0);
}

// The floor: the same two records locked, each written and synced in place, INFO.1 too.
double plain_hold(const fs::path& root, const std::string& info)
{
    std::vector<char> record(HOST_RECORD_SIZE, 'r'), pack(INVENTORY_RECORD_SIZE, 'p');
    auto t0 = Clock::now();
    // A zero start and length make the lock cover the whole file, however far it grows. It belongs
    // to this open file description, so closing the descriptor releases it.
    auto locked = [](const fs::path& path) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        if (fd >= 0) ::fcntl(fd, F_OFD_SETLK, &whole);
        return fd;
    };
    // Each write is synced before the next one starts, which gives three syncs in one hold.
    auto put = [](int fd, const char* data, std::size_t size, off_t at) {
        if (::pwrite(fd, data, size, at) < 0 || ::fsync(fd) != 0) std::perror("plain write");
    };
    int players = locked(root / "lord" / "PLAYER.DAT");
    // A file of its own, so the plain writes leave the door's PLAYERS.INV alone. On the first
    // round it is empty, and writing at record 100 extends it with a gap of zeros.
    int inv = locked(root / "door" / "PLAIN.INV");
    put(players, record.data(), record.size(), off_t(ACCOUNT) * HOST_RECORD_SIZE);
    put(inv, pack.data(), pack.size(), off_t(ACCOUNT) * INVENTORY_RECORD_SIZE);
    int text = ::open((root / "lord" / "PLAIN.1").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    put(text, info.data(), info.size(), 0);
    // PLAYER.DAT is closed last, so its lock spans the whole sequence, and the clock is read after
    // both locks are gone.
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
    // The door path and node number are globals, set before the first commit.
    std::snprintf(doorpath, sizeof doorpath, "%s/", (root / "door").c_str());
    std::snprintf(node, sizeof node, "1");
    std::vector<double> door, plain;
    // The two kinds alternate, so a disk that slows down or speeds up during the run affects both
    // alike.
    for (int i = 0; i < HOLDS; ++i) {
        door.push_back(door_hold(root, info));
        plain.push_back(plain_hold(root, info));
    }
    std::printf("a hand-back's exclusive hold of PLAYER.DAT and PLAYERS.INV, %d commits\n", HOLDS);
    std::printf("  %-8s %10s %14s %8s\n", "", "the door", "plain writes", "ratio");
    // The ratio divides two separately computed percentiles; it is not a percentile of per-round
    // ratios.
    for (double p : {0.5, 0.9}) {
        double d = percentile(door, p), f = percentile(plain, p);
        std::printf("  %-8s %7.2f ms %11.2f ms %7.1fx\n", p == 0.5 ? "median" : "90%", d, f, f > 0 ? d / f : 0.0);
    }
    fs::remove_all(root);
}

}  // namespace

int main()
{
    holds();
    return 0;
}

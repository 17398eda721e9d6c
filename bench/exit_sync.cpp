// The hand-back at a visit's exit (record, pack and INFO.1 in one commit), with and without its syncs.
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
#include "igm_sdk/host_bridge.h"
#include "igm_sdk/igm_sdk.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int PLAYERS = 200;
constexpr int ROUNDS = 40;
constexpr int ACCOUNT = 100;

// Sorts its own copy and needs at least one sample. For an even count it takes the upper middle
// value: index 20 of 40.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the callable once. An exception from it would pass through and leave no sample, so callers
// catch their own.
template <typename F>
double ms_of(F&& f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The least the exit needs: the record, the pack and INFO.1 written in place, each
// synced when asked, with no journal and no replacement.
void plain_exit(const fs::path& root, bool sync)
{
    std::vector<char> record(HOST_RECORD_SIZE, 'r'), pack(INVENTORY_RECORD_SIZE, 'p');
    std::string info = board::info_text(board::InfoFile{.account = ACCOUNT});
    // The flags differ by kind of file: the two record files are opened without truncation to keep
    // their other records, while the text file is truncated so no tail of a longer text remains.
    auto put = [sync](const fs::path& path, const char* data, size_t size, off_t at, int flags) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | flags, 0666);
        if (fd < 0) return;
        if (::pwrite(fd, data, size, at) < 0) std::perror("pwrite");
        if (sync) ::fsync(fd);
        ::close(fd);
    };
    put(root / "lord" / "PLAYER.DAT", record.data(), record.size(), off_t(ACCOUNT) * HOST_RECORD_SIZE, 0);
    put(root / "door" / "PLAIN.INV", pack.data(), pack.size(), off_t(ACCOUNT) * INVENTORY_RECORD_SIZE, 0);
    put(root / "lord" / "PLAIN.1", info.data(), info.size(), 0, O_TRUNC);
}

}  // namespace

int main()
{
    // Beside the build, not in /tmp: a sync there may cost nothing (tmpfs).
    fs::path root = fs::path(THRNWDS_BUILD_DIR) / ("bench-exit-" + std::to_string(getpid()));
    fs::create_directories(root / "door");
    fs::create_directories(root / "lord");
    board::write_records(root / "lord" / "PLAYER.DAT", board::demo_characters(PLAYERS));
    board::write_info(root / "lord", 1, board::InfoFile{.account = ACCOUNT});
    board::write_node_dat(root / "lord", 1);

    std::snprintf(doorpath, sizeof doorpath, "%s/", (root / "door").c_str());
    std::snprintf(node, sizeof node, "1");
    kit_use_headless("");
    od_control.info_path = (root / "lord").string() + "/";
    lordinfo();

    // Index 0 holds the rounds without syncs, index 1 those with them.
    std::vector<double> door[2], plain[2];
    for (int round = 0; round < ROUNDS; ++round) {
        for (int synced = 0; synced < 2; ++synced) {
            // This switch is for the door's side; plain_exit gets the same choice as an argument.
            dos_set_durable(synced == 1);
            // Each exit changes all three: a write that changes nothing is left out.
            int exit = 2 * round + synced;
            // `exit` runs from 0 to 79, so the pack value is new each time. The time limit goes
            // from 60 down to 31 and then wraps: exit 29 gives 31 and exit 30 gives 60, so
            // neighbouring exits always differ.
            player.gold += 1;
            player.inv_data[0] = static_cast<int16_t>(exit);
            od_control.user_timelimit = 60 - exit % 30;
            door[synced].push_back(ms_of([] {
                // Caught inside the timed call, so a failed hand-back prints a message, still
                // yields a sample and lets the rounds go on.
                try {
                    WriteLordInfo();
                } catch (const DoorExit&) {
                    std::printf("the hand-back failed\n");
                }
            }));
            // Run straight after the door's exit with the same sync setting, so both sides meet
            // similar disk conditions.
            plain[synced].push_back(ms_of([&] { plain_exit(root, synced == 1); }));
        }
    }
    dos_set_durable(true);

    std::printf("a visit's exit: record, pack and INFO.1 handed back, %d players, median of %d\n", PLAYERS, ROUNDS);
    std::printf("  %-14s %10s %14s %8s\n", "", "the door", "plain writes", "ratio");
    const char* names[2] = {"without syncs", "with syncs"};
    for (int s = 0; s < 2; ++s) {
        double d = median(door[s]), p = median(plain[s]);
        std::printf("  %-14s %7.3f ms %11.3f ms %7.1fx\n", names[s], d, p, p > 0 ? d / p : 0.0);
    }
    // Each cost is a difference between two medians, not a median of paired differences, so noise
    // can make it negative when syncs are cheap.
    std::printf("  the syncs cost %.3f ms per exit (the plain writes' own: %.3f ms)\n",
                median(door[1]) - median(door[0]), median(plain[1]) - median(plain[0]));
    fs::remove_all(root);
    return 0;
}

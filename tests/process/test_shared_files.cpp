// Shared files under load from many processes: the action queue and the gypsy's purse.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "igm_sdk/action_queue.h"
#include "igm_sdk/death.h"
#include "igm_sdk/gypsy_purse.h"
#include "igm_sdk/node_actions.h"
#include "support/fixture.h"

namespace {

// Sixteen forked senders append to one queue while the parent keeps taking from it, so appends and
// pick-ups overlap. Each text holds the sender and its running number, which lets the parent
// detect loss, repeats and reordering.
TEST(ActionQueueUnderLoad, EverySendersRecordArrivesOnceAndInItsOrder)
{
    fixture::TempDir dir;
    std::string queue = dir.dir() + "ACTION.1", work = dir.dir() + "ACTTEMP.1";
    constexpr int senders = 16, per_sender = 250;

    std::vector<pid_t> children;
    for (int s = 0; s < senders; ++s) {
        pid_t pid = fork();
        if (pid == 0) {
            int failed = 0;
            for (int i = 0; i < per_sender; ++i) {
                ActionRecord r;
                std::snprintf(r.action_line1, sizeof r.action_line1, "%d %d", s, i);
                r.d_gold = 1;
                if (!append_action(queue, r)) ++failed;
            }
            // _exit ends the child here; returning would run the TempDir destructor and delete the
            // directory the others still use.
            _exit(failed == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }

    std::map<int, int> next_of_sender;
    std::set<std::string> seen;
    int duplicates = 0, out_of_order = 0, gold = 0;
    auto collect = [&] {
        bool taken = false;
        for (const ActionRecord& r : take_action_queue(queue, work, taken)) {
            // Text that doesn't parse leaves -1 in both, which counts as out of order below, since
            // a new map entry starts at 0.
            int s = -1, i = -1;
            std::sscanf(r.action_line1, "%d %d", &s, &i);
            if (!seen.insert(r.action_line1).second) ++duplicates;
            if (next_of_sender[s] != i) ++out_of_order;
            // Resuming from the number just seen counts a gap once: after "3 0", an arriving "3 2"
            // is one error and 3 is expected next.
            next_of_sender[s] = i + 1;
            gold += r.d_gold;
        }
    };
    int running = senders, failures = 0;
    while (running > 0) {
        collect();
        int status = 0;
        // WNOHANG returns 0 while no child has ended, so the loop goes straight back to
        // collecting.
        pid_t done = waitpid(-1, &status, WNOHANG);
        if (done > 0) {
            --running;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
        }
    }
    // The last sender may append after that round's collect and end before waitpid, so one more
    // pass is needed.
    collect();

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(out_of_order, 0);
    EXPECT_EQ(seen.size(), std::size_t(senders * per_sender));
    EXPECT_EQ(gold, senders * per_sender);
    EXPECT_FALSE(std::filesystem::exists(queue));
    EXPECT_FALSE(std::filesystem::exists(work));
}

// Sleeps between retries are real here (no headless kit in this program), as on a board.
TEST(GypsyPurseUnderLoad, ConcurrentDepositsAllCount)
{
    fixture::TempDir dir;
    // Set before the forks, so each child inherits the same doorpath.
    std::snprintf(doorpath, sizeof doorpath, "%s", dir.dir().c_str());
    constexpr int writers = 8, deposits = 100;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < deposits; ++i) UpdateGypsy(1, 1);
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    std::string bytes = fixture::read_file(dir.path() / "GYPSY.DAT");
    GypsyPurse purse;
    ASSERT_TRUE(decode_gypsy_purse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), purse));
    // 8 writers times 100 deposits of 1 make 800; an update lost between processes would leave
    // less.
    EXPECT_EQ(purse.gold, writers * deposits);
    EXPECT_EQ(purse.gems, writers * deposits);
}

}  // namespace

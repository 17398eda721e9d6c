// Presence files held by their doors; the leftovers of killed doors found and cleared.
//
// The door holds its QOR_IGMS.<node> with a read lock (the deny-write sharing kind) on a
// descriptor it keeps open: readers, who take read locks or none, are never refused,
// and nobody can take the write lock while the door runs. A node that meets the file
// asks whether anyone else holds a lock on it; a file nobody holds is a leftover. It
// clears the leftover under its own read lock, after checking that the name still
// names the file it locked. A starting door claims its node in the same step as it
// checks it: it takes the write lock on the node's file (made empty when there is none)
// and keeps it until its finished presence file is renamed over it, so two starts of
// one node never both run, and a clearing node never removes the file of a door that
// just began.
#include "igm_sdk/presence.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "igm_sdk/paths.h"

namespace {

FILE* held = nullptr;  // this node's presence file, for as long as the door runs
std::string held_path;
FILE* claim = nullptr;  // the node's file write-locked, from the start's check until held
std::string claim_path;

constexpr int BUSY_TRIES = 10;          // a clearing node holds a file for microseconds
constexpr uint64_t BUSY_WAIT_MS = 50;

void log_line(const std::string& line)
{
    od_log_write(line.c_str());
}

bool remove_logged(const std::string& path)
{
    if (dos_remove(path) || errno == ENOENT) return true;
    log_line("ERROR Removing: " + path + " (" + std::strerror(errno) + ")");
    return false;
}

void clear_leftover(int n, const std::string& path)
{
    dos_remove(node_file("ACTION", n));
    dos_remove(node_file("ACTTEMP", n));
    if (!remove_logged(path)) return;
    log_line("Node " + std::to_string(n) + " was left on-line by a door that ended without its exit: " + path +
             " and its action queue cleared");
}

// The temporary name a presence file is written under before it is renamed into place.
std::string fresh_path()
{
    return own_node_file("QORTEMP");
}

void drop_claim()
{
    if (!claim) return;
    std::fclose(claim);
    claim = nullptr;
}

}  // namespace

NodeClaim claim_own_node(int* error)
{
    std::string path = own_node_file("QOR_IGMS");
    if ((claim && claim_path == path) || (held && held_path == path)) return NodeClaim::Taken;
    drop_claim();  // another node's or board's (a test's), let go without touching it
    for (int busy = 0;;) {
        int failed = 0;
        FILE* f = dos_fopen(path, DOS_RDWR | DOS_CREAT, Share::DenyReadWrite, "r+b", &failed);
        if (f && dos_same_file(f, path)) {
            claim = f;
            claim_path = path;
            dos_remove(fresh_path());  // a start killed while writing it
            return NodeClaim::Taken;
        }
        if (f) {  // cleared by another node between the open and the lock: once more
            std::fclose(f);
            failed = EACCES;
        }
        // A lock held elsewhere: a reader's of the moment outlasts no wait, a door's all of them.
        if (failed == EACCES && ++busy < BUSY_TRIES) {
            kit_sleep_ms(BUSY_WAIT_MS);
            continue;
        }
        if (failed == EACCES) {
            log_line(path + " is held by a door that still runs on this node");
            return NodeClaim::InUse;
        }
        log_line("ERROR Opening: " + path + " (" + std::strerror(failed) + ")");
        if (error) *error = failed;
        return NodeClaim::Failed;
    }
}

bool hold_presence(const PresenceRecord& r, int* error)
{
    if (held) release_presence();
    NodeClaim claimed = claim_own_node(error);
    if (claimed != NodeClaim::Taken) {
        if (claimed == NodeClaim::InUse && error) *error = EBUSY;
        return false;
    }
    std::string path = own_node_file("QOR_IGMS");
    std::string fresh = fresh_path();
    int failed{};
    FILE* f = dos_fopen(fresh, DOS_RDWR | DOS_CREAT | DOS_TRUNC, Share::DenyWrite, "r+b", &failed);
    if (!f) {
        log_line("ERROR Opening: " + fresh + " (" + std::strerror(failed) + ")");
        dos_remove(fresh);
        if (error) *error = failed;
        return false;
    }
    uint8_t bytes[PRESENCE_RECORD_SIZE];
    encode_presence_record(r, bytes);
    bool ok = dos_write_at(f, bytes, sizeof bytes, 0) && std::fflush(f) == 0;
    if (!ok) {
        failed = errno;
        log_line("ERROR Writing: " + fresh + " (" + std::strerror(failed) + ")");
    }
    if (ok && !dos_rename(fresh, path)) {
        failed = errno;
        log_line("ERROR Renaming: " + fresh + " to " + path + " (" + std::strerror(failed) + ")");
        ok = false;
    }
    if (!ok) {
        if (error) *error = failed;
        dos_remove(fresh);
        std::fclose(f);
        return false;
    }
    held = f;
    held_path = path;
    drop_claim();  // the read lock on the new file holds the node from here
    return true;
}

bool release_presence()
{
    if (claim) {
        if (dos_same_file(claim, claim_path)) remove_logged(claim_path);
        drop_claim();
    }
    if (!held) return true;
    bool gone = true;
    // Only the own node writes this name; still, never remove a file that is not ours.
    if (dos_same_file(held, held_path)) {
        gone = remove_logged(held_path);
        if (!gone) {
            gone = remove_logged(held_path);
            if (!gone) log_line(held_path + " stays; the other nodes clear it once this door has ended");
        }
    }
    std::fclose(held);
    held = nullptr;
    return gone;
}

void reset_presence_state()
{
    if (held) std::fclose(held);
    held = nullptr;
    held_path.clear();
    drop_claim();
    claim_path.clear();
}

bool node_present(int n)
{
    std::string path = node_file("QOR_IGMS", n);
    if (!dos_exists(path)) return false;
    int error{};
    FILE* f = dos_fopen(path, DOS_RDONLY, Share::DenyWrite, "rb", &error);
    // Write-locked: a door of that node is starting and not yet on-line. Unreadable: as it stands.
    if (!f) return error != ENOENT && error != EACCES;
    bool live = dos_locked_by_other(f) || !dos_same_file(f, path);
    if (!live) clear_leftover(n, path);
    std::fclose(f);
    return live;
}

// Presence files held by their doors; the leftovers of killed doors found and cleared.
//
// The door holds its QOR_IGMS.<node> with a read lock (the deny-write sharing kind) on a
// descriptor it keeps open: readers, who take read locks or none, are never refused,
// and nobody can take the write lock while the door runs. A node that meets the file
// asks whether anyone else holds a lock on it; a file nobody holds is a leftover. It
// clears the leftover under its own read lock, after checking that the name still
// names the file it locked, and a starting door removes its old file only under the
// write lock, so a clearing node can never remove the file of a door that just began.
#include "igm_sdk/presence.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "igm_sdk/paths.h"

namespace {

FILE* held = nullptr;  // this node's presence file, for as long as the door runs
std::string held_path;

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

}  // namespace

bool hold_presence(const PresenceRecord& r, int* error)
{
    release_presence();
    std::string path = own_node_file("QOR_IGMS");
    std::string fresh = fresh_path();
    int failed = 0;
    FILE* f = dos_fopen(fresh, DOS_RDWR | DOS_CREAT | DOS_TRUNC, Share::DenyWrite, "r+b", &failed);
    if (!f) {
        log_line("ERROR Opening: " + fresh + " (" + std::strerror(failed) + ")");
        if (failed != EACCES) dos_remove(fresh);  // held: another start of this node is writing it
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
    return true;
}

bool release_presence()
{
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
}

bool remove_own_leftover()
{
    std::string path = own_node_file("QOR_IGMS");
    dos_remove(fresh_path());
    for (int tries = 1;; ++tries) {
        if (!dos_exists(path)) return true;
        int error = 0;
        FILE* f = dos_fopen(path, DOS_RDWR, Share::DenyReadWrite, "r+b", &error);
        // A file we may only read gets a read lock: the lock test below still tells.
        if (f && !dos_locked_by_other(f)) {
            bool removed = !dos_same_file(f, path) || remove_logged(path);
            std::fclose(f);
            return removed;
        }
        if (f) std::fclose(f);
        else if (error != EACCES) return error == ENOENT;
        if (tries == BUSY_TRIES) {
            log_line(path + " is held by a door that still runs on this node");
            return false;
        }
        kit_sleep_ms(BUSY_WAIT_MS);
    }
}

bool node_present(int n)
{
    std::string path = node_file("QOR_IGMS", n);
    if (!dos_exists(path)) return false;
    int error = 0;
    FILE* f = dos_fopen(path, DOS_RDONLY, Share::DenyWrite, "rb", &error);
    // Write-locked: a door of that node is starting and replaces it. Unreadable: as it stands.
    if (!f) return error != ENOENT;
    bool live = dos_locked_by_other(f) || !dos_same_file(f, path);
    if (!live) clear_leftover(n, path);
    std::fclose(f);
    return live;
}

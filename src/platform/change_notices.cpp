// Change notices of the door directory (inotify where its file system gives them) and the key wait that heeds them.
#include "platform/change_notices.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/dos_files.h"
#include "platform/kit.h"
#include "platform/kit_line.h"
#include "platform/platform.h"
#include "platform/retry_calls.h"

namespace {

// Files appearing and going keep the listing; a file made or finished (a sender's
// append closed) may be the watched one.
constexpr uint32_t CHANGES = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF |
                             IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t WATCH_GONE = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

struct Watch {
    int fd = -1;
    std::string dir;
    std::string file;      // the file whose change ends the menu's wait
    bool changed = false;  // the file changed since the wait last looked
};

Watch g_watch;

// File systems whose changes may come from other machines, of which inotify hears nothing.
bool shared_by_machines(uint32_t type)
{
    switch (type) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2 and SMB3
    case 0x65735546:  // FUSE (sshfs, smbnetfs and the like)
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x5346414F:  // AFS
    case 0x6B414653:  // kAFS
    case 0x01161970:  // GFS2
    case 0x7461636F:  // OCFS2
    case 0x0BD00BD0:  // Lustre
    case 0x47504653:  // GPFS
        return true;
    default:
        return false;
    }
}

void apply(const inotify_event& e)
{
    if (e.mask & IN_Q_OVERFLOW) {
        // Some notices are lost: the listing is read again and the file looked at.
        listing_forget(g_watch.dir);
        g_watch.changed = true;
    }
    if (e.mask & WATCH_GONE) {
        dir_watch_stop();  // the menu polls from here on
        return;
    }
    if (e.len == 0) return;
    std::string_view name(e.name);
    if (e.mask & (IN_CREATE | IN_MOVED_TO)) listing_added(g_watch.dir, name);
    if (e.mask & (IN_DELETE | IN_MOVED_FROM)) listing_removed(g_watch.dir, name);
    if ((e.mask & (IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE)) && dos_same_name(name, g_watch.file))
        g_watch.changed = true;
}

bool watching() { return g_watch.fd != -1; }

// Applies every notice that has come: the descriptor does not block, so the reads end
// when it has nothing more.
void drain()
{
    alignas(inotify_event) char buffer[8192];
    while (watching()) {
        ssize_t got = retry_eintr([&] { return ::read(g_watch.fd, buffer, sizeof buffer); });
        if (got == -1) return;
        for (ssize_t at = 0; at < got && watching();) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            apply(*e);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

bool start_watch(const char* dir, const char* file)
{
    dir_watch_stop();
    struct statfs fs {};
    if (!dir || !file || ::statfs(dir, &fs) != 0 || shared_by_machines(static_cast<uint32_t>(fs.f_type))) return false;
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd == -1) return false;
    if (::inotify_add_watch(fd, dir, CHANGES) == -1) {  // ENOSPC: out of watches
        close_once(fd);
        return false;
    }
    g_watch = Watch{fd, dir, file, false};
    listing_forget(g_watch.dir);  // read again after the watch began, then kept by it
    return true;
}

}  // namespace

bool dir_watch_covers(const std::string& dir)
{
    if (!watching() || dir != g_watch.dir) return false;
    drain();
    return watching();
}

void dir_watch_stop()
{
    if (watching()) {
        close_once(g_watch.fd);
        listing_forget(g_watch.dir);
    }
    g_watch = Watch{};
}

bool od_watch_directory(const char* dir, const char* file)
{
    if (od_control.od_poll_directory || kit_backend().is_headless()) {
        dir_watch_stop();
        return false;
    }
    return start_watch(dir, file);
}

bool kit_watch_directory(const char* dir, const char* file) { return start_watch(dir, file); }

bool od_directory_watched() { return watching(); }

Wake od_wait_for_change()
{
    KitState& state = kit_state();
    KitBackend& backend = kit_backend();
    for (;;) {
        kit_before_wait();
        drain();
        if (std::exchange(g_watch.changed, false) || !watching()) return Wake::Change;
        if (!state.pending.empty()) return Wake::Key;
        bool noticed = false;
        ReadStatus status = backend.read_or_notice(state.pending, kit_ms_to_next_deadline(), g_watch.fd, noticed);
        if (status == ReadStatus::Lost) {
            kit_mark_line_lost();
            kit_check_line();
            od_exit(0);  // only while already exiting: no key will ever come
        }
        if (status == ReadStatus::Data) return Wake::Key;
        if (noticed) continue;  // applied at the top; only a change of the file ends the wait
        kit_check_line();
        return Wake::Deadline;
    }
}

// File system calls that a signal may interrupt (NFS, SMB and FUSE mounts do), retried; the fault hook inside the loop.
#pragma once

#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

// The kit's signal handlers run without SA_RESTART, so that a blocked write to a
// stalled line still ends when the visit must: every file call takes EINTR here.
template <class Call>
auto retry_eintr(Call call) -> decltype(call())
{
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

// The same through the fault hook: each try counts as one call of hook_name and may fail
// as the hook says (EINTR from the hook is retried like the system's).
template <class Call>
auto retry_hooked(const char* hook_name, Call call) -> decltype(call())
{
    for (;;) {
        decltype(call()) result = -1;
        if (int e = dos_fault_before(hook_name)) {
            errno = e;
        } else {
            result = call();
            int e2 = errno;
            dos_fault_after(hook_name);
            errno = e2;
        }
        if (result != -1 || errno != EINTR) return result;
    }
}

// Never retried: Linux frees the descriptor even when close is interrupted, and a
// second close could take one another thread has just been given.
inline int close_once(int fd)
{
    int result = ::close(fd);
    return result != 0 && errno == EINTR ? 0 : result;
}

// What an entry's name stands for, to tell whether an interrupted call that changes
// names was made after all: a network file system may make it and still report EINTR.
struct NameIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
};

inline NameIdentity identity_of(const std::string& path)
{
    struct stat st;
    if (retry_eintr([&] { return ::lstat(path.c_str(), &st); }) != 0) return {};
    return {true, st.st_dev, st.st_ino};
}

inline bool same_identity(const NameIdentity& a, const NameIdentity& b)
{
    return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino;
}

// rename(2), or renameat2(2) with flags (RENAME_NOREPLACE), through the hook as
// hook_name (nullptr: none): an interruption after which to names what from named
// counts as done, so that a retry never moves a newer file over it.
int rename_once_made(const char* hook_name, const std::string& from, const std::string& to, unsigned flags = 0);
// unlink(2) the same way: after an interruption, a name that is gone or now names
// another file (made since by someone else) counts as done.
int unlink_once_made(const char* hook_name, const std::string& path);
// link(2): after an interruption, a to that names from's file is made.
int link_once_made(const char* hook_name, const std::string& from, const std::string& to);

// The whole file as it is, or false when it cannot be opened or read.
bool read_whole_file(const std::string& path, std::string& data);

// Name-changing calls that a network file system may make and still report as interrupted.
#include "platform/retry_calls.h"

#include <cstdio>

#include <fcntl.h>

namespace {

// Makes a single try. When the hook reports a fault beforehand, the call is not made and errno is
// set as if it had failed, so a simulated EINTR takes the same path through the callers' loops as
// a real one.
int hooked_once(const char* hook_name, int (*call)(const std::string&, const std::string&, unsigned),
                const std::string& a, const std::string& b, unsigned flags)
{
    if (!hook_name) return call(a, b, flags);
    if (int e = dos_fault_before(hook_name)) {
        errno = e;
        return -1;
    }
    int result = call(a, b, flags);
    // Kept across dos_fault_after, which could change errno; the loops below decide on a retry by
    // it.
    int e = errno;
    dos_fault_after(hook_name);
    errno = e;
    return result;
}

int do_rename(const std::string& from, const std::string& to, unsigned flags)
{
    if (flags == 0) return ::rename(from.c_str(), to.c_str());
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

int do_unlink(const std::string& path, const std::string&, unsigned) { return ::unlink(path.c_str()); }

int do_link(const std::string& from, const std::string& to, unsigned) { return ::link(from.c_str(), to.c_str()); }

}  // namespace

int rename_once_made(const char* hook_name, const std::string& from, const std::string& to, unsigned flags)
{
    // Taken before the first try: once the rename is made, from no longer leads to the file.
    NameIdentity moving = identity_of(from);
    for (bool interrupted = false;; interrupted = true) {
        // from must be gone as well: two hard links to one file match from the start, and that
        // alone does not show a rename was made.
        if (interrupted && same_identity(identity_of(to), moving) && !identity_of(from).exists) return 0;
        int result = hooked_once(hook_name, do_rename, from, to, flags);
        if (result == 0 || errno != EINTR) return result;
    }
}

int unlink_once_made(const char* hook_name, const std::string& path)
{
    NameIdentity removing = identity_of(path);
    for (bool interrupted = false;; interrupted = true) {
        // A name that did not exist at the start is tried again, so the caller still gets the
        // system's error for it.
        if (interrupted && removing.exists && !same_identity(identity_of(path), removing)) return 0;
        int result = hooked_once(hook_name, do_unlink, path, path, 0);
        if (result == 0 || errno != EINTR) return result;
    }
}

int link_once_made(const char* hook_name, const std::string& from, const std::string& to)
{
    NameIdentity linking = identity_of(from);
    for (bool interrupted = false;; interrupted = true) {
        // Looked at only after an interruption. If to named the file before the first try, link
        // fails with EEXIST and that is returned.
        if (interrupted && same_identity(identity_of(to), linking)) return 0;
        int result = hooked_once(hook_name, do_link, from, to, 0);
        if (result == 0 || errno != EINTR) return result;
    }
}

bool read_whole_file(const std::string& path, std::string& data)
{
    int fd = retry_eintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) return false;
    char chunk[4096];
    ssize_t got;
    // Appends to what data already holds; a read error part way leaves the earlier chunks in it.
    while ((got = retry_eintr([&] { return ::read(fd, chunk, sizeof chunk); })) > 0)
        data.append(chunk, static_cast<std::size_t>(got));
    close_once(fd);
    return got == 0;
}

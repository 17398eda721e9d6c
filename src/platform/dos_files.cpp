// DOS file services on POSIX: names matched without regard to case, sharing kinds as OFD locks.
#include "platform/platform.h"

#include <cerrno>
#include <ctime>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool path_exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir spelled like name in any case. Several candidates (FOO and foo)
// resolve to the smallest, so every node picks the same file.
std::optional<std::string> find_any_case(const std::string& dir, std::string_view name)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* e = ::readdir(d)) {
        std::string_view entry(e->d_name);
        if (dos_same_name(entry, name) && (!best || entry < *best)) best = std::string(entry);
    }
    ::closedir(d);
    return best;
}

int lock_type(Share share)
{
    switch (share) {
    case Share::DenyWrite: return F_RDLCK;
    case Share::DenyReadWrite: return F_WRLCK;
    default: return -1;
    }
}

// The access a lock of this type needs on the descriptor: a read lock needs it open
// for reading, a write lock for writing, so the open is widened to O_RDWR where the
// caller asked for less.
int access_for_lock(int access, int lock)
{
    if (lock == F_RDLCK && access == O_WRONLY) return O_RDWR;
    if (lock == F_WRLCK && access == O_RDONLY) return O_RDWR;
    return access;
}

bool take_lock(int fd, int lock, int* error)
{
    struct flock fl {};
    fl.l_type = static_cast<short>(lock);
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    *error = (errno == EAGAIN || errno == EACCES) ? EACCES : errno;
    return false;
}

int fail(int* error, int value)
{
    if (error) *error = value;
    return -1;
}

}  // namespace

std::string dos_path(std::string_view path)
{
    std::string whole(path);
    if (whole.empty() || path_exists(whole)) return whole;

    std::string out;
    bool resolving = true;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        std::string name(part);
        if (resolving && !part.empty() && part != "." && part != ".." && !path_exists(out + name)) {
            if (auto found = find_any_case(out, part))
                name = *found;
            else
                resolving = false;  // nothing below a missing component can be matched
        }
        out += name;
        if (j < path.size()) out += '/';
        i = j + 1;
    }
    return out;
}

bool dos_same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool dos_exists(std::string_view path)
{
    return path_exists(dos_path(path));
}

bool dos_remove(std::string_view path)
{
    return ::unlink(dos_path(path).c_str()) == 0;
}

bool dos_rename(std::string_view from, std::string_view to)
{
    return ::rename(dos_path(from).c_str(), dos_path(to).c_str()) == 0;
}

int dos_open(std::string_view path, int flags, Share share, int* error)
{
    int dummy = 0;
    if (!error) error = &dummy;
    int lock = lock_type(share);
    int asked = flags & O_ACCMODE;
    int access = access_for_lock(asked, lock);
    // Truncation waits until the lock is ours: another node may be reading the file.
    bool truncate = (flags & O_TRUNC) && asked != O_RDONLY;
    int base = (flags & ~(O_ACCMODE | O_TRUNC)) | O_CLOEXEC;

    std::string real = dos_path(path);
    int fd = ::open(real.c_str(), base | access, 0666);
    if (fd < 0 && access != asked && (errno == EACCES || errno == EROFS)) {
        // A file nobody may write: a read lock is the most its reader can take.
        fd = ::open(real.c_str(), base | asked, 0666);
        if (lock == F_WRLCK) lock = F_RDLCK;
    }
    if (fd < 0) return fail(error, errno);
    if (lock != -1 && !take_lock(fd, lock, error)) {
        ::close(fd);
        return -1;
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        int e = errno;
        ::close(fd);
        return fail(error, e);
    }
    *error = 0;
    return fd;
}

FILE* dos_fopen(std::string_view path, int flags, Share share, const char* mode, int* error)
{
    int fd = dos_open(path, flags, share, error);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, mode);
    if (!f) {
        if (error) *error = errno;
        ::close(fd);
    }
    return f;
}

bool dos_same_file(int fd, std::string_view path)
{
    struct stat held, named;
    if (::fstat(fd, &held) != 0 || ::stat(dos_path(path).c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

DosDateTime dos_now()
{
    std::time_t now = std::time(nullptr);
    std::tm t {};
    ::localtime_r(&now, &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::vector<uint8_t> dos_read_all(int fd)
{
    std::vector<uint8_t> all;
    uint8_t chunk[4096];
    ssize_t got;
    off_t at = 0;
    while ((got = pread(fd, chunk, sizeof chunk, at)) > 0) {
        all.insert(all.end(), chunk, chunk + got);
        at += got;
    }
    return all;
}

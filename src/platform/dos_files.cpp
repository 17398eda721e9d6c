// DOS file services on POSIX: names matched without regard to case, sharing kinds as OFD locks.
#include "platform/dos_files.h"

#include "platform/change_notices.h"
#include "platform/platform.h"
#include "platform/retry_calls.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <set>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

static_assert(DOS_RDONLY == O_RDONLY && DOS_WRONLY == O_WRONLY && DOS_RDWR == O_RDWR && DOS_ACCMODE == O_ACCMODE);
static_assert(DOS_CREAT == O_CREAT && DOS_TRUNC == O_TRUNC && DOS_APPEND == O_APPEND);

namespace {

// A listing read this long after the directory last changed is trusted until its
// stamp changes. Closer to the change, a second change in the same clock tick (or by
// a machine whose clock runs a little ahead) might leave the stamp as it was: such a
// listing answers only for other spellings than the one asked (which a stat answers)
// and is read once more when it has become old enough.
constexpr long TRUST_AFTER_S = 2;
constexpr std::size_t CACHED_DIRECTORIES = 32;

char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool path_exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

long now_seconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now.tv_sec;
}

// What a directory holds: read whole once, then kept up to date by its change notices
// where it has them, or read again when its stamp changes.
struct Listing {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{}, ctime{};
    bool trusted = false;
    // Every spelling on disk by its lower-case name; std::set keeps the smallest first.
    std::unordered_map<std::string, std::set<std::string>> spellings;

    bool stamped(const struct stat& st) const
    {
        return dev == st.st_dev && ino == st.st_ino && same_time(mtime, st.st_mtim) && same_time(ctime, st.st_ctim);
    }

    // The exact spelling when it is there; otherwise, of several (FOO and foo), the
    // smallest, so that every node picks the same file. Without exact, name itself is
    // known to be absent.
    std::optional<std::string> find(std::string_view name, bool exact = true) const
    {
        auto it = spellings.find(lower(name));
        if (it == spellings.end()) return std::nullopt;
        std::string spelled(name);
        if (it->second.count(spelled)) {
            if (exact) return spelled;
            if (it->second.size() == 1) return std::nullopt;
        }
        return spelled == *it->second.begin() ? *std::next(it->second.begin()) : *it->second.begin();
    }

    void add(std::string_view name) { spellings[lower(name)].insert(std::string(name)); }

    void remove(std::string_view name)
    {
        auto it = spellings.find(lower(name));
        if (it == spellings.end()) return;
        it->second.erase(std::string(name));
        if (it->second.empty()) spellings.erase(it);
    }
};

uint64_t g_directory_reads = 0;

bool read_listing(const std::string& dir, const struct stat& st, Listing& into)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    ++g_directory_reads;
    into = Listing{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, now_seconds() - st.st_mtim.tv_sec >= TRUST_AFTER_S, {}};
    while (const dirent* e = ::readdir(d)) into.add(e->d_name);
    ::closedir(d);
    return true;
}

std::unordered_map<std::string, Listing>& listings()
{
    static std::unordered_map<std::string, Listing> cache;
    return cache;
}

Listing* read_into_cache(const std::string& where, const struct stat& st)
{
    auto& cache = listings();
    if (cache.size() >= CACHED_DIRECTORIES && !cache.count(where)) cache.clear();
    Listing fresh;
    if (!read_listing(where, st, fresh)) return nullptr;
    return &cache.insert_or_assign(where, std::move(fresh)).first->second;
}

enum class Lookup { Found, Absent, NoDirectory };

Lookup answer(const Listing* listing, std::string_view name, bool exact, std::string& found)
{
    auto match = listing ? listing->find(name, exact) : std::nullopt;
    if (!match) return Lookup::Absent;
    found = *match;
    return Lookup::Found;
}

// A watched directory's listing follows its notices: no system call but the read of
// the notices that have come.
Lookup find_watched(const std::string& where, std::string_view name, std::string& found)
{
    auto& cache = listings();
    auto it = cache.find(where);
    Listing* listing = it == cache.end() ? nullptr : &it->second;
    if (!listing) {
        struct stat st;
        if (::stat(where.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Lookup::NoDirectory;
        listing = read_into_cache(where, st);
    }
    return answer(listing, name, true, found);
}

// The entry of dir spelled like name in any case. A trusted listing answers with the
// directory's stat alone, so a file that is usually absent (a node's action queue)
// costs one system call per look; the directory is read again only when it changed.
Lookup find_any_case(const std::string& dir, std::string_view name, std::string& found)
{
    std::string where = dir.empty() ? "." : dir;
    if (dir_watch_covers(where)) return find_watched(where, name, found);
    struct stat st;
    if (::stat(where.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Lookup::NoDirectory;
    auto& cache = listings();
    auto it = cache.find(where);
    Listing* listing = it == cache.end() ? nullptr : &it->second;
    if (listing && listing->trusted && listing->stamped(st)) return answer(listing, name, true, found);
    if (path_exists(dir + std::string(name))) {
        found = name;
        return Lookup::Found;
    }
    bool changed = !listing || !listing->stamped(st);
    bool now_trustable = !changed && now_seconds() - st.st_mtim.tv_sec >= TRUST_AFTER_S;
    if (changed || now_trustable) listing = read_into_cache(where, st);
    return answer(listing, name, false, found);
}

}  // namespace

void listing_added(const std::string& dir, std::string_view name)
{
    auto it = listings().find(dir);
    if (it != listings().end()) it->second.add(name);
}

void listing_removed(const std::string& dir, std::string_view name)
{
    auto it = listings().find(dir);
    if (it != listings().end()) it->second.remove(name);
}

void listing_forget(const std::string& dir) { listings().erase(dir); }

namespace {

// The path as it lies on disk; exists tells whether its last component was found.
std::string resolve(std::string_view path, bool& exists)
{
    exists = false;
    std::size_t slash = path.rfind('/');
    std::string dir(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    bool root = dir == "/";
    if (name.empty() || name == "." || name == "..") {
        bool dir_exists = false;
        std::string real = dir.empty() || root ? dir : resolve(std::string_view(dir).substr(0, dir.size() - 1), dir_exists) + "/";
        exists = path_exists(real + std::string(name));
        return real + std::string(name);
    }
    std::string found;
    Lookup lookup = find_any_case(dir, name, found);
    if (lookup == Lookup::NoDirectory && !dir.empty() && !root) {
        bool dir_exists = false;
        std::string real_dir = resolve(std::string_view(dir).substr(0, dir.size() - 1), dir_exists) + "/";
        // Nothing below a missing component can be matched.
        if (!dir_exists || real_dir == dir) return real_dir + std::string(name);
        dir = real_dir;
        lookup = find_any_case(dir, name, found);
    }
    exists = lookup == Lookup::Found;
    return dir + (exists ? found : std::string(name));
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
    if (retry_eintr([&] { return ::fcntl(fd, F_OFD_SETLK, &fl); }) == 0) return true;
    *error = (errno == EAGAIN || errno == EACCES) ? EACCES : errno;
    return false;
}

// The file as the code spells it, which is how it usually lies on disk; only when that
// name is not there is it looked for in any case, or created with the code's spelling.
int open_named(std::string_view path, int flags)
{
    std::string spelled(path);
    int fd = retry_hooked("open", [&] { return ::open(spelled.c_str(), flags & ~O_CREAT, 0666); });
    if (fd >= 0 || errno != ENOENT) return fd;
    std::string on_disk = dos_path(path);
    return retry_eintr([&] { return ::open(on_disk.c_str(), flags, 0666); });
}

int fail(int* error, int value)
{
    if (error) *error = value;
    return -1;
}

}  // namespace

uint64_t dos_directory_reads() { return g_directory_reads; }

void dos_reset_listings()
{
    listings().clear();
    g_directory_reads = 0;
}

std::string dos_path(std::string_view path)
{
    bool exists = false;
    return resolve(path, exists);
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
    bool exists = false;
    resolve(path, exists);
    return exists;
}

bool dos_remove(std::string_view path)
{
    return unlink_once_made(nullptr, dos_path(path)) == 0;
}

bool dos_rename(std::string_view from, std::string_view to)
{
    return rename_once_made(nullptr, dos_path(from), dos_path(to)) == 0;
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

    int fd = open_named(path, base | access);
    if (fd < 0 && access != asked && (errno == EACCES || errno == EROFS)) {
        // A file nobody may write: a read lock is the most its reader can take.
        fd = open_named(path, base | asked);
        if (lock == F_WRLCK) lock = F_RDLCK;
    }
    // EACCES stays the answer for a lock held elsewhere, which is retried; no permission is not.
    if (fd < 0) return fail(error, errno == EACCES ? EPERM : errno);
    if (lock != -1 && !take_lock(fd, lock, error)) {
        close_once(fd);
        return -1;
    }
    if (truncate && retry_eintr([fd] { return ::ftruncate(fd, 0); }) != 0) {
        int e = errno;
        close_once(fd);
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
        close_once(fd);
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

std::vector<uint8_t> dos_read_all(FILE* f)
{
    std::vector<uint8_t> all;
    uint8_t chunk[4096];
    long got;
    int64_t at = 0;
    while ((got = dos_read_at(f, chunk, sizeof chunk, at)) > 0) {
        all.insert(all.end(), chunk, chunk + got);
        at += got;
    }
    return all;
}

long dos_read_at(FILE* f, void* buffer, std::size_t size, int64_t offset)
{
    if (!f || offset < 0) return -1;
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fileno(f), static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return done ? static_cast<long>(done) : -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long>(done);
}

int64_t dos_file_size(FILE* f)
{
    struct stat st;
    return f && ::fstat(fileno(f), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

int64_t dos_file_size(std::string_view path)
{
    struct stat st;
    return ::stat(dos_path(path).c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool dos_same_file(FILE* f, std::string_view path) { return f && dos_same_file(fileno(f), path); }

std::string dos_failure_words(int error, std::string_view path)
{
    switch (error) {
    case ENOSPC: {
        std::string dir(path.substr(0, path.rfind('/') + 1));
        struct statvfs disk {};
        if (::statvfs(dir.empty() ? "." : dir.c_str(), &disk) == 0 && disk.f_files != 0 && disk.f_favail == 0)
            return "no file can be added to the disk (no inodes left)";
        return "the disk is full";
    }
    case EDQUOT: return "the disk quota is used up";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the disk is read-only";
    case ENOENT:
    case ENOTDIR: return "its directory is missing";
    case EIO: return "the disk failed to write it (input/output error)";
    case EBUSY: return "an earlier save that failed waits to be completed at the next visit";
    default: return std::strerror(error);
    }
}

bool dos_locked_by_other(FILE* f)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // The own description's locks never conflict with themselves, so only others show.
    if (retry_eintr([&] { return ::fcntl(fileno(f), F_OFD_GETLK, &fl); }) != 0) return true;  // cannot tell: as if held
    return fl.l_type != F_UNLCK;
}

bool dos_truncate(FILE* f, int64_t size)
{
    return std::fflush(f) == 0 && retry_eintr([&] { return ::ftruncate(fileno(f), static_cast<off_t>(size)); }) == 0;
}

std::string dos_current_dir()
{
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

bool dos_is_program(std::string_view path)
{
    std::string file(path);
    struct stat st;
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

std::string dos_running_program_dir()
{
    char target[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
    if (n <= 0) return "";
    std::string path(target, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

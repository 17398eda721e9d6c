// Writes that survive a failure, a kill or a power cut: whole-file replacement, journalled commits, syncs, fault injection.
#include "platform/platform.h"
#include "platform/retry_calls.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// THRNWDS_NOSYNC in the environment turns the syncs off from the start (the test suite).
bool g_durable = std::getenv("THRNWDS_NOSYNC") == nullptr;

// ---------------------------------------------------------------------------
// Fault injection: "CALL:N[:WHAT]" fails the Nth CALL (write, fsync, rename, link,
// open, unlink) with WHAT (EIO, ENOSPC, ENOLCK, EACCES, EMFILE; EIO when left out), or
// with WHAT = KILL lets it succeed and then kills the process, as a power cut would.
// Several faults are separated by commas.
// ---------------------------------------------------------------------------

struct Fault {
    std::string call;
    long ordinal = 0;
    int error = 0;  // 0: kill after the call
    bool armed = false;
};

std::vector<Fault> g_faults;
std::map<std::string, long> g_calls;
bool g_fault_read_env = false;

int error_named(const std::string& name)
{
    static const std::pair<const char*, int> names[] = {
        {"EIO", EIO},       {"ENOSPC", ENOSPC}, {"ENOLCK", ENOLCK}, {"EACCES", EACCES}, {"EMFILE", EMFILE},
        {"EDQUOT", EDQUOT}, {"EINTR", EINTR},   {"EPERM", EPERM},   {"ENOTSUP", ENOTSUP}, {"ENOSYS", ENOSYS},
        {"EINVAL", EINVAL},
    };
    for (const auto& [n, e] : names)
        if (name == n) return e;
    return -1;
}

Fault parse_fault(std::string_view setting)
{
    Fault f;
    std::size_t a = setting.find(':');
    if (a == std::string_view::npos) return f;
    std::size_t b = setting.find(':', a + 1);
    f.call = std::string(setting.substr(0, a));
    f.ordinal = std::atol(std::string(setting.substr(a + 1, b == std::string_view::npos ? b : b - a - 1)).c_str());
    std::string what = b == std::string_view::npos ? "EIO" : std::string(setting.substr(b + 1));
    f.error = what == "KILL" ? 0 : error_named(what);
    f.armed = !f.call.empty() && f.ordinal > 0 && f.error >= 0;
    return f;
}

std::vector<Fault> parse_faults(std::string_view setting)
{
    std::vector<Fault> faults;
    for (std::size_t start = 0; start < setting.size();) {
        std::size_t comma = setting.find(',', start);
        if (comma == std::string_view::npos) comma = setting.size();
        Fault f = parse_fault(setting.substr(start, comma - start));
        if (f.armed) faults.push_back(f);
        start = comma + 1;
    }
    return faults;
}

// The fault set for the nth call of call, if any.
const Fault* fault_at(const char* call, long n)
{
    for (const Fault& f : g_faults)
        if (f.call == call && f.ordinal == n) return &f;
    return nullptr;
}

void read_fault_env()
{
    if (g_fault_read_env) return;
    g_fault_read_env = true;
    if (const char* setting = std::getenv("THRNWDS_FAULT")) g_faults = parse_faults(setting);
}

}  // namespace

void dos_set_fault(std::string_view setting)
{
    g_fault_read_env = true;
    g_faults = parse_faults(setting);
    g_calls.clear();
}

long dos_fault_calls(std::string_view call)
{
    auto it = g_calls.find(std::string(call));
    return it == g_calls.end() ? 0 : it->second;
}

int dos_fault_before(const char* call)
{
    read_fault_env();
    const Fault* f = fault_at(call, ++g_calls[call]);
    return f ? f->error : 0;
}

void dos_fault_after(const char* call)
{
    const Fault* f = fault_at(call, g_calls[call]);
    if (f && f->error == 0) ::kill(::getpid(), SIGKILL);
}

namespace {

// The system calls below fail as the fault hook says, and count as one call each.
ssize_t hooked_pwrite(int fd, const void* data, std::size_t size, off_t at)
{
    if (int e = dos_fault_before("write")) {
        errno = e;
        return -1;
    }
    ssize_t put = ::pwrite(fd, data, size, at);
    dos_fault_after("write");
    return put;
}

bool write_all(int fd, const void* data, std::size_t size, int64_t at)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t put = hooked_pwrite(fd, static_cast<const char*>(data) + done, size - done, static_cast<off_t>(at + done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        if (put == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Counted and failed by the hook even when not durable, so that tests need not wait on the disk.
// data_only: the bytes and what reading them needs (the size), not the times, which
// spares the file system a commit of its own for a record written in place.
bool sync_fd(int fd, bool data_only = false)
{
    return retry_hooked("fsync", [fd, data_only] { return g_durable ? (data_only ? ::fdatasync(fd) : ::fsync(fd)) : 0; }) == 0;
}

std::string directory_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool sync_directory(const std::string& path)
{
    std::string dir = directory_of(path);
    int fd = retry_eintr([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return false;
    bool ok = sync_fd(fd);
    int e = errno;
    close_once(fd);
    errno = e;
    return ok;
}

bool hooked_rename(const std::string& from, const std::string& to)
{
    return rename_once_made("rename", from, to) == 0;
}

bool hooked_unlink(const std::string& path)
{
    return unlink_once_made("unlink", path) == 0;
}

// Best effort: a temporary file nobody will use.
void discard(const std::string& path)
{
    retry_eintr([&] { return ::unlink(path.c_str()); });
}

bool set_error(int* error, int value)
{
    if (error) *error = value;
    return false;
}

// Where a replacement goes: the file a symbolic link names, so that the link stays.
std::string replacement_target(std::string_view path)
{
    std::string on_disk = dos_path(path);
    char real[4096];
    struct stat st;
    if (::lstat(on_disk.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(on_disk.c_str(), real)) return real;
    return on_disk;
}

// Opens a new temporary dir/.name.N: the first free N, so that the same steps make the
// same names (a failure can be replayed at the call it hit); a random name when many
// are taken (left by killed writers, or another node writing the same file).
int open_temporary(const std::string& dir, const std::string& name, std::string& temporary)
{
    constexpr int NUMBERED = 16;
    for (int n = 0; n < NUMBERED; ++n) {
        temporary = dir + "/." + name + "." + std::to_string(n);
        int fd = retry_eintr([&] { return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return retry_eintr([&] {
        temporary = dir + "/." + name + ".XXXXXX";
        return ::mkostemp(temporary.data(), O_CLOEXEC);
    });
}

// Makes dir/.name.N with the bytes, synced, and the mode of the file it replaces.
bool write_temporary(const std::string& target, const void* data, std::size_t size, std::string& temporary, int* error)
{
    std::string dir = directory_of(target);
    std::size_t slash = target.rfind('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    int fd = retry_hooked("open", [&] { return open_temporary(dir, name, temporary); });
    if (fd < 0) return set_error(error, errno);
    struct stat old;
    mode_t mode = 0666 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }();
    if (::stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;
    bool ok = retry_eintr([&] { return ::fchmod(fd, mode); }) == 0 && write_all(fd, data, size, 0) && sync_fd(fd);
    int e = errno;
    if (close_once(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        discard(temporary);
        return set_error(error, e);
    }
    return true;
}

// SMB shares and FAT-backed mounts have no hard links.
bool cannot_link(int error) { return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS; }

// Nor, mostly, a rename told not to replace (EINVAL: the file system takes no flags).
bool cannot_rename_noreplace(int error)
{
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Where a file can be made whole only in place: created exclusively and write-locked
// at once, so that a reader's open waits until it holds every byte; a write that fails
// takes it away again. 0, EEXIST when another node's stands (it came first, or a
// reader that found ours short made it again meanwhile), or the errno of what failed.
int create_exclusive(const std::string& target, const void* data, std::size_t size)
{
    mode_t mode = 0666 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }();
    int fd = retry_hooked("open", [&] { return ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode); });
    if (fd < 0) return errno;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // Best effort: a reader that came in the instant before reads a short file, as it would on DOS.
    retry_eintr([&] { return ::fcntl(fd, F_OFD_SETLK, &whole); });
    bool ok = write_all(fd, data, size, 0) && sync_fd(fd);
    int e = ok ? 0 : errno;
    struct stat held {};
    bool ours = ::fstat(fd, &held) == 0 && same_identity(identity_of(target), {true, held.st_dev, held.st_ino});
    if (!ok && ours) discard(target);  // never a short file under the real name
    close_once(fd);
    return ok && !ours ? EEXIST : e;
}

}  // namespace

void dos_set_durable(bool on) { g_durable = on; }

void dos_reset_faults()
{
    g_faults.clear();
    g_calls.clear();
    g_fault_read_env = false;
    g_durable = std::getenv("THRNWDS_NOSYNC") == nullptr;
}

bool dos_sync(FILE* f, int* error)
{
    if (!f) return set_error(error, EBADF);
    if (std::fflush(f) != 0 || !sync_fd(fileno(f))) return set_error(error, errno);
    return true;
}

bool dos_replace_file(std::string_view path, const void* data, std::size_t size, int* error)
{
    std::string target = replacement_target(path);
    std::string temporary;
    if (!write_temporary(target, data, size, temporary, error)) return false;
    if (!hooked_rename(temporary, target)) {
        int e = errno;
        discard(temporary);
        return set_error(error, e);
    }
    if (!sync_directory(target)) return set_error(error, errno);
    return true;
}

bool dos_create_whole(std::string_view path, const void* data, std::size_t size, int* error)
{
    std::string target = dos_path(path);
    std::string temporary;
    if (!write_temporary(target, data, size, temporary, error)) return false;
    // A link, unlike a rename, never replaces what another node made meanwhile.
    int e = link_once_made("link", temporary, target) == 0 ? 0 : errno;
    if (cannot_link(e)) {
        e = rename_once_made("rename", temporary, target, RENAME_NOREPLACE) == 0 ? 0 : errno;
        if (cannot_rename_noreplace(e)) {
            discard(temporary);
            e = create_exclusive(target, data, size);
        }
    }
    discard(temporary);
    if (e != 0 && e != EEXIST) return set_error(error, e);
    if (!sync_directory(target)) return set_error(error, errno);
    if (error) *error = e;
    return true;
}

bool dos_write_at(FILE* f, const void* buffer, std::size_t size, int64_t offset)
{
    if (!f || offset < 0) return false;
    return write_all(fileno(f), buffer, size, offset);
}

// ---------------------------------------------------------------------------
// Journalled commits
// ---------------------------------------------------------------------------

namespace {

// The second version names each file under the door or the LORD directory and keeps
// the old size; the first named files whole and is still read.
constexpr char JOURNAL_MAGIC[8] = {'T', 'H', 'R', 'N', 'J', 'R', 'N', '2'};
constexpr char JOURNAL_MAGIC_1[8] = {'T', 'H', 'R', 'N', 'J', 'R', 'N', '1'};
// After the synced intent, one byte per write made (not synced): how far a killed commit got.
constexpr uint8_t WRITE_MADE = 'W';
// What a power cut may tear a write into.
constexpr int64_t SECTOR = 512;

enum Root : uint8_t { ROOT_DOOR = 'D', ROOT_LORD = 'L', ROOT_NONE = 'A' };

struct Entry {
    uint8_t root = ROOT_NONE;
    std::string name;  // under its root; the whole path for ROOT_NONE
    std::string path;  // where it lies in this run
    std::string shown;  // as the caller named it, for the log
    int64_t offset = DOS_WHOLE_FILE;
    bool existed = true;
    int64_t old_size = 0;  // where the file ended: a write past it is undone by cutting it back
    std::vector<uint8_t> before, after;
};

struct Journal {
    std::vector<Entry> entries;
    std::size_t made = 0;  // writes its marks say were made
};

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_bytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    put32(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

uint32_t checksum(const uint8_t* data, std::size_t size)
{
    uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

std::vector<uint8_t> encode_journal(const std::vector<Entry>& entries)
{
    std::vector<uint8_t> out(JOURNAL_MAGIC, JOURNAL_MAGIC + sizeof JOURNAL_MAGIC);
    put32(out, static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        out.push_back(e.root);
        put_bytes(out, std::vector<uint8_t>(e.name.begin(), e.name.end()));
        put64(out, static_cast<uint64_t>(e.offset));
        out.push_back(e.existed ? 1 : 0);
        put64(out, static_cast<uint64_t>(e.old_size));
        put_bytes(out, e.before);
        put_bytes(out, e.after);
    }
    put32(out, checksum(out.data(), out.size()));
    return out;
}

struct Reader {
    const std::vector<uint8_t>& in;
    std::size_t at = 0;
    bool ok = true;

    uint64_t number(int width)
    {
        if (!ok || in.size() - at < std::size_t(width)) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < width; ++i) v |= uint64_t(in[at + i]) << (8 * i);
        at += std::size_t(width);
        return v;
    }

    std::vector<uint8_t> bytes()
    {
        uint64_t n = number(4);
        if (!ok || in.size() - at < n) {
            ok = false;
            return {};
        }
        std::vector<uint8_t> out(in.begin() + long(at), in.begin() + long(at + n));
        at += n;
        return out;
    }
};

// False for a journal cut short or damaged: its writer died before it was synced.
bool decode_journal(const std::vector<uint8_t>& in, Journal& journal)
{
    if (in.size() < sizeof JOURNAL_MAGIC) return false;
    bool first = std::memcmp(in.data(), JOURNAL_MAGIC_1, sizeof JOURNAL_MAGIC_1) == 0;
    if (!first && std::memcmp(in.data(), JOURNAL_MAGIC, sizeof JOURNAL_MAGIC) != 0) return false;
    Reader r{in, sizeof JOURNAL_MAGIC};
    uint64_t count = r.number(4);
    for (uint64_t i = 0; r.ok && i < count; ++i) {
        Entry e;
        e.root = first ? uint8_t(ROOT_NONE) : static_cast<uint8_t>(r.number(1));
        std::vector<uint8_t> name = r.bytes();
        e.name.assign(name.begin(), name.end());
        e.offset = static_cast<int64_t>(r.number(8));
        e.existed = r.number(1) != 0;
        if (!first) e.old_size = static_cast<int64_t>(r.number(8));
        e.before = r.bytes();
        e.after = r.bytes();
        if (first) e.old_size = e.offset + int64_t(e.before.size());
        journal.entries.push_back(std::move(e));
    }
    std::size_t body = r.at;
    if (r.number(4) != checksum(in.data(), body) || !r.ok) return false;
    for (std::size_t i = r.at; i < in.size(); ++i)
        if (in[i] != WRITE_MADE) return false;
    journal.made = in.size() - r.at;
    return true;
}

std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return path;
    return dos_current_dir() + "/" + path;
}

std::string with_slash(const std::string& dir)
{
    return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

// Names the file under the door or LORD directory when it lies there.
void name_entry(Entry& e, const std::string& path, const DosRoots& roots)
{
    e.path = dos_path(path);
    std::string full = absolute(e.path);
    for (auto [root, dir] : {std::pair{ROOT_DOOR, &roots.door}, std::pair{ROOT_LORD, &roots.lord}}) {
        std::string base = with_slash(absolute(dos_path(*dir)));
        if (full.size() > base.size() && full.compare(0, base.size(), base) == 0) {
            e.root = root;
            e.name = full.substr(base.size());
            return;
        }
    }
    e.root = ROOT_NONE;
    e.name = full;
}

std::string place_of(const Entry& e, const DosRoots& roots)
{
    if (e.root == ROOT_DOOR) return dos_path(with_slash(roots.door) + e.name);
    if (e.root == ROOT_LORD) return dos_path(with_slash(roots.lord) + e.name);
    return dos_path(e.name);
}

bool read_file(const std::string& path, std::vector<uint8_t>& out, bool& exists)
{
    out.clear();
    int fd = retry_eintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    exists = fd >= 0;
    if (fd < 0) return errno == ENOENT;
    uint8_t chunk[4096];
    ssize_t got;
    while ((got = retry_eintr([&] { return ::read(fd, chunk, sizeof chunk); })) > 0)
        out.insert(out.end(), chunk, chunk + got);
    close_once(fd);
    return got == 0;
}

// The bytes at offset, fewer at the end of the file; false when the read failed.
bool read_range(int fd, int64_t offset, std::size_t size, std::vector<uint8_t>& out)
{
    out.assign(size, 0);
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    out.resize(done);
    return true;
}

bool changed_at(const Entry& e, std::size_t i)
{
    return i >= e.before.size() || e.before[i] != e.after[i];
}

bool changes_anything(const Entry& e)
{
    if (e.offset == DOS_WHOLE_FILE) return !e.existed || e.before != e.after;
    for (std::size_t i = 0; i < e.after.size(); ++i)
        if (changed_at(e, i)) return true;
    return false;
}

}  // namespace

DosFound dos_judge_place(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                         const std::vector<uint8_t>& now, int64_t offset)
{
    bool any_old = false, any_new = false, sector_split = false;
    int64_t sector = -1;
    bool sector_old = false, sector_new = false;
    for (std::size_t i = 0; i < after.size(); ++i) {
        bool had = i < before.size();
        if (had && before[i] == after[i]) continue;
        bool has = i < now.size();
        bool is_new = has && now[i] == after[i];
        bool is_old = had ? has && now[i] == before[i] : !has;
        if (!is_new && !is_old) return DosFound::Others;
        int64_t s = (offset + int64_t(i)) / SECTOR;
        if (s != sector) {
            sector = s;
            sector_old = sector_new = false;
        }
        (is_new ? sector_new : sector_old) = true;
        sector_split = sector_split || (sector_old && sector_new);
        (is_new ? any_new : any_old) = true;
    }
    if (!any_old) return DosFound::New;
    if (!any_new) return DosFound::Old;
    return sector_split ? DosFound::Others : DosFound::Torn;
}

DosFound dos_judge_whole(const std::vector<uint8_t>& before, bool existed, const std::vector<uint8_t>& after,
                         const std::vector<uint8_t>& now, bool exists)
{
    if (exists && now == after) return DosFound::New;
    if (exists == existed && (!exists || now == before)) return DosFound::Old;
    return exists || !existed ? DosFound::Others : DosFound::Gone;
}

bool dos_decide_complete(const std::vector<DosFound>& found, std::size_t made)
{
    // Writes are made one after another, each synced first: whatever was found made (or
    // begun, torn) proves every earlier write made, and the marks tell how far it got.
    std::size_t proven = made;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i] == DosFound::New || found[i] == DosFound::Torn) proven = std::max(proven, i + 1);
    // A place others wrote since is taken as they left it. Their bytes agree with the
    // commit made only when that place was surely written before them; otherwise undo.
    for (std::size_t i = 0; i < found.size(); ++i)
        if ((found[i] == DosFound::Others || found[i] == DosFound::Gone) && i >= proven) return false;
    return true;
}

namespace {

// Puts the new bytes (or the old ones) on the bytes the commit changes, over what the file
// holds now, in one positioned write: a field someone else wrote since and the commit
// did not change stays as they left it.
bool overlay(int fd, const Entry& e, bool to_after)
{
    std::vector<uint8_t> out;
    if (!read_range(fd, e.offset, e.after.size(), out)) return false;
    std::size_t had = out.size();
    const std::vector<uint8_t>& want = to_after ? e.after : e.before;
    out.resize(want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        if (i >= had || changed_at(e, i)) out[i] = want[i];
    if (!write_all(fd, out.data(), out.size(), e.offset)) return false;
    // Undone past where the file ended: cut back, unless someone has written beyond since.
    struct stat st;
    if (!to_after && e.before.size() < e.after.size() && ::fstat(fd, &st) == 0 &&
        st.st_size <= e.offset + int64_t(e.after.size()) && st.st_size > e.old_size &&
        retry_eintr([&] { return ::ftruncate(fd, static_cast<off_t>(e.old_size)); }) != 0)
        return false;
    return sync_fd(fd, true);
}

bool put_whole(const Entry& e, bool to_after)
{
    if (to_after) return dos_replace_file(e.path, e.after.data(), e.after.size(), nullptr);
    if (e.existed) return dos_replace_file(e.path, e.before.data(), e.before.size(), nullptr);
    return (hooked_unlink(e.path) || errno == ENOENT) && sync_directory(e.path);
}

bool put_entry(const Entry& e, int fd, bool to_after)
{
    return e.offset == DOS_WHOLE_FILE ? put_whole(e, to_after) : overlay(fd, e, to_after);
}

// Never creates the file: one that is gone was removed by someone else since.
int open_for_recovery(const std::string& path)
{
    for (int attempt = 0; attempt < 80; ++attempt) {
        int error = 0;
        int fd = dos_open(path, DOS_RDWR, Share::DenyReadWrite, &error);
        if (fd >= 0 || error != EACCES) {
            errno = error;
            return fd;
        }
        kit_sleep_ms(25);
    }
    errno = EACCES;
    return -1;
}

bool sync_whole_file(const std::string& path)
{
    int fd = retry_eintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) return errno == ENOENT && sync_directory(path);
    bool ok = sync_fd(fd);
    close_once(fd);
    return ok && sync_directory(path);
}

// With synced set, the removal is made durable: a journal that came back after a power
// cut would find every place old and make the commit that was undone.
bool remove_journal(const std::string& journal, bool synced)
{
    if (!hooked_unlink(journal) && errno != ENOENT) return false;
    return !synced || sync_directory(journal);
}

DosCommit commit_result(int* error, int value, DosCommit outcome)
{
    if (error) *error = value;
    return outcome;
}

// One byte after the intent for each write made; not synced, so nothing waits on it.
void mark_made(int fd, int64_t at)
{
    if (fd >= 0) write_all(fd, &WRITE_MADE, 1, at);
}

const char* found_words(DosFound found)
{
    return found == DosFound::Gone ? " is gone since " : " changed since ";
}

}  // namespace

// The writes are made in the order given, each synced before the next, and the journal
// marks each as made: recovery then knows how far a killed commit got. Callers list
// first the places others may write between a kill and the next start (the purse, the
// record LORD rewrites, INFO), and last one that only this node writes (the pack): that
// one found new proves every place before it written, so that what others wrote over
// them is taken with the commit made, never undone beneath them.
DosCommit dos_commit(std::string_view journal_path, const std::vector<DosWrite>& writes, const DosRoots& roots,
                     int* error, std::string* failed)
{
    std::string journal = absolute(dos_path(journal_path));
    if (failed) *failed = journal;
    std::vector<Entry> entries;
    std::vector<int> fds;
    for (const DosWrite& w : writes) {
        Entry e;
        e.offset = w.offset;
        e.after = w.bytes;
        name_entry(e, w.path, roots);
        e.shown = w.path;
        int fd = w.held ? fileno(w.held) : -1;
        if (w.offset == DOS_WHOLE_FILE) {
            if (!read_file(e.path, e.before, e.existed)) return commit_result(error, errno ? errno : EIO, DosCommit::NotMade);
        } else {
            if (fd < 0 || w.offset < 0) return commit_result(error, EBADF, DosCommit::NotMade);
            struct stat st;
            if (!read_range(fd, w.offset, w.bytes.size(), e.before) || ::fstat(fd, &st) != 0)
                return commit_result(error, errno ? errno : EIO, DosCommit::NotMade);
            e.old_size = st.st_size;
        }
        // A place that keeps its bytes needs neither a write nor a sync.
        if (!changes_anything(e)) continue;
        entries.push_back(std::move(e));
        fds.push_back(fd);
    }
    if (entries.empty()) return commit_result(error, 0, DosCommit::Made);
    // One write needs no journal: a record goes down in one write, a whole file by rename.
    if (entries.size() == 1) {
        if (failed) *failed = entries[0].shown;
        if (put_entry(entries[0], fds[0], true)) return commit_result(error, 0, DosCommit::Made);
        int e = errno ? errno : EIO;
        // A replacement that failed left the old file; a record may be half written.
        if (entries[0].offset != DOS_WHOLE_FILE) put_entry(entries[0], fds[0], false);
        return commit_result(error, e, DosCommit::NotMade);
    }
    // A journal still here waits for the next start: a new one must not take its place.
    struct stat left;
    if (::lstat(journal.c_str(), &left) == 0) return commit_result(error, EBUSY, DosCommit::NotMade);
    // The intent first, whole and synced: from here a kill is completed by the next start.
    std::vector<uint8_t> bytes = encode_journal(entries);
    int e = 0;
    if (!dos_replace_file(journal, bytes.data(), bytes.size(), &e)) {
        // Renamed in but not surely synced: it must not be completed later. Should it
        // stay, the next start finds every place old and makes the commit.
        if (retry_eintr([&] { return ::unlink(journal.c_str()); }) != 0 && errno != ENOENT)
            return commit_result(error, e, DosCommit::Waiting);
        return commit_result(error, e, DosCommit::NotMade);
    }
    int marks = retry_eintr([&] { return ::open(journal.c_str(), O_WRONLY | O_CLOEXEC); });
    std::size_t done = 0;
    for (; done < entries.size(); ++done) {
        if (!put_entry(entries[done], fds[done], true)) break;
        mark_made(marks, int64_t(bytes.size() + done));
    }
    e = errno ? errno : EIO;
    if (marks >= 0) close_once(marks);
    if (done == entries.size()) {
        remove_journal(journal, false);  // one left behind finds every write made, and goes
        return commit_result(error, 0, DosCommit::Made);
    }
    if (failed) *failed = entries[done].shown;
    // Back to all old. When that fails, or the journal cannot go, the journal stays and
    // the next start (or the next commit of this visit) completes it: the commit waits.
    bool undone = true;
    for (std::size_t i = done + 1; i-- > 0;) undone = put_entry(entries[i], fds[i], false) && undone;
    if (undone && remove_journal(journal, true)) return commit_result(error, e, DosCommit::NotMade);
    return commit_result(error, e, ::lstat(journal.c_str(), &left) == 0 ? DosCommit::Waiting : DosCommit::NotMade);
}

DosRecovery dos_recover(std::string_view journal_path, const DosRoots& roots, std::vector<std::string>* notes,
                        bool forward_only)
{
    std::string journal = dos_path(journal_path);
    auto note = [notes](const std::string& line) {
        if (notes) notes->push_back(line);
    };
    std::vector<uint8_t> bytes;
    bool exists = false;
    if (!read_file(journal, bytes, exists) || !exists) return exists ? DosRecovery::Failed : DosRecovery::None;
    Journal j;
    if (!decode_journal(bytes, j)) {
        // Its writer died before the intent was whole: nothing of it was applied.
        note(journal + " was cut short; discarded");
        return remove_journal(journal, false) ? DosRecovery::Discarded : DosRecovery::Failed;
    }
    std::vector<int> fds(j.entries.size(), -1);
    std::vector<DosFound> found;
    auto close_all = [&fds] {
        for (int fd : fds)
            if (fd >= 0) close_once(fd);
    };
    for (std::size_t i = 0; i < j.entries.size(); ++i) {
        Entry& e = j.entries[i];
        e.path = place_of(e, roots);
        std::vector<uint8_t> now;
        if (e.offset == DOS_WHOLE_FILE) {
            bool there = false;
            if (!read_file(e.path, now, there)) there = true, now = {};  // unreadable: judged changed
            found.push_back(dos_judge_whole(e.before, e.existed, e.after, now, there));
            continue;
        }
        fds[i] = open_for_recovery(e.path);
        if (fds[i] < 0 && errno != ENOENT) {
            note(e.path + ": " + std::strerror(errno) + "; cannot complete " + journal);
            close_all();
            return DosRecovery::Failed;
        }
        if (fds[i] >= 0 && !read_range(fds[i], e.offset, e.after.size(), now)) {
            note(e.path + ": " + std::strerror(errno) + "; cannot complete " + journal);
            close_all();
            return DosRecovery::Failed;
        }
        found.push_back(fds[i] < 0 ? DosFound::Gone : dos_judge_place(e.before, e.after, now, e.offset));
    }
    bool complete = dos_decide_complete(found, j.made);
    if (!complete && forward_only) {
        note(journal + " would be undone: left for the next start");
        close_all();
        return DosRecovery::Failed;
    }
    bool ok = true;
    for (std::size_t i = 0; i < j.entries.size(); ++i) {
        const Entry& e = j.entries[i];
        if (found[i] == DosFound::Others || found[i] == DosFound::Gone) {
            note(e.path + found_words(found[i]) + journal + " was written; kept as it is");
            continue;
        }
        if (found[i] == (complete ? DosFound::New : DosFound::Old)) continue;
        if (!put_entry(e, fds[i], complete)) {
            ok = false;
            note(e.path + ": " + std::strerror(errno) + (complete ? " completing " : " undoing ") + journal);
        }
    }
    // Durable before the journal goes, written now or found so after a kill.
    for (std::size_t i = 0; ok && i < j.entries.size(); ++i) {
        const Entry& e = j.entries[i];
        if (e.offset == DOS_WHOLE_FILE ? !sync_whole_file(e.path) : fds[i] >= 0 && !sync_fd(fds[i])) {
            ok = false;
            note(e.path + ": " + std::strerror(errno) + " syncing for " + journal);
        }
    }
    close_all();
    if (!ok || !remove_journal(journal, !complete)) return DosRecovery::Failed;
    return complete ? DosRecovery::Completed : DosRecovery::Undone;
}

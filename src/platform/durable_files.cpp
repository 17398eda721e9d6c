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
bool sync_fd(int fd)
{
    return retry_hooked("fsync", [fd] { return g_durable ? ::fsync(fd) : 0; }) == 0;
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

constexpr char JOURNAL_MAGIC[8] = {'T', 'H', 'R', 'N', 'J', 'R', 'N', '1'};

struct Entry {
    std::string path;
    int64_t offset = 0;  // DOS_WHOLE_FILE for a replacement
    bool existed = true;
    std::vector<uint8_t> before, after;
    int64_t old_size = 0;  // for an undo in the same process: where a short file ended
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
        put_bytes(out, std::vector<uint8_t>(e.path.begin(), e.path.end()));
        put64(out, static_cast<uint64_t>(e.offset));
        out.push_back(e.existed ? 1 : 0);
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
        if (in.size() - at < std::size_t(width)) {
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
bool decode_journal(const std::vector<uint8_t>& in, std::vector<Entry>& entries)
{
    if (in.size() < sizeof JOURNAL_MAGIC + 8 || std::memcmp(in.data(), JOURNAL_MAGIC, sizeof JOURNAL_MAGIC) != 0)
        return false;
    std::size_t body = in.size() - 4;
    Reader tail{in, body};
    if (checksum(in.data(), body) != tail.number(4)) return false;
    Reader r{in, sizeof JOURNAL_MAGIC};
    uint64_t count = r.number(4);
    for (uint64_t i = 0; r.ok && i < count; ++i) {
        Entry e;
        std::vector<uint8_t> path = r.bytes();
        e.path.assign(path.begin(), path.end());
        e.offset = static_cast<int64_t>(r.number(8));
        e.existed = r.number(1) != 0;
        e.before = r.bytes();
        e.after = r.bytes();
        entries.push_back(std::move(e));
    }
    return r.ok && r.at == body;
}

std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return path;
    return dos_current_dir() + "/" + path;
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

std::vector<uint8_t> read_range(int fd, int64_t offset, std::size_t size)
{
    std::vector<uint8_t> out(size);
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    out.resize(done);
    return out;
}

// A positioned write of bytes; a file that held less than the write is cut back to end.
bool put_range(int fd, int64_t offset, const std::vector<uint8_t>& bytes, std::size_t span, int64_t end)
{
    if (!write_all(fd, bytes.data(), bytes.size(), offset)) return false;
    if (bytes.size() < span && ::ftruncate(fd, static_cast<off_t>(end)) != 0) return false;
    return sync_fd(fd);
}

bool put_whole(const Entry& e, bool to_after)
{
    if (to_after) return dos_replace_file(e.path, e.after.data(), e.after.size(), nullptr);
    if (e.existed) return dos_replace_file(e.path, e.before.data(), e.before.size(), nullptr);
    return (hooked_unlink(e.path) || errno == ENOENT) && sync_directory(e.path);
}

// The write of one entry, through the descriptor the caller holds (and has locked).
bool put_entry(const Entry& e, int fd, bool to_after)
{
    if (e.offset == DOS_WHOLE_FILE) return put_whole(e, to_after);
    if (to_after) return put_range(fd, e.offset, e.after, e.after.size(), 0);
    return put_range(fd, e.offset, e.before, e.after.size(), e.old_size);
}

int open_for_recovery(const std::string& path)
{
    for (int attempt = 0; attempt < 80; ++attempt) {
        int error = 0;
        int fd = dos_open(path, DOS_RDWR | DOS_CREAT, Share::DenyReadWrite, &error);
        if (fd >= 0 || error != EACCES) return fd;
        kit_sleep_ms(25);
    }
    return -1;
}

// Not synced: a journal that comes back after a power cut finds every write made.
bool remove_journal(const std::string& journal)
{
    return hooked_unlink(journal) || errno == ENOENT;
}

}  // namespace

bool dos_commit(std::string_view journal_path, const std::vector<DosWrite>& writes, int* error, std::string* failed)
{
    std::string journal = absolute(dos_path(journal_path));
    if (failed) *failed = journal;
    std::vector<Entry> entries;
    std::vector<int> fds;
    for (const DosWrite& w : writes) {
        Entry e;
        e.offset = w.offset;
        e.after = w.bytes;
        int fd = w.held ? fileno(w.held) : -1;
        if (w.offset == DOS_WHOLE_FILE) {
            e.path = absolute(replacement_target(w.path));
            if (!read_file(e.path, e.before, e.existed)) return set_error(error, errno ? errno : EIO);
        } else {
            if (fd < 0 || w.offset < 0) return set_error(error, EBADF);
            e.path = absolute(dos_path(w.path));
            e.before = read_range(fd, w.offset, w.bytes.size());
            struct stat st;
            e.old_size = ::fstat(fd, &st) == 0 ? st.st_size : w.offset + int64_t(e.before.size());
        }
        entries.push_back(std::move(e));
        fds.push_back(fd);
    }
    int e = 0;
    // One write needs no journal: a record goes down in one write, a whole file by rename.
    if (entries.size() == 1) {
        if (failed) *failed = writes[0].path;
        if (!put_entry(entries[0], fds[0], true)) return set_error(error, errno ? errno : EIO);
        if (error) *error = 0;
        return true;
    }
    // A journal still here holds writes that could be neither made nor undone: it waits for
    // the next start, and a new one must not take its place.
    struct stat left;
    if (::lstat(journal.c_str(), &left) == 0) return set_error(error, EBUSY);
    // The intent first, whole and synced: from here a kill is completed by the next start.
    std::vector<uint8_t> bytes = encode_journal(entries);
    if (!dos_replace_file(journal, bytes.data(), bytes.size(), &e)) {
        ::unlink(journal.c_str());  // renamed in but not synced: it must not be completed later
        return set_error(error, e);
    }
    std::size_t done = 0;
    for (; done < entries.size(); ++done)
        if (!put_entry(entries[done], fds[done], true)) break;
    if (done == entries.size()) {
        remove_journal(journal);  // one left behind finds every write made, and goes
        if (error) *error = 0;
        return true;
    }
    e = errno ? errno : EIO;
    if (failed) *failed = writes[done].path;
    // Back to all old; if even that fails the journal stays, and the next start completes it.
    bool undone = true;
    for (std::size_t i = done + 1; i-- > 0;) undone = put_entry(entries[i], fds[i], false) && undone;
    if (undone) remove_journal(journal);
    return set_error(error, e);
}

DosRecovery dos_recover(std::string_view journal_path, std::vector<std::string>* notes)
{
    std::string journal = dos_path(journal_path);
    std::vector<uint8_t> bytes;
    bool exists = false;
    if (!read_file(journal, bytes, exists) || !exists) return exists ? DosRecovery::Failed : DosRecovery::None;
    std::vector<Entry> entries;
    if (!decode_journal(bytes, entries)) {
        // Its writer died before the intent was whole: nothing of it was applied.
        if (notes) notes->push_back(journal + " was cut short; discarded");
        return remove_journal(journal) ? DosRecovery::Discarded : DosRecovery::Failed;
    }
    bool ok = true;
    for (const Entry& e : entries) {
        std::vector<uint8_t> now;
        bool there = false;
        int fd = -1;
        if (e.offset == DOS_WHOLE_FILE) {
            read_file(e.path, now, there);
        } else {
            fd = open_for_recovery(e.path);
            if (fd < 0) {
                ok = false;
                if (notes) notes->push_back(e.path + ": cannot be opened to complete " + journal);
                continue;
            }
            now = read_range(fd, e.offset, e.after.size());
            there = true;
        }
        bool is_after = there && now == e.after;
        bool is_before = e.offset == DOS_WHOLE_FILE ? (there == e.existed && (!there || now == e.before)) : now == e.before;
        if (!is_after && is_before) {
            if (!put_entry(e, fd, true)) {
                ok = false;
                if (notes) notes->push_back(e.path + ": " + std::strerror(errno) + " completing " + journal);
            }
        } else if (!is_after && notes) {
            notes->push_back(e.path + " changed since " + journal + " was written; left as it is");
        }
        if (fd >= 0) ::close(fd);
    }
    if (!ok) return DosRecovery::Failed;
    return remove_journal(journal) ? DosRecovery::Completed : DosRecovery::Failed;
}

// Power cuts replayed from a trace: a model of the page cache that keeps only what was
// made durable, applied over a copy of the board as it stood before the visit.
//
// The model is the least a POSIX file system promises, which is what a power cut on
// ext4, XFS, NFS or SMB may leave:
// - A file's data reaches the disk only through fsync or fdatasync of that file: every
//   write, truncation and O_TRUNC since its last sync is lost (dropped), whatever the
//   kernel may have written back by chance. A write made durable stays.
// - A name reaches the disk only through fsync of its directory: a create, rename, link
//   or unlink since the directory's last sync is undone, so a file created and synced in a
//   directory never synced is gone, and a renamed file is back under its old name.
// - A sector (512 bytes, aligned in the file) is written whole or not at all. A torn
//   write is one that was being written back when the power went: the file's earlier
//   unsynced writes whole, then the first k sectors of the write, nothing after. It is
//   taken at the moment the file is next synced, when the write-back is certain to run.
#include "power_cut.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace power_cut {

namespace {

constexpr long long SECTOR = 512;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// strace -xx prints every byte of a string as \xNN.
std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[++i];
        } else {
            out += text[i];
        }
    }
    return out;
}

// The top-level arguments of a call, split at commas outside strings and brackets.
std::vector<std::string> arguments(const std::string& list)
{
    std::vector<std::string> args;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (char c : list) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '<' || c == '[' || c == '{' || c == '(')) ++depth;
        if (!quoted && (c == '>' || c == ']' || c == '}' || c == ')')) --depth;
        if (!quoted && depth == 0 && c == ',') {
            args.push_back(current);
            current.clear();
            continue;
        }
        if (!(current.empty() && c == ' ')) current += c;
    }
    if (!current.empty()) args.push_back(current);
    return args;
}

std::string string_arg(const std::string& arg)
{
    std::size_t a = arg.find('"');
    std::size_t b = arg.rfind('"');
    return a == std::string::npos || b == a ? "" : unescape(arg.substr(a + 1, b - a - 1));
}

// "3<\x2f...>": the descriptor and the path strace gives for it.
std::pair<int, std::string> descriptor(const std::string& arg)
{
    std::size_t lt = arg.find('<');
    int fd = std::atoi(arg.c_str());
    if (arg.rfind("AT_FDCWD", 0) == 0) fd = -100;
    if (lt == std::string::npos) return {fd, ""};
    return {fd, unescape(arg.substr(lt + 1, arg.rfind('>') - lt - 1))};
}

struct Resolver {
    std::string root;
    // A path relative to the board, or nullopt outside it.
    std::optional<std::string> operator()(std::string path, const std::string& dir = "") const
    {
        if (!path.empty() && path[0] != '/') path = dir + "/" + path;
        path = fs::path(path).lexically_normal().string();
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        if (path.rfind(root + "/", 0) != 0) return std::nullopt;
        return path.substr(root.size() + 1);
    }
};

}  // namespace

bool FileCall::changes() const
{
    if (outside) return false;
    if (name == "openat" || name == "open" || name == "creat") return create || truncate;
    return name != "lseek";
}

std::vector<FileCall> parse_trace(const std::string& trace, const fs::path& root)
{
    Resolver resolve{fs::path(root).lexically_normal().string()};
    while (resolve.root.size() > 1 && resolve.root.back() == '/') resolve.root.pop_back();
    std::vector<FileCall> calls;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::size_t paren = line.find('(');
        std::size_t eq = line.rfind(") = ");
        if (paren == std::string::npos || eq == std::string::npos || line.compare(eq + 4, 1, "-") == 0) continue;
        FileCall c;
        c.name = line.substr(0, paren);
        std::vector<std::string> args = arguments(line.substr(paren + 1, eq - paren - 1));
        std::string result = line.substr(eq + 4);
        auto inside = [&](const std::optional<std::string>& p, std::string& into) {
            if (p) into = *p;
            else c.outside = true;
        };
        auto dir_of = [&](const std::string& arg) { return descriptor(arg).second; };
        if (c.name == "openat" || c.name == "open" || c.name == "creat") {
            std::string flags = c.name == "creat" ? "O_CREAT|O_TRUNC" : args.size() > (c.name == "openat" ? 2u : 1u)
                                                                           ? args[c.name == "openat" ? 2 : 1]
                                                                           : "";
            auto [fd, path] = descriptor(result);
            c.fd = fd;
            inside(resolve(path), c.path);
            c.create = flags.find("O_CREAT") != std::string::npos;
            c.truncate = flags.find("O_TRUNC") != std::string::npos;
            c.append = flags.find("O_APPEND") != std::string::npos;
            c.directory = flags.find("O_DIRECTORY") != std::string::npos;
        } else if (c.name == "write" || c.name == "pwrite64" || c.name == "writev") {
            auto [fd, path] = descriptor(args.at(0));
            c.fd = fd;
            inside(resolve(path), c.path);
            if (c.name == "writev") {
                for (std::size_t at = args.at(1).find('"'); at != std::string::npos;) {
                    std::size_t end = args[1].find('"', at + 1);
                    c.data += unescape(args[1].substr(at + 1, end - at - 1));
                    at = args[1].find('"', end + 1);
                }
            } else {
                c.data = string_arg(args.at(1));
            }
            c.data.resize(std::min<std::size_t>(c.data.size(), std::stoull(result)));
            if (c.name == "pwrite64") c.offset = std::stoll(args.at(3));
        } else if (c.name == "ftruncate" || c.name == "fsync" || c.name == "fdatasync" || c.name == "lseek") {
            auto [fd, path] = descriptor(args.at(0));
            c.fd = fd;
            inside(resolve(path), c.path);
            if (c.name == "ftruncate") c.offset = std::stoll(args.at(1));
            if (c.name == "lseek") c.offset = std::stoll(result);
        } else if (c.name == "rename" || c.name == "link") {
            inside(resolve(string_arg(args.at(0))), c.path);
            inside(resolve(string_arg(args.at(1))), c.target);
        } else if (c.name == "renameat" || c.name == "renameat2" || c.name == "linkat") {
            inside(resolve(string_arg(args.at(1)), dir_of(args.at(0))), c.path);
            inside(resolve(string_arg(args.at(3)), dir_of(args.at(2))), c.target);
        } else if (c.name == "unlink") {
            inside(resolve(string_arg(args.at(0))), c.path);
        } else if (c.name == "unlinkat") {
            inside(resolve(string_arg(args.at(1)), dir_of(args.at(0))), c.path);
        } else {
            continue;
        }
        calls.push_back(c);
    }
    return calls;
}

namespace {

// A write (bytes at an offset) or a truncation to a size, not yet synced.
struct Change {
    std::size_t call = 0;  // its index in the trace
    long long at = 0;
    std::string bytes;
    bool truncation = false;
};

void put(std::string& content, const Change& c, std::size_t keep)
{
    if (c.truncation) {
        content.resize(static_cast<std::size_t>(c.at), '\0');
        return;
    }
    std::size_t end = static_cast<std::size_t>(c.at) + keep;
    if (content.size() < end) content.resize(end, '\0');
    content.replace(static_cast<std::size_t>(c.at), keep, c.bytes, 0, keep);
}

struct Inode {
    std::string origin;  // the file it was before the visit; empty for one made in it
    std::optional<std::string> durable;  // loaded from origin when first needed
    std::vector<Change> pending;
    bool changed = false;
};

struct Open {
    int inode = -1;  // -1: a directory
    std::string dir;
    long long offset = 0;
    bool append = false;
};

class PageCache {
public:
    explicit PageCache(const fs::path& before) : before_(before)
    {
        for (const auto& e : fs::recursive_directory_iterator(before)) {
            if (e.is_directory()) continue;
            std::string name = fs::relative(e.path(), before).string();
            inodes_.push_back({name, std::nullopt, {}, false});
            names_[name] = durable_names_[name] = static_cast<int>(inodes_.size()) - 1;
        }
    }

    void step(const FileCall& c, std::size_t index)
    {
        if (c.outside) {
            if (c.fd >= 0) fds_.erase(c.fd);
            return;
        }
        if (c.name == "openat" || c.name == "open" || c.name == "creat") {
            Open o;
            o.append = c.append;
            auto found = names_.find(c.path);
            if (c.directory || (found == names_.end() && !c.create)) {
                o.dir = c.path;
            } else {
                if (found == names_.end()) {
                    inodes_.push_back({"", std::string(), {}, true});
                    found = names_.emplace(c.path, static_cast<int>(inodes_.size()) - 1).first;
                }
                o.inode = found->second;
                if (c.truncate) inodes_[o.inode].pending.push_back({index, 0, "", true});
            }
            fds_[c.fd] = o;
        } else if (c.name == "rename" || c.name == "renameat" || c.name == "renameat2" || c.name == "link" ||
                   c.name == "linkat") {
            auto found = names_.find(c.path);
            if (found == names_.end()) return;
            int inode = found->second;
            if (c.name.rfind("rename", 0) == 0) names_.erase(found);
            names_[c.target] = inode;
        } else if (c.name == "unlink" || c.name == "unlinkat") {
            names_.erase(c.path);
        } else {
            auto o = fds_.find(c.fd);
            if (o == fds_.end()) return;
            Open& open = o->second;
            if (c.name == "lseek") {
                open.offset = c.offset;
            } else if (c.name == "fsync" || c.name == "fdatasync") {
                if (open.inode < 0) sync_directory(open.dir);
                else sync(open.inode);
            } else if (open.inode >= 0 && c.name == "ftruncate") {
                inodes_[open.inode].pending.push_back({index, c.offset, "", true});
            } else if (open.inode >= 0) {
                long long at = c.name == "pwrite64" ? c.offset : open.append ? size(open.inode) : open.offset;
                inodes_[open.inode].pending.push_back({index, at, c.data, false});
                if (c.name != "pwrite64") open.offset = at + static_cast<long long>(c.data.size());
            }
        }
    }

    // What the file holds (in the cache) before the call at index.
    std::string current(int inode, std::size_t index)
    {
        std::string content = durable(inode);
        for (const Change& c : inodes_[inode].pending)
            if (c.call < index) put(content, c, c.bytes.size());
        return content;
    }

    int inode_of(int fd) const
    {
        auto o = fds_.find(fd);
        return o == fds_.end() ? -1 : o->second.inode;
    }

    // What the disk holds: each durable name's synced data; with a torn write, its file's
    // unsynced changes before it and the first keep bytes of it.
    Files crash(std::size_t torn_call = SIZE_MAX, std::size_t keep = 0)
    {
        Files files;
        for (const auto& [name, inode] : durable_names_) {
            Inode& node = inodes_[inode];
            std::string content = durable(inode);
            bool changed = node.changed || name != node.origin;
            for (const Change& c : node.pending) {
                if (c.call > torn_call || torn_call == SIZE_MAX) break;
                put(content, c, c.call == torn_call ? keep : c.bytes.size());
                changed = true;
            }
            if (changed) files[name] = content;
        }
        for (const Inode& node : inodes_)
            if (!node.origin.empty() && !durable_names_.count(node.origin)) files[node.origin] = std::nullopt;
        return files;
    }

private:
    std::string& durable(int inode)
    {
        Inode& node = inodes_[inode];
        if (!node.durable) node.durable = read_file(before_ / node.origin);
        return *node.durable;
    }
    long long size(int inode)
    {
        std::string content = durable(inode);
        for (const Change& c : inodes_[inode].pending) put(content, c, c.bytes.size());
        return static_cast<long long>(content.size());
    }
    void sync(int inode)
    {
        Inode& node = inodes_[inode];
        if (node.pending.empty()) return;
        std::string& content = durable(inode);
        for (const Change& c : node.pending) put(content, c, c.bytes.size());
        node.pending.clear();
        node.changed = true;
    }
    void sync_directory(const std::string& dir)
    {
        auto in_dir = [&](const std::string& name) { return fs::path(name).parent_path().string() == dir; };
        std::erase_if(durable_names_, [&](const auto& entry) { return in_dir(entry.first); });
        for (const auto& [name, inode] : names_)
            if (in_dir(name)) durable_names_[name] = inode;
    }

    fs::path before_;
    std::vector<Inode> inodes_;
    std::map<std::string, int> names_, durable_names_;
    std::map<int, Open> fds_;
};

std::string describe(const FileCall& c) { return c.name + " " + c.path + (c.target.empty() ? "" : " -> " + c.target); }

}  // namespace

std::vector<Crash> dropped(const std::vector<FileCall>& calls, const fs::path& before)
{
    std::vector<Crash> crashes;
    for (std::size_t cut = 0; cut <= calls.size(); ++cut) {
        if (cut < calls.size() && !calls[cut].changes()) continue;
        PageCache cache(before);
        for (std::size_t i = 0; i < cut; ++i) cache.step(calls[i], i);
        std::string label = cut < calls.size() ? "cut before #" + std::to_string(cut) + " " + describe(calls[cut])
                                               : "cut after the exit";
        crashes.push_back({label, cache.crash()});
    }
    return crashes;
}

std::vector<Crash> torn(const std::vector<FileCall>& calls, const fs::path& before)
{
    std::vector<Crash> crashes;
    for (std::size_t w = 0; w < calls.size(); ++w) {
        const FileCall& write = calls[w];
        if (write.outside || write.name != "pwrite64") continue;
        PageCache cache(before);
        std::size_t i = 0;
        for (; i <= w; ++i) cache.step(calls[i], i);
        int inode = cache.inode_of(write.fd);
        if (inode < 0) continue;
        // The bytes the write changes, against what the file held before it.
        std::string was = cache.current(inode, w);
        std::vector<long long> changed;
        for (std::size_t b = 0; b < write.data.size(); ++b) {
            std::size_t at = static_cast<std::size_t>(write.offset) + b;
            if (at >= was.size() || was[at] != write.data[b]) changed.push_back(write.offset + static_cast<long long>(b));
        }
        // On to the sync that writes it back, or the end.
        for (; i < calls.size(); ++i) {
            const FileCall& c = calls[i];
            if ((c.name == "fsync" || c.name == "fdatasync") && cache.inode_of(c.fd) == inode) break;
            cache.step(c, i);
        }
        long long first = write.offset;
        std::string full = write.data;
        long long end = first + static_cast<long long>(full.size());
        long long sectors = (end + SECTOR - 1) / SECTOR - first / SECTOR;
        for (long long k = 1; k < sectors; ++k) {
            long long boundary = (first / SECTOR + k) * SECTOR;
            std::size_t keep = static_cast<std::size_t>(boundary - first);
            bool splits = !changed.empty() && changed.front() < boundary && changed.back() >= boundary;
            crashes.push_back({describe(write) + " #" + std::to_string(w) + " torn after " + std::to_string(k) + " of " +
                                   std::to_string(sectors) + " sectors" + (splits ? ", inside its changes" : ""),
                               cache.crash(w, keep), splits});
        }
    }
    return crashes;
}

void apply(const Crash& crash, const fs::path& root)
{
    for (const auto& [name, content] : crash.files) {
        fs::path path = root / name;
        if (!content) {
            fs::remove(path);
            continue;
        }
        fs::create_directories(path.parent_path());
        fs::remove(path);
        std::ofstream(path, std::ios::binary) << *content;
    }
}

}  // namespace power_cut

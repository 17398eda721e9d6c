// Installing and upgrading a door directory in place: the shipped files replaced by rename, the board's own kept.
#include "common/door_install.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "igm_sdk/codecs.h"

namespace door_install {

namespace fs = std::filesystem;

namespace {

constexpr int USER_MONSTERS_DEFAULT = 100;  // BRISGAL.CFG's UserMonsters when it says nothing
constexpr const char* PROGRAM = "THRNWDS";

std::string upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool is_starter(const std::string& name)
{
    static const std::regex starter("USERMADE\\.MO[1-6]");
    return std::regex_match(upper(name), starter);
}

// The directory's entries by their DOS name: the door finds a file whatever its case.
std::map<std::string, std::string> entries_by_dos_name(const fs::path& dir)
{
    std::map<std::string, std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        auto [at, added] = names.emplace(upper(name), name);
        if (!added && name == upper(name)) at->second = name;  // the spelling the door's own code writes wins
    }
    return names;
}

std::string reason(int error)
{
    return std::strerror(error);
}

// Writes bytes to a new file beside target, syncs it and renames it over target. A file
// replaced keeps its permissions and, where the installer may give them, its owner and
// group (the nodes that open it for writing run as the board's user); a new one takes mode.
bool replace_by_rename(const fs::path& target, const std::string& bytes, mode_t mode, std::string& error)
{
    struct stat old{};
    bool replacing = stat(target.c_str(), &old) == 0;
    if (replacing) mode = old.st_mode & 07777;
    fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".new-" + std::to_string(getpid()));
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        error = temporary.string() + ": " + reason(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += std::size_t(n);
    }
    if (ok && replacing && fchown(fd, old.st_uid, old.st_gid) != 0) {
        // not ours to give: the new file stays the installer's
    }
    ok = ok && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    int saved = errno;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), target.c_str()) == 0) return true;
    if (ok) saved = errno;
    error = target.string() + ": " + reason(saved ? saved : EIO);
    unlink(temporary.c_str());
    return false;
}

bool read_whole(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && in.is_open();
}

// BRISGAL.CFG's UserMonsters: 1 to 32767, the default when missing or out of range.
int user_monsters(const fs::path& door, const std::map<std::string, std::string>& names)
{
    auto cfg = names.find("BRISGAL.CFG");
    if (cfg == names.end()) return USER_MONSTERS_DEFAULT;
    std::ifstream in(door / cfg->second);
    std::string line;
    int bound = USER_MONSTERS_DEFAULT;
    while (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        std::size_t end = line.find_first_of(" \t\r", start);
        if (upper(line.substr(start, end - start)) != "USERMONSTERS" || end == std::string::npos) continue;
        long n = std::strtol(line.c_str() + end, nullptr, 10);
        bound = n >= 1 && n <= 32767 ? int(n) : USER_MONSTERS_DEFAULT;
    }
    return bound;
}

// A starter file cut to the newest bound monsters, as the summoner keeps a full file.
std::string cut_to(const std::string& bytes, int band, int bound)
{
    if (bytes.size() < MONSTER_HEADER_SIZE) return bytes;
    MonsterFileHeader h;
    if (!decode_monster_header(std::span<const uint8_t, MONSTER_HEADER_SIZE>(
                                   reinterpret_cast<const uint8_t*>(bytes.data()), MONSTER_HEADER_SIZE),
                               h))
        return bytes;
    int count = h.band_count[band - 1];
    if (count <= bound) return bytes;
    h.band_count[band - 1] = static_cast<int16_t>(bound);
    std::string out(MONSTER_HEADER_SIZE, '\0');
    encode_monster_header(h, std::span<uint8_t, MONSTER_HEADER_SIZE>(reinterpret_cast<uint8_t*>(out.data()),
                                                                     MONSTER_HEADER_SIZE));
    std::size_t from = monster_record_offset(std::size_t(count - bound));
    return out + bytes.substr(from, std::size_t(bound) * MONSTER_RECORD_SIZE);
}

}  // namespace

bool is_board_file(const std::string& name)
{
    static const std::regex own(
        "BRISGAL\\.CFG|NPCS?\\.(DAT|INV)|PLAYERS\\.INV|USERMADE\\.MO[1-6]|GYPSY\\.DAT|ERRANDS\\.DAT|CELLINFO\\.DAT|"
        "MAPS[0-9]{4}\\.DAT|CURRENT\\.DAY|LASTONE\\.ON|THRN[0-9]+\\.(LOG|OLD)|COMMIT\\..*|"
        "(QOR_IGMS|QORTEMP|ACTION|ACTTEMP|INCHAT|CHAT|INROOM)\\.[0-9]+|.*\\.MSG|\\..*");
    return std::regex_match(upper(name), own);
}

Result install(const fs::path& built, const fs::path& door)
{
    Result r;
    std::error_code ec;
    if (!fs::exists(built / "thrnwds", ec)) {
        r.error = (built / "thrnwds").string() + ": no program there; build the door first";
        return r;
    }
    fs::create_directories(door, ec);
    if (!fs::is_directory(door, ec)) {
        r.error = door.string() + ": cannot make the directory" + (ec ? ": " + ec.message() : "");
        return r;
    }
    std::map<std::string, std::string> present = entries_by_dos_name(door);
    r.upgraded = present.count(PROGRAM) > 0;
    int bound = user_monsters(door, present);
    std::map<std::string, bool> touched;
    for (const auto& [dos_name, name] : entries_by_dos_name(built)) {
        struct stat st{};
        if (stat((built / name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        bool starter = is_starter(name);
        if (is_board_file(name) && !(starter && !present.count(dos_name))) continue;
        std::string bytes;
        if (!read_whole(built / name, bytes)) {
            r.error = (built / name).string() + ": cannot read it";
            return r;
        }
        if (starter) bytes = cut_to(bytes, dos_name.back() - '0', bound);
        auto old = present.find(dos_name);
        fs::path target = door / (old != present.end() ? old->second : name);
        if (!replace_by_rename(target, bytes, st.st_mode & 07777, r.error)) return r;
        touched[dos_name] = true;
        ++(starter ? r.starters : r.written);
    }
    for (const auto& entry : present)
        if (!touched.count(entry.first)) ++r.kept;
    int dir = open(door.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);  // the renames themselves are lasting
        close(dir);
    }
    return r;
}

std::string summary(const Result& r, const fs::path& door)
{
    std::string line = std::string(r.upgraded ? "Upgraded " : "Installed ") + door.string() + ": " +
                       std::to_string(r.written) + " shipped files put in place";
    if (r.starters) line += ", " + std::to_string(r.starters) + " starter monster files where the board had none";
    line += "; kept " + std::to_string(r.kept) + " files as they were";
    return line;
}

}  // namespace door_install

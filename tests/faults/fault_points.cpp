// Fault points: three scripted visits of the real program, each run again with one
// file-writing system call failed (EIO, ENOSPC), failed with the call after it (a double
// fault), or the door killed at it and then LORD or another node writing before the next
// start; and each visit's file calls replayed to every point a power cut could stop them.
// After every run the files, the next start and the screen are checked. Prints one row
// per kind of fault and ends with 1 when any check failed.
//
//   fault_points [--all] [--visit NAME] [--only KIND]... [--jobs N] [--verbose]
//   KIND: eio enospc kill lord node double dropped torn; without --all or --only, the
//   first three.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/board.h"
#include "common/pty_child.h"
#include "igm_sdk/action_queue.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/gypsy_purse.h"
#include "igm_sdk/node_actions.h"
#include "power_cut.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* PATH_MENU = ")ourney back";
// Every report of a failure ends in these words and waits for a key.
constexpr const char* TOLD = "tell the sysop";
constexpr int16_t GEODE = 27;
// A door that has not ended this long after its line dropped is taken for hung.
constexpr int HANG_MS = 20000;
// The caller's account: the fifth, so that a 512-byte sector boundary falls inside her
// record in PLAYER.DAT between her hit points and her gold and bank (a power cut can tear
// a death's write there), and others lie on both sides of her.
constexpr int ANN = 4;
constexpr int ACCOUNTS = 6;
// A seed whose good day finds gems in the geode: a run that kept them tells itself apart.
constexpr const char* SEED = "4243";

// The system calls that change a file or a directory; the rest only read or talk on the line.
const std::set<std::string> WRITING_CALLS = {"write",  "pwrite64", "writev",   "pwritev",  "pwritev2", "openat",
                                             "open",   "creat",    "rename",   "renameat", "renameat2",
                                             "unlink", "unlinkat", "ftruncate", "truncate", "fsync",
                                             "fdatasync", "mkdir", "mkdirat", "fchmod", "fchmodat", "link",
                                             "linkat", "symlink", "symlinkat", "sync_file_range"};

std::string trace_set()
{
    std::string set;
    for (const std::string& call : WRITING_CALLS) set += (set.empty() ? "" : ",") + call;
    return set;
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// ---------------------------------------------------------------------------
// The visits
// ---------------------------------------------------------------------------

struct Step {
    std::string prompt;  // what must show before the keys are typed
    std::string keys;
    std::function<void(const fs::path& door)> then = {};  // what another node does next
};

// What must agree: Ann's money and gems in PLAYER.DAT, against her pack and the gypsy's purse.
struct Ledger {
    int64_t gold = 0, bank = 0, gems = 0, purse_gold = 0, charm = 0;
    int items = 0;  // filled slots of her pack
    bool geode = false;
    std::string text() const
    {
        return "gold " + std::to_string(gold) + " bank " + std::to_string(bank) + " gems " + std::to_string(gems) +
               " purse " + std::to_string(purse_gold) + " items " + std::to_string(items) + (geode ? " geode" : "");
    }
};

struct Visit {
    std::string name;
    std::function<void(const fs::path& door, const fs::path& lord, std::vector<PlayerRecord>&)> setup;
    std::vector<Step> steps;
    // Whether the record and the pack (or purse) tell the same story, from before the
    // visit and what a good day left; the draws of a run that went another way differ.
    std::function<bool(const Ledger& before, const Ledger& good_day, const Ledger& now)> agree;
    // Whether the visit's deed is on disk.
    std::function<bool(const Ledger& before, const Ledger& now)> kept;
};

PlayerRecord with_item(PlayerRecord r, int slot, int16_t item, int16_t uses)
{
    r.inv_item[slot] = item;
    r.inv_data[slot] = uses;
    return r;
}

std::vector<Visit> visits()
{
    std::vector<Visit> all;
    all.push_back({"pack item used, plain exit",
                   [](const fs::path&, const fs::path&, std::vector<PlayerRecord>& players) {
                       players[ANN] = with_item(players[ANN], 0, GEODE, 1);  // a Geode, cracked by its one use
                   },
                   {{PATH_MENU, "C"}, {"Use an item", "1"}, {"Use which item", "A"}, {"splits open", " "},
                    {"", "\r"}, {"", "J"}},
                   [](const Ledger& before, const Ledger&, const Ledger& now) {
                       return now.geode ? now.gems == before.gems : now.gems > before.gems;
                   },
                   [](const Ledger&, const Ledger& now) { return !now.geode; }});
    all.push_back({"death with Minerva",
                   [](const fs::path&, const fs::path&, std::vector<PlayerRecord>& players) {
                       players[ANN].bank = 1000000;  // enough for her price
                       players[ANN].gold = 321;
                   },
                   {{PATH_MENU, "",
                     [](const fs::path& door) {
                         ActionRecord r;
                         std::snprintf(r.action_line1, sizeof r.action_line1, "%s", "A dragon breathes on you.");
                         r.d_hit_points = -30000;
                         append_action((door / "ACTION.1").string(), r);
                     }},
                    {"A dragon breathes on you.", " "}, {"press a key >", " "}, {"You have been killed!!!", ""},
                    {"Do you will Minerva to resurrect you", "Y"}, {"escape death so easily", ""},
                    {"bad idea.", " "}, {"", "J"}},
                   [](const Ledger& before, const Ledger&, const Ledger& now) {
                       return now.gold + now.bank + now.purse_gold == before.gold + before.bank + before.purse_gold;
                   },
                   [](const Ledger& before, const Ledger& now) { return now.bank < before.bank; }});
    all.push_back({"telegram and purchase",
                   [](const fs::path&, const fs::path&, std::vector<PlayerRecord>& players) { players[ANN].gold = 5000; },
                   {{PATH_MENU, "T"}, {"Send a Telegram to which node", "1\r"},
                    {"Telegram to Node 1.", "Hello from the forest\r\r"}, {" : Hello from the forest", " "},
                    {"", "E"}, {"", "B"}, {"", "B"}, {"Do you want one", "Y"}, {"", "T"},
                    {"", "R"}, {"", "J"}},
                   [](const Ledger& before, const Ledger& good_day, const Ledger& now) {
                       int64_t price = before.gold - good_day.gold;
                       return now.gold == before.gold - price * (now.items - before.items);
                   },
                   [](const Ledger& before, const Ledger& now) { return now.items > before.items; }});
    return all;
}

// ---------------------------------------------------------------------------
// One run of the door on a pseudo-terminal, under strace when asked
// ---------------------------------------------------------------------------

struct RunResult {
    std::string screen;      // everything the door sent
    int errorlevel = -1;     // 128 + signal when killed, -1 when it had to be stopped
    bool finished_script = false;
};

class Door {
public:
    explicit Door(const std::vector<std::string>& argv)
        : child_(argv, {{"THRNWDS_SEED", SEED}, {"LC_ALL", "C"}, {"TERM", "ansi"}})
    {
    }
    // Waits for text after the mark (for no output for a while, when text is empty: a
    // screen drawn again sends only its changes); a report of a failure is acknowledged with a key.
    bool wait_for(const std::string& text, int timeout_ms)
    {
        if (text.empty()) return wait_quiet(timeout_ms);
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            acknowledge_reports();
            std::size_t at = output_.find(text, mark_);
            if (at != std::string::npos) {
                mark_ = at + text.size();
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
        }
    }
    bool wait_quiet(int timeout_ms)
    {
        constexpr int QUIET_MS = 150;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < until) {
            acknowledge_reports();
            if (!read_some(QUIET_MS)) {
                mark_ = output_.size();
                return true;
            }
        }
        return false;
    }
    void send(const std::string& keys)
    {
        if (child_.master() >= 0) child_.send(keys);
    }
    void hang_up() { child_.hang_up(); }
    int wait_exit(int timeout_ms)
    {
        if (child_.pid() <= 0) return errorlevel_;
        for (int waited = 0; waited <= timeout_ms; waited += 5) {
            read_some(0);
            acknowledge_reports();
            int status = 0;
            if (child_.ended(status)) {
                while (read_some(0)) {}
                child_.stop();  // reaped: only the line is left to close
                errorlevel_ = pty::errorlevel(status);
                return errorlevel_;
            }
            usleep(5000);
        }
        return -1;
    }
    const std::string& output() const { return output_; }

private:
    void acknowledge_reports()
    {
        std::size_t at = output_.find(TOLD, acked_);
        if (at == std::string::npos) return;
        acked_ = at + std::strlen(TOLD);
        send(" ");
    }
    bool read_some(int timeout_ms) { return child_.read_some(output_, timeout_ms); }

    pty::Child child_;
    int errorlevel_ = -1;
    std::string output_;
    std::size_t mark_ = 0, acked_ = 0;
};

RunResult run_visit(const std::vector<std::string>& argv, const fs::path& door_dir, const std::vector<Step>& steps,
                    int step_ms)
{
    Door door(argv);
    RunResult result;
    result.finished_script = true;
    for (const Step& step : steps) {
        if (!door.wait_for(step.prompt, step_ms)) {
            result.finished_script = false;
            break;
        }
        // News takes only a key pressed after it went out: a caller reads before he types.
        usleep(60000);
        if (!step.keys.empty()) door.send(step.keys);
        if (step.then) step.then(door_dir);
    }
    // The last key journeys back; one that lands on a notice only dismisses it.
    result.errorlevel = door.wait_exit(result.finished_script ? 1000 : 300);
    for (int tries = 0; result.finished_script && result.errorlevel == -1 && tries < 5; ++tries) {
        door.send("J");
        result.errorlevel = door.wait_exit(500);
    }
    if (result.errorlevel == -1) {  // stuck in a menu the script never reached: the line drops
        door.hang_up();
        result.errorlevel = door.wait_exit(HANG_MS);
    }
    result.screen = door.output();
    return result;
}

// ---------------------------------------------------------------------------
// Boards and what is checked on them
// ---------------------------------------------------------------------------

struct Board {
    fs::path root;
    fs::path door() const { return root / "door"; }
    fs::path lord() const { return root / "lord"; }
};

void write_board_config(const Board& b)
{
    board::BoardConfig config;
    config.bbs_dir = b.lord().string() + "/";
    config.nodes = 2;
    config.total_npcs = 2;
    board::write_config(b.door(), config);
}

// A copy of a board; its BRISGAL.CFG names its own LORD directory.
void place_board(const fs::path& from, const Board& to)
{
    fs::remove_all(to.root);
    fs::copy(from, to.root, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    write_board_config(to);
}

std::vector<std::string> door_command(const Board& b)
{
    return {(b.door() / "thrnwds").string(), "1", b.lord().string() + "/"};
}

void make_template(const Board& b, const Visit& visit)
{
    fs::create_directories(b.door());
    fs::create_directories(b.lord());
    for (const auto& entry : fs::directory_iterator(std::string(THRNWDS_BUILD_DIR) + "/door")) {
        if (entry.path().filename() == "thrnwds")
            fs::create_symlink(entry.path(), b.door() / "thrnwds");
        else
            fs::copy_file(entry.path(), b.door() / entry.path().filename());
    }
    write_board_config(b);
    std::vector<PlayerRecord> players;
    for (int i = 0; i < ACCOUNTS; ++i)
        players.push_back(i == ANN ? board::make_character("Ann", "Ann Real", 5)
                                   : with_item(board::make_character("Bob" + std::to_string(i), "Bob Real", 5), 0, GEODE, 1));
    visit.setup(b.door(), b.lord(), players);
    board::write_records(b.lord() / "PLAYER.DAT", players);
    std::string pack;
    for (const PlayerRecord& p : players) {
        uint8_t bytes[INVENTORY_RECORD_SIZE];
        encode_inventory_record(p, bytes);
        pack.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    write_file(b.door() / "PLAYERS.INV", pack);
    std::vector<PlayerRecord> npcs = {board::make_character("Npc0", "NPC 0", 3), board::make_character("Npc1", "NPC 1", 3)};
    board::write_records(b.door() / "NPC.DAT", npcs);
    for (int node = 1; node <= 2; ++node) {
        board::InfoFile info;
        info.account = node == 1 ? ANN : 0;
        board::write_info(b.lord(), node, info);
        board::write_node_dat(b.lord(), node);
    }
}

// The account-th record of a file; empty when the file is short.
std::span<const uint8_t> record_of(const std::string& file, int account, std::size_t size)
{
    std::size_t at = std::size_t(account) * size;
    if (file.size() < at + size) return {};
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()) + at, size);
}

Ledger ledger(const Board& b)
{
    Ledger l;
    std::string host = read_file(b.lord() / "PLAYER.DAT");
    PlayerRecord r;
    if (decode_host_record(record_of(host, ANN, HOST_RECORD_SIZE), r, nullptr)) {
        l.gold = r.gold;
        l.bank = r.bank;
        l.gems = r.gems;
        l.charm = r.charm;
    }
    std::string inv = read_file(b.door() / "PLAYERS.INV");
    uint8_t check = 0;
    PlayerRecord side;
    if (decode_inventory_record(record_of(inv, ANN, INVENTORY_RECORD_SIZE), side, check))
        for (int i = 0; i < INVENTORY_SLOTS; ++i) {
            l.items += side.inv_item[i] != 0;
            l.geode = l.geode || side.inv_item[i] == GEODE;
        }
    std::string purse = read_file(b.door() / "GYPSY.DAT");
    GypsyPurse p;
    if (!purse.empty() &&
        decode_gypsy_purse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(purse.data()), purse.size()), p))
        l.purse_gold = p.gold;
    return l;
}

// The other players' bytes in every file that holds a record of theirs.
std::string others(const Board& b)
{
    std::string host = read_file(b.lord() / "PLAYER.DAT");
    std::string inv = read_file(b.door() / "PLAYERS.INV");
    auto around = [](std::string file, std::size_t size) {
        std::size_t at = std::min(file.size(), ANN * size);
        return file.erase(at, std::min(size, file.size() - at));
    };
    return around(host, HOST_RECORD_SIZE) + "|" + around(inv, INVENTORY_RECORD_SIZE);
}

// A file-writing call of the door: which call, on what, and its turn among the calls
// of that name on that path (the count strace's injection keeps with -P).
struct Point {
    std::string call, path;
    int turn = 0;
    std::string label() const { return call + " " + path + " #" + std::to_string(turn); }
};

// The file a traced line acts on: its first path argument, or the "<path>" strace
// gives after a descriptor (AT_FDCWD's is the working directory, not the file).
std::string traced_path(const std::string& line, std::size_t args)
{
    std::size_t lt = line.find('<', args);
    std::size_t quote = line.find('"', args);
    if (line.compare(args + 1, 9, "AT_FDCWD<") == 0) lt = std::string::npos;
    if (lt != std::string::npos && (quote == std::string::npos || lt < quote)) {
        std::size_t gt = line.find('>', lt);
        return gt == std::string::npos ? "" : line.substr(lt + 1, gt - lt - 1);
    }
    if (quote == std::string::npos) return "";
    std::size_t end = line.find('"', quote + 1);
    return end == std::string::npos ? "" : line.substr(quote + 1, end - quote - 1);
}

bool opens_for_writing(const std::string& line)
{
    for (const char* flag : {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND"})
        if (line.find(flag) != std::string::npos) return true;
    return false;
}

std::vector<Point> writing_points(const std::string& trace, const Board& b)
{
    std::vector<Point> points;
    std::map<std::pair<std::string, std::string>, int> turns;
    std::string root = b.root.string();
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::size_t name_at = line.find_first_not_of("0123456789 ");
        std::size_t paren = line.find('(', name_at);
        if (name_at == std::string::npos || paren == std::string::npos) continue;
        std::string call = line.substr(name_at, paren - name_at);
        if (!WRITING_CALLS.count(call)) continue;
        std::string path = traced_path(line, paren);
        if (path.rfind(root, 0) != 0) continue;  // the caller's line, a pipe, the system's files
        int turn = ++turns[{call, path}];
        if ((call == "openat" || call == "open") && !opens_for_writing(line)) continue;
        points.push_back({call, path, turn});
    }
    return points;
}

std::vector<std::string> traced(const Board& b, const std::string& log, const std::vector<std::string>& extra)
{
    std::vector<std::string> argv = {"strace", "-qq", "-y", "-s", "0", "-e", "trace=" + trace_set(), "-o", log};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back("--");
    for (const std::string& a : door_command(b)) argv.push_back(a);
    return argv;
}

enum Kind { FAIL_EIO, FAIL_ENOSPC, KILL, KILL_LORD, KILL_NODE, DOUBLE, CUT_DROPPED, CUT_TORN, KINDS };
constexpr const char* KIND_NAMES[KINDS] = {"EIO",          "ENOSPC",       "kill",
                                           "kill then LORD", "kill then another node", "double fault",
                                           "power cut (dropped)", "power cut (torn)"};
constexpr const char* KIND_KEYS[KINDS] = {"eio", "enospc", "kill", "lord", "node", "double", "dropped", "torn"};
// The kinds that ran before LORD, other nodes and power cuts came in; the rest run with --all.
constexpr int FIRST_KINDS = 3;

// What LORD does to the caller's record before the next start: its own field, not one a visit changes.
constexpr int16_t LORD_CHARM = 11;
// What another node pays into the gypsy's purse before the next start.
constexpr int32_t OTHER_NODE_PAYS = 500;

struct Outcome {
    bool tried = false, split = false, others_changed = false, info_broken = false, next_failed = false;
    bool left = false, silent_loss = false;
    bool missed = false;  // the injection hit no call (the run went another way)
    bool hung = false;
    std::string why;
};

struct Reference {
    Ledger before, after;
    std::string others, info_before, info_after;
    std::vector<Point> points;
    std::vector<int> global_turns;  // per point: its call's turn among all calls of that name
    std::vector<power_cut::Crash> dropped, torn;
};

// A door killed after a blow that felled the caller left him fallen on disk: the next
// start tells his fall and asks Minerva first, as it must; the caller answers as in the
// visit and goes on to the path menu.
const std::vector<std::pair<std::string, std::string>> FALL_ANSWERS = {
    {"< press a key >", " "}, {"Do you will Minerva to resurrect you", "Y"}, {"bad idea.", " "}};

bool next_start_reaches_menu(const Board& b, std::string* screen = nullptr)
{
    Door door(door_command(b));
    bool reached = false;
    std::size_t answered = 0;
    for (int waited = 0; !reached && waited < 8000; waited += 250) {
        reached = door.wait_for(PATH_MENU, 250);
        for (std::size_t k = answered; !reached && k < FALL_ANSWERS.size(); ++k) {
            if (door.output().find(FALL_ANSWERS[k].first) == std::string::npos) continue;
            usleep(60000);
            door.send(FALL_ANSWERS[k].second);
            answered = k + 1;
        }
    }
    if (screen) *screen = door.output();
    door.send("J");
    if (door.wait_exit(3000) == -1) {
        door.hang_up();
        door.wait_exit(3000);
    }
    return reached;
}

// LORD takes the caller back after the kill: it reads her record as it finds it and
// writes all 236 bytes back with its own change. Her charm afterwards, or -1.
int lord_rewrites(const Board& b)
{
    int fd = ::open((b.lord() / "PLAYER.DAT").c_str(), O_RDWR);
    uint8_t bytes[HOST_RECORD_SIZE];
    PlayerRecord r;
    off_t at = off_t(ANN) * HOST_RECORD_SIZE;
    bool ok = fd >= 0 && pread(fd, bytes, sizeof bytes, at) == HOST_RECORD_SIZE && decode_host_record(bytes, r, nullptr);
    if (ok) {
        r.charm = static_cast<int16_t>(r.charm + LORD_CHARM);
        encode_host_record(r, bytes);
        ok = pwrite(fd, bytes, sizeof bytes, at) == HOST_RECORD_SIZE;
    }
    if (fd >= 0) ::close(fd);
    return ok ? r.charm : -1;
}

// Another node pays into the gypsy's purse as UpdateGypsy does: read and rewrite under
// one exclusive lock of the file, synced.
bool other_node_pays(const Board& b)
{
    int fd = ::open((b.door() / "GYPSY.DAT").c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0) return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    bool ok = fcntl(fd, F_OFD_SETLKW, &lock) == 0;
    uint8_t bytes[GYPSY_RECORD_SIZE] = {};
    ssize_t got = ok ? pread(fd, bytes, sizeof bytes, 0) : -1;
    GypsyPurse purse;
    ok = got >= 0 && (got == 0 || decode_gypsy_purse(std::span<const uint8_t>(bytes, std::size_t(got)), purse));
    if (ok) {
        encode_gypsy_purse(gypsy_deposit(purse, OTHER_NODE_PAYS, 0), bytes);
        ok = pwrite(fd, bytes, sizeof bytes, 0) == GYPSY_RECORD_SIZE && fsync(fd) == 0;
    }
    ::close(fd);
    return ok;
}

// What happened between the faulted run and the next start.
struct Between {
    int lord_charm = -1;  // LORD's charm for her, when LORD rewrote her record
    bool paid = false;    // another node paid into the purse
};

// The next start and the checks on what it leaves: record and pack (and purse) agree, no
// one else's bytes changed, INFO whole, the path menu reached, nothing left behind.
void next_start_and_check(const Board& b, const Visit& visit, const Reference& ref, const Between& between, Outcome& o)
{
    std::string next_screen;
    o.next_failed = !next_start_reaches_menu(b, &next_screen);
    Ledger before = ref.before;
    if (between.paid) before.purse_gold += OTHER_NODE_PAYS;
    Ledger now = ledger(b);
    o.split = !visit.agree(before, ref.after, now);
    o.others_changed = others(b) != ref.others || (between.lord_charm >= 0 && now.charm != between.lord_charm);
    std::string info = read_file(b.lord() / "INFO.1");
    o.info_broken = info != ref.info_before && info != ref.info_after;
    bool journal = fs::exists(b.door() / "COMMIT.1"), presence = fs::exists(b.door() / "QOR_IGMS.1");
    o.left = o.left || (!o.next_failed && (journal || presence));
    if (o.split) o.why += " ledger{" + now.text() + "}";
    if (o.others_changed) o.why += between.lord_charm >= 0 && now.charm != between.lord_charm ? " LORD's write lost" : " others changed";
    if (o.info_broken) o.why += " INFO.1 of " + std::to_string(info.size()) + " bytes";
    if (!o.next_failed && journal) o.why += " COMMIT.1 left";
    if (!o.next_failed && presence) o.why += " QOR_IGMS.1 left";
    if (o.next_failed) {
        std::string tail = next_screen.substr(next_screen.size() > 160 ? next_screen.size() - 160 : 0);
        for (char& c : tail)
            if (static_cast<unsigned char>(c) < ' ') c = '.';
        o.why += " next start failed: ..." + tail;
    }
}

std::string injection(Kind kind, const Point& point, int global_turn)
{
    if (kind == DOUBLE)
        return "inject=" + point.call + ":error=EIO:when=" + std::to_string(global_turn) + ".." +
               std::to_string(global_turn + 1);
    std::string action = kind == FAIL_EIO ? "error=EIO" : kind == FAIL_ENOSPC ? "error=ENOSPC" : "signal=KILL";
    return "inject=" + point.call + ":" + action + ":when=" + std::to_string(point.turn);
}

void copy_board(const fs::path& from, const fs::path& to)
{
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// A run with one fault injected (or two, for a double fault); then, for a kill, each of
// what may come between (nothing, LORD, another node) on its own copy of what it left,
// and the next start. One outcome per kind asked for.
std::vector<std::pair<Kind, Outcome>> run_point(const fs::path& template_root, const fs::path& work, const Visit& visit,
                                                const Reference& ref, const Point& point, int global_turn, Kind kind,
                                                const std::vector<Kind>& afters)
{
    Outcome o;
    o.tried = true;
    Board b{work};
    place_board(template_root, b);
    std::string log = (work / "trace.log").string();
    std::vector<std::string> extra = {"-e", injection(kind, point, global_turn)};
    if (kind != DOUBLE) extra.insert(extra.end(), {"-P", point.path});
    RunResult run = run_visit(traced(b, log, extra), b.door(), visit.steps, 4000);
    std::string trace = read_file(log);
    fs::remove(log);
    o.missed = trace.find(kind == KILL ? "+++ killed by SIGKILL" : "(INJECTED)") == std::string::npos;
    o.hung = run.errorlevel == -1;
    if (o.missed) o.why += " (injection missed)";
    if (o.hung) o.why += " hung: killed " + std::to_string(HANG_MS / 1000) + " s after its line dropped";
    std::vector<std::pair<Kind, Outcome>> outcomes;
    if (kind != KILL) {
        Ledger now = ledger(b);
        // Two failed removals of the presence file leave it: the next start clears it.
        o.left = kind != DOUBLE && fs::exists(b.door() / "QOR_IGMS.1");
        if (o.left) o.why += " QOR_IGMS.1 left by the failed run";
        o.silent_loss = !visit.kept(ref.before, now) && run.screen.find(TOLD) == std::string::npos;
        if (o.silent_loss) o.why += " lost, errorlevel " + std::to_string(run.errorlevel);
        next_start_and_check(b, visit, ref, {}, o);
        outcomes.push_back({kind, o});
    } else {
        fs::path killed = work.string() + ".killed";
        copy_board(work, killed);
        for (std::size_t i = 0; i < afters.size(); ++i) {
            Outcome each = o;
            Between between;
            if (i > 0) copy_board(killed, work);
            if (afters[i] == KILL_LORD) between.lord_charm = lord_rewrites(b);
            if (afters[i] == KILL_NODE) between.paid = other_node_pays(b);
            next_start_and_check(b, visit, ref, between, each);
            outcomes.push_back({afters[i], each});
        }
        fs::remove_all(killed);
    }
    fs::remove_all(work);
    return outcomes;
}

// A crash's files laid over the board as it stood before the visit, then the next start.
Outcome run_crash(const fs::path& template_root, const fs::path& work, const Visit& visit, const Reference& ref,
                  const power_cut::Crash& crash)
{
    Outcome o;
    o.tried = true;
    Board b{work};
    place_board(template_root, b);
    power_cut::apply(crash, work);
    next_start_and_check(b, visit, ref, {}, o);
    fs::remove_all(work);
    return o;
}

// The calls a power cut is replayed from, with every byte they write.
const char* RECORDED_CALLS = "trace=write,pwrite64,writev,open,openat,creat,rename,renameat,renameat2,link,linkat,"
                             "unlink,unlinkat,ftruncate,fsync,fdatasync,lseek";

struct Options {
    std::string visit;
    std::set<int> kinds;
    unsigned jobs = 3 * std::max(1u, std::thread::hardware_concurrency());  // the runs mostly wait
    bool verbose = false;
};

Options parse(int argc, char** argv)
{
    Options o;
    bool all = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--visit" && i + 1 < argc) o.visit = argv[++i];
        else if (a == "--only" && i + 1 < argc) {
            std::string k = argv[++i];
            for (int kind = 0; kind < KINDS; ++kind)
                if (k == KIND_KEYS[kind]) o.kinds.insert(kind);
        } else if (a == "--jobs" && i + 1 < argc) o.jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else if (a == "--all") all = true;
        else if (a == "--verbose") o.verbose = true;
    }
    if (o.kinds.empty())
        for (int kind = 0; kind < (all ? KINDS : FIRST_KINDS); ++kind) o.kinds.insert(kind);
    return o;
}

fs::path board_path(const fs::path& scratch, char what, std::size_t n)
{
    char name[16];
    std::snprintf(name, sizeof name, "%c%03zu", what, n);
    return scratch / name;
}

}  // namespace

int main(int argc, char** argv)
{
    signal(SIGPIPE, SIG_IGN);
    Options options = parse(argc, argv);
    auto wanted = [&](Kind k) { return options.kinds.count(k) > 0; };
    fs::path scratch = fs::temp_directory_path() / ("thrnwds-faults-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    auto started = std::chrono::steady_clock::now();

    struct Job {
        std::size_t visit;
        Kind kind;
        std::size_t point = 0;  // index into the reference's points or crashes
    };
    std::vector<Visit> all = visits();
    std::vector<Reference> refs(all.size());
    std::vector<Job> jobs;
    const std::set<std::string> double_calls = {"pwrite64", "fsync", "fdatasync", "rename", "unlink", "ftruncate"};
    for (std::size_t v = 0; v < all.size(); ++v) {
        if (!options.visit.empty() && all[v].name.find(options.visit) == std::string::npos) continue;
        fs::path tpl = board_path(scratch, 't', v);
        make_template(Board{tpl}, all[v]);
        fs::path work = board_path(scratch, 'f', v);
        Board b{work};
        place_board(tpl, b);
        Reference& ref = refs[v];
        ref.before = ledger(b);
        ref.others = others(b);
        ref.info_before = read_file(b.lord() / "INFO.1");
        RunResult run = run_visit(traced(b, (work / "trace.log").string(), {}), b.door(), all[v].steps, 10000);
        if (!run.finished_script || run.errorlevel != 0) {
            std::fprintf(stderr, "the visit \"%s\" does not run on a good day (errorlevel %d); its screen:\n%s\n",
                         all[v].name.c_str(), run.errorlevel, run.screen.c_str());
            fs::remove_all(scratch);
            return 2;
        }
        ref.after = ledger(b);
        ref.info_after = read_file(b.lord() / "INFO.1");
        // Paths in the trace name the reference board; the runs use boards of their own.
        std::string trace = read_file(work / "trace.log");
        ref.points = writing_points(trace, b);
        // A double fault counts its call's turn among all calls of that name, on any file.
        {
            std::map<std::string, int> turn;
            std::map<std::pair<std::string, std::string>, int> path_turn;
            std::map<std::tuple<std::string, std::string, int>, int> global;
            std::istringstream in(trace);
            for (std::string line; std::getline(in, line);) {
                std::size_t paren = line.find('(');
                if (paren == std::string::npos) continue;
                std::string call = line.substr(0, paren), path = traced_path(line, paren);
                int n = ++turn[call];
                global[{call, path, ++path_turn[{call, path}]}] = n;
            }
            for (const Point& p : ref.points) ref.global_turns.push_back(global[{p.call, p.path, p.turn}]);
        }
        if (options.verbose) std::printf("%s: the good day's trace\n%s\n", all[v].name.c_str(), trace.c_str());
        if (!all[v].kept(ref.before, ref.after) || !all[v].agree(ref.before, ref.after, ref.after)) {
            std::fprintf(stderr, "the visit \"%s\" did not do its deed on a good day: %s\n", all[v].name.c_str(),
                         ref.after.text().c_str());
            return 2;
        }
        for (std::size_t p = 0; p < ref.points.size(); ++p) {
            for (Kind k : {FAIL_EIO, FAIL_ENOSPC})
                if (wanted(k)) jobs.push_back({v, k, p});
            if (wanted(KILL) || wanted(KILL_LORD) || wanted(KILL_NODE)) jobs.push_back({v, KILL, p});
            if (wanted(DOUBLE) && double_calls.count(ref.points[p].call)) jobs.push_back({v, DOUBLE, p});
        }
        fs::remove_all(work);

        if (wanted(CUT_DROPPED) || wanted(CUT_TORN)) {
            // The visit once more, every byte its file calls write recorded.
            fs::path rec = board_path(scratch, 'c', v);
            Board r{rec};
            place_board(tpl, r);
            std::string log = (scratch / ("record" + std::to_string(v) + ".log")).string();
            std::vector<std::string> command = {"strace", "-qq", "-y", "-xx", "-s", "16777216", "-e", RECORDED_CALLS, "-o", log, "--"};
            for (const std::string& a : door_command(r)) command.push_back(a);
            RunResult recorded = run_visit(command, r.door(), all[v].steps, 10000);
            if (!recorded.finished_script || recorded.errorlevel != 0) {
                std::fprintf(stderr, "the visit \"%s\" could not be recorded (errorlevel %d)\n", all[v].name.c_str(),
                             recorded.errorlevel);
                return 2;
            }
            std::vector<power_cut::FileCall> calls = power_cut::parse_trace(read_file(log), rec);
            std::set<std::string> seen;
            auto distinct = [&](std::vector<power_cut::Crash> crashes) {
                std::vector<power_cut::Crash> kept;
                for (power_cut::Crash& c : crashes) {
                    std::string key;
                    for (const auto& [name, content] : c.files) key += name + (content ? "=" + *content : "-") + "\n";
                    if (seen.insert(key).second) kept.push_back(std::move(c));
                }
                return kept;
            };
            if (wanted(CUT_DROPPED)) {
                std::vector<power_cut::Crash> cuts = power_cut::dropped(calls, tpl);
                ref.dropped = distinct(cuts);
                std::printf("%s: %zu file calls, %zu cut points, %zu distinct states\n", all[v].name.c_str(),
                            calls.size(), cuts.size(), ref.dropped.size());
            }
            if (wanted(CUT_TORN)) {
                std::vector<power_cut::Crash> cuts = power_cut::torn(calls, tpl);
                ref.torn = distinct(cuts);
                std::printf("%s: %zu torn writes (%zu inside the bytes they change), %zu distinct states\n",
                            all[v].name.c_str(), cuts.size(),
                            std::size_t(std::count_if(cuts.begin(), cuts.end(), [](const auto& c) { return c.splits; })),
                            ref.torn.size());
            }
            fs::remove_all(rec);
            // The longest job: first in the queue.
            jobs.insert(jobs.begin(), Job{v, CUT_DROPPED, 0});
        }
    }
    std::vector<Kind> afters;
    for (Kind k : {KILL, KILL_LORD, KILL_NODE})
        if (wanted(k)) afters.push_back(k);

    std::vector<std::vector<std::pair<Kind, Outcome>>> outcomes(jobs.size());
    std::atomic<std::size_t> next{0};
    std::mutex print;
    auto worker = [&](unsigned id) {
        for (std::size_t i; (i = next++) < jobs.size();) {
            const Job& job = jobs[i];
            const Reference& ref = refs[job.visit];
            fs::path work = board_path(scratch, 'r', id);
            fs::path tpl = board_path(scratch, 't', job.visit);
            std::string label;
            if (job.kind == CUT_DROPPED) {
                // A journal names the board it was written on: every cut of a visit is tried
                // on the board the visit was recorded on, one after the other.
                fs::path rec = board_path(scratch, 'c', job.visit);
                for (Kind kind : {CUT_DROPPED, CUT_TORN})
                    for (const power_cut::Crash& crash : kind == CUT_DROPPED ? ref.dropped : ref.torn) {
                        Outcome o = run_crash(tpl, rec, all[job.visit], ref, crash);
                        outcomes[i].push_back({kind, o});
                        std::lock_guard<std::mutex> lock(print);
                        if (options.verbose || !o.why.empty())
                            std::printf("%-24s %-22s %s%s\n", all[job.visit].name.c_str(), KIND_NAMES[kind],
                                        crash.label.c_str(), o.why.c_str());
                    }
                continue;
            } else {
                // Each run's board lies where the reference's lay, so that the traced paths hold.
                fs::path reference = board_path(scratch, 'f', job.visit);
                Point point = ref.points[job.point];
                point.path = (work / fs::relative(point.path, reference)).string();
                int global = ref.global_turns[job.point];
                std::vector<Kind> these = job.kind == KILL ? afters : std::vector<Kind>{job.kind};
                // The other node pays into the purse only where a visit pays into it.
                if (all[job.visit].name.find("death") == std::string::npos)
                    std::erase(these, KILL_NODE);
                if (job.kind == KILL && these.empty()) continue;
                outcomes[i] = run_point(tpl, work, all[job.visit], ref, point, global, job.kind, these);
                // A run slowed by the machine's load can miss a step's prompt and go another
                // way before its call: the point is tried once more rather than left untried.
                if (!outcomes[i].empty() && outcomes[i][0].second.missed)
                    outcomes[i] = run_point(tpl, work, all[job.visit], ref, point, global, job.kind, these);
                label = point.label();
            }
            std::lock_guard<std::mutex> lock(print);
            for (const auto& [kind, o] : outcomes[i])
                if (options.verbose || !o.why.empty())
                    std::printf("%-24s %-22s %s%s\n", all[job.visit].name.c_str(), KIND_NAMES[kind], label.c_str(),
                                o.why.c_str());
        }
    };
    std::vector<std::thread> threads;
    for (unsigned id = 0; id < options.jobs; ++id) threads.emplace_back(worker, id);
    for (std::thread& t : threads) t.join();

    enum { TRIED, SPLIT, OTHERS, INFO, NEXT, LEFT, SILENT, MISSED, HUNG, COLUMNS };
    int rows[KINDS][COLUMNS] = {};
    for (const auto& each : outcomes)
        for (const auto& [kind, o] : each) {
            int* row = rows[kind];
            row[TRIED] += o.tried;
            row[SPLIT] += o.split;
            row[OTHERS] += o.others_changed;
            row[INFO] += o.info_broken;
            row[NEXT] += o.next_failed;
            row[LEFT] += o.left;
            row[SILENT] += o.silent_loss;
            row[MISSED] += o.missed;
            row[HUNG] += o.hung;
        }
    std::printf("\n| fault | points tried | record, pack, purse disagree | others' bytes changed | INFO not whole | "
                "next start failed | journal or presence left | deed lost without a word |\n"
                "|---|---|---|---|---|---|---|---|\n");
    bool failed = false;
    for (int k = 0; k < KINDS; ++k) {
        if (!wanted(static_cast<Kind>(k))) continue;
        const int* r = rows[k];
        bool told = k == FAIL_EIO || k == FAIL_ENOSPC || k == DOUBLE;  // a caller still on the line
        std::printf("| %s | %d | %d | %d | %d | %d | %d | %s |\n", KIND_NAMES[k], r[TRIED], r[SPLIT], r[OTHERS], r[INFO],
                    r[NEXT], r[LEFT], told ? std::to_string(r[SILENT]).c_str() : "–");
        for (int c = SPLIT; c <= SILENT; ++c) failed = failed || r[c] != 0;
        failed = failed || r[HUNG] != 0;
        if (r[HUNG]) std::printf("(%s: %d runs hung)\n", KIND_NAMES[k], r[HUNG]);
        if (r[MISSED]) std::printf("(%s: %d runs went another way and never reached their call)\n", KIND_NAMES[k], r[MISSED]);
    }
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    std::printf("(%lld s, %u jobs at once)\n", static_cast<long long>(seconds), options.jobs);
    fs::remove_all(scratch);
    return failed ? 1 : 0;
}

// A soak of a busy board: a dozen nodes playing random visits at once, a third of the doors
// killed part-way and LORD rewriting the caller's record after half of those, before the
// node's next start. Counts refused opens, lost visits and torn records: each must be 0.
//
//   bench_soak [--seconds N] [--nodes N] [--seed S] [--check]
// CI runs it short with --check (any count not 0 fails it); the default 600 s is a soak.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "common/board.h"
#include "common/pty_child.h"
#include "igm_sdk/codecs.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* MENU = ")ourney back";
// Keys a caller presses in the forest and its places; J (leave) only at the end.
constexpr const char KEYS[] = "NSEWnsewCLVYAR 12\r";
// Keys that lead back to the path menu and out, from wherever the visit stands.
constexpr const char LEAVE[] = "QRJ \rNJ";

using Clock = std::chrono::steady_clock;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A board of n nodes with the door's files copied (a visit writes some of them), each node
// with its own character.
fs::path make_board(int nodes)
{
    fs::path root = fs::temp_directory_path() / ("thrnwds-soak-" + std::to_string(getpid()));
    fs::create_directories(root / "door");
    fs::create_directories(root / "lord");
    for (const auto& entry : fs::directory_iterator(std::string(THRNWDS_BUILD_DIR) + "/door")) {
        if (entry.path().filename() == "thrnwds") fs::create_symlink(entry.path(), root / "door" / "thrnwds");
        else fs::copy_file(entry.path(), root / "door" / entry.path().filename());
    }
    board::BoardConfig config;
    config.bbs_dir = (root / "lord").string() + "/";
    config.nodes = nodes;
    board::write_config(root / "door", config);
    std::vector<PlayerRecord> players;
    for (int i = 0; i < nodes; ++i) {
        players.push_back(board::make_character("Player" + std::to_string(i), "Real " + std::to_string(i), 4));
        players.back().gold = 2000;
        players.back().bank = 50000;
    }
    board::write_records(root / "lord" / "PLAYER.DAT", players);
    board::write_records(root / "door" / "NPC.DAT", board::npc_population(10));
    for (int n = 1; n <= nodes; ++n) {
        board::InfoFile info;
        info.account = n - 1;
        board::write_info(root / "lord", n, info);
        board::write_node_dat(root / "lord", n);
    }
    return root;
}

struct Counts {
    std::atomic<int> visits{0}, kills{0}, lord_rewrites{0}, lost{0}, hung{0}, torn{0};
};

// LORD takes the caller back after a kill: reads the record as it finds it and writes all
// of it back with a field of its own changed.
bool lord_rewrites(const fs::path& root, int account)
{
    int fd = ::open((root / "lord" / "PLAYER.DAT").c_str(), O_RDWR);
    uint8_t bytes[HOST_RECORD_SIZE];
    PlayerRecord r;
    off_t at = off_t(account) * HOST_RECORD_SIZE;
    bool ok = fd >= 0 && pread(fd, bytes, sizeof bytes, at) == HOST_RECORD_SIZE && decode_host_record(bytes, r, nullptr);
    if (ok) {
        r.charm = static_cast<int16_t>(r.charm + 1);
        encode_host_record(r, bytes);
        ok = pwrite(fd, bytes, sizeof bytes, at) == HOST_RECORD_SIZE;
    }
    if (fd >= 0) ::close(fd);
    return ok;
}

// Records that do not decode, or files of a length no run of whole records has.
int torn_records(const fs::path& root, int nodes, std::string& why)
{
    int torn = 0;
    std::string host = read_file(root / "lord" / "PLAYER.DAT");
    if (host.size() != std::size_t(nodes) * HOST_RECORD_SIZE) {
        ++torn;
        why += " PLAYER.DAT of " + std::to_string(host.size()) + " bytes";
    }
    for (std::size_t at = 0; at + HOST_RECORD_SIZE <= host.size(); at += HOST_RECORD_SIZE) {
        PlayerRecord r;
        if (!decode_host_record(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(host.data()) + at, HOST_RECORD_SIZE), r,
                                nullptr)) {
            ++torn;
            why += " PLAYER.DAT record " + std::to_string(at / HOST_RECORD_SIZE);
        }
    }
    std::string pack = read_file(root / "door" / "PLAYERS.INV");
    if (pack.size() % INVENTORY_RECORD_SIZE != 0) {
        ++torn;
        why += " PLAYERS.INV of " + std::to_string(pack.size()) + " bytes";
    }
    for (std::size_t at = 0; at + INVENTORY_RECORD_SIZE <= pack.size(); at += INVENTORY_RECORD_SIZE) {
        PlayerRecord r;
        uint8_t check = 0;
        if (!decode_inventory_record(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(pack.data()) + at, INVENTORY_RECORD_SIZE), r, check)) {
            ++torn;
            why += " PLAYERS.INV record " + std::to_string(at / INVENTORY_RECORD_SIZE);
        }
    }
    std::string purse = read_file(root / "door" / "GYPSY.DAT");
    GypsyPurse p;
    if (!purse.empty() && (purse.size() != GYPSY_RECORD_SIZE ||
                           !decode_gypsy_purse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(purse.data()), purse.size()), p))) {
        ++torn;
        why += " GYPSY.DAT of " + std::to_string(purse.size()) + " bytes";
    }
    return torn;
}

std::unique_ptr<pty::Child> start(const fs::path& root, int node, unsigned seed)
{
    return std::make_unique<pty::Child>(
        std::vector<std::string>{(root / "door" / "thrnwds").string(), std::to_string(node), (root / "lord").string() + "/"},
        pty::Variables{{"LC_ALL", "C"}, {"TERM", "ansi"}, {"THRNWDS_SEED", std::to_string(seed)}});
}

// Reads for ms; true when the door ended (its wait status in status).
bool ended_within(pty::Child& door, std::string& out, int ms, int& status)
{
    auto until = Clock::now() + std::chrono::milliseconds(ms);
    do {
        door.read_some(out, 20);
        if (door.ended(status)) return true;
    } while (Clock::now() < until);
    return false;
}

// One visit: the path menu, random keys, then out (or killed part-way).
void visit(const fs::path& root, int node, std::mt19937& rng, Counts& counts, std::mutex& print)
{
    auto door = start(root, node, rng());
    std::string out;
    int status = 0;
    bool over = false;
    for (int waited = 0; !over && out.find(MENU) == std::string::npos && waited < 10000; waited += 200) {
        over = ended_within(*door, out, 200, status);
        if (out.find("press a key") != std::string::npos || out.find("tell the sysop") != std::string::npos) door->send(" ");
    }
    int keys = 5 + int(rng() % 60);
    int kill_at = rng() % 3 == 0 ? int(rng() % keys) : -1;
    for (int k = 0; !over && k < keys; ++k) {
        if (k == kill_at) {
            ::kill(door->pid(), SIGKILL);
            door->wait();
            ++counts.kills;
            if (rng() % 2 == 0 && lord_rewrites(root, node - 1)) ++counts.lord_rewrites;
            door->stop();
            return;
        }
        door->send(std::string(1, KEYS[rng() % (sizeof KEYS - 1)]));
        over = ended_within(*door, out, 40 + int(rng() % 120), status);
    }
    for (int k = 0; !over && k < 40; ++k) {
        door->send(std::string(1, LEAVE[k % (sizeof LEAVE - 1)]));
        over = ended_within(*door, out, 250, status);
    }
    if (!over) {
        door->hang_up();
        over = ended_within(*door, out, 20000, status);
    }
    ++counts.visits;
    int errorlevel = over ? pty::errorlevel(status) : -1;
    if (!over) ++counts.hung;
    else if (errorlevel != 0) ++counts.lost;
    if (errorlevel != 0) {
        std::lock_guard<std::mutex> lock(print);
        std::string tail = out.substr(out.size() > 300 ? out.size() - 300 : 0);
        for (char& c : tail)
            if (static_cast<unsigned char>(c) < ' ') c = '.';
        std::printf("node %d: a visit %s: ...%s\n", node,
                    over ? ("ended with errorlevel " + std::to_string(errorlevel)).c_str() : "did not end 20 s after its line dropped",
                    tail.c_str());
    }
    door->stop();
}

// The last start on each node, to complete what a kill left, and out.
void last_start(const fs::path& root, int node)
{
    auto door = start(root, node, 1);
    std::string out;
    int status = 0;
    bool over = false;
    for (int k = 0; !over && k < 40; ++k) {
        door->send(out.find(MENU) == std::string::npos ? " " : "J");
        over = ended_within(*door, out, 250, status);
    }
    if (!over) door->hang_up();
    door->stop();
}

int count_lines(const fs::path& dir, const std::string& words)
{
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.size() < 4 || name.substr(name.size() - 4) != ".LOG") continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) n += line.find(words) != std::string::npos;
    }
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    signal(SIGPIPE, SIG_IGN);
    int seconds = 600, nodes = 12;
    unsigned seed = static_cast<unsigned>(time(nullptr));
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") check = true;
        else if (a == "--seconds" && i + 1 < argc) seconds = std::atoi(argv[++i]);
        else if (a == "--nodes" && i + 1 < argc) nodes = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::atoll(argv[++i]));
    }
    fs::path root = make_board(nodes);
    Counts counts;
    std::mutex print;
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int node = 1; node <= nodes; ++node)
        threads.emplace_back([&, node] {
            std::mt19937 rng(seed * 131 + unsigned(node));
            while (Clock::now() < deadline) visit(root, node, rng, counts, print);
        });
    for (std::thread& t : threads) t.join();
    for (int node = 1; node <= nodes; ++node) last_start(root, node);

    std::string why;
    counts.torn += torn_records(root, nodes, why);
    int left = 0;
    for (const auto& entry : fs::directory_iterator(root / "door")) {
        std::string name = entry.path().filename().string();
        if (name.rfind("COMMIT.", 0) == 0 || name.rfind("QOR_IGMS.", 0) == 0) {
            ++left;
            why += " " + name + " left";
        }
    }
    int refused = count_lines(root / "door", "ERROR Opening");
    int errors = count_lines(root / "door", "ERROR");
    std::printf("soak: %d nodes, %d s, seed %u: %d visits, %d doors killed, LORD rewrote %d records\n", nodes, seconds,
                seed, counts.visits.load(), counts.kills.load(), counts.lord_rewrites.load());
    std::printf("| refused opens | lost visits | torn records | left behind | hung doors | other ERROR lines |\n"
                "|---|---|---|---|---|---|\n| %d | %d | %d | %d | %d | %d |\n",
                refused, counts.lost.load(), counts.torn.load(), left, counts.hung.load(), errors - refused);
    if (!why.empty()) std::printf("%s\n", why.c_str());
    bool failed = refused || counts.lost || counts.torn || left || counts.hung;
    if (failed) std::printf("(the board is kept in %s)\n", root.c_str());
    else fs::remove_all(root);
    return check && failed ? 1 : 0;
}

// Boards in a temporary directory for the benchmarks that start the real door, and a count of system calls.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/board.h"

namespace bench {

// The built door directory linked in, these players in PLAYER.DAT, and ten NPCs already
// there so that no announcement holds the first menu. Node n plays account n - 1.
inline std::filesystem::path make_board(const std::string& tag, const std::vector<PlayerRecord>& players, int nodes = 1)
{
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("thrnwds-" + tag + "-" + std::to_string(getpid()));
    fs::create_directories(root / "door");
    fs::create_directories(root / "lord");
    for (const auto& entry : fs::directory_iterator(std::string(THRNWDS_BUILD_DIR) + "/door"))
        fs::create_symlink(entry.path(), root / "door" / entry.path().filename());
    board::BoardConfig config;
    config.bbs_dir = (root / "lord").string() + "/";
    config.nodes = nodes;
    board::write_config(root / "door", config);
    board::write_records(root / "lord" / "PLAYER.DAT", players);
    std::vector<PlayerRecord> npcs;
    for (int i = 0; i < 10; ++i) npcs.push_back(board::make_character("Npc" + std::to_string(i), "NPC " + std::to_string(i), 3));
    board::write_records(root / "door" / "NPC.DAT", npcs);
    for (int n = 1; n <= nodes; ++n) {
        board::InfoFile info;
        info.account = n - 1;
        board::write_info(root / "lord", n, info);
        board::write_node_dat(root / "lord", n);
    }
    return root;
}

// System calls the processes make in seconds, counted by one strace attached to them
// all; -1 when strace could not run.
inline long count_syscalls(const std::vector<pid_t>& pids, int seconds, const std::filesystem::path& report)
{
    pid_t tracer = fork();
    if (tracer == 0) {
        std::vector<std::string> args{"strace", "-c", "-f", "-o", report.string()};
        for (pid_t pid : pids) args.insert(args.end(), {"-p", std::to_string(pid)});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int none = open("/dev/null", O_WRONLY);
        dup2(none, 2);
        execvp("strace", argv.data());
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    kill(tracer, SIGINT);
    waitpid(tracer, nullptr, 0);
    std::ifstream in(report);
    std::string line;
    long total = in ? 0 : -1;  // strace writes no total for processes that made no call
    while (std::getline(in, line))
        if (line.find(" total") != std::string::npos) {
            double pct, secs, usecs;
            long calls = -1;
            if (std::sscanf(line.c_str(), "%lf %lf %lf %ld", &pct, &secs, &usecs, &calls) == 4) total = calls;
        }
    return total;
}

// The plain program a waiting door is measured against: it polls its line every period
// (and looks at one file each time, when given) and does nothing else; it ends with its line.
[[noreturn]] inline void plain_poller(int period_ms, const std::filesystem::path& file = {})
{
    std::printf("polling\r\n");
    std::fflush(stdout);
    for (;;) {
        pollfd in{0, POLLIN, 0};
        if (poll(&in, 1, period_ms) > 0) {
            char sink[64];
            if (read(0, sink, sizeof sink) <= 0) _exit(0);
        }
        struct stat st;
        if (!file.empty()) (void)stat(file.c_str(), &st);
    }
}

}  // namespace bench

// The real program on several nodes of one board, each on its own pseudo-terminal.
#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "common/board.h"
#include "common/pty_child.h"
#include "support/fixture.h"

namespace live {

// A door directory holding links to the built door's files (the program among them),
// and a LORD directory with one character and one INFO file per node.
class LiveBoard {
public:
    explicit LiveBoard(const std::vector<std::string>& names, int npcs = 2)
    {
        std::filesystem::create_directories(door_dir());
        std::filesystem::create_directories(lord_dir());
        for (const auto& entry : std::filesystem::directory_iterator(std::string(THRNWDS_BUILD_DIR) + "/door"))
            std::filesystem::create_symlink(entry.path(), door_dir() / entry.path().filename());
        board::BoardConfig config;
        config.bbs_dir = lord_dir().string() + "/";
        config.nodes = static_cast<int>(names.size());
        config.total_npcs = npcs;
        board::write_config(door_dir(), config);
        std::vector<PlayerRecord> players;
        for (std::size_t i = 0; i < names.size(); ++i)
            players.push_back(board::make_character(names[i], names[i] + " Real", 5));
        board::write_records(lord_dir() / "PLAYER.DAT", players);
        std::vector<PlayerRecord> npcs_made;
        for (int i = 0; i < npcs; ++i) npcs_made.push_back(board::make_character("Npc" + std::to_string(i), "NPC " + std::to_string(i), 3));
        board::write_records(door_dir() / "NPC.DAT", npcs_made);
        for (std::size_t i = 0; i < names.size(); ++i) {
            board::InfoFile info;
            info.account = static_cast<int>(i);
            info.fossil = "FOSSIL";  // the program always writes INTERNAL back
            board::write_info(lord_dir(), static_cast<int>(i + 1), info);
            board::write_node_dat(lord_dir(), static_cast<int>(i + 1));
        }
    }

    std::filesystem::path door_dir() const { return dir.path() / "door"; }
    std::filesystem::path lord_dir() const { return dir.path() / "lord"; }
    std::string door(const std::string& name) const { return (door_dir() / name).string(); }
    PlayerRecord record(int account) const { return board::read_records(lord_dir() / "PLAYER.DAT").at(account); }

    fixture::TempDir dir;
};

// A prompt the visit must show, and the keys that answer it (none where empty).
struct Step {
    std::string prompt;
    std::string keys;
};

// One visit on a pseudo-terminal. Text is looked for in everything the node has sent.
class Node {
public:
    Node(const LiveBoard& board, int number)
        : child_({board.door("thrnwds"), std::to_string(number), board.lord_dir().string() + "/"},
                 {{"THRNWDS_SEED", "4242"}, {"LC_ALL", "C"}, {"TERM", "ansi"}})
    {
    }

    // Waits until text appears after the mark; moves the mark past it.
    bool wait_for(const std::string& text, int timeout_ms = 10000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            std::size_t at = output_.find(text, mark_);
            if (at != std::string::npos) {
                mark_ = at + text.size();
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !child_.read_some(output_, static_cast<int>(left.count()))) return false;
        }
    }
    // Reads whatever arrives within ms.
    void drain(int ms)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !child_.read_some(output_, static_cast<int>(left.count()))) return;
        }
    }
    void send(const std::string& keys) { child_.send(keys); }
    // Goes through a dialogue step by step; fails on the first prompt that never shows.
    ::testing::AssertionResult converse(std::initializer_list<Step> steps)
    {
        for (const Step& step : steps) {
            if (!wait_for(step.prompt)) return ::testing::AssertionFailure() << "never showed \"" << step.prompt << '"';
            if (!step.keys.empty()) send(step.keys);
        }
        return ::testing::AssertionSuccess();
    }
    // Drops the line: the program sees its terminal go away.
    void hang_up() { child_.hang_up(); }
    // Kills the program at once, with no chance to run its exit.
    void kill_now() { child_.stop(); }
    // The errorlevel, or -1 when the program did not end within the time.
    int wait_exit(int timeout_ms = 10000)
    {
        for (int waited = 0; waited < timeout_ms; waited += 10) {
            int status = 0;
            drain(0);
            if (child_.ended(status)) return pty::errorlevel(status);
            usleep(10000);
        }
        return -1;
    }
    // Presses J until the visit ends: a J that lands on an announcement window only
    // dismisses it, and a menu drops keys typed before it waits.
    int journey_back()
    {
        for (int tries = 0; tries < 20; ++tries) {
            send("J");
            int level = wait_exit(400);
            if (level != -1) return level;
        }
        return -1;
    }
    const std::string& output() const { return output_; }

private:
    pty::Child child_;
    std::string output_;
    std::size_t mark_ = 0;
};

// What every visit shows once it waits in the path menu.
inline constexpr const char* PATH_MENU = ")ourney back";

// Opens a visit on the node and waits until it stands in the path menu.
inline ::testing::AssertionResult enter(std::optional<Node>& visit, const LiveBoard& board, int node)
{
    visit.emplace(board, node);
    if (visit->wait_for(PATH_MENU)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "node " << node << " never reached the path menu";
}

}  // namespace live

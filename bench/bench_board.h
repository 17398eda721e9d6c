// A one-node board in a temporary directory for the benchmarks that start the real door.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/board.h"

namespace bench {

// The built door directory linked in, these players in PLAYER.DAT, and ten NPCs already
// there so that no announcement holds the first menu.
inline std::filesystem::path make_board(const std::string& tag, const std::vector<PlayerRecord>& players)
{
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("thrnwds-" + tag + "-" + std::to_string(getpid()));
    fs::create_directories(root / "door");
    fs::create_directories(root / "lord");
    for (const auto& entry : fs::directory_iterator(std::string(THRNWDS_BUILD_DIR) + "/door"))
        fs::create_symlink(entry.path(), root / "door" / entry.path().filename());
    board::BoardConfig config;
    config.bbs_dir = (root / "lord").string() + "/";
    config.nodes = 1;
    board::write_config(root / "door", config);
    board::write_records(root / "lord" / "PLAYER.DAT", players);
    std::vector<PlayerRecord> npcs;
    for (int i = 0; i < 10; ++i) npcs.push_back(board::make_character("Npc" + std::to_string(i), "NPC " + std::to_string(i), 3));
    board::write_records(root / "door" / "NPC.DAT", npcs);
    board::write_info(root / "lord", 1, board::InfoFile{});
    board::write_node_dat(root / "lord", 1);
    return root;
}

}  // namespace bench

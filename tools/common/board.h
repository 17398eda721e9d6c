// Making a LORD board on disk: PLAYER.DAT, INFO.<n>, NODE<n>.DAT and BRISGAL.CFG; shared by tests and tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "igm_sdk/igm_sdk.h"

namespace board {

// A fresh LORD character of the given level with the statistics LORD gives that level.
PlayerRecord make_character(const std::string& name, const std::string& real_name, int level = 1, bool female = false);

// A handful of characters with different levels, classes and purses.
std::vector<PlayerRecord> demo_characters(int count);

// Living module NPCs for NPC.DAT (real name "NPC"), so that a start has none to replace.
std::vector<PlayerRecord> npc_population(int count);

// PLAYER.DAT or NPC.DAT: the records one after the other.
bool write_records(const std::filesystem::path& path, const std::vector<PlayerRecord>& records);
std::vector<PlayerRecord> read_records(const std::filesystem::path& path);

// What LORD writes into INFO.<node> when it hands a caller over.
struct InfoFile {
    int account = 0;
    int graphics = 3;
    bool rip = false;
    bool fairy = false;
    int minutes = 60;
    std::string alias = "Sysop";
    std::string first_name = "Board";
    std::string last_name = "Keeper";
    char com_port = '0';
    long first_rate = 0;
    long second_rate = 0;
    std::string fossil = "INTERNAL";
    std::string status_line = "LORD Status";
    bool clean_mode = false;
};
std::string info_text(const InfoFile& info);  // 14 lines ending in CR LF
bool write_info(const std::filesystem::path& lord_dir, int node, const InfoFile& info);

// NODE<n>.DAT: three lines of LORD's own, then the port line.
bool write_node_dat(const std::filesystem::path& lord_dir, int node, const std::string& port_line = "PORT 3F8 4");

// The eleven lines of BRISGAL.CFG in the order the configuration program writes them.
struct BoardConfig {
    std::string sysop = "No Name";
    std::string system = "No Board";
    std::string bbs_dir;  // the LORD directory, with its trailing '/'
    int nodes = 2;
    int total_npcs = 10;
    bool logging = true;
    bool installed = false;
    bool show_uninstalled = true;
    bool mbbs = false;
    int polltime = 50;
    std::string multitasker = "NONE";
};
std::string config_text(const BoardConfig& config);
bool write_config(const std::filesystem::path& door_dir, const BoardConfig& config);

bool write_text(const std::filesystem::path& path, const std::string& text);

}  // namespace board

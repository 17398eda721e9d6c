// Installing and upgrading a door directory in place: the shipped files replaced by rename, the board's own kept.
#pragma once

#include <filesystem>
#include <string>

namespace door_install {

// What an install did.
struct Result {
    bool upgraded = false;  // the directory held the program already
    int written = 0;        // shipped files put in place, each by a rename
    int starters = 0;       // starter monster files put where the board had none
    int kept = 0;           // files of the directory left as they were
    std::string error;      // why it stopped; empty when it did all
};

// A file the board makes and keeps (its configuration, callers' monsters, treasure and
// vaults, the purse, NPCs, logs, journals, presence and queue files): never shipped, never
// replaced. The callers' monster files are shipped as starters for a board that has none.
bool is_board_file(const std::string& name);

// Puts the door of built (the program, data, screens, archives; starter monster files
// where door has none, no fuller than door's UserMonsters) into door, creating it when
// missing. Each file is written beside its old one, synced and renamed over it, so a
// node still running keeps the program and files it opened.
Result install(const std::filesystem::path& built, const std::filesystem::path& door);

// The line that says what it did.
std::string summary(const Result& r, const std::filesystem::path& door);

}  // namespace door_install

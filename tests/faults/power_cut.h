// Power cuts replayed from a trace: the files of a board as a crash at any point of a
// recorded visit would leave them, with unsynced data dropped or a write torn at a sector.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace power_cut {

// One file call of the door, as strace -xx -y showed it; paths relative to the board.
struct FileCall {
    std::string name;          // the system call
    std::string path, target;  // the file (or directory) it acts on; a rename's or link's new name
    int fd = -1;               // the descriptor it uses, or the one an open returned
    bool outside = false;      // on a file outside the board (the line, the system's files)
    bool create = false, truncate = false, append = false, directory = false;  // an open's flags
    long long offset = -1;     // pwrite's offset, ftruncate's length, lseek's result
    std::string data;          // what a write wrote
    bool changes() const;      // whether it can change what a crash leaves
};

// The successful file calls of a trace made with strace -xx -y -s <large>, on the board at root.
std::vector<FileCall> parse_trace(const std::string& trace, const std::filesystem::path& root);

// The files a crash leaves, relative to the board: new contents, or nullopt for a file gone.
// Files left out stand as they stood before the visit.
using Files = std::map<std::string, std::optional<std::string>>;

struct Crash {
    std::string label;
    Files files;
    bool splits = false;  // a torn write cut between bytes it changes
};

// A cut before each call that changes a file, and one after the last: everything not yet
// synced is lost.
std::vector<Crash> dropped(const std::vector<FileCall>& calls, const std::filesystem::path& before);
// Each write that spans sectors, torn after each of its first sectors at the moment its
// file is next synced (or at the end): the rest as dropped.
std::vector<Crash> torn(const std::vector<FileCall>& calls, const std::filesystem::path& before);

// Lays a crash's files over a copy of the board made before the visit, at the place the
// visit was recorded (a journal names the files of its board).
void apply(const Crash& crash, const std::filesystem::path& root);

}  // namespace power_cut

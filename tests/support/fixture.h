// Test fixtures: temporary directories, boards and records.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "igm_sdk/igm_sdk.h"
#include "platform/platform.h"

namespace fixture {

// A fresh empty directory under the system's temporary directory, removed by the
// destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // The directory as the module spells directories: with a trailing '/'.
    std::string dir() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& bytes);

// The caller's next wait: the reports held for it go out, and he answers them with a key.
inline void let_reports_out()
{
    kit_push_keys(" ");
    mswait(55);
}
std::string read_file(const std::filesystem::path& path);

// A LORD board in a temporary directory: lord/ with PLAYER.DAT of a few characters,
// INFO.1 and NODE1.DAT; door/ with BRISGAL.CFG pointing at lord/ and ten living NPCs. Visits run the
// whole program on the headless kit.
class Board {
public:
    explicit Board(int characters = 3);
    std::string lord() const { return dir_.dir() + "lord/"; }
    std::string door() const { return dir_.dir() + "door/"; }
    std::string program() const { return door() + "thrnwds"; }

    // Runs thrnwds with these arguments after the program's name, keys from the script
    // and a fixed seed; the visit ends when the script runs dry (a menu's polling wait
    // ends it by inactivity). setup runs on the fresh headless kit before the program.
    // Returns the errorlevel.
    int visit(const std::vector<std::string>& args, std::string_view keys,
              const std::function<void()>& setup = {}) const;
    // The usual visit: node 1, the LORD directory.
    int visit(std::string_view keys, const std::function<void()>& setup = {}) const
    {
        return visit({"1", lord()}, keys, setup);
    }

    // For a test of one piece without the whole program: a fresh headless kit with these
    // keys, and the globals pointing at this board (node 1, doorpath, LORD directory).
    void enter(std::string_view keys = "") const;

    PlayerRecord record(int account) const;  // read back from PLAYER.DAT
    std::string info(int node = 1) const { return read_file(lord() + "INFO." + std::to_string(node)); }

private:
    TempDir dir_;
};

}  // namespace fixture

// Test fixtures: temporary directories, boards and records.
#pragma once

#include <filesystem>
#include <string>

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
std::string read_file(const std::filesystem::path& path);

}  // namespace fixture

// Test fixtures: temporary directories, boards and records.
#include "support/fixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <stdlib.h>

namespace fixture {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "thrnwds-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace fixture

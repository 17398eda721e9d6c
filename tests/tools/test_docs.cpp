// The README and docs/ name files of the tree and link their pages: each name and link must still lead somewhere.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path SOURCE = THRNWDS_SOURCE_DIR;

std::vector<fs::path> pages()
{
    std::vector<fs::path> found{SOURCE / "README.md"};
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE / "docs"))
        if (entry.path().extension() == ".md") found.push_back(entry.path());
    return found;
}

// A path of the tree, where "name.*" stands for any file name.* in its folder.
bool exists_in_tree(const fs::path& path)
{
    std::string name = path.filename().string();
    std::size_t star = name.find('*');
    if (star == std::string::npos) return fs::exists(path);
    if (!fs::is_directory(path.parent_path())) return false;
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        if (entry.path().filename().string().rfind(name.substr(0, star), 0) == 0) return true;
    return false;
}

TEST(Docs, EveryFileTheyNameAndEveryPageTheyLinkExists)
{
    // `src/...`, `tests/...` and the other folders of the tree, as the pages quote them.
    static const std::regex quoted(R"(`((?:src|tests|tools|bench|fuzz|scripts|cmake|docs|data|\.ci)/[^`<>\s]*)`)");
    // [text](target) with a relative target, without its #anchor.
    static const std::regex link(R"(\]\(([^)#:\s]+)(?:#[^)]*)?\))");
    int checked = 0;
    for (const fs::path& page : pages()) {
        std::string text = fixture::read_file(page);
        for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it, ++checked)
            EXPECT_TRUE(exists_in_tree(SOURCE / (*it)[1].str())) << page << " names " << (*it)[1];
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it, ++checked)
            EXPECT_TRUE(fs::exists(page.parent_path() / (*it)[1].str())) << page << " links " << (*it)[1];
    }
    EXPECT_GT(checked, 50) << "the pages hold fewer names and links than they do";
}

}  // namespace

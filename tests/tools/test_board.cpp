// thrnwds-board lays out a board that the real program takes a caller over from and hands him back to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/board.h"
#include "support/fixture.h"

namespace {

int run(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoBoard, ProgramPlaysTheBoardTheToolLaysOut)
{
    fixture::TempDir dir;
    std::string source = dir.dir() + "built/";
    std::filesystem::create_directories(source);
    std::filesystem::copy_file(THRNWDS_BIN, source + "thrnwds");
    std::string root = dir.dir() + "demo";
    ASSERT_EQ(run(std::string(THRNWDS_BUILD_DIR) + "/thrnwds-board " + root + " --door " + source + " >/dev/null"), 0);
    for (const char* file : {"lord/PLAYER.DAT", "lord/INFO.1", "lord/NODE1.DAT", "lord/INFO.2", "door/thrnwds",
                             "door/BRISGAL.CFG"})
        EXPECT_TRUE(std::filesystem::exists(root + "/" + file)) << file;
    EXPECT_NE(fixture::read_file(root + "/door/BRISGAL.CFG").find("BBSDir " + root + "/lord/\n"), std::string::npos);

    // A caller whose line is gone at once: taken over, handed back, the node cleaned.
    std::string info = fixture::read_file(root + "/lord/INFO.1");
    std::filesystem::remove(root + "/lord/INFO.1");
    EXPECT_EQ(run("cd " + root + "/door && ./thrnwds 1 ../lord/ </dev/null >/dev/null 2>&1"), 1);  // no INFO.1
    fixture::write_file(root + "/lord/INFO.1", info);
    EXPECT_EQ(run("cd " + root + "/door && ./thrnwds 1 ../lord </dev/null >/dev/null 2>&1"), 0);
    EXPECT_EQ(fixture::read_file(root + "/lord/INFO.1"), info);
    EXPECT_FALSE(std::filesystem::exists(root + "/door/QOR_IGMS.1"));
    EXPECT_TRUE(std::filesystem::exists(root + "/door/NPC.DAT"));
    EXPECT_EQ(board::read_records(root + "/lord/PLAYER.DAT").size(), 5u);
}

}  // namespace

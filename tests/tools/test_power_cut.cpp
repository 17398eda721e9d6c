// The fault points' power-cut model: what a crash leaves of a traced run's file calls.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "faults/power_cut.h"

namespace fs = std::filesystem;

namespace {

// A string as strace -xx prints it.
std::string hex(const std::string& text)
{
    std::string out;
    // Holds the four characters of \x6e and the terminator.
    char byte[5];
    // Unsigned, because a negative char would be widened to an int and print as ffffff.. instead
    // of two digits. "new" becomes \x6e\x65\x77.
    for (unsigned char c : text) {
        std::snprintf(byte, sizeof byte, "\\x%02x", c);
        out += byte;
    }
    return out;
}

// Gives each test a real directory as the state before the crash, and helpers that write trace
// lines by hand. The traced calls are never carried out.
class PowerCut : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test programs running at the same time out of each other's
        // directory.
        root = fs::temp_directory_path() / ("power-cut-" + std::to_string(getpid()));
        fs::create_directories(root / "door");
        // The old contents are two sectors of 512 bytes. The stream is a temporary, so the file is
        // closed by the end of this statement.
        std::ofstream(root / "door" / "REC.DAT", std::ios::binary) << std::string(1024, 'o');
    }
    void TearDown() override { fs::remove_all(root); }
    // A descriptor followed by its path in angle brackets, the form strace gives when it resolves
    // descriptors.
    std::string fd(int n, const std::string& name) { return std::to_string(n) + "<" + hex((root / name).string()) + ">"; }
    std::string open(int n, const std::string& name, const std::string& flags)
    {
        return "openat(AT_FDCWD<" + hex("/") + ">, \"" + hex((root / name).string()) + "\", " + flags + ") = " + fd(n, name) + "\n";
    }
    // The root lets the results name files relative to it, as in "door/REC.DAT".
    std::vector<power_cut::FileCall> parse(const std::string& trace) { return power_cut::parse_trace(trace, root); }
    fs::path root;
};

TEST_F(PowerCut, OnlyWhatFileAndDirectorySyncsMadeDurableSurvives)
{
    // The usual safe replacement: write a new file, sync it, rename it over the old one, then sync
    // the directory. Opening the directory changes nothing, so six calls give five cuts before a
    // call and one at the end.
    std::string trace = open(3, "door/NEW.TMP", "O_WRONLY|O_CREAT|O_EXCL") +                     // 0
                        "pwrite64(" + fd(3, "door/NEW.TMP") + ", \"" + hex("new") + "\", 3, 0) = 3\n" +  // 1
                        "fsync(" + fd(3, "door/NEW.TMP") + ") = 0\n" +                               // 2
                        "rename(\"" + hex((root / "door/NEW.TMP").string()) + "\", \"" +
                        hex((root / "door/REC.DAT").string()) + "\") = 0\n" +                       // 3
                        open(4, "door", "O_RDONLY|O_DIRECTORY") +                                    // 4
                        "fsync(" + fd(4, "door") + ") = 0\n";                                        // 5
    std::vector<power_cut::Crash> cuts = power_cut::dropped(parse(trace), root);
    // Cuts before the create, the write, the file's sync, the rename, the directory's sync, and after.
    ASSERT_EQ(cuts.size(), 6u);
    // An empty list means the disk is as it was. That holds even after the rename, until the
    // directory is synced.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(cuts[i].files.empty()) << cuts[i].label;
    ASSERT_EQ(cuts[5].files.size(), 1u);
    EXPECT_EQ(cuts[5].files.at("door/REC.DAT"), "new");
}

TEST_F(PowerCut, AWriteIsTornAtEachSectorBoundaryItCrossesWhenItsFileIsSynced)
{
    std::string data = std::string(400, 'a') + std::string(400, 'b');  // bytes 300 to 1099: three sectors
    std::string trace = open(3, "door/REC.DAT", "O_RDWR") + "pwrite64(" + fd(3, "door/REC.DAT") + ", \"" + hex(data) +
                        "\", 800, 300) = 800\n" + "fsync(" + fd(3, "door/REC.DAT") + ") = 0\n";
    std::vector<power_cut::Crash> cuts = power_cut::torn(parse(trace), root);
    // Bytes 300 to 1099 cross the boundaries at 512 and 1024, which makes two tears.
    ASSERT_EQ(cuts.size(), 2u);
    std::string old(1024, 'o');
    // 512 - 300 = 212 new bytes arrive, and the old contents go on from 512.
    EXPECT_EQ(cuts[0].files.at("door/REC.DAT"), old.substr(0, 300) + data.substr(0, 212) + old.substr(512));
    // 1024 - 300 = 724 new bytes arrive. The old file ended at 1024, so the last 76 bytes are
    // missing and the length is unchanged.
    EXPECT_EQ(cuts[1].files.at("door/REC.DAT"), old.substr(0, 300) + data.substr(0, 724));
    EXPECT_TRUE(cuts[0].splits && cuts[1].splits);
    EXPECT_TRUE(power_cut::dropped(parse(trace), root)[1].files.empty());  // before the sync: nothing of it
}

}  // namespace

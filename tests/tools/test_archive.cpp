// Screen archives built by thrnwds-archive's packer and shown by SendArchive.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/screens.h"
#include "support/fixture.h"
#include "thrnwds-archive/pack.h"

namespace {

// Checks stored screens from both ends: single lines scrambled by HelpEncrypt and brought back by
// HelpDecrypt, then whole archives packed to disk and drawn by SendArchive. The Archive fixture
// points the doorpath and executable globals at a temporary directory and starts a headless
// screen; a test writes its archive there, sends an entry by name and reads characters, attributes
// or the cursor back from the kit. The closing tests compare the module's own screens drawn both
// ways and try what the packer refuses.
std::string unscrambled(const std::string& stored)
{
    std::string line = stored;
    HelpDecrypt(line.data());
    // HelpDecrypt works in place on the copy; returning through c_str() ends the result at the
    // first zero byte, whatever length the stored text had.
    return line.c_str();
}

TEST(Scrambling, EveryStorableLineComesBackAsItWas)
{
    std::vector<std::string> lines = {
        "", " ", "  ", "a", "ab", "abc", "abcd", "abcde", "trailing space ", "two spaces  ",
        "@#not a header", "\x1b[1;33mYellow\x1b[0m\r\n", "\x05 club", std::string(259, 'x'),
    };
    // Puts each nonzero byte at the start of a line; those that cannot be stored are skipped below
    // and counted in the next test.
    for (int b = 1; b < 256; ++b) lines.push_back(std::string(1, static_cast<char>(b)) + "z");
    for (const std::string& line : lines) {
        if (!HelpEncryptable(line)) continue;
        std::string stored = HelpEncrypt(line);
        EXPECT_EQ(stored.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << line;
        EXPECT_NE(stored.rfind("@#", 0), 0u) << line;
        EXPECT_EQ(unscrambled(stored), line);
    }
}

TEST(Scrambling, OnlyAFewRareBytesCannotBeStored)
{
    int refused = 0;
    for (int b = 1; b < 256; ++b) refused += !HelpEncryptable(std::string(1, static_cast<char>(b)));
    EXPECT_EQ(refused, 3);  // 0x17, 0x1D and the end-of-file mark 0x1A
    EXPECT_TRUE(HelpEncryptable("\x1b[0m\r\n"));
    // The explicit length 3 keeps the zero byte and the b after it; built from the bare literal,
    // the string would end at a.
    EXPECT_FALSE(HelpEncryptable(std::string("a\0b", 3)));
}

class Archive : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole arrays are saved, not just their text, so TearDown puts back the exact bytes.
        std::memcpy(saved_doorpath, doorpath, sizeof doorpath);
        std::memcpy(saved_executable, executable, sizeof executable);
        std::snprintf(doorpath, sizeof doorpath, "%s", door.dir().c_str());
        std::snprintf(executable, sizeof executable, "thrnwds");
        kit_use_headless("");
    }
    void TearDown() override
    {
        std::memcpy(doorpath, saved_doorpath, sizeof doorpath);
        std::memcpy(executable, saved_executable, sizeof executable);
    }
    void write_archive(const char* disk_name, const std::vector<archive::Screen>& screens, bool plain)
    {
        std::string packed, error;
        ASSERT_TRUE(archive::pack(screens, plain, packed, error)) << error;
        fixture::write_file(door.path() / disk_name, packed);
    }
    std::string screen() const { return kit_screen_text(); }
    static std::string row(int n)
    {
        std::string text = kit_screen_row(n);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
        // empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    // As a member the directory exists before SetUp copies its path, and is still there when
    // TearDown restores the globals.
    fixture::TempDir door;
    char saved_doorpath[sizeof doorpath];
    char saved_executable[sizeof executable];
};

TEST_F(Archive, ShowsTheEntryWhateverTheCaseOfItsStoredName)
{
    write_archive("THRNANS.ART",
                  {{"thrn0001", "first\r\n"}, {"Thrn0002", "\x1b[1;32mGreen\x1b[0m line\r\nsecond line\r\n"}}, false);
    EXPECT_EQ(SendArchive("THRN0002", ARCHIVE_ANSI), 1);
    EXPECT_EQ(row(1), "Green line");
    // Bold and green make 0x0A: low nibble 10 for bright green, high nibble 0 for a black
    // background.
    EXPECT_EQ(kit_screen_attr(1, 1), 0x0A);
    EXPECT_EQ(row(2), "second line");
    EXPECT_EQ(screen().find("first"), std::string::npos);

    EXPECT_EQ(SendArchive("QOR_0005", ARCHIVE_ANSI), 0);
    EXPECT_EQ(SendArchive("THRN0001", ARCHIVE_RIP), 0);  // no RIP archive: not reported
    EXPECT_EQ(screen().find("ACCESS DENIED"), std::string::npos);
}

TEST_F(Archive, PlainArchivesEndEveryLine)
{
    // The file has a lower-case name here and is THRNASC.ART in a later test; SendArchive has to
    // find it under both.
    write_archive("thrnasc.art", {{"EMPTY", "one\r\ntwo\nthree"}}, true);
    EXPECT_EQ(SendArchive("Empty", ARCHIVE_PLAIN), 1);
    EXPECT_EQ(row(1), "one");
    EXPECT_EQ(row(2), "two");
    EXPECT_EQ(row(3), "three");
    // "three" came without a line end, yet the cursor stands on row 4, so one was supplied.
    EXPECT_EQ(kit_cursor_row(), 4);
}

TEST_F(Archive, LongLinesAreStoredInPiecesAndShownWhole)
{
    std::string line;
    // Each turn adds 8 bytes, a 7-byte colour sequence and one #, so the line comes to 320 + 5 =
    // 325 bytes and has to be split.
    for (int i = 0; i < 40; ++i) line += "\x1b[0;3" + std::to_string(i % 8) + "m#";
    line += "END\r\n";
    ASSERT_GT(line.size(), archive::MAX_PIECE);
    write_archive("THRNANS.ART", {{"LONG", line}}, false);
    std::string stored = fixture::read_file(door.path() / "THRNANS.ART");
    for (std::size_t at = 0, end; (end = stored.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LE(end - at, 260u);  // 261 with the line end
    EXPECT_EQ(SendArchive("long", ARCHIVE_ANSI), 1);
    EXPECT_EQ(row(1), std::string(40, '#') + "END");

    // A key stops the display after the first piece, which ends between two sequences:
    // the text printed next is text, not the rest of a sequence.
    kit_use_headless("");
    kit_type_ahead("q");
    EXPECT_EQ(SendArchive("long", ARCHIVE_ANSI), 1);
    od_printf("Hello");
    // 32 groups fill 256 bytes and a 33rd would make 264, over the 260 checked above, so the first
    // piece ends there and Hello starts in column 33.
    EXPECT_EQ(row(1), std::string(32, '#') + "Hello");
}

TEST_F(Archive, AKeyStopsTheScreenAfterTheLineAndIsUsedUp)
{
    write_archive("THRNANS.ART", {{"THRN0003", "line 1\r\nline 2\r\nline 3\r\n"}}, false);
    kit_use_headless("");
    kit_type_ahead("q");
    EXPECT_EQ(SendArchive("thrn0003", ARCHIVE_ANSI), 1);
    EXPECT_NE(screen().find("line 1"), std::string::npos);
    EXPECT_EQ(screen().find("line 2"), std::string::npos);
    // The call does not wait; 0 means no key is left, so the display itself took the q.
    EXPECT_EQ(od_get_key(false), 0);
}

TEST_F(Archive, ATruncatedLastEntryShowsWhatItHas)
{
    write_archive("THRNANS.ART", {{"A", "alpha\r\n"}, {"B", "bravo\r\ncharlie\r\ndelta\r\n"}}, false);
    std::string whole = fixture::read_file(door.path() / "THRNANS.ART");
    // Searching from size - 2 passes over the final line end and finds the one before the last
    // line; adding 4 keeps that line end and 3 bytes more.
    std::string cut = whole.substr(0, whole.rfind('\n', whole.size() - 2) + 4);  // a few bytes of the last line
    fixture::write_file(door.path() / "THRNANS.ART", cut);
    EXPECT_EQ(SendArchive("B", ARCHIVE_ANSI), 1);
    EXPECT_NE(screen().find("bravo"), std::string::npos);
    EXPECT_NE(screen().find("charlie"), std::string::npos);
    EXPECT_EQ(screen().find("delta"), std::string::npos);
}

// Every cell's character and attribute.
std::string cells()
{
    // Two bytes a cell, row by row: 25 * 80 * 2 = 4000 bytes, so one string comparison covers the
    // whole screen.
    std::string all;
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            all += static_cast<char>(kit_screen_char(row, col));
            all += static_cast<char>(kit_screen_attr(row, col));
        }
    return all;
}

TEST_F(Archive, TheModulesScreensLookTheSameFromTheArchive)
{
    namespace fs = std::filesystem;
    struct Kind {
        const char* extension;
        const char* archive;
        int kind;
    };
    for (Kind k : {Kind{".ANS", "THRNANS.ART", ARCHIVE_ANSI}, Kind{".ASC", "THRNASC.ART", ARCHIVE_PLAIN}}) {
        std::vector<archive::Screen> screens;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(fs::path(THRNWDS_SOURCE_DIR) / "data/src/screens")) {
            if (entry.path().extension() != k.extension) continue;
            files.push_back(entry.path());
            screens.push_back({entry.path().stem().string(), fixture::read_file(entry.path())});
        }
        // With no files found the loop below would pass without comparing anything.
        ASSERT_FALSE(files.empty()) << k.extension;
        write_archive(k.archive, screens, k.kind == ARCHIVE_PLAIN);
        for (const fs::path& file : files) {
            kit_use_headless("");
            ASSERT_TRUE(od_send_file(file.c_str()));
            std::string direct = cells();
            // The second drawing needs a fresh screen too, or cells left by the first would hide
            // what the archive fails to draw.
            kit_use_headless("");
            ASSERT_EQ(SendArchive(file.stem().c_str(), k.kind), 1) << file;
            EXPECT_EQ(cells(), direct) << file;
        }
    }
}

TEST(Packer, RefusesWhatTheFormatCannotHoldAndDropsSauce)
{
    std::string packed, error;
    EXPECT_FALSE(archive::pack({{"BAD", "arrow \x1d here\r\n"}}, false, packed, error));
    EXPECT_NE(error.find("BAD: line 1"), std::string::npos);
    // A plain line of 300 characters is refused, while the 325-byte coloured line above was split
    // into pieces.
    EXPECT_FALSE(archive::pack({{"WIDE", std::string(300, 'x')}}, true, packed, error));
    EXPECT_FALSE(archive::pack({{"", "x"}}, false, packed, error));

    ASSERT_TRUE(archive::pack({{"S", "picture\r\n\x1aSAUCE00 title"}}, false, packed, error));
    EXPECT_EQ(packed.find("SAUCE"), std::string::npos);
    EXPECT_EQ(std::count(packed.begin(), packed.end(), '\n'), 2);
}

}  // namespace

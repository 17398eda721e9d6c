// DOS names without regard to case and the sharing kinds as whole-file locks.
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "support/fixture.h"

namespace {

// Exercises DOS-style file access on a real temporary directory: names found in any case, sharing
// kinds enforced by locks, and reads and writes at given positions. SetUp builds a fresh small
// tree for each test, and the tests reach it both through the dos_ calls and directly through the
// file system, the latter standing for other nodes. Later tests also count directory reads, to
// show that kept listings save work without going stale. That counter runs on across tests, so
// they compare differences and not totals.
class DosFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(tmp.path() / "Door" / "sub");
        fixture::write_file(tmp.path() / "Door" / "THRNANS.ART", "archive");
        fixture::write_file(tmp.path() / "Door" / "sub" / "File.dat", "data");
    }
    // The strings are joined without a separator, so the directory name has to end in a slash.
    std::string at(const std::string& relative) const { return tmp.dir() + relative; }

    fixture::TempDir tmp;
};

TEST_F(DosFiles, PathMatchesEachExistingComponentInAnyCase)
{
    struct Case {
        const char* asked;
        const char* found;
    };
    // Components are matched one by one from the left. From the first one that does not exist, the
    // rest is kept as asked, so door/Missing/x.DAT changes in its first part alone. Dot components
    // stay in the result.
    const Case cases[] = {
        {"Door/THRNANS.ART", "Door/THRNANS.ART"},
        {"door/thrnans.art", "Door/THRNANS.ART"},
        {"DOOR/SUB/file.DAT", "Door/sub/File.dat"},
        {"door/NewFile.Dat", "Door/NewFile.Dat"},    // a new file keeps the code's spelling
        {"door/Missing/x.DAT", "Door/Missing/x.DAT"},
        {"door/./sub/../THRNans.art", "Door/./sub/../THRNANS.ART"},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_path(at(c.asked)), at(c.found)) << c.asked;
}

TEST_F(DosFiles, PathPrefersTheExactSpellingThenTheSameChoiceEveryTime)
{
    // Two names that differ in case alone can stand side by side here, so a lookup may have two
    // candidates.
    fixture::write_file(tmp.path() / "Door" / "thrnans.art", "second");
    EXPECT_EQ(dos_path(at("Door/thrnans.art")), at("Door/thrnans.art"));
    EXPECT_EQ(dos_path(at("Door/THRNANS.ART")), at("Door/THRNANS.ART"));
    // Neither file has this spelling. The expected one also comes first in byte order, where
    // capitals sort before small letters, so the choice need not hang on the order in which the
    // directory lists them.
    EXPECT_EQ(dos_path(at("Door/ThrnAns.Art")), at("Door/THRNANS.ART"));
}

TEST_F(DosFiles, ExistsRemoveAndRenameResolveBothNames)
{
    EXPECT_TRUE(dos_exists(at("DOOR/thrnans.ART")));
    EXPECT_FALSE(dos_exists(at("door/thrnrip.art")));
    // Both directory parts are resolved, while the new last name keeps the spelling given,
    // Moved.Dat.
    ASSERT_TRUE(dos_rename(at("door/Sub/FILE.DAT"), at("DOOR/SUB/Moved.Dat")));
    EXPECT_EQ(fixture::read_file(tmp.path() / "Door" / "sub" / "Moved.Dat"), "data");
    EXPECT_TRUE(dos_remove(at("door/sub/moved.dat")));
    EXPECT_FALSE(dos_exists(at("door/sub/moved.dat")));
    EXPECT_FALSE(dos_remove(at("door/sub/moved.dat")));
}

TEST_F(DosFiles, NewFilesAreCreatedReadableAndWritableByAll)
{
    // The umask would hide missing mode bits. It belongs to the whole process, so it is put back
    // before the first assertion that could leave the test.
    mode_t old = ::umask(0);
    int error = 0;
    int fd = dos_open(at("door/New.Dat"), O_RDWR | O_CREAT, Share::DenyReadWrite, &error);
    ::umask(old);
    ASSERT_GE(fd, 0) << error;
    ::close(fd);
    struct stat st;
    ASSERT_EQ(::stat(at("Door/New.Dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
}

TEST_F(DosFiles, SharingKindsConflictAsDosDoes)
{
    struct Case {
        Share held;
        int held_flags;
        Share asked;
        int asked_flags;
        bool opens;
    };
    // DenyWrite acts as a shared lock, DenyReadWrite as an exclusive one and DenyNone as none. The
    // sharing kind decides the lock, not the access flags: two read-only opens still conflict when
    // the first asked for DenyReadWrite.
    const Case cases[] = {
        {Share::DenyWrite, O_RDONLY, Share::DenyWrite, O_RDONLY, true},       // readers share
        {Share::DenyWrite, O_RDONLY, Share::DenyReadWrite, O_RDWR, false},    // a reader keeps writers out
        {Share::DenyReadWrite, O_RDWR, Share::DenyWrite, O_RDONLY, false},    // a writer keeps readers out
        {Share::DenyReadWrite, O_RDWR, Share::DenyReadWrite, O_RDWR, false},
        {Share::DenyReadWrite, O_RDONLY, Share::DenyWrite, O_RDONLY, false},  // asked read-only, still exclusive
        {Share::DenyWrite, O_WRONLY, Share::DenyReadWrite, O_RDWR, false},    // asked write-only, still a reader's lock
        {Share::DenyReadWrite, O_RDWR, Share::DenyNone, O_RDONLY, true},      // deny none takes no lock
        {Share::DenyNone, O_RDWR, Share::DenyReadWrite, O_RDWR, true},
    };
    std::string file = at("Door/THRNANS.ART");
    for (const Case& c : cases) {
        int error = 0;
        int held = dos_open(file, c.held_flags, c.held, &error);
        ASSERT_GE(held, 0) << error;
        // Both opens come from one process, so the lock must belong to the open file. Classic
        // POSIX record locks belong to the process and would never conflict here.
        int fd = dos_open(file, c.asked_flags, c.asked, &error);
        // A refusal by a lock must come back as EACCES. The held descriptor is closed at the end
        // of each round, so no lock reaches the next case.
        EXPECT_EQ(fd >= 0, c.opens) << static_cast<int>(c.held) << " then " << static_cast<int>(c.asked);
        if (fd >= 0)
            ::close(fd);
        else
            EXPECT_EQ(error, EACCES);
        ::close(held);
    }
}

TEST_F(DosFiles, ClosingAnotherDescriptorOfTheFileKeepsTheLock)
{
    // Classic POSIX record locks are dropped as soon as the process closes any descriptor of the
    // file. The plain open and close below would then release the lock, and the second dos_open
    // would succeed.
    std::string file = at("Door/THRNANS.ART");
    int error = 0;
    int held = dos_open(file, O_RDWR, Share::DenyReadWrite, &error);
    ASSERT_GE(held, 0);
    ::close(::open(file.c_str(), O_RDONLY));
    EXPECT_LT(dos_open(file, O_RDONLY, Share::DenyWrite, &error), 0);
    EXPECT_EQ(error, EACCES);
    ::close(held);
}

TEST_F(DosFiles, RefusedTruncatingOpenLeavesTheHeldFileWhole)
{
    std::string file = at("Door/THRNANS.ART");
    int error = 0;
    int held = dos_open(file, O_RDONLY, Share::DenyWrite, &error);
    ASSERT_GE(held, 0);
    // The file must be emptied after the lock is won. O_TRUNC handed straight to the system's open
    // would wipe the content before the refusal.
    EXPECT_EQ(dos_open(file, O_WRONLY | O_TRUNC, Share::DenyReadWrite, &error), -1);
    EXPECT_EQ(fixture::read_file(file), "archive");
    ::close(held);

    // With the reader gone the same call succeeds and does truncate, so the flag is delayed and
    // not lost.
    int fd = dos_open(file, O_WRONLY | O_TRUNC, Share::DenyReadWrite, &error);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(fixture::read_file(file), "");
}

TEST_F(DosFiles, OtherFailuresKeepTheirOwnError)
{
    int error = 0;
    // O_CREAT makes the file but not its missing directory. ENOENT must stay distinct from the
    // EACCES of a sharing conflict.
    EXPECT_EQ(dos_open(at("nowhere/x.dat"), O_RDWR | O_CREAT, Share::DenyReadWrite, &error), -1);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(dos_fopen(at("Door/none.dat"), O_RDONLY, Share::DenyWrite, "rb", &error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

TEST_F(DosFiles, SameFileNoticesAQueueRenamedAway)
{
    std::string queue = at("Door/ACTION.1");
    int error = 0;
    int fd = dos_open(queue, O_WRONLY | O_APPEND | O_CREAT, Share::DenyReadWrite, &error);
    ASSERT_GE(fd, 0);
    // The descriptor is compared with whatever the name leads to now, in any case. After the
    // rename the descriptor still refers to the old file, so a writer can notice that its queue
    // was taken away.
    EXPECT_TRUE(dos_same_file(fd, at("door/action.1")));
    ASSERT_TRUE(dos_rename(queue, at("Door/ACTTEMP.1")));
    EXPECT_FALSE(dos_same_file(fd, queue));
    // A new file under the old name is still another file. The open descriptor keeps the old one
    // alive, so its identity cannot be reused.
    fixture::write_file(queue, "");
    EXPECT_FALSE(dos_same_file(fd, queue));
    ::close(fd);
}

TEST_F(DosFiles, ReadAllTakesTheWholeFileWhateverTheStreamHasRead)
{
    // 10003 bytes in all, with a distinct ending so that a lost tail shows.
    std::string big = std::string(10000, 'z') + "end";  // more than one chunk
    fixture::write_file(tmp.path() / "Door" / "BIG.DAT", big);
    FILE* f = dos_fopen(at("door/big.dat"), O_RDONLY, Share::DenyWrite, "rb", nullptr);
    ASSERT_NE(f, nullptr);
    char first[2];
    // Two bytes are asked for, but the stream's buffering moves the descriptor further on. Reading
    // on from either position would miss the start, so dos_read_all has to begin at offset 0.
    ASSERT_EQ(std::fread(first, 1, sizeof first, f), sizeof first);  // the stream has buffered ahead
    std::vector<uint8_t> all = dos_read_all(f);
    std::fclose(f);
    EXPECT_EQ(std::string(all.begin(), all.end()), big);
}

TEST(DosNow, GivesACalendarDate)
{
    DosDateTime t = dos_now();
    EXPECT_GE(t.year, 2024);
    // Months count from 1, unlike the tm_mon of the C library, which starts at 0.
    EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
    EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60);
}

}  // namespace

namespace {

// A door directory nobody has touched for an hour: its listing is kept and trusted.
void age(const std::string& dir)
{
    // The access time is left alone and the modification time set back by 3600 seconds. A
    // directory changed just now could change again within the same clock step and keep its stamp,
    // so a fresh stamp proves little about a listing.
    timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    // A failed ASSERT leaves this helper but not the calling test, which goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
}

TEST_F(DosFiles, AKeptListingStillSeesWhatOtherNodesCreateAndRemove)
{
    std::string door = at("Door");
    age(door);
    EXPECT_FALSE(dos_exists(at("Door/ACTION.1")));  // read and kept
    // Taken after the first look, which may have to read the directory; the five polls that follow
    // must add nothing.
    uint64_t reads = dos_directory_reads();
    for (int poll = 0; poll < 5; ++poll) EXPECT_FALSE(dos_exists(at("Door/ACTION.1")));
    EXPECT_EQ(dos_directory_reads(), reads);
    // Written past the dos_ calls, so nothing but the directory itself tells of the change.
    fixture::write_file(tmp.path() / "Door" / "action.1", "queued");
    EXPECT_TRUE(dos_exists(at("Door/ACTION.1")));
    EXPECT_EQ(dos_path(at("Door/ACTION.1")), at("Door/action.1"));
    // The name changes in case alone, so a kept listing would still match it but return the old
    // spelling.
    std::filesystem::rename(tmp.path() / "Door" / "action.1", tmp.path() / "Door" / "ACTION.1");
    EXPECT_EQ(dos_path(at("door/action.1")), at("Door/ACTION.1"));
    age(door);
    EXPECT_TRUE(dos_exists(at("door/Action.1")));
    std::filesystem::remove(tmp.path() / "Door" / "ACTION.1");
    EXPECT_FALSE(dos_exists(at("door/action.1")));
    // With the file gone the last part falls back to the spelling asked for, while Door is still
    // resolved.
    EXPECT_EQ(dos_path(at("door/action.1")), at("Door/action.1"));
}

// Other nodes change the directory all the time: a file appears or goes, then many looks.
void busy_door_looks(const std::string& door, const std::filesystem::path& dir, std::vector<uint64_t>& reads)
{
    for (int change = 0; change < 4; ++change) {
        std::filesystem::path made = dir / ("CHANGE." + std::to_string(change));
        fixture::write_file(made, "");
        // Counted after the file is made, so the read which that change causes falls inside the
        // measured span.
        uint64_t before = dos_directory_reads();
        // Six rounds of three lookups make 18 looks per change, mixing a missing name, a name in
        // another case and an exact one.
        for (int look = 0; look < 6; ++look) {
            EXPECT_FALSE(dos_exists(door + "ACTION.1"));
            EXPECT_TRUE(dos_exists(door + "change." + std::to_string(change)));
            EXPECT_TRUE(dos_exists(door + "THRNANS.ART"));
        }
        // Recorded before the file is removed; the removal and the look after it stay out of the
        // count.
        reads.push_back(dos_directory_reads() - before);
        std::filesystem::remove(made);
        EXPECT_FALSE(dos_exists(door + "change." + std::to_string(change)));
    }
    // These changes are checked for correct answers alone, not for reads: a file appears in small
    // letters, is renamed to capitals and goes.
    fixture::write_file(dir / "action.1", "queued");
    EXPECT_EQ(dos_path(door + "ACTION.1"), door + "action.1");
    std::filesystem::rename(dir / "action.1", dir / "ACTION.1");
    EXPECT_EQ(dos_path(door + "action.1"), door + "ACTION.1");
    std::filesystem::remove(dir / "ACTION.1");
    EXPECT_FALSE(dos_exists(door + "Action.1"));
}

TEST_F(DosFiles, AChangingDirectoryIsReadOncePerChangeOrNeverWithNotices)
{
    // The same changes run twice. Without a watch the expected cost is one read per change for 18
    // looks; with a watch it is none, since the notices keep the listing current.
    for (bool notices : {false, true}) {
        SCOPED_TRACE(notices ? "notices" : "stamps");
        kit_use_headless("");
        std::string door = at("Door/");
        if (notices) {
            ASSERT_TRUE(kit_watch_directory(door.c_str(), "ACTION.1"));
            // Done before the counting starts, so the initial read is not charged to the first
            // change.
            EXPECT_FALSE(dos_exists(door + "ACTION.1"));  // read once when the watch begins
        }
        std::vector<uint64_t> reads;
        busy_door_looks(door, tmp.path() / "Door", reads);
        for (uint64_t r : reads) EXPECT_EQ(r, notices ? 0u : 1u);
    }
    kit_use_headless("");
}

TEST_F(DosFiles, ACreatingOpenTakesTheFileInAnyCaseBeforeMakingANewOne)
{
    // Runs once with the directory just changed and once aged, so a fresh and an old stamp must
    // give the same result.
    for (bool aged : {false, true}) {
        if (aged) age(at("Door"));
        int error = 0;
        // A plain creating open is exact about case and would make an empty ThrnAns.Art beside the
        // archive.
        FILE* f = dos_fopen(at("door/ThrnAns.Art"), DOS_RDWR | DOS_CREAT, Share::DenyReadWrite, "r+b", &error);
        ASSERT_NE(f, nullptr) << error;
        // Eight zeroed bytes for seven read leave the terminator that the string comparison needs.
        char text[8] = {};
        EXPECT_EQ(dos_read_at(f, text, 7, 0), 7);
        std::fclose(f);
        EXPECT_STREQ(text, "archive");
        // Asked of the file system directly, because dos_exists would find THRNANS.ART and report
        // true.
        EXPECT_FALSE(std::filesystem::exists(tmp.path() / "Door" / "ThrnAns.Art"));
    }
}

TEST_F(DosFiles, PositionedReadsAndWritesOfAnOpenFile)
{
    FILE* f = dos_fopen(at("door/sub/file.dat"), DOS_RDWR, Share::DenyReadWrite, "r+b", nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dos_file_size(f), 4);
    // The file holds 4 bytes, so writing 2 at offset 6 makes it 8 long, with zeros at offsets 4
    // and 5.
    EXPECT_TRUE(dos_write_at(f, "XY", 2, 6));  // past the end: the gap reads as zeros
    EXPECT_EQ(dos_file_size(f), 8);
    char bytes[16] = {};
    EXPECT_EQ(dos_read_at(f, bytes, sizeof bytes, 2), 6);  // fewer at the end of the file
    // The length 6 is given because the zeros would otherwise end the expected string after "ta".
    EXPECT_EQ(std::string(bytes, 6), std::string("ta\0\0XY", 6));
    // At the end of the file the count is 0; a negative offset is an error and gives -1.
    EXPECT_EQ(dos_read_at(f, bytes, sizeof bytes, 8), 0);
    EXPECT_EQ(dos_read_at(f, bytes, 1, -1), -1);
    std::fclose(f);
    // The overload by name resolves case as well and gives -1, not 0, for a missing file, so an
    // empty file can be told apart.
    EXPECT_EQ(dos_file_size(at("DOOR/SUB/FILE.DAT")), 8);
    EXPECT_EQ(dos_file_size(at("door/none.dat")), -1);
}

}  // namespace

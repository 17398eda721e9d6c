// thrnwds-board lays out a board that the real program takes a caller over from and hands him back to,
// and installs or upgrades a door directory in place.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/board.h"
#include "common/door_install.h"
#include "igm_sdk/codecs.h"
#include "support/fixture.h"

namespace {

// Runs the built thrnwds-board program through the shell on temporary directories and checks what
// it leaves on disk. The first test lays out a demo board and then starts the real door on it,
// once without its INFO.1 and once with it. The install tests share a small made-up build, install
// from it into a new or existing door directory, and compare the printed counts, contents and
// permissions. The remaining tests look at the section tables of the built program and ask
// door_install directly which names belong to the board.
int run(const std::string& command)
{
    int status = std::system(command.c_str());
    // The status from system() is a wait status; a shell that did not exit normally gives -1,
    // which matches no exit code expected here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoBoard, ProgramPlaysTheBoardTheToolLaysOut)
{
    fixture::TempDir dir;
    std::string source = dir.dir() + "built/";
    std::filesystem::create_directories(source);
    // The source directory holds nothing but the program, so the other files checked below come
    // from the tool.
    std::filesystem::copy_file(THRNWDS_BIN, source + "thrnwds");
    std::string root = dir.dir() + "demo";
    ASSERT_EQ(run(std::string(THRNWDS_BUILD_DIR) + "/thrnwds-board " + root + " --door " + source + " >/dev/null"), 0);
    for (const char* file : {"lord/PLAYER.DAT", "lord/INFO.1", "lord/NODE1.DAT", "lord/INFO.2", "door/thrnwds",
                             "door/BRISGAL.CFG"})
        EXPECT_TRUE(std::filesystem::exists(root + "/" + file)) << file;
    EXPECT_NE(fixture::read_file(root + "/door/BRISGAL.CFG").find("BBSDir " + root + "/lord/\n"), std::string::npos);

    // A caller whose line is gone at once: taken over, handed back, the node cleaned.
    std::string info = fixture::read_file(root + "/lord/INFO.1");
    // Without INFO.1 the door must exit with 1; the saved bytes are written back before the run
    // that should succeed.
    std::filesystem::remove(root + "/lord/INFO.1");
    EXPECT_EQ(run("cd " + root + "/door && ./thrnwds 1 ../lord/ </dev/null >/dev/null 2>&1"), 1);  // no INFO.1
    fixture::write_file(root + "/lord/INFO.1", info);
    // Input from /dev/null is at its end at once, which plays the caller whose line is gone. The
    // cd is needed because both the program and ../lord are given relative to the door directory.
    EXPECT_EQ(run("cd " + root + "/door && ./thrnwds 1 ../lord </dev/null >/dev/null 2>&1"), 0);
    EXPECT_EQ(fixture::read_file(root + "/lord/INFO.1"), info);
    EXPECT_FALSE(std::filesystem::exists(root + "/door/QOR_IGMS.1"));
    EXPECT_TRUE(std::filesystem::exists(root + "/door/NPC.DAT"));
    EXPECT_EQ(board::read_records(root + "/lord/PLAYER.DAT").size(), 5u);
}

namespace fs = std::filesystem;

std::string capture(const std::string& command, int& status)
{
    std::string out;
    // Error output is joined to standard output, so a failed assertion can print what the tool
    // complained of.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    // The status stays as the caller set it; callers start it at -1, so a command that could not
    // be started does not pass for success.
    if (!p) return out;
    char buf[512];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The pipe has been read to its end by now, so the command cannot be stuck on a full pipe
    // while pclose waits for it.
    int st = pclose(p);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

// A callers' monster file of one band, the monsters named in order.
std::string monster_file(int band, const std::vector<std::string>& names)
{
    MonsterFileHeader h;
    // Bands count from 1 and the array from 0: band 2 is band_count[1].
    h.band_count[band - 1] = static_cast<int16_t>(names.size());
    // The offset of the record after the last one is the size of the whole file; with three names,
    // records 0 to 2 fit below offset 3.
    std::string bytes(monster_record_offset(names.size()), '\0');
    auto* at = reinterpret_cast<uint8_t*>(bytes.data());
    encode_monster_header(h, std::span<uint8_t, MONSTER_HEADER_SIZE>(at, MONSTER_HEADER_SIZE));
    for (std::size_t i = 0; i < names.size(); ++i) {
        MonsterRecord m;
        m.monster_name = names[i].c_str();
        m.monster_level = static_cast<int16_t>(band);
        encode_monster_record(m, std::span<uint8_t, MONSTER_RECORD_SIZE>(at + monster_record_offset(i), MONSTER_RECORD_SIZE));
    }
    return bytes;
}

// A built door (as build/door holds it) and a board's door directory beside it.
struct Install {
    // Members are initialized in this order, and both paths below are built from tmp, so it has to
    // come first.
    fixture::TempDir tmp;
    fs::path built = tmp.path() / "built";
    fs::path door = tmp.path() / "door";
    // Makes the built directory but not the door directory; a test that wants an upgrade rather
    // than a first installation creates that itself.
    Install()
    {
        fs::create_directories(built);
        put(built / "thrnwds", "new program");
        // Mode 0750, which a new directory's copy of the program must have as well.
        fs::permissions(built / "thrnwds", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        put(built / "FOREST.MON", "new forest");
        put(built / "MONS0001.ANS", "new picture");
        put(built / "USERMADE.MO1", monster_file(1, {"Starter A", "Starter B", "Starter C"}));
        put(built / "USERMADE.MO2", monster_file(2, {"Starter D", "Starter E", "Starter F"}));
        // A name that belongs to the board, placed in the build to show that the installer passes
        // over it.
        put(built / "GYPSY.DAT", "a purse that is not shipped");
    }
    static void put(const fs::path& path, const std::string& bytes) { fixture::write_file(path, bytes); }
    std::string run(int& status) const
    {
        return capture(std::string(THRNWDS_BUILD_DIR) + "/thrnwds-board install " + door.string() + " --from " +
                           built.string(),
                       status);
    }
};

TEST(DoorInstall, ANewDirectoryGetsTheDoorAndItsStarterMonsters)
{
    Install in;
    int status = -1;
    std::string out = in.run(status);
    ASSERT_EQ(status, 0) << out;
    // The 3 are thrnwds, FOREST.MON and MONS0001.ANS, the 2 are the USERMADE files; GYPSY.DAT is
    // in neither count.
    EXPECT_EQ(out, "Installed " + in.door.string() +
                       ": 3 shipped files put in place, 2 starter monster files where the board had none; kept 0 "
                       "files as they were\n");
    EXPECT_EQ(fixture::read_file(in.door / "thrnwds"), "new program");
    EXPECT_EQ(fs::status(in.door / "thrnwds").permissions(), fs::status(in.built / "thrnwds").permissions());
    EXPECT_EQ(fixture::read_file(in.door / "USERMADE.MO2"), fixture::read_file(in.built / "USERMADE.MO2"));
    EXPECT_FALSE(fs::exists(in.door / "GYPSY.DAT")) << "a board's own file is never shipped";
}

TEST(DoorInstall, AnUpgradeKeepsTheBoardsOwnFilesAndItsCallersMonsters)
{
    Install in;
    fs::create_directories(in.door);
    const std::string own_monsters = monster_file(1, {"Grue of the Sysop"});
    struct Own {
        const char* name;
        std::string bytes;
    } own[] = {{"USERMADE.MO1", own_monsters}, {"BRISGAL.CFG", "SysopName Keeper\n"}, {"GYPSY.DAT", "purse"},
               {"NPC.DAT", "npcs"},           {"NPCS.INV", "packs"},                {"PLAYERS.INV", "packs"},
               {"CELLINFO.DAT", "vaults"},     {"MAPS0003.DAT", "treasure"},         {"ERRANDS.DAT", "errands"},
               {"thrn001.LOG", "log"},         {"thrn001.OLD", "old log"},           {"COMMIT.1", "journal"},
               {"QOR_IGMS.2", "presence"},     {"ACTION.2", "queue"},                {"CURRENT.DAY", "day"}};
    for (const Own& f : own) Install::put(in.door / f.name, f.bytes);
    Install::put(in.door / "thrnwds", "old program");
    Install::put(in.door / "forest.mon", "old forest");  // the door finds it whatever its case
    // Mode 0660, looked for again after the upgrade: the contents come from the new file, the mode
    // from the one it replaces.
    fs::permissions(in.door / "forest.mon", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                fs::perms::group_write);

    int status = -1;
    std::string out = in.run(status);
    ASSERT_EQ(status, 0) << out;
    // USERMADE.MO1 is already there, so only USERMADE.MO2 counts as a starter file. The 15 kept
    // are the entries of own; the old program and forest.mon are replaced and count among the 3.
    EXPECT_EQ(out, "Upgraded " + in.door.string() +
                       ": 3 shipped files put in place, 1 starter monster files where the board had none; kept 15 "
                       "files as they were\n");
    for (const Own& f : own) EXPECT_EQ(fixture::read_file(in.door / f.name), f.bytes) << f.name;
    EXPECT_EQ(fixture::read_file(in.door / "thrnwds"), "new program");
    EXPECT_EQ(fixture::read_file(in.door / "forest.mon"), "new forest");
    EXPECT_FALSE(fs::exists(in.door / "FOREST.MON")) << "replaced under the name it had, not doubled";
    EXPECT_EQ(fs::status(in.door / "forest.mon").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write)
        << "the board's permissions kept";
    EXPECT_EQ(fixture::read_file(in.door / "USERMADE.MO2"), fixture::read_file(in.built / "USERMADE.MO2"));
    // A name starting with a dot would be a leftover of the replacing, since none of the files set
    // up here has one.
    for (const auto& entry : fs::directory_iterator(in.door))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file left: " << entry.path();
}

TEST(DoorInstall, StarterMonstersKeepTheBoardsBoundNewestFirst)
{
    Install in;
    fs::create_directories(in.door);
    // A bound of 2 against three starters in band 1: the last two records, B and C, stay in their
    // order and A, the oldest, is dropped.
    Install::put(in.door / "BRISGAL.CFG", "SysopName Keeper\nUserMonsters 2\n");
    int status = -1;
    std::string out = in.run(status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(fixture::read_file(in.door / "USERMADE.MO1"), monster_file(1, {"Starter B", "Starter C"}));
}

// What LORD and a BBS see while a node still plays: the program running, a data file open.
TEST(DoorInstall, ARunningProgramAndAnOpenFileAreReplacedWithoutError)
{
    Install in;
    fs::create_directories(in.door);
    // A copy of sleep stands in for the door: started with the argument 60 it keeps the file in
    // use for a minute, longer than the test needs.
    fs::copy_file("/bin/sleep", in.door / "thrnwds");
    Install::put(in.door / "FOREST.MON", "old forest");
    pid_t node = fork();
    ASSERT_GE(node, 0);
    if (node == 0) {
        execl((in.door / "thrnwds").c_str(), "thrnwds", "60", static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit ends the child without running the exit handlers it
        // inherited from the test program.
        _exit(127);
    }
    // Opened before the installation, so this descriptor belongs to the old file whatever the name
    // leads to later.
    int data = open((in.door / "FOREST.MON").c_str(), O_RDONLY);
    ASSERT_GE(data, 0);
    // wait until the node runs the program: then it cannot be written over
    int busy = -1;
    // Between fork and exec the file can still be opened for writing, so the open is tried up to
    // 500 times, 2 ms apart, about a second in all. It passes no O_TRUNC, so a successful try
    // leaves the program as it was.
    for (int i = 0; i < 500 && busy != ETXTBSY; ++i) {
        int fd = open((in.door / "thrnwds").c_str(), O_WRONLY);
        busy = fd < 0 ? errno : 0;
        if (fd >= 0) close(fd);
        if (busy != ETXTBSY) usleep(2000);
    }
    ASSERT_EQ(busy, ETXTBSY) << "the node runs the program";

    int status = -1;
    std::string out = in.run(status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(fixture::read_file(in.door / "thrnwds"), "new program");
    EXPECT_EQ(fixture::read_file(in.door / "FOREST.MON"), "new forest");
    char old[16] = {};
    // Old and new contents are both 10 bytes long, so the length alone proves nothing; had the
    // installer written into the same file, the next check would read "new forest".
    EXPECT_EQ(pread(data, old, sizeof old, 0), 10);
    EXPECT_STREQ(old, "old forest") << "the open file keeps what it held";
    close(data);
    // With WNOHANG, 0 means the child has not ended; its process id would mean it had.
    EXPECT_EQ(waitpid(node, nullptr, WNOHANG), 0) << "the node still runs";
    kill(node, SIGKILL);
    // Collects the killed child so that it does not stay behind as a zombie.
    waitpid(node, nullptr, 0);
}

// The program ships stripped; the build keeps its debug information for a crash report.
TEST(DoorInstall, TheDoorsProgramIsStrippedAndLinkedToItsDebugInformation)
{
    int status = -1;
    std::string shipped = capture("readelf -S " + std::string(THRNWDS_BUILD_DIR) + "/door/thrnwds", status);
    ASSERT_EQ(status, 0) << shipped;
    EXPECT_EQ(shipped.find(".debug_info"), std::string::npos);
    EXPECT_EQ(shipped.find(".symtab"), std::string::npos);
    // The shipped program has neither symbols nor debug information, just the section that names
    // the separate file holding them, which is examined next.
    EXPECT_NE(shipped.find(".gnu_debuglink"), std::string::npos);
    std::string debug = capture("readelf -S " + std::string(THRNWDS_BUILD_DIR) + "/thrnwds.debug", status);
    ASSERT_EQ(status, 0) << debug;
    EXPECT_NE(debug.find(".debug_info"), std::string::npos);
    EXPECT_NE(debug.find(".symtab"), std::string::npos);
}

TEST(DoorInstall, TheBoardsOwnFilesByName)
{
    // Case does not matter, as the two spellings of BRISGAL.CFG show, and numbered names are
    // accepted with different numbers.
    for (const char* name : {"BRISGAL.CFG", "brisgal.cfg", "USERMADE.MO6", "NPC.DAT", "NPCS.INV", "PLAYERS.INV",
                             "GYPSY.DAT", "ERRANDS.DAT", "CELLINFO.DAT", "MAPS0012.DAT", "CURRENT.DAY", "LASTONE.ON",
                             "thrn001.LOG", "thrn12.OLD", "COMMIT.3", "QOR_IGMS.1", "QORTEMP.1", "ACTION.14",
                             "ACTTEMP.2", "INCHAT.1", "CHAT.1", "INROOM.1", "12.MSG"})
        EXPECT_TRUE(door_install::is_board_file(name)) << name;
    // Near misses of the names above: MAPS0012 is the board's with .DAT but not with .BIN or .ANS,
    // and USERMADE stops at MO6.
    for (const char* name : {"thrnwds", "FOREST.MON", "UNDEAD.MON", "SPECIAL.DAT", "TREASURE.DAT", "MAPS0012.BIN",
                             "MAPS0012.ANS", "THRNANS.ART", "MONS0003.ASC", "USERMADE.MO7"})
        EXPECT_FALSE(door_install::is_board_file(name)) << name;
}

}  // namespace

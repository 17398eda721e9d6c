// Whole visits on the headless kit: the command line, the take-over, the daily reset and every way out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

#include "common/board.h"
#include "forest/information.h"
#include "forest/monster_summoning.h"
#include "forest/startup.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/player_record.h"
#include "support/fixture.h"

namespace {

// A node number is one to four digits without a leading zero, sign, blank or letter, so 9999
// passes while 01 and 10000 do not. The strict form matters because the number becomes part of
// file names such as QOR_IGMS.1.
TEST(Startup, NodeArgumentMustBeWrittenAsLordWritesIt)
{
    struct Case {
        const char* node;
        bool valid;
    } cases[] = {{"1", true},   {"12", true},  {"9999", true}, {"01", false}, {"0", false}, {"10000", false},
                 {"../x", false}, {"1a", false}, {"", false},    {"-1", false}, {" 1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(valid_node(c.node), c.valid);
    }
    fixture::Board b(1);
    testing::internal::CaptureStderr();
    // The same rule is tried through a whole start: the refusal goes to stderr, the errorlevel is
    // 1, and no file may appear under the refused name.
    EXPECT_EQ(b.visit({"../x", b.lord()}, ""), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"../x\" is no node number"), std::string::npos);
    EXPECT_FALSE(dos_exists(b.door() + "../x"));
}

TEST(Startup, UsageAndMissingConfigurationEndWithErrorlevelOne)
{
    fixture::Board b(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(b.visit({}, ""), 1);
    std::string usage = testing::internal::GetCapturedStdout();
    EXPECT_NE(usage.find("The required line parameters are:"), std::string::npos);
    EXPECT_NE(usage.find("thrnwds * /bbs/lord/ (in 3RDPARTY.DAT)"), std::string::npos);

    // The board is built with its configuration, so the file is removed here to reach the second
    // way out. The start must give up before it writes the presence file for node 1.
    std::filesystem::remove(b.door() + "BRISGAL.CFG");
    testing::internal::CaptureStdout();
    EXPECT_EQ(b.visit("j"), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR: The BRISGAL.CFG file was not found, please run thrnwds CONFIG"),
              std::string::npos);
    EXPECT_FALSE(dos_exists(b.door() + "QOR_IGMS.1"));
}

// The word is compared without regard to case and leads to the configuration program instead of a
// visit, so no presence file may be left for the node.
TEST(Startup, ConfigInAnyCaseRunsTheConfigurationProgram)
{
    for (const char* word : {"config", "CONFIG", "Config"}) {
        SCOPED_TRACE(word);
        fixture::Board b(1);
        EXPECT_EQ(b.visit({word}, "qn"), 0);
        EXPECT_NE(kit_output().find("Configuration"), std::string::npos);
        EXPECT_FALSE(dos_exists(b.door() + "QOR_IGMS.1"));
    }
}

TEST(Startup, JourneyBackHandsTheCallerBackAndCleansTheNode)
{
    fixture::Board b(2);
    // The caller has account 1 and is on node 1, so the files ending in .1 are his to clean up,
    // while OUT.0 belongs to someone else and must survive.
    board::write_info(b.lord(), 1, {.account = 1, .minutes = 30});
    fixture::write_file(b.door() + "ACTTEMP.1", "left over");
    fixture::write_file(b.lord() + "OUT.1", "LORD's note");
    fixture::write_file(b.lord() + "OUT.0", "another caller's note");
    EXPECT_EQ(b.visit("j"), 0);
    EXPECT_TRUE(kit_exit_hook_ran());
    EXPECT_NE(kit_output().find("You walk along the well formed path"), std::string::npos);
    for (const char* gone : {"QOR_IGMS.1", "ACTTEMP.1", "ACTION.1"}) EXPECT_FALSE(dos_exists(b.door() + gone)) << gone;
    EXPECT_FALSE(dos_exists(b.lord() + "OUT.1"));
    EXPECT_TRUE(dos_exists(b.lord() + "OUT.0"));
    // The drop file must come back with the same fields it was written with, the 30 minutes
    // included.
    EXPECT_EQ(b.info(), board::info_text({.account = 1, .minutes = 30}));
    EXPECT_TRUE(dos_exists(b.door() + "PLAYERS.INV"));
    std::string log = fixture::read_file(b.door() + "thrn001.LOG");
    EXPECT_NE(log.find(" node 1 [Board Keeper] leaves: journeyed back, errorlevel 0\n"), std::string::npos) << log;
}

// The first visit has a terminal that sends text back, which raises the warning and sets answered.
// The second runs on the same board without that, so it shows that the flag does not carry over
// and that the terminal test itself still takes place.
TEST(Startup, TerminalThatAnswersCtrlEIsWarnedOnce)
{
    fixture::Board b(1);
    EXPECT_EQ(b.visit("kj", [] { kit_answer_back("VT100"); }), 0);
    EXPECT_NE(kit_output().find("*** ATTENTION ***"), std::string::npos);
    EXPECT_EQ(answered, 1);

    EXPECT_EQ(b.visit("j"), 0);
    EXPECT_EQ(kit_output().find("*** ATTENTION ***"), std::string::npos);
    EXPECT_NE(kit_output().find("Beginning test for correct Terminal Setup."), std::string::npos);
    EXPECT_EQ(answered, 0);
}

// The counter belongs to the day stored beside it. When day_of_counters equals stat_day the 2
// resurrections stand; when it is 4 against 5 they go back to 0, and the day is brought up to 5 so
// that the next visit on that day does not reset them again.
TEST(Startup, MinervasCountStartsAgainOnANewLordDay)
{
    struct Case {
        int16_t counted_day, stat_day, resurrections_after;
    } cases[] = {{5, 5, 2}, {4, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted_day);
        fixture::Board b(1);
        PlayerRecord p = b.record(0);
        p.stat_day = c.stat_day;
        p.day_of_counters = c.counted_day;
        p.resurrections = 2;
        board::write_records(b.lord() + "PLAYER.DAT", {p});
        b.enter();
        WritePlayerInfo(p, 0, 0);
        EXPECT_EQ(b.visit("j"), 0);
        // These are read from the global player, which still holds the caller's record after the
        // visit has ended.
        EXPECT_EQ(player.resurrections, c.resurrections_after);
        EXPECT_EQ(player.day_of_counters, c.stat_day);
    }
}

TEST(Startup, DroppedLineStillHandsTheCallerBack)
{
    fixture::Board b(2);
    PlayerRecord p = b.record(0);
    // The mark starts at 1 so that the 0 expected below proves that the exit wrote the record.
    p.on_now = 1;
    board::write_records(b.lord() + "PLAYER.DAT", {p});
    // A com port makes this a caller on a line, which can drop. Both fields must be back in the
    // drop file afterwards.
    board::write_info(b.lord(), 1, {.com_port = '1', .first_rate = 19200});
    EXPECT_EQ(b.visit("y"), 0);  // the line drops in the statistics screen's pause
    EXPECT_TRUE(kit_exit_hook_ran());
    EXPECT_EQ(b.record(0).on_now, 0);
    EXPECT_FALSE(dos_exists(b.door() + "QOR_IGMS.1"));
    EXPECT_EQ(b.info(), board::info_text({.com_port = '1', .first_rate = 19200}));
}

TEST(Startup, SpellInForceIsTakenBackBeforeTheRecordIsStored)
{
    fixture::Board b(1);
    PlayerRecord p = b.record(0);
    // The unchanged record was copied to p before this visit, and the final comparison is made
    // against that copy. A failed visit stops the test, since the state built by hand below would
    // rest on nothing.
    ASSERT_EQ(b.visit("j"), 0);
    b.enter();
    // The slots come in pairs, the points of a spell and then its minutes: 3 points of defence, 4
    // of strength and 5 hit points.
    spell[0] = 3, spell[1] = 60, spell[2] = 4, spell[3] = 60, spell[4] = 5, spell[5] = 60;
    // The three fields are raised by the same 3, 4 and 5 points, as if the spells had been cast.
    // If the exit stored them like this, the caller would keep the bonus for good.
    player.defence = static_cast<int16_t>(p.defence + 3);
    player.strength = static_cast<int16_t>(p.strength + 4);
    player.hit_points = static_cast<int16_t>(p.hit_points + 5);
    // The exit function is called directly, because another whole visit would load the record
    // again and lose the values set here.
    BeforeExitFunction();
    PlayerRecord stored = b.record(0);
    EXPECT_EQ(stored.defence, p.defence);
    EXPECT_EQ(stored.strength, p.strength);
    EXPECT_EQ(stored.hit_points, p.hit_points);
}

// Each row fills one of the two pointers, according to the width of the global that its keyword
// sets. TOTAL_NPCS goes into eight bits, so 300 is kept as 300 - 256 = 44. The mixed spellings
// show that case does not matter in keywords or in multitasker names.
TEST(Startup, ConfigurationKeysReachTheirGlobals)
{
    struct Case {
        const char* keyword;
        const char* value;
        int16_t* global16;
        uint8_t* global8;
        int expected;
    } cases[] = {
        {"Nodes", "6", &nodes, nullptr, 6},           {"POLLTIME", "0", &polltime, nullptr, 0},
        {"pollTime", "120", &polltime, nullptr, 120}, {"TOTAL_NPCS", "300", nullptr, &total_npcs, 44},
        {"multitasker", "dv", nullptr, &time_op, 5},  {"Multitasker", "WIN", nullptr, &time_op, 6},
        {"Multitasker", "os2", nullptr, &time_op, 7}, {"Multitasker", "NONE", nullptr, &time_op, 0},
        {"Multitasker", "DOS", nullptr, &time_op, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyword << " " << c.value);
        // No row expects 9, so NONE and DOS pass only if they really store 0.
        time_op = 9;
        MyConfig(c.keyword, c.value);
        EXPECT_EQ(c.global16 ? *c.global16 : *c.global8, c.expected);
    }
    MyConfig("usermonsters", "40");
    EXPECT_EQ(user_monsters, 40);
    // The global outlives this test, so the default is put back for those that follow.
    user_monsters = USER_MONSTERS_DEFAULT;
}

// The line drops in the fall: at the grave screen's key wait or at Minerva's question.
TEST(Startup, HangingUpWhileDyingDoesNotEscapeDeath)
{
    // Without a fairy the death stands wherever the line drops: the gold is gone, a tenth of the
    // experience is lost (1000 becomes 900), the hit points stay at -860 and GYPSY.DAT is written.
    // With a fairy the caller gets his full hit points and keeps gold and experience.
    struct Case {
        const char* what;
        const char* keys;
        bool fairy;
        int16_t want_dead;
        bool want_full_hit_points;
        int32_t want_gold;
    } cases[] = {
        {"at the grave screen", "", false, LORD_YES, false, 0},
        {"at Minerva's question", " ", false, LORD_YES, false, 0},
        {"with a fairy", "", true, 0, true, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::Board b(1);
        PlayerRecord p = b.record(0);
        p.hit_points = -860;  // an action from another node took him there
        p.gold = 500;
        p.experience = 1000;
        board::write_records(b.lord() + "PLAYER.DAT", {p});
        board::write_info(b.lord(), 1, {.fairy = c.fairy, .com_port = '1', .first_rate = 19200});
        // No key at all drops the line at the first wait. The single blank answers the grave
        // screen and so moves the drop on to Minerva's question.
        EXPECT_EQ(b.visit(c.keys), 0);
        PlayerRecord stored = b.record(0);
        EXPECT_EQ(stored.dead, c.want_dead);
        EXPECT_EQ(stored.hit_points, c.want_full_hit_points ? p.hit_max : -860);
        EXPECT_EQ(stored.gold, c.want_gold);
        // Gold in the bank is not touched by death in any of the three cases.
        EXPECT_EQ(stored.bank, p.bank);
        EXPECT_EQ(stored.experience, c.fairy ? 1000 : 900);
        EXPECT_EQ(dos_exists(b.door() + "GYPSY.DAT"), !c.fairy);
        // No fairy may be left in the drop file, whether she was used up in this visit or was not
        // there to begin with.
        EXPECT_NE(b.info().find("FAIRY NO"), std::string::npos);
    }
}

TEST(Startup, UnreadableConfigurationEndsWithErrorlevelOne)
{
    // In both cases the name exists but its contents cannot be read, which must give a different
    // message from a configuration that is not there.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
    } cases[] = {
        {"a directory", [](const std::string& cfg) {
             // A directory under the same name passes a plain test for existence, so the start has
             // to notice the failure when it reads.
             std::filesystem::remove(cfg);
             std::filesystem::create_directory(cfg);
         }},
        {"no permission", [](const std::string& cfg) { std::filesystem::permissions(cfg, std::filesystem::perms::none); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (geteuid() == 0 && std::string(c.what) == "no permission") continue;  // root reads it anyway
        fixture::Board b(1);
        c.spoil(b.door() + "BRISGAL.CFG");
        // The players are copied before the start so that the comparison below can show that not a
        // byte of them changed.
        std::string players = fixture::read_file(b.lord() + "PLAYER.DAT");
        testing::internal::CaptureStdout();
        EXPECT_EQ(b.visit("j"), 1);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: The BRISGAL.CFG file cannot be read"),
                  std::string::npos);
        EXPECT_FALSE(kit_exit_hook_ran());
        // The message goes to stdout for the sysop, and nothing is sent to the caller's screen.
        EXPECT_EQ(kit_output(), "");
        EXPECT_FALSE(dos_exists(b.door() + "QOR_IGMS.1"));
        EXPECT_EQ(fixture::read_file(b.lord() + "PLAYER.DAT"), players);
        EXPECT_EQ(b.info(), board::info_text({}));
    }
}

// The hand-back writes into BBSDir: a directory it cannot write would lose the whole
// visit at its end, so the start refuses before the caller plays.
TEST(Startup, LordDirectoryThatCannotBeWrittenIsRefusedAtTheStart)
{
    constexpr const char* MISSING = "(BBSDir in BRISGAL.CFG) is missing; please run thrnwds CONFIG";
    struct Case {
        const char* what;
        std::function<std::string(const fixture::Board&)> bbs_dir;
        const char* why;
    } cases[] = {
        {"missing", [](const fixture::Board& b) { return b.door() + "gone/"; }, MISSING},
        {"a file", [](const fixture::Board& b) { return b.door() + "BRISGAL.CFG/"; }, MISSING},
        {"a DOS path", [](const fixture::Board&) { return std::string("C:\\LORD\\"); }, MISSING},
        {"read-only", [](const fixture::Board& b) {
             std::filesystem::create_directory(b.door() + "ro");
             // Reading and entering are allowed but creating a file is not, so the directory is
             // found and the refusal must give the other reason.
             std::filesystem::permissions(b.door() + "ro", std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_exec);
             return b.door() + "ro/";
         }, "(BBSDir in BRISGAL.CFG) cannot be written: permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (geteuid() == 0 && std::string(c.what) == "read-only") continue;  // root writes there anyway
        fixture::Board b(1);
        // The function may have to create the directory first, so it runs before the configuration
        // that names it is written.
        std::string dir = c.bbs_dir(b);
        board::write_config(b.door(), {.bbs_dir = dir});
        std::string players = fixture::read_file(b.lord() + "PLAYER.DAT");
        EXPECT_EQ(b.visit("j"), 1);
        EXPECT_FALSE(kit_exit_hook_ran());
        // Unlike an unreadable configuration, this refusal is shown on the caller's screen, and
        // the log checked further down holds the same reason.
        std::string said = kit_output();
        EXPECT_NE(said.find("ERROR: The LORD directory " + dir), std::string::npos) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
        EXPECT_NE(said.find("Please tell the sysop."), std::string::npos) << said;
        EXPECT_EQ(said.find("Beginning test for correct Terminal Setup."), std::string::npos);
        EXPECT_FALSE(dos_exists(b.door() + "QOR_IGMS.1"));  // no ghost caller for the other nodes
        EXPECT_EQ(fixture::read_file(b.lord() + "PLAYER.DAT"), players);
        EXPECT_EQ(b.info(), board::info_text({}));
        EXPECT_NE(fixture::read_file(b.door() + "thrn001.LOG").find(c.why), std::string::npos);
    }
    fixture::Board b(1);  // the directory it names is there and writable: the visit runs
    EXPECT_EQ(b.visit("j"), 0);
    // A good start may not leave THRNTEST.1 behind in LORD's directory.
    EXPECT_FALSE(dos_exists(b.lord() + "THRNTEST.1"));
}

// A record the hand-back could not write is refused in plain words before the caller
// plays, not found out at his exit with everything he did.
TEST(Startup, AFileTheHandBackCannotWriteIsRefusedAtTheStart)
{
    struct Case {
        const char* what;
        std::string (*file)(const fixture::Board&);
        const char* why;
    } cases[] = {
        {"read-only PLAYER.DAT", [](const fixture::Board& b) { return b.lord() + "PLAYER.DAT"; },
         "ERROR: LORD's player file "},
        {"read-only PLAYERS.INV", [](const fixture::Board& b) { return b.door() + "PLAYERS.INV"; },
         "ERROR: The pack file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::Board b(1);
        std::string file = c.file(b);
        // The pack file may not exist on a new board, and a missing file could not be made
        // read-only, so one is put there first.
        if (!dos_exists(file)) fixture::write_file(file, std::string(720, '\0'));
        std::string before = fixture::read_file(file);
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
        // Root writes a read-only file anyway: the visit runs as nobody, as a sysop's door would.
        pid_t pid = fork();
        // Giving up root cannot be undone, so it happens in a child process. The parent does not
        // see expectations that fail there, so the child reports through its exit status.
        if (pid == 0) {
            if (geteuid() == 0) {
                // The door path ends in a slash: the first parent_path takes off just that slash,
                // and the second gives the directory above the door.
                std::filesystem::path root = std::filesystem::path(b.door()).parent_path().parent_path();
                // The files must change owner while the process is still root. Otherwise the visit
                // would fail on files other than the one under test.
                for (const auto& e : std::filesystem::recursive_directory_iterator(root))
                    if (lchown(e.path().c_str(), 65534, 65534) != 0) _exit(10);
                // The group goes before the user, because after setuid the process no longer has
                // the right to change its group.
                if (lchown(root.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(11);
            }
            int level = b.visit("j");
            std::string said = kit_output();
            std::string log = fixture::read_file(b.door() + "thrn001.LOG");
            // Each failed check sets its own bit, so one status can name several: 17, for example,
            // means a wrong errorlevel (1) together with a presence file left or a changed record
            // (16).
            int failed = 0;
            if (level != 1) failed |= 1;
            if (said.find(c.why + file + " cannot be written (permission denied)") == std::string::npos) failed |= 2;
            if (said.find("ACCESS DENIED") != std::string::npos || said.find("Terminal Setup") != std::string::npos)
                failed |= 4;
            if (log.find(c.why + file + " cannot be written (permission denied)") == std::string::npos) failed |= 8;
            if (dos_exists(b.door() + "QOR_IGMS.1") || fixture::read_file(file) != before) failed |= 16;
            // _exit skips destructors and exit handlers, so the board's files and the test
            // runner's own ending are left to the parent.
            _exit(failed);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The exit status has a meaning only if the child ended by itself and was not killed by a
        // signal.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A start that fails after writing the presence file (a full disk) takes it away again.
TEST(Startup, FailedPresenceWriteLeavesNoPresenceFile)
{
    fixture::Board b(1);
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write goes over the limit. Ignored, it lets
    // the write fail with an error that the start can handle.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    int level = b.visit("j", [&old] {
        struct rlimit full = old;
        // Only the soft limit is lowered, so the old value can be set again without special
        // rights.
        full.rlim_cur = 0;  // every write that grows a file fails, as on a full disk
        setrlimit(RLIMIT_FSIZE, &full);
    });
    // The limit holds for the whole process, so it is lifted before the checks and before later
    // tests write their own files.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(level, 1);
    EXPECT_FALSE(kit_exit_hook_ran());
    EXPECT_FALSE(dos_exists(b.door() + "QOR_IGMS.1"));
    // Neither the presence file nor QORTEMP.1 may remain, or the node would look occupied or
    // cluttered after a failed start.
    EXPECT_FALSE(dos_exists(b.door() + "QORTEMP.1"));
    EXPECT_EQ(b.info(), board::info_text({}));
}

TEST(Startup, DoorDirectoryOfABareNameIsFoundOnThePath)
{
    fixture::TempDir dir;
    // The four directories differ in what they hold under the program's name: a has nothing, b a
    // file that may not be run, c a directory, and d a real program. The search must pass over the
    // first three.
    for (const char* sub : {"a", "b", "c", "d"}) std::filesystem::create_directory(dir.path() / sub);
    fixture::write_file(dir.path() / "b/thrnwds", "not executable");
    std::filesystem::create_directory(dir.path() / "c/thrnwds");
    fixture::write_file(dir.path() / "d/thrnwds", "#!/bin/sh\n");
    std::filesystem::permissions(dir.path() / "d/thrnwds", std::filesystem::perms::owner_all);
    std::filesystem::permissions(dir.path() / "b/thrnwds", std::filesystem::perms::owner_read);
    // Only c is written with a slash at its end, and one case adds it to d, so both forms of a
    // path entry occur. The result must end in exactly one slash.
    std::string a = dir.dir() + "a", b = dir.dir() + "b", c = dir.dir() + "c/", d = dir.dir() + "d";
    // When the search finds nothing, the directory of the running program is the answer, which
    // during the test is that of the test binary.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
    struct Case {
        std::string argv0, search, want;
    } cases[] = {
        {"/bbs/door/thrnwds", a + ":" + d, "/bbs/door/"},           // written with its directory
        {"door/thrnwds", d, "door/"},                               // relative: as written, no search
        {"thrnwds", a + ":" + b + ":" + c + ":" + d + ":/bin", d + "/"},  // the first that holds a program
        {"thrnwds", d + "/:" + a, d + "/"},
        {"thrnwds", a, self},                                       // nowhere on the path
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.argv0 + " with PATH=" + k.search);
        EXPECT_EQ(program_directory(k.argv0, k.search.c_str()), k.want);
    }
    // An unset PATH gives a null pointer and must lead to the same fallback as a search without a
    // hit.
    EXPECT_EQ(program_directory("thrnwds", nullptr), self);
}

TEST(Startup, VisitStartedThroughThePathFindsItsConfiguration)
{
    fixture::Board b(1);
    // This script is there to be found by the search and is not run; the visit itself happens in
    // this process through thrnwds_main.
    fixture::write_file(b.program(), "#!/bin/sh\n");
    std::filesystem::permissions(b.program(), std::filesystem::perms::owner_all);
    const char* old = getenv("PATH");
    std::string saved = old ? old : "";
    // The first entry does not exist and must be skipped without ending the search.
    setenv("PATH", ("/nonexistent:" + b.door()).c_str(), 1);
    std::vector<std::string> words{"thrnwds", "1", b.lord()};
    std::vector<char*> argv;
    // The pointers lead into the strings in words, so that vector must stay alive and unchanged
    // until the visit is over.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    kit_use_headless("j");
    od_control.od_inactivity = 30;
    // The visit can end by a normal return or by a DoorExit that carries the errorlevel, and both
    // put their result here. The -1 makes sure that a 0 came from one of them.
    int level = -1;
    try {
        level = thrnwds_main(3, argv.data());
    } catch (const DoorExit& e) {
        level = e.errorlevel;
    }
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(std::string(doorpath), b.door());
    EXPECT_TRUE(kit_exit_hook_ran());
}

TEST(Startup, LordDirectoryMayHoldUpTo127Characters)
{
    struct Case {
        size_t padding;  // "./" repeats that lengthen the same directory
        // The 20 repeats add 40 characters and should stay within the limit; the 100 add 200 and
        // exceed it whatever the board's own path is.
        int level;
    } cases[] = {{20, 0}, {100, 1}};
    for (const Case& c : cases) {
        fixture::Board b(1);
        std::string dir = b.lord();
        for (size_t i = 0; i < c.padding; ++i) dir += "./";
        SCOPED_TRACE(dir.size());
        // The length also depends on where the temporary directory lies. This stops the test if a
        // long path there would push the first case over 127.
        ASSERT_EQ(dir.size() > 127, c.level == 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(b.visit({"1", dir}, "j"), c.level);
        std::string said = testing::internal::GetCapturedStderr();
        if (c.level == 1) {
            EXPECT_NE(said.find("may hold at most 127 characters"), std::string::npos) << said;
        }
    }
}

// Without a line in the configuration the limit is 300 seconds. A written 0 is a value of its own
// and must not be replaced by that default.
TEST(Startup, InactivityTimeOutDefaultsToFiveMinutes)
{
    struct Case {
        const char* line;
        int seconds;
    } cases[] = {{"", 300}, {"InactivityTimeout 45\n", 45}, {"InactivityTimeout 0\n", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fixture::Board b(1);
        std::string cfg = fixture::read_file(b.door() + "BRISGAL.CFG");
        fixture::write_file(b.door() + "BRISGAL.CFG", cfg + c.line);
        // The 7 matches none of the expected values, so a start that left the setting alone would
        // fail in each case.
        EXPECT_EQ(b.visit("j", [] { od_control.od_inactivity = 7; }), 0);
        EXPECT_EQ(od_control.od_inactivity, c.seconds);
    }
}

TEST(Startup, OpeningBoxKeepsItsLinesApartOnEveryTerminal)
{
    for (bool ansi : {true, false}) {
        SCOPED_TRACE(ansi ? "ANSI" : "plain");
        fixture::Board b(1);
        b.enter();
        od_control.od_prog_name = "The Thornwild of Brisgal v2.00";
        od_control.user_ansi = ansi;
        Information();
        std::string screen = kit_screen_text();
        // This is what the screen would hold if the two lines ran together.
        EXPECT_EQ(screen.find("v2.00an in-game"), std::string::npos) << screen;
        size_t title = screen.find("The Thornwild of Brisgal v2.00");
        size_t next = screen.find("an in-game module for Legend of the Red Dragon");
        // Both texts must be found before the substring is cut, because substr throws when it
        // starts at npos.
        ASSERT_NE(title, std::string::npos) << screen;
        ASSERT_NE(next, std::string::npos) << screen;
        EXPECT_NE(screen.substr(title, next - title).find('\n'), std::string::npos) << screen;
        EXPECT_NE(screen.find("Press J on the path to journey back to the realm."), std::string::npos);
        if (!ansi) {
            // The raw output is searched here, since the screen text would not show an escape code
            // sent to a plain terminal.
            EXPECT_EQ(kit_output().find('\x1b'), std::string::npos);
        }
    }
}

}  // namespace

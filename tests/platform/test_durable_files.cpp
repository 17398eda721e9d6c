// Whole-file replacement and journalled commits under injected failures and kills.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

int entries_in(const fs::path& dir)
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

class Durable : public ::testing::Test {
protected:
    // The calls are made and counted, but nothing waits on the disk: the tests run many.
    void SetUp() override
    {
        dos_set_durable(false);
        fixture::write_file(at("RECORDS.DAT"), "aaaaBBBBcccc");
        fixture::write_file(at("PACK.DAT"), "1111");
        fixture::write_file(at("INFO.1"), "old info\r\n");
    }
    void TearDown() override
    {
        dos_set_fault("");
        dos_set_durable(true);
    }
    std::string at(const std::string& name) const { return tmp.dir() + name; }

    // Record 1 of RECORDS.DAT, the second record of PACK.DAT (past its end: the file grows)
    // and INFO.1 whole, in one commit.
    DosCommit commit()
    {
        FILE* records = dos_fopen(at("RECORDS.DAT"), DOS_RDWR, Share::DenyReadWrite, "r+b", nullptr);
        FILE* pack = dos_fopen(at("PACK.DAT"), DOS_RDWR, Share::DenyReadWrite, "r+b", nullptr);
        if (!records || !pack) {
            if (records) std::fclose(records);
            if (pack) std::fclose(pack);
            return DosCommit::NotMade;
        }
        std::vector<DosWrite> writes = {
            {at("PACK.DAT"), 4, bytes_of("2222"), pack},
            {at("INFO.1"), DOS_WHOLE_FILE, bytes_of("new info, longer\r\n"), nullptr},
            {at("RECORDS.DAT"), 4, bytes_of("XXXX"), records},
        };
        DosCommit done = dos_commit(at("COMMIT.1"), writes);
        std::fclose(records);
        std::fclose(pack);
        return done;
    }

    // A commit killed after its journal and the pack's write: the journal waits.
    void leave_journal()
    {
        pid_t pid = fork();
        if (pid == 0) {
            dos_set_fault("write:2:KILL");  // the journal's one write, then the pack's
            commit();
            _exit(0);
        }
        waitpid(pid, nullptr, 0);
    }

    // "old", "new", or "mixed" when the three files disagree.
    std::string state() const
    {
        bool old_state[3] = {fixture::read_file(at("PACK.DAT")) == "1111", fixture::read_file(at("INFO.1")) == "old info\r\n",
                             fixture::read_file(at("RECORDS.DAT")) == "aaaaBBBBcccc"};
        bool new_state[3] = {fixture::read_file(at("PACK.DAT")) == "11112222",
                             fixture::read_file(at("INFO.1")) == "new info, longer\r\n",
                             fixture::read_file(at("RECORDS.DAT")) == "aaaaXXXXcccc"};
        if (old_state[0] && old_state[1] && old_state[2]) return "old";
        if (new_state[0] && new_state[1] && new_state[2]) return "new";
        return "mixed";
    }

    fixture::TempDir tmp;
};

TEST_F(Durable, AReplacementKeepsTheModeAndLeavesNoTemporaryFile)
{
    ::chmod(at("INFO.1").c_str(), 0640);
    ASSERT_TRUE(dos_replace_file(at("info.1"), "x", 1));
    EXPECT_EQ(fixture::read_file(at("INFO.1")), "x");
    struct stat st;
    ASSERT_EQ(::stat(at("INFO.1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries_in(tmp.path()), 3);
}

TEST_F(Durable, AFailedReplacementLeavesTheOldFileWholeAndNoTemporaryFile)
{
    for (const char* fault : {"open:1", "write:1:ENOSPC", "fsync:1", "rename:1:EIO"}) {
        dos_set_fault(fault);
        int error = 0;
        EXPECT_FALSE(dos_replace_file(at("INFO.1"), "new", 3, &error)) << fault;
        EXPECT_NE(error, 0) << fault;
        EXPECT_EQ(fixture::read_file(at("INFO.1")), "old info\r\n") << fault;
        EXPECT_EQ(entries_in(tmp.path()), 3) << fault;
    }
}

TEST_F(Durable, CreatingWholeNeverReplacesAFileThatIsThere)
{
    int error = 0;
    ASSERT_TRUE(dos_create_whole(at("INFO.1"), "new", 3, &error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(fixture::read_file(at("INFO.1")), "old info\r\n");
    dos_set_fault("write:1:ENOSPC");
    EXPECT_FALSE(dos_create_whole(at("MAPS0001.DAT"), "new", 3, &error));
    EXPECT_FALSE(fs::exists(at("MAPS0001.DAT")));
    dos_set_fault("");
    ASSERT_TRUE(dos_create_whole(at("MAPS0001.DAT"), "new", 3, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(fixture::read_file(at("MAPS0001.DAT")), "new");
    EXPECT_EQ(entries_in(tmp.path()), 4);
}

// Every failing call of a commit in turn, of each kind: the files stay all old, and no
// journal is left behind.
TEST_F(Durable, ACommitThatFailsAnywhereLeavesEverythingOld)
{
    dos_set_fault("");
    ASSERT_EQ(commit(), DosCommit::Made);
    ASSERT_EQ(state(), "new");
    int tried = 0;
    for (const char* call : {"write", "fsync", "rename", "open", "unlink"}) {
        long calls = 0;
        SetUp();
        dos_set_fault("");
        commit();
        calls = dos_fault_calls(call);
        for (long n = 1; n <= calls; ++n) {
            for (const char* what : {"EIO", "ENOSPC"}) {
                SetUp();
                std::string fault = std::string(call) + ":" + std::to_string(n) + ":" + what;
                dos_set_fault(fault);
                DosCommit done = commit();
                std::string s = state();
                EXPECT_EQ(s, done == DosCommit::Made ? "new" : "old") << fault;
                // A journal whose removal failed finds every write made, or all old when
                // its commit waits: then it is made at the next start.
                dos_set_fault("");
                EXPECT_NE(dos_recover(at("COMMIT.1")), DosRecovery::Failed) << fault;
                EXPECT_EQ(state(), done == DosCommit::NotMade ? "old" : "new") << fault;
                EXPECT_FALSE(fs::exists(at("COMMIT.1"))) << fault;
                ++tried;
            }
        }
    }
    EXPECT_GT(tried, 20);
}

// A signal that interrupts any call of a commit (as one does on a network or FUSE mount)
// costs a second try of that call, never the commit.
TEST_F(Durable, ACommitInterruptedAnywhereIsMadeWhole)
{
    int tried = 0;
    for (const char* call : {"write", "fsync", "rename", "open", "unlink"}) {
        SetUp();
        dos_set_fault("");
        commit();
        long calls = dos_fault_calls(call);
        for (long n = 1; n <= calls; ++n) {
            SetUp();
            std::string fault = std::string(call) + ":" + std::to_string(n) + ":EINTR";
            dos_set_fault(fault);
            EXPECT_EQ(commit(), DosCommit::Made) << fault;
            EXPECT_EQ(dos_fault_calls(call), calls + 1) << fault;
            EXPECT_EQ(state(), "new") << fault;
            EXPECT_FALSE(fs::exists(at("COMMIT.1"))) << fault;
            ++tried;
        }
    }
    EXPECT_GT(tried, 10);
}

// Where hard links cannot be made (SMB shares, FAT-backed mounts), a shared file is still
// made whole, never over one that is there, and never left short: first by a rename
// that refuses to replace, and where that is refused too, in place under a write lock.
TEST_F(Durable, CreatingWholeWithoutHardLinks)
{
    struct Case {
        const char* fault;
        const char* way;
    };
    const Case cases[] = {
        {"link:1:EPERM", "rename"},
        {"link:1:ENOTSUP", "rename"},
        {"link:1:ENOSYS,rename:1:EINVAL", "in place"},
        {"link:1:EPERM,rename:1:ENOSYS", "in place"},
        {"link:1:EINTR", "link"},
        {"link:1:ENOTSUP,rename:1:EINTR", "rename"},
        {"link:1:ENOTSUP,rename:1:EINVAL,open:2:EINTR", "in place"},
    };
    for (const Case& c : cases) {
        fs::remove(at("MAPS0001.DAT"));
        dos_set_fault(c.fault);
        int error = -1;
        EXPECT_TRUE(dos_create_whole(at("MAPS0001.DAT"), "new", 3, &error)) << c.fault;
        EXPECT_EQ(error, 0) << c.fault;
        EXPECT_EQ(fixture::read_file(at("MAPS0001.DAT")), "new") << c.fault;
        EXPECT_EQ(dos_fault_calls("rename") > 0, std::string(c.way) != "link") << c.fault;
        EXPECT_EQ(dos_fault_calls("open") > 1, std::string(c.way) == "in place") << c.fault;
        EXPECT_EQ(entries_in(tmp.path()), 4) << c.fault;  // no temporary file left

        dos_set_fault(c.fault);
        EXPECT_TRUE(dos_create_whole(at("INFO.1"), "new", 3, &error)) << c.fault;
        EXPECT_EQ(error, EEXIST) << c.fault;
        EXPECT_EQ(fixture::read_file(at("INFO.1")), "old info\r\n") << c.fault;
        EXPECT_EQ(entries_in(tmp.path()), 4) << c.fault;
    }
    // Made in place, a write that fails takes the short file away again.
    fs::remove(at("MAPS0001.DAT"));
    for (const char* fault : {"link:1:EPERM,rename:1:EINVAL,write:2:ENOSPC", "link:1:EPERM,rename:1:EINVAL,fsync:2:EIO"}) {
        dos_set_fault(fault);
        int error = 0;
        EXPECT_FALSE(dos_create_whole(at("MAPS0001.DAT"), "new", 3, &error)) << fault;
        EXPECT_NE(error, 0) << fault;
        EXPECT_FALSE(fs::exists(at("MAPS0001.DAT"))) << fault;
        EXPECT_EQ(entries_in(tmp.path()), 3) << fault;
    }
}

// The process killed right after each call of the commit in turn; the next start's
// recovery then leaves everything old or everything new.
TEST_F(Durable, AKillAnywhereIsCompletedOrUndoneByTheRecovery)
{
    int olds = 0, news = 0;
    for (const char* call : {"write", "fsync", "rename"}) {
        for (long n = 1;; ++n) {
            SetUp();
            std::string fault = std::string(call) + ":" + std::to_string(n) + ":KILL";
            pid_t pid = fork();
            if (pid == 0) {
                dos_set_fault(fault);
                commit();
                _exit(0);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            dos_set_fault("");
            DosRecovery r = dos_recover(at("COMMIT.1"));
            EXPECT_NE(r, DosRecovery::Failed) << fault;
            std::string s = state();
            EXPECT_NE(s, "mixed") << fault;
            (s == "old" ? olds : news)++;
            EXPECT_FALSE(fs::exists(at("COMMIT.1"))) << fault;
            if (WIFEXITED(status)) break;  // the commit ran to its end: no more calls of this kind
        }
    }
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 3);
}

// A journal that could not be applied nor undone stays for the next start: a later
// commit is refused rather than write its own over it.
TEST_F(Durable, ACommitLeavesAJournalStillWaitingAsItIs)
{
    leave_journal();
    std::string journal = fixture::read_file(at("COMMIT.1"));
    ASSERT_FALSE(journal.empty());
    auto files = [&] {
        return fixture::read_file(at("RECORDS.DAT")) + "|" + fixture::read_file(at("PACK.DAT")) + "|" +
               fixture::read_file(at("INFO.1"));
    };
    std::string left = files();
    FILE* records = dos_fopen(at("RECORDS.DAT"), DOS_RDWR, Share::DenyReadWrite, "r+b", nullptr);
    ASSERT_NE(records, nullptr);
    std::vector<DosWrite> writes = {{at("RECORDS.DAT"), 0, bytes_of("ZZZZ"), records},
                                    {at("INFO.1"), DOS_WHOLE_FILE, bytes_of("other\r\n"), nullptr}};
    int error = 0;
    EXPECT_EQ(dos_commit(at("COMMIT.1"), writes, {}, &error), DosCommit::NotMade);
    std::fclose(records);
    EXPECT_EQ(error, EBUSY);
    EXPECT_EQ(dos_failure_words(error, at("COMMIT.1")), "an earlier save that failed waits to be completed at the next visit");
    EXPECT_EQ(files(), left);
    EXPECT_EQ(fixture::read_file(at("COMMIT.1")), journal);
    EXPECT_EQ(dos_recover(at("COMMIT.1")), DosRecovery::Completed);
    EXPECT_EQ(state(), "new");
}

TEST_F(Durable, RecoveryDiscardsAJournalCutShort)
{
    fixture::write_file(at("COMMIT.1"), "THRNJRN2\x03");
    EXPECT_EQ(dos_recover(at("COMMIT.1")), DosRecovery::Discarded);
    EXPECT_EQ(state(), "old");
    EXPECT_FALSE(fs::exists(at("COMMIT.1")));
    EXPECT_EQ(dos_recover(at("COMMIT.1")), DosRecovery::None);
}

// A place is judged only on the bytes the commit changes; a power cut tears at sectors.
TEST(DosJudge, APlaceIsJudgedOnTheBytesTheCommitChanges)
{
    std::vector<uint8_t> before(16, 'o'), after(16, 'o');
    for (int i = 4; i < 12; ++i) after[i] = 'n';  // bytes 4..11 change; at offset 504 they straddle a sector
    auto with = [&](std::vector<uint8_t> v, int from, int to, uint8_t c) {
        for (int i = from; i < to; ++i) v[i] = c;
        return v;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> now;
        int64_t offset;
        DosFound found;
    } cases[] = {
        {"all old", before, 0, DosFound::Old},
        {"all new", after, 0, DosFound::New},
        {"others changed bytes the commit did not", with(after, 0, 4, 'x'), 0, DosFound::New},
        {"old with another field changed", with(before, 12, 16, 'x'), 0, DosFound::Old},
        {"torn at the sector boundary", with(before, 4, 8, 'n'), 504, DosFound::Torn},
        {"torn the other way round", with(after, 4, 8, 'o'), 504, DosFound::Torn},
        {"half new inside one sector", with(before, 4, 8, 'n'), 0, DosFound::Others},
        {"a changed byte neither old nor new", with(after, 6, 7, 'L'), 0, DosFound::Others},
        {"cut short inside the changed bytes", std::vector<uint8_t>(after.begin(), after.begin() + 8), 0,
         DosFound::Others},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_judge_place(before, after, c.now, c.offset), c.found) << c.what;
    // A write past the end of the file: where it ended, its old bytes are none.
    std::vector<uint8_t> grown = {'o', 'o', 'n', 'n'};
    std::vector<uint8_t> short_before = {'o', 'o'};
    EXPECT_EQ(dos_judge_place(short_before, grown, short_before, 0), DosFound::Old);
    EXPECT_EQ(dos_judge_place(short_before, grown, grown, 0), DosFound::New);
    EXPECT_EQ(dos_judge_place(short_before, grown, {'o', 'o', 'n', 0}, 0), DosFound::Others);
    EXPECT_EQ(dos_judge_place(before, before, {'x'}, 0), DosFound::New);  // nothing changed: nothing to do

    std::vector<uint8_t> old_text = bytes_of("old"), new_text = bytes_of("new");
    EXPECT_EQ(dos_judge_whole(old_text, true, new_text, new_text, true), DosFound::New);
    EXPECT_EQ(dos_judge_whole(old_text, true, new_text, old_text, true), DosFound::Old);
    EXPECT_EQ(dos_judge_whole(old_text, true, new_text, bytes_of("LORD's"), true), DosFound::Others);
    EXPECT_EQ(dos_judge_whole(old_text, true, new_text, {}, false), DosFound::Gone);
    EXPECT_EQ(dos_judge_whole({}, false, new_text, {}, false), DosFound::Old);
    EXPECT_EQ(dos_judge_whole({}, false, new_text, old_text, true), DosFound::Others);
}

// A place others wrote since agrees with the commit made only when it was surely written
// before them: a later place found made, or the marks, prove it.
TEST(DosJudge, ACommitIsCompletedOnlyWhenWhatOthersWroteCameAfterIt)
{
    using F = DosFound;
    struct Case {
        std::vector<F> found;
        std::size_t made;
        bool complete;
    } cases[] = {
        {{F::Old, F::Old}, 0, true},
        {{F::New, F::Old}, 0, true},
        {{F::New, F::Torn, F::Old}, 0, true},
        {{F::Others, F::New}, 0, true},   // the later place proves the first written
        {{F::Others, F::Torn}, 0, true},  // begun: the one before it is made
        {{F::Others, F::Old}, 0, false},  // perhaps never written: others wrote over the old bytes
        {{F::Others, F::Old}, 1, true},   // the mark proves it
        {{F::New, F::Others}, 1, false},
        {{F::New, F::Others}, 2, true},
        {{F::Gone, F::Old}, 0, false},
        {{F::Old, F::Gone}, 2, true},
        {{F::Others, F::New, F::Others}, 2, false},
    };
    for (const Case& c : cases) {
        std::string what;
        for (F f : c.found) what += std::to_string(int(f));
        EXPECT_EQ(dos_decide_complete(c.found, c.made), c.complete) << what << " made " << c.made;
    }
}

// The commit killed at each point, then another program writes the record (another field
// than the commit changed, or the same); the next start completes or undoes it whole,
// keeping what the other wrote. The writes: journal 1, pack 2, its mark 3, INFO 4, its
// mark 5, record 6, its mark 7.
TEST_F(Durable, RecoveryKeepsWhatOthersWroteAndDecidesTheCommitWhole)
{
    struct Case {
        const char* kill;
        const char* records_by_others;  // nullptr: nobody
        const char* pack, *info, *records;
    } cases[] = {
        {"write:2:KILL", nullptr, "11112222", "new info, longer\r\n", "aaaaXXXXcccc"},
        {"write:2:KILL", "Zaaa", "11112222", "new info, longer\r\n", "ZaaaXXXXcccc"},
        {"write:2:KILL", "aaaaLORD", "1111", "old info\r\n", "aaaaLORDcccc"},
        {"write:6:KILL", "aaaaLORD", "1111", "old info\r\n", "aaaaLORDcccc"},
        {"write:7:KILL", "aaaaLORD", "11112222", "new info, longer\r\n", "aaaaLORDcccc"},
        {"write:7:KILL", "Zaaa", "11112222", "new info, longer\r\n", "ZaaaXXXXcccc"},
    };
    for (const Case& c : cases) {
        SetUp();
        pid_t pid = fork();
        if (pid == 0) {
            dos_set_fault(c.kill);
            commit();
            _exit(0);
        }
        waitpid(pid, nullptr, 0);
        ASSERT_TRUE(fs::exists(at("COMMIT.1"))) << c.kill;
        if (c.records_by_others) {
            std::string records = fixture::read_file(at("RECORDS.DAT"));
            records.replace(0, std::strlen(c.records_by_others), c.records_by_others);
            fixture::write_file(at("RECORDS.DAT"), records);
        }
        std::vector<std::string> notes;
        DosRecovery r = dos_recover(at("COMMIT.1"), {}, &notes);
        std::string what = std::string(c.kill) + " " + (c.records_by_others ? c.records_by_others : "-");
        EXPECT_EQ(r, std::string(c.pack) == "1111" ? DosRecovery::Undone : DosRecovery::Completed) << what;
        EXPECT_EQ(fixture::read_file(at("PACK.DAT")), c.pack) << what;
        EXPECT_EQ(fixture::read_file(at("INFO.1")), c.info) << what;
        EXPECT_EQ(fixture::read_file(at("RECORDS.DAT")), c.records) << what;
        EXPECT_FALSE(fs::exists(at("COMMIT.1"))) << what;
        bool noted = std::string(c.records_by_others ? c.records_by_others : "").size() == 8;
        EXPECT_EQ(notes.size(), noted ? 1u : 0u) << what;
    }
}

// An undo puts the old bytes back only where the commit changed them, cuts back what it
// added at the end, and never makes a file that is gone.
TEST_F(Durable, AnUndoKeepsWhatOthersWroteAndMakesNoFile)
{
    pid_t pid = fork();
    if (pid == 0) {
        dos_set_fault("write:3:KILL");  // the pack written and marked
        commit();
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    fixture::write_file(at("PACK.DAT"), "91112222");  // a byte the commit did not change
    fs::remove(at("RECORDS.DAT"));
    EXPECT_EQ(dos_recover(at("COMMIT.1")), DosRecovery::Undone);
    EXPECT_EQ(fixture::read_file(at("PACK.DAT")), "9111");
    EXPECT_EQ(fixture::read_file(at("INFO.1")), "old info\r\n");
    EXPECT_FALSE(fs::exists(at("RECORDS.DAT")));
}

// A write torn at a sector by a power cut is completed; every file the journal names
// is synced before it goes, whether recovery wrote to it or not.
TEST_F(Durable, RecoveryCompletesATornWriteAndSyncsEveryFileFirst)
{
    fixture::write_file(at("RECORDS.DAT"), std::string(1024, 'o'));
    FILE* records = dos_fopen(at("RECORDS.DAT"), DOS_RDWR, Share::DenyReadWrite, "r+b", nullptr);
    ASSERT_NE(records, nullptr);
    std::vector<DosWrite> writes = {{at("RECORDS.DAT"), 500, std::vector<uint8_t>(24, 'n'), records},
                                    {at("INFO.1"), DOS_WHOLE_FILE, bytes_of("new\r\n"), nullptr}};
    pid_t pid = fork();
    if (pid == 0) {
        dos_set_fault("rename:1:KILL");  // the journal in place, nothing written
        dos_commit(at("COMMIT.1"), writes);
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    std::fclose(records);
    std::string torn = std::string(500, 'o') + std::string(12, 'n') + std::string(512, 'o');
    fixture::write_file(at("RECORDS.DAT"), torn);
    dos_set_fault("");
    EXPECT_EQ(dos_recover(at("COMMIT.1")), DosRecovery::Completed);
    EXPECT_EQ(fixture::read_file(at("RECORDS.DAT")), std::string(500, 'o') + std::string(24, 'n') + std::string(500, 'o'));
    EXPECT_EQ(fixture::read_file(at("INFO.1")), "new\r\n");
    // INFO.1 replaced (its file and directory) and RECORDS.DAT; then both again, and the directory.
    EXPECT_GE(dos_fault_calls("fsync"), 5);
}

// The journal names files under the door and LORD directories: moved elsewhere, the
// board recovers the same, and nothing is made at the old places.
TEST_F(Durable, AJournalFollowsTheBoardWhereverItIsMounted)
{
    fs::create_directories(tmp.path() / "door");
    fs::create_directories(tmp.path() / "lord");
    fixture::write_file(tmp.path() / "door" / "PACK.DAT", "1111");
    fixture::write_file(tmp.path() / "lord" / "PLAYER.DAT", "aaaaBBBB");
    DosRoots roots{at("door/"), at("lord")};
    FILE* pack = dos_fopen(at("door/PACK.DAT"), DOS_RDWR, Share::DenyReadWrite, "r+b", nullptr);
    FILE* records = dos_fopen(at("lord/player.dat"), DOS_RDWR, Share::DenyReadWrite, "r+b", nullptr);
    ASSERT_TRUE(pack && records);
    std::vector<DosWrite> writes = {{at("lord/player.dat"), 4, bytes_of("XXXX"), records},
                                    {at("door/PACK.DAT"), 0, bytes_of("2222"), pack},
                                    {at("lord/INFO.1"), DOS_WHOLE_FILE, bytes_of("new\r\n"), nullptr}};
    pid_t pid = fork();
    if (pid == 0) {
        dos_set_fault("rename:1:KILL");
        dos_commit(at("door/COMMIT.1"), writes, roots);
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    std::fclose(pack);
    std::fclose(records);
    EXPECT_EQ(fixture::read_file(at("door/COMMIT.1")).find(tmp.dir()), std::string::npos);
    fs::rename(tmp.path() / "door", tmp.path() / "door2");
    fs::rename(tmp.path() / "lord", tmp.path() / "lord2");
    dos_set_fault("");
    EXPECT_EQ(dos_recover(at("door2/COMMIT.1"), DosRoots{at("door2/"), at("lord2/")}), DosRecovery::Completed);
    EXPECT_EQ(fixture::read_file(at("lord2/PLAYER.DAT")), "aaaaXXXX");
    EXPECT_EQ(fixture::read_file(at("door2/PACK.DAT")), "2222");
    EXPECT_EQ(fixture::read_file(at("lord2/INFO.1")), "new\r\n");
    EXPECT_FALSE(fs::exists(tmp.path() / "door"));
    EXPECT_FALSE(fs::exists(tmp.path() / "lord"));
}

// Made; not made (all old); waiting when a write and its undo both fail: the journal
// stays, a later commit of the visit completes it but never undoes it.
TEST_F(Durable, ACommitIsMadeNotMadeOrWaiting)
{
    EXPECT_EQ(commit(), DosCommit::Made);
    EXPECT_EQ(state(), "new");
    SetUp();
    dos_set_fault("write:2");
    EXPECT_EQ(commit(), DosCommit::NotMade);
    EXPECT_EQ(state(), "old");
    EXPECT_FALSE(fs::exists(at("COMMIT.1")));
    SetUp();
    dos_set_fault("fsync:3,fsync:4");  // the pack's sync, then its undo's
    EXPECT_EQ(commit(), DosCommit::Waiting);
    ASSERT_TRUE(fs::exists(at("COMMIT.1")));
    dos_set_fault("");
    EXPECT_EQ(dos_recover(at("COMMIT.1"), {}, nullptr, true), DosRecovery::Completed);
    EXPECT_EQ(state(), "new");

    SetUp();
    dos_set_fault("fsync:3,fsync:4");
    ASSERT_EQ(commit(), DosCommit::Waiting);
    fixture::write_file(at("RECORDS.DAT"), "aaaaLORDcccc");  // another node wrote over it since
    dos_set_fault("");
    std::string journal = fixture::read_file(at("COMMIT.1"));
    EXPECT_EQ(dos_recover(at("COMMIT.1"), {}, nullptr, true), DosRecovery::Failed);
    EXPECT_EQ(fixture::read_file(at("COMMIT.1")), journal);
    EXPECT_EQ(fixture::read_file(at("PACK.DAT")), "1111");
}

}  // namespace

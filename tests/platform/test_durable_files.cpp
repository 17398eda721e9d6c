// Whole-file replacement and journalled commits under injected failures and kills.
#include <cstdio>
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
    bool commit()
    {
        FILE* records = dos_fopen(at("RECORDS.DAT"), DOS_RDWR, Share::DenyReadWrite, "r+b", nullptr);
        FILE* pack = dos_fopen(at("PACK.DAT"), DOS_RDWR, Share::DenyReadWrite, "r+b", nullptr);
        if (!records || !pack) {
            if (records) std::fclose(records);
            if (pack) std::fclose(pack);
            return false;
        }
        std::vector<DosWrite> writes = {
            {at("PACK.DAT"), 4, bytes_of("2222"), pack},
            {at("INFO.1"), DOS_WHOLE_FILE, bytes_of("new info, longer\r\n"), nullptr},
            {at("RECORDS.DAT"), 4, bytes_of("XXXX"), records},
        };
        bool ok = dos_commit(at("COMMIT.1"), writes);
        std::fclose(records);
        std::fclose(pack);
        return ok;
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
    ASSERT_TRUE(commit());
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
                bool ok = commit();
                std::string s = state();
                EXPECT_TRUE(ok ? s == "new" : s == "old") << fault << " " << s;
                // A journal whose removal failed finds every write made at the next start.
                dos_set_fault("");
                EXPECT_NE(dos_recover(at("COMMIT.1")), DosRecovery::Failed) << fault;
                EXPECT_EQ(state(), s) << fault;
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
            EXPECT_TRUE(commit()) << fault;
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
    EXPECT_FALSE(dos_commit(at("COMMIT.1"), writes, &error));
    std::fclose(records);
    EXPECT_EQ(error, EBUSY);
    EXPECT_EQ(dos_failure_words(error, at("COMMIT.1")), "an earlier save that failed waits to be completed at the next visit");
    EXPECT_EQ(files(), left);
    EXPECT_EQ(fixture::read_file(at("COMMIT.1")), journal);
    EXPECT_EQ(dos_recover(at("COMMIT.1")), DosRecovery::Completed);
    EXPECT_EQ(state(), "new");
}

TEST_F(Durable, RecoveryDiscardsAJournalCutShortAndLeavesAlonePlacesChangedSince)
{
    fixture::write_file(at("COMMIT.1"), "THRNJRN1\x03");
    EXPECT_EQ(dos_recover(at("COMMIT.1")), DosRecovery::Discarded);
    EXPECT_EQ(state(), "old");
    EXPECT_FALSE(fs::exists(at("COMMIT.1")));
    EXPECT_EQ(dos_recover(at("COMMIT.1")), DosRecovery::None);

    // A journal written, then only the pack's write made; meanwhile someone else wrote the record.
    leave_journal();
    fixture::write_file(at("RECORDS.DAT"), "aaaaLORDcccc");
    std::vector<std::string> notes;
    EXPECT_EQ(dos_recover(at("COMMIT.1"), &notes), DosRecovery::Completed);
    EXPECT_EQ(fixture::read_file(at("RECORDS.DAT")), "aaaaLORDcccc");
    EXPECT_EQ(fixture::read_file(at("PACK.DAT")), "11112222");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("RECORDS.DAT changed since"), std::string::npos);
}

}  // namespace

// gopen and myopen against files another process holds, and the two name helpers.
#include <cstring>
#include <stdexcept>
#include <optional>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "igm_sdk/shared_open.h"
#include "platform/platform.h"
#include "support/fixture.h"

namespace {

// Another process holding a file with a gopen sharing kind until told to let go.
class Holder {
public:
    // Returns once the child has reported on its open, so held() is settled and no test races the
    // child for the file.
    Holder(const std::string& path, int kind)
    {
        // One pipe for each step: the child reports its open on ready, waits on release, and
        // reports its close on done.
        int ready[2], release[2], done[2];
        if (::pipe(ready) || ::pipe(release) || ::pipe(done)) throw std::runtime_error("pipe");
        pid_ = ::fork();
        // child never returns, so everything below runs in the parent alone.
        if (pid_ == 0) child(path, kind, ready[1], release[0], done[1]);
        ::close(ready[1]);
        ::close(release[0]);
        ::close(done[1]);
        release_ = release[1];
        done_ = done[0];
        char c = 0;
        // The parent's own write end is closed by now, so a child that dies without reporting
        // gives end of file, and held_ becomes false instead of the read hanging.
        held_ = ::read(ready[0], &c, 1) == 1 && c == 'L';
        ::close(ready[0]);
    }
    // The order matters: the child sits in a read until let_go writes to it, so waiting for it
    // first would hang. Closing release_ would not wake it either, because the child inherited a
    // write end of that pipe. The waitpid keeps a finished child from staying behind as a zombie.
    ~Holder()
    {
        let_go();
        ::close(release_);
        ::close(done_);
        ::waitpid(pid_, nullptr, 0);
    }
    bool held() const { return held_; }
    // Returns once the file is free.
    void let_go()
    {
        // The retry hook may have let go before the destructor does. By then the child may have
        // ended, and a second write to a pipe without readers would raise SIGPIPE.
        if (released_) return;
        released_ = true;
        char c = 'R';
        // The child answers after its fclose, so once this read returns the lock is gone and the
        // next open attempt can succeed.
        if (::write(release_, &c, 1) == 1) (void)!::read(done_, &c, 1);
    }

private:
    // Ends with _exit, so the forked copy neither returns into the test runner nor flushes output
    // buffers it inherited from the parent.
    [[noreturn]] static void child(const std::string& path, int kind, int ready, int release, int done)
    {
        FILE* f = gopen(path.c_str(), O_RDONLY, kind);
        // F leaves held() false in the parent, which the tests assert on before they go further.
        char c = f ? 'L' : 'F';
        (void)!::write(ready, &c, 1);
        (void)!::read(release, &c, 1);
        if (f) std::fclose(f);
        (void)!::write(done, &c, 1);
        ::_exit(0);
    }

    pid_t pid_ = -1;
    int release_ = -1;
    int done_ = -1;
    bool held_ = false;
    bool released_ = false;
};

// The hook is a plain function pointer and carries no context, so the tests pass it its data
// through these globals. The pointer must be cleared before the Holder it points to goes out of
// scope.
Holder* holder = nullptr;
int release_at = 0;
int last_failures = 0;

// Called with the count of failed attempts so far. Letting go at an exact count makes the moment
// of release independent of real time: with release_at 40 the fortieth attempt fails and the next
// one opens.
void count_and_release(const char*, int failures)
{
    last_failures = failures;
    if (holder && failures == release_at) holder->let_go();
}

class SharedOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit_use_headless("");
        open_retry_hook = count_and_release;
        last_failures = 0;
        release_at = 0;
        file = tmp.dir() + "DATA.DAT";
        fixture::write_file(file, "abc");
    }
    void TearDown() override
    {
        open_retry_hook = nullptr;
        holder = nullptr;
    }
    bool shown(const std::string& text) const { return kit_output().find(text) != std::string::npos; }

    fixture::TempDir tmp;
    std::string file;
};

// The collision notice starts with failure 41: a file freed after 40 failures opens silently, one
// freed after 41 has shown the count.
TEST_F(SharedOpen, GopenWaitsForAFileHeldExclusivelyByAnotherProcess)
{
    struct Case {
        int released_after;  // failures; 0 = never
        bool opens;
        const char* collision;
    };
    const Case cases[] = {
        {1, true, nullptr},
        {40, true, nullptr},
        {41, true, "Count: 41"},
        {80, true, "Count: 80"},
        {0, false, nullptr},
    };
    for (const Case& c : cases) {
        kit_use_headless("");
        Holder held(file, GOPEN_DENY_ALL);
        ASSERT_TRUE(held.held());
        holder = &held;
        release_at = c.released_after;
        uint64_t start = kit_now_ms();
        FILE* f = gopen(file.c_str(), O_RDONLY, GOPEN_DENY_WRITE);
        holder = nullptr;
        EXPECT_EQ(f != nullptr, c.opens) << c.released_after;
        if (f) std::fclose(f);
        EXPECT_EQ(shown("OPEN COLLISION - File: " + file), c.collision != nullptr) << c.released_after;
        if (c.collision) {
            EXPECT_TRUE(shown(c.collision));
        }
        EXPECT_EQ(shown("GOPEN: ACCESS DENIED"), !c.opens);
        if (!c.opens) {
            EXPECT_EQ(last_failures, 81);  // 81 attempts in all
            // The whole wait is 400 ms on the kit's clock, far less than 50 ms for each of the 81
            // attempts.
            EXPECT_EQ(kit_now_ms() - start, 8 * 50u);
        }
    }
}

TEST_F(SharedOpen, ReadersAndWritersOfOtherProcessesKeepEachOtherOut)
{
    struct Case {
        int held;
        int asked;
        int access;
        bool opens;
    };
    // Two openers that deny writing share the file, and denying all on either side of such a pair
    // shuts the other out. GOPEN_DENY_NONE gets in even against a holder that denies all.
    const Case cases[] = {
        {GOPEN_DENY_WRITE, GOPEN_DENY_WRITE, O_RDONLY, true},
        {GOPEN_DENY_WRITE, GOPEN_DENY_ALL, O_RDWR, false},
        {GOPEN_DENY_ALL, GOPEN_DENY_WRITE, O_RDONLY, false},
        {GOPEN_DENY_ALL, 2, O_RDONLY, false},  // every other kind denies all
        {GOPEN_DENY_ALL, GOPEN_DENY_NONE, O_RDONLY, true},
    };
    // holder stays null here, so the hook counts but never lets go: a refused open runs through
    // all its attempts, and an accepted one must not fail even once.
    for (const Case& c : cases) {
        kit_use_headless("");
        Holder held(file, c.held);
        ASSERT_TRUE(held.held());
        last_failures = 0;
        FILE* f = gopen(file.c_str(), c.access, c.asked);
        EXPECT_EQ(f != nullptr, c.opens) << c.held << " then " << c.asked;
        EXPECT_EQ(last_failures, c.opens ? 0 : 81);
        if (f) std::fclose(f);
    }
}

TEST_F(SharedOpen, GopenCreatesAMissingFileWhateverTheKind)
{
    for (int kind : {GOPEN_DENY_NONE, GOPEN_DENY_WRITE, GOPEN_DENY_ALL}) {
        // The kind is part of the name, so each round starts with a file that does not exist yet.
        // The access asked for is O_RDONLY, and the file must be created all the same.
        std::string name = tmp.dir() + "NEW" + std::to_string(kind) + ".DAT";
        FILE* f = gopen(name.c_str(), O_RDONLY, kind);
        ASSERT_NE(f, nullptr) << kind;
        std::fclose(f);
        EXPECT_TRUE(dos_exists(name));
        EXPECT_EQ(fixture::read_file(name), "");
    }
}

TEST_F(SharedOpen, GopenStreamsReadOrUpdateByKind)
{
    FILE* reader = gopen(file.c_str(), O_RDONLY, GOPEN_DENY_WRITE);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(std::fputc('x', reader), EOF);
    std::fclose(reader);

    FILE* appender = gopen(file.c_str(), O_WRONLY | O_APPEND, GOPEN_DENY_ALL);
    ASSERT_NE(appender, nullptr);
    std::fputs("de", appender);
    std::fclose(appender);
    EXPECT_EQ(fixture::read_file(file), "abcde");
}

// A missing directory is no sharing conflict, so the hook must not run and no refusal is shown;
// waiting could not help here.
TEST_F(SharedOpen, GopenGivesUpAtOnceOnOtherFailures)
{
    std::string name = tmp.dir() + "nowhere/FILE.DAT";
    EXPECT_EQ(gopen(name.c_str(), O_RDONLY, GOPEN_DENY_WRITE), nullptr);
    EXPECT_EQ(last_failures, 0);
    EXPECT_FALSE(shown("ACCESS DENIED"));
}

TEST_F(SharedOpen, GopenFindsAFileWhateverItsCase)
{
    FILE* f = gopen((tmp.dir() + "data.dat").c_str(), O_RDONLY, GOPEN_DENY_WRITE);
    ASSERT_NE(f, nullptr);
    char buf[4] = {};
    EXPECT_EQ(std::fread(buf, 1, 3, f), 3u);
    EXPECT_STREQ(buf, "abc");
    std::fclose(f);
}

// With b or t after it, r+ creates a missing file; bare r+ and rt do not. Writing x over abc tells
// the modes apart: r+b keeps the rest (xbc), w empties the file first (x), and a adds at the end
// (abcx).
TEST_F(SharedOpen, MyopenModes)
{
    struct Case {
        const char* mode;
        bool exists;
        const char* after_writing_x;  // nullptr: the open fails
    };
    const Case cases[] = {
        {"r+b", true, "xbc"}, {"r+b", false, "x"}, {"R+B", false, "x"}, {"r+t", false, "x"},
        {"w", true, "x"},     {"w+b", true, "x"},  {"a", true, "abcx"}, {"ab", false, "x"},
        {"rt", false, nullptr}, {"r+", false, nullptr},
    };
    for (const Case& c : cases) {
        kit_use_headless("");
        std::string name = tmp.dir() + "MODE.DAT";
        // The file written by the case before would otherwise count as existing.
        std::filesystem::remove(name);
        if (c.exists) fixture::write_file(name, "abc");
        FILE* f = myopen(name.c_str(), c.mode, SH_DENYRW);
        ASSERT_EQ(f != nullptr, c.after_writing_x != nullptr) << c.mode;
        if (!f) {
            EXPECT_TRUE(shown("FILE OPEN: ACCESS DENIED")) << c.mode;
            // Unlike gopen with a missing directory, myopen spends all its attempts on a missing
            // file before it gives up.
            EXPECT_EQ(last_failures, 81) << c.mode;
            continue;
        }
        std::fputc('x', f);
        std::fclose(f);
        EXPECT_EQ(fixture::read_file(name), c.after_writing_x) << c.mode;
    }
}

TEST_F(SharedOpen, MyopenRetriesWhileAnotherProcessWrites)
{
    Holder held(file, GOPEN_DENY_ALL);
    ASSERT_TRUE(held.held());
    holder = &held;
    release_at = 30;
    FILE* f = myopen(file.c_str(), "rt", SH_DENYWR);
    holder = nullptr;
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Thirty failures, then the next attempt opens.
    EXPECT_EQ(last_failures, 30);
    EXPECT_FALSE(shown("ACCESS DENIED"));
}

// A backtick goes together with the character after it, whatever that is: in ``x the second
// backtick is the code and x stays. A backtick at the very end goes alone.
TEST(NameHelpers, StripRemovesLordColourCodes)
{
    struct Case {
        const char* name;
        const char* plain;
    };
    const Case cases[] = {
        {"`2Bob", "Bob"}, {"Bob", "Bob"}, {"`%T`7horn", "Thorn"}, {"Bob`", "Bob"}, {"``x", "x"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(strip(c.name), c.plain) << c.name;
}

// An empty pattern is found in any text, while an empty text holds no pattern of at least one
// letter.
TEST(NameHelpers, StrstrIgnoresCase)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool found;
    };
    const Case cases[] = {
        {"Goblin npc", "NPC", true}, {"NPC", "npc", true},   {"Bob", "bob", true},   {"Bob", "Bobby", false},
        {"Robert", "BERT", true},    {"Rob", "x", false},    {"", "a", false},       {"abc", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(g_strstr(c.text, c.pattern), c.found) << c.text << " / " << c.pattern;
}

}  // namespace

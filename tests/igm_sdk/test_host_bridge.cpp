// LORD's INFO file read at start and written back at exit, and the node's port line.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/board.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/commits.h"
#include "igm_sdk/host_bridge.h"
#include "igm_sdk/player_record.h"
#include "support/fixture.h"

namespace {

struct Taken {
    bool ansi, rip;
    long baud;
    std::string user_name;
    std::string graphics_back;  // line 2 as written back
};

Taken take_over(const fixture::Board& b, const board::InfoFile& info, uint8_t mbbs = 0)
{
    board::write_info(b.lord(), 1, info);
    b.enter();
    majorbbs = mbbs;
    lordinfo();
    WriteLordInfo();
    std::string back = b.info();
    size_t first = back.find("\r\n") + 2;
    return {od_control.user_ansi, od_control.user_rip, od_control.baud, od_control.user_name.str(),
            back.substr(first, back.find("\r\n", first) - first)};
}

TEST(HostBridge, InfoFileRoundTrip)
{
    fixture::Board b(2);
    struct Case {
        const char* what;
        board::InfoFile info;
        uint8_t mbbs;
        Taken expected;
    } cases[] = {
        {"plain", {.graphics = 1}, 0, {false, false, 0, "Board Keeper", "1"}},
        {"graphics 2 is plain", {.graphics = 2}, 0, {false, false, 0, "Board Keeper", "1"}},
        {"ANSI", {.graphics = 3}, 0, {true, false, 0, "Board Keeper", "3"}},
        {"RIP", {.graphics = 1, .rip = true}, 0, {true, true, 0, "Board Keeper", "5"}},
        {"no last name", {.last_name = ""}, 0, {true, false, 0, "Board", "3"}},
        {"port 0 is local", {.com_port = '0', .first_rate = 38400, .second_rate = 19200}, 0,
         {true, false, 0, "Board Keeper", "3"}},
        {"first rate alone", {.com_port = '1', .first_rate = 2400}, 0, {true, false, 2400, "Board Keeper", "3"}},
        {"locked rate", {.com_port = '1', .first_rate = 2400, .second_rate = 38400}, 0,
         {true, false, 38400, "Board Keeper", "3"}},
        {"Major BBS", {.com_port = '2', .first_rate = 0, .second_rate = 19200}, 1,
         {true, false, 19200, "Board Keeper", "3"}},
        {"not a Major BBS", {.com_port = '2', .first_rate = 0, .second_rate = 19200}, 0,
         {true, false, 0, "Board Keeper", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Taken t = take_over(b, c.info, c.mbbs);
        EXPECT_EQ(t.ansi, c.expected.ansi);
        EXPECT_EQ(t.rip, c.expected.rip);
        EXPECT_EQ(t.baud, c.expected.baud);
        EXPECT_EQ(t.user_name, c.expected.user_name);
        EXPECT_EQ(t.graphics_back, c.expected.graphics_back);
        board::InfoFile back = c.info;
        back.graphics = std::stoi(c.expected.graphics_back);
        back.fossil = "INTERNAL";
        EXPECT_EQ(b.info(), board::info_text(back));  // everything else as it came
    }
}

TEST(HostBridge, FairyAndCleanModeAndTimeGoBackAsTheyStandAtTheEnd)
{
    fixture::Board b(2);
    board::write_info(b.lord(), 1, {.account = 1, .fairy = true, .minutes = 42, .clean_mode = true});
    b.enter();
    lordinfo();
    EXPECT_EQ(lord.fairy, 1);
    EXPECT_EQ(lord.clean_mode, 1);
    EXPECT_EQ(player.plain_name.view(), "Isolde");
    lord.fairy = 0;
    od_control.user_timelimit = 17;
    WriteLordInfo();
    EXPECT_EQ(b.info(), board::info_text({.account = 1, .fairy = false, .minutes = 17, .clean_mode = true}));
}

TEST(HostBridge, PortLineOfTheNodeFile)
{
    struct Case {
        const char* line;
        unsigned address;
        char irq;
    } cases[] = {{"PORT 2F8 3", 0x2F8, '3'}, {"COM1 3E8 5", 0x111, 'x'}, {"; nothing", 0x111, 'x'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fixture::Board b(1);
        board::write_node_dat(b.lord(), 1, c.line);
        b.enter();
        od_control.port_address = 0x111;
        od_control.port_irq = 'x';
        lordinfo();
        EXPECT_EQ(od_control.port_address, c.address);
        EXPECT_EQ(od_control.port_irq, c.irq);
    }
    fixture::Board b(1);
    board::write_text(b.lord() + "NODE1.DAT", "one\r\ntwo\r\n");  // no fourth line
    b.enter();
    od_control.port_address = 0x111;
    lordinfo();
    EXPECT_EQ(od_control.port_address, 0x111u);
    EXPECT_EQ(read_lord, 1);
    EXPECT_NE(fixture::read_file(b.door() + "thrn001.LOG").find("NODE1.DAT has no fourth line"), std::string::npos);
}

TEST(HostBridge, PresenceFileNamesTheCallerAndTheModule)
{
    fixture::Board b(2);
    board::write_info(b.lord(), 1, {.account = 1});
    b.enter();
    od_control.od_prog_name = "The Thornwild of Brisgal v2.00";
    fixture::write_file(b.door() + "QOR_IGMS.1", "stale");
    lordinfo();
    std::string bytes = fixture::read_file(b.door() + "QOR_IGMS.1");
    PresenceRecord r;
    ASSERT_TRUE(decode_presence_record({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, r));
    EXPECT_STREQ(r.presence_name, "Isolde");
    EXPECT_STREQ(r.presence_title, "The Thornwild of Brisgal v2.00");
    EXPECT_EQ(r.presence_account, 1);
    EXPECT_EQ(read_lord, 1);
}

// A start that cannot take the caller over stops before anything is written.
TEST(HostBridge, UnusableHandOverEndsTheStartWithErrorlevelOne)
{
    struct Case {
        const char* what;
        std::string info;  // empty: no INFO file
        bool node_file;
        const char* says;
        bool player_file = true;
    } cases[] = {
        {"no INFO", "", true, "Does not exist!"},
        {"short INFO", "0\r\n3\r\nRIP NO\r\n", true, "holds 3 of its 14 lines"},
        {"no account", board::info_text({}).replace(0, 1, "abc"), true, "names no account"},
        {"account past PLAYER.DAT", board::info_text({.account = 9}), true, "cannot be read"},
        {"account past 16 bits", board::info_text({.account = 32768}), true, "ERROR: 32768 is an Invalid Account Number"},
        {"no PLAYER.DAT", board::info_text({}), true, "ERROR OPENING", false},
        {"no NODE file", board::info_text({}), false, "ERROR OPENING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::Board b(2);
        std::filesystem::remove(b.lord() + "INFO.1");
        if (!c.info.empty()) fixture::write_file(b.lord() + "INFO.1", c.info);
        if (!c.node_file) std::filesystem::remove(b.lord() + "NODE1.DAT");
        std::string players = fixture::read_file(b.lord() + "PLAYER.DAT");
        if (!c.player_file) std::filesystem::remove(b.lord() + "PLAYER.DAT");
        b.enter();
        int level = -1;
        try {
            lordinfo();
        } catch (const DoorExit& e) {
            level = e.errorlevel;
        }
        // Through the kit, in CR LF lines, and waiting for his key before LORD takes him back.
        std::string said = kit_output();
        EXPECT_EQ(level, 1);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find("Please tell the sysop.  Press a key to go back.\r\n"), std::string::npos) << said;
        std::string log = fixture::read_file(b.door() + "thrn001.LOG");
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        EXPECT_NE(log.find("leaves: the start was refused, errorlevel 1"), std::string::npos) << log;
        EXPECT_EQ(dos_exists(b.lord() + "PLAYER.DAT") ? fixture::read_file(b.lord() + "PLAYER.DAT") : players,
                  players);
        EXPECT_EQ(dos_exists(b.lord() + "PLAYER.DAT"), c.player_file);
        EXPECT_EQ(dos_exists(b.lord() + "NODE1.DAT"), c.node_file);
        EXPECT_FALSE(dos_exists(b.door() + "QOR_IGMS.1"));
    }
}

// The log names the file whose write failed, with the system's reason: on a full door
// disk that is the journal, not the record it was to carry.
TEST(HostBridge, InfoThatCannotBeRewrittenEndsWithErrorlevelOne)
{
    struct Case {
        const char* fault;
        std::string (*failed)(const fixture::Board&);
    } cases[] = {
        {"rename:2:ENOSPC", [](const fixture::Board& b) { return b.lord() + "INFO.1"; }},  // after the journal's rename
        {"write:2:ENOSPC", [](const fixture::Board& b) { return b.door() + "COMMIT.1"; }},  // the journal's own write, after CURRENT.DAY
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        fixture::Board b(1);
        b.enter();
        lordinfo();
        od_control.user_timelimit -= 5;  // INFO.1 and the record both change
        player.gold += 1;
        dos_set_fault(c.fault);
        int level = -1;
        try {
            WriteLordInfo();
        } catch (const DoorExit& e) {
            level = e.errorlevel;
        }
        dos_set_fault("");
        EXPECT_EQ(level, 1);
        std::string log = fixture::read_file(b.door() + "thrn001.LOG");
        EXPECT_NE(log.find("ERROR Writing: " + c.failed(b) + ": No space left on device"), std::string::npos) << log;
        EXPECT_EQ(log.find("ERROR Writing: " + b.lord() + "PLAYER.DAT"), std::string::npos) << log;
        EXPECT_NE(log.find("Not saved, as that write failed: " + b.lord() + "PLAYER.DAT"), std::string::npos) << log;
        EXPECT_NE(log.find("Error writing the caller's record and the INFO.[NODE] file"), std::string::npos);
        EXPECT_NE(kit_output().find("Your progress in the forest could not be saved: the disk is full."),
                  std::string::npos);
    }
}

// A save that failed during the visit is made good by the hand-back: LORD is told the
// record came back.
TEST(HostBridge, AGoodHandBackAfterAFailedSaveEndsWithTheErrorlevelGiven)
{
    fixture::Board b(1);
    b.enter();
    lordinfo();
    dos_set_fault("rename:1:ENOSPC");
    WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
    dos_set_fault("");
    int level = -1;
    try {
        WriteLordInfo();
        od_exit(0);
    } catch (const DoorExit& e) {
        level = e.errorlevel;
    }
    EXPECT_EQ(level, 0);
}

// What the hand-back writes: the caller's record, his pack, INFO.1.
struct HandBack {
    std::string record, pack, info;
    bool operator==(const HandBack&) const = default;
};

HandBack handed_back(const fixture::Board& b)
{
    std::string pack = std::filesystem::exists(b.door() + "PLAYERS.INV") ? fixture::read_file(b.door() + "PLAYERS.INV") : "";
    return {fixture::read_file(b.lord() + "PLAYER.DAT").substr(HOST_RECORD_SIZE, HOST_RECORD_SIZE), pack, b.info()};
}

struct Ending {
    int errorlevel = 0;
    long calls = 0;  // of the call the fault names
};

// A visit of account 1 that found gold, used a pack item and spent time, handed back
// with the fault given ("CALL:N:WHAT", or none: "").
Ending hand_back_with(const fixture::Board& b, const std::string& fault)
{
    board::write_info(b.lord(), 1, board::InfoFile{.account = 1});
    b.enter();
    lordinfo();
    player.gold += 87;
    player.inv_item[0] = 3;
    od_control.user_timelimit -= 5;
    dos_set_fault(fault);
    Ending end;
    try {
        WriteLordInfo();
    } catch (const DoorExit& e) {
        end.errorlevel = e.errorlevel;
    }
    end.calls = dos_fault_calls(fault.substr(0, fault.find(':')));
    dos_set_fault("");
    return end;
}

// A journal an earlier commit left behind is completed before the hand-back, which
// then goes through instead of being refused.
TEST(HostBridge, AJournalLeftBehindIsCompletedAndTheHandBackMade)
{
    dos_set_durable(false);
    fixture::Board b;
    pid_t pid = fork();
    if (pid == 0) {
        hand_back_with(b, "rename:1:KILL");  // the journal in place, none of its writes made
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(std::filesystem::exists(b.door() + "COMMIT.1"));
    EXPECT_EQ(hand_back_with(b, "").errorlevel, 0);
    EXPECT_FALSE(std::filesystem::exists(b.door() + "COMMIT.1"));
    dos_set_durable(true);
}

// The door killed right after each write, sync and rename of the hand-back in turn: the
// next start finds the record, the pack and INFO all as before or all new.
TEST(HostBridge, AHandBackKilledAnywhereIsWholeAfterTheNextStart)
{
    dos_set_durable(false);  // a kill loses nothing the kernel holds: no need to wait on the disk
    fixture::Board reference;
    board::write_info(reference.lord(), 1, board::InfoFile{.account = 1});
    HandBack before = handed_back(reference);
    hand_back_with(reference, "");
    HandBack after = handed_back(reference);
    ASSERT_FALSE(before == after);

    int olds = 0, news = 0;
    for (const char* call : {"write", "fsync", "rename"}) {
        for (long n = 1;; ++n) {
            fixture::Board b;
            std::string fault = std::string(call) + ":" + std::to_string(n) + ":KILL";
            pid_t pid = fork();
            if (pid == 0) {
                hand_back_with(b, fault);
                _exit(0);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            b.enter();
            EXPECT_TRUE(recover_commit()) << fault;
            HandBack found = handed_back(b);
            EXPECT_TRUE(found == before || found == after) << fault;
            (found == before ? olds : news)++;
            EXPECT_FALSE(std::filesystem::exists(b.door() + "COMMIT.1")) << fault;
            if (WIFEXITED(status)) break;
        }
    }
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
    dos_set_durable(true);
}

// Each write, sync and rename of the hand-back failed in turn: all of it is as before
// and the door ends with errorlevel 1, or all of it is new.
TEST(HostBridge, AHandBackThatFailsAnywhereChangesNothingAndEndsWithErrorlevelOne)
{
    dos_set_durable(false);
    fixture::Board reference;
    board::write_info(reference.lord(), 1, board::InfoFile{.account = 1});
    HandBack before = handed_back(reference);
    hand_back_with(reference, "");
    HandBack after = handed_back(reference);
    for (const char* call : {"write", "fsync", "rename", "open"}) {
        for (long n = 1; n < 40; ++n) {
            fixture::Board b;
            std::string fault = std::string(call) + ":" + std::to_string(n) + ":ENOSPC";
            Ending end = hand_back_with(b, fault);
            HandBack found = handed_back(b);
            EXPECT_TRUE(end.errorlevel == 1 ? found == before : found == after) << fault << " errorlevel " << end.errorlevel;
            if (n > end.calls) break;
        }
    }
    dos_set_durable(true);
}

}  // namespace

// Presence, the action queue, announcements and the quick heal on one board.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "igm_sdk/action_queue.h"
#include "igm_sdk/announcements.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/node_board.h"
#include "igm_sdk/quick_heal.h"
#include "igm_sdk/telegrams.h"

namespace {

using node_board::Board;

TEST(QuickHealBill, PaysFromGoldThenBankThenWhatThereIs)
{
    // A point costs ten times the level. At level 3, 40 missing points cost 1200. At level 10 a
    // point costs 100, so 300 + 255 = 555 buys five points and the other 55 is taken as well. With
    // gold at -400 the bank pays the whole 2500, and the debt is not added to the price.
    struct Case {
        int16_t level, hit_points, hit_max;
        int32_t gold, bank;
        int32_t from_gold, from_bank;
        int16_t restored;
    } cases[] = {
        {3, 60, 100, 5000, 0, 1200, 0, 40},       // gold alone pays
        {3, 60, 100, 1000, 500, 1000, 200, 40},   // the rest from the bank
        {10, 95, 100, 50, 40, 50, 40, 0},         // less than one point costs: all taken, nothing back
        {10, 80, 100, 1500, 1000, 1500, 500, 20},
        {10, 0, 100, 300, 255, 300, 255, 5},      // part of the points, remainder lost
        {12, 0, 300, 36000, 0, 36000, 0, 300},    // a price above 32767 is charged in full
        {5, 100, 100, 10, 10, 0, 0, 0},           // healthy: nothing paid
        {5, 50, 100, -400, 3000, 0, 2500, 50},    // a debt on hand pays nothing
    };
    for (const Case& c : cases) {
        QuickHealBill bill = quick_heal_bill(c.level, c.hit_points, c.hit_max, c.gold, c.bank);
        EXPECT_EQ(bill.from_gold, c.from_gold) << c.level << " " << c.hit_points;
        EXPECT_EQ(bill.from_bank, c.from_bank) << c.level << " " << c.hit_points;
        EXPECT_EQ(bill.restored, c.restored) << c.level << " " << c.hit_points;
    }
}

TEST(QuickHealBill, WarningThresholdIsHitMaxOverLevelPlusTwo)
{
    PlayerRecord p;
    // 100 / (10 + 2) is 8 in whole numbers, and the comparison is strict: 8 hit points are not
    // low, 7 are.
    p.hit_max = 100;
    p.level = 10;
    p.hit_points = 8;
    EXPECT_FALSE(hit_points_low(p));
    p.hit_points = 7;
    EXPECT_TRUE(hit_points_low(p));
    p.level = -2;  // a broken record must not divide by zero
    EXPECT_FALSE(hit_points_low(p));
}

// Form 1 in the caller's form: a window that waits for a key, or plain lines that do not.
TEST(QuickHeal, TheEnchantressFormTakesTheCallersForm)
{
    struct Case {
        bool graphics;
        int16_t hit_points;
        const char* title;
        const char* line;
    } cases[] = {
        {true, 60, "You feel much better!", "gold to heal "},
        {false, 60, "You feel much better!", "gold to heal "},
        {true, 100, "You look fine!", "You look healthy to me!"},
        {false, 100, "You look fine!", "You look healthy to me!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.graphics << c.title);
        Board board;
        // The script holds a single key, so whether it is still there after the call tells if the
        // form waited for one.
        board.start("k", c.graphics);
        player = node_board::make_player("Bob", "Bob Smith");
        player.level = 3;
        player.hit_points = c.hit_points;
        // 2000 covers the 1200 that 40 points cost at level 3, so an injured player is healed in
        // full without the bank.
        player.gold = 2000;
        QuickHeal(1);
        EXPECT_EQ(player.hit_points, 100);
        // kit_output keeps what was written, while kit_screen_text shows what is on the screen
        // now. A window therefore appears in the first and is missing from the second once it has
        // closed, and plain lines appear in both. The title belongs to the window alone.
        EXPECT_EQ(kit_output().find(c.title) != std::string::npos, c.graphics);
        EXPECT_NE(kit_output().find(c.line), std::string::npos);
        EXPECT_EQ(kit_screen_text().find(c.line) != std::string::npos, !c.graphics);  // the window is gone
        if (c.graphics) {
            EXPECT_THROW(od_get_key(true), DoorExit);  // only the window waits for a key
        } else {
            EXPECT_EQ(od_get_key(true), 'k');
        }
    }
}

// Caught while the window waits: the script ends there.
TEST(QuickHeal, TheEnchantressWindowStandsFromColumn5To75)
{
    Board board;
    board.start("", true);
    player = node_board::make_player("Bob", "Bob Smith");
    player.level = 3;
    player.hit_points = 60;
    player.gold = 2000;
    // With an empty script the wait for a key throws, so the window is not taken down and can be
    // examined in place.
    EXPECT_THROW(QuickHeal(1), DoorExit);
    // Row strings count from 0 and screen columns from 1, so index 6 is column 7. The attribute
    // checks below use screen columns directly.
    EXPECT_EQ(kit_screen_row(11).substr(6, 9), "You spent");
    EXPECT_EQ(kit_screen_row(13).substr(25, 29), "< Press any key to continue >");
    for (int col : {5, 75}) {
        EXPECT_EQ(kit_screen_attr(10, col), 9) << col;
        EXPECT_EQ(kit_screen_attr(13, col), 9) << col;
    }
    EXPECT_NE(kit_screen_attr(10, 4), 9);
    EXPECT_NE(kit_screen_attr(10, 76), 9);
}

TEST(QuickHeal, ReportsSpentAndWithdrawn)
{
    Board board;
    board.start("");
    player = node_board::make_player("Bob", "Bob Smith");
    player.level = 3;
    player.hit_points = 60;
    player.gold = 1000;
    player.bank = 500;
    // Healing 40 points at level 3 costs 1200: the 1000 on hand goes first, then 200 from the
    // bank, which leaves 300. Form 0 prints both the total and the part that was withdrawn.
    QuickHeal(0);
    EXPECT_EQ(player.hit_points, 100);
    EXPECT_EQ(player.gold, 0);
    EXPECT_EQ(player.bank, 300);
    std::string screen_text = kit_screen_text();
    EXPECT_NE(screen_text.find("You spent 1200 gold to heal 40 hit points. ( 100 of 100)."), std::string::npos);
    EXPECT_NE(screen_text.find("200 gold was withdrawn from your bank account"), std::string::npos);
}

// Lines from other programs: only the trailing line end means anything.
TEST(CleanRemoteLine, ControlBytesAreDroppedTheLineEndNoted)
{
    // Only the control byte itself goes, so the printable rest of an escape sequence stays as
    // harmless-looking text such as \"[2J\". A tab becomes a blank, bytes from 0x80 up are kept as
    // characters, and colour codes in backquotes pass through. A line end in the middle is
    // dropped, and either order of its two bytes counts at the end.
    struct Case {
        std::string line, clean;
        bool ended;
    } cases[] = {
        {"esc test \x1b[2J\x1b[1;1HHACKED\x1b]0;title\x07 end\n\r", "esc test [2J[1;1HHACKED]0;title end", true},
        {"ctrl \x07\x08\x08\x0c after FF\n\r", "ctrl  after FF", true},
        {"mid\n\rline\r\n", "midline", true},
        {"no end", "no end", false},
        {"\n\r", "", true},
        {"", "", false},
        {"tab\there", "tab here", false},
        {"del\x7f so\x0e si\x0f can\x18 sub\x1a vt\x0b nul-free\x01", "del so si can sub vt nul-free", false},
        {"`bright red`100% `sure\n\r", "`bright red`100% `sure", true},
        {"cp437 \xb0\xdb\x9b", "cp437 \xb0\xdb\x9b", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that left the flag untouched
        // would fail.
        bool ended = !c.ended;
        EXPECT_EQ(clean_remote_line(c.line.c_str(), &ended), c.clean) << c.line;
        EXPECT_EQ(ended, c.ended) << c.line;
    }
}

TEST(Presence, NamesTitlesAndHandlesFromOtherNodesAreCleaned)
{
    Board board(1, 4);
    board.write("QOR_IGMS.2", node_board::presence_bytes("Bo\x1b[2Jb\x07", 1, "The \x1b]0;x\x07Wood\r\n"));
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // \"e\" of \"ena\" is one. The ten bytes of text and eleven zeros make 21, the size of the
    // handle buffer below.
    board.write("INCHAT.2", std::string("Ar\x08\x08" "ena\x1b[H") + std::string(11, '\0'));
    PresenceRecord r;
    ASSERT_TRUE(read_presence(2, r));
    EXPECT_STREQ(r.presence_name, "Bo[2Jb");
    EXPECT_STREQ(r.presence_title, "The ]0;xWood");
    EXPECT_EQ(r.presence_account, 1);
    char handle[21];
    ASSERT_TRUE(read_arena_handle(2, handle));
    EXPECT_STREQ(handle, "Arena[H");
}

TEST(Announcements, ReachOnlineNodesAndTheOwnOnlyWhenAsked)
{
    // This is node 2 of four. Nodes 1 to 3 get a presence and node 4 does not, so the cases cover
    // another node online, the own node and an absent one.
    Board board(2, 4);
    board.online(1, "Ann", 0);
    board.online(2, "Bob", 1);
    board.online(3, "Cid", 2);

    // The keyword is in lower case here and in capitals elsewhere, and both must be recognised.
    // The 0 after ALL_NODES leaves the sending node out, so no ACTION.2 appears.
    ChatAction("Bob", "logonnow!", ALL_NODES, 0, 0);
    EXPECT_EQ(board.queue(1).size(), 1u);
    EXPECT_EQ(board.queue(3).size(), 1u);
    EXPECT_FALSE(board.exists("ACTION.2"));
    EXPECT_FALSE(board.exists("ACTION.4"));
    ActionRecord r = board.queue(1)[0];
    EXPECT_STREQ(r.action_line1,
                 "`Bright Green`Bob `Dark Green`has arrived at `Bright green`The Thornwild of Brisgal v2.00!\n\r");
    EXPECT_STREQ(r.action_line2, "");
    EXPECT_EQ(r.d_hit_points, 0);

    // A 1 in that place includes the sending node. Node 1 receives this as its second record,
    // behind the first, because a queue is appended to and not replaced.
    ChatAction("Elswyth", "NEW!NPC!", ALL_NODES, 1, 0);
    ASSERT_EQ(board.queue(2).size(), 1u);
    EXPECT_STREQ(board.queue(2)[0].action_line2,
                 "`Bright Green`You might want to find your way to the `bright green`Hall of Blades!\n\r");
    EXPECT_EQ(board.queue(1).size(), 2u);
}

TEST(Announcements, AloneOnTheBoardNobodyHearsButANewNpc)
{
    Board board(1, 4);
    board.online(1, "Bob", 0);
    // None of these keywords may leave a file when the sender is the only one online, neither for
    // the own node nor for the absent ones. A leftover queue would be read by whoever used that
    // node next.
    for (const char* keyword : {"LOGONNOW!", "LOGOFFNOW!", "DEAD!USER", "FAIRYALIVE", "REVIVEUSER"})
        ChatAction("Bob", keyword, ALL_NODES, 0, 0);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(board.exists("ACTION." + std::to_string(n)));
    ChatAction("Zeno", "NEW!NPC!", ALL_NODES, 1, 0);
    EXPECT_EQ(board.queue(1).size(), 1u);
}

TEST(Announcements, LongestNameAndTitleFitTheLine)
{
    Board board(2, 2);
    board.online(1, "Ann", 0);
    // The longest title and a name of 20 characters have to fit into one action line together with
    // the fixed text and colour codes. Looking for the title with its \"!\" and line end shows
    // that nothing was cut from the tail.
    od_control.od_prog_name = std::string(39, 'T');
    std::string name(20, 'N');
    ChatAction(name.c_str(), "LOGOFFNOW!", ALL_NODES, 0, 0);
    std::string line = board.queue(1)[0].action_line1;
    EXPECT_NE(line.find(std::string(39, 'T') + "!\n\r"), std::string::npos);
}

TEST(ActionQueue, WholeRecordsInOrderTornTailDroppedAndOverwritten)
{
    Board board(1, 2);
    ActionRecord a, b;
    std::strcpy(a.action_line1, "first\n\r");
    a.d_gold = 7;
    std::strcpy(b.action_line1, "second\n\r");
    std::string queue = board.path("ACTION.1"), work = board.path("ACTTEMP.1");

    ASSERT_TRUE(append_action(queue, a));
    board.write("ACTION.1", board.read("ACTION.1") + std::string(100, 'x'));  // a writer that died mid-record
    // The append must begin at the last whole record boundary and write over the 100 stray bytes.
    // Appending behind them would shift this record and every later one by 100 bytes; the size of
    // exactly two records shows that it did not.
    ASSERT_TRUE(append_action(queue, b));
    EXPECT_EQ(board.read("ACTION.1").size(), 2 * ACTION_RECORD_SIZE);

    board.write("ACTION.1", board.read("ACTION.1") + std::string(391, 'y'));
    bool taken = false;
    // The pick-up returns the whole records in the order they were sent, logs the size of the
    // incomplete tail and leaves neither the queue nor the work file behind.
    std::vector<ActionRecord> got = take_action_queue(queue, work, taken);
    EXPECT_TRUE(taken);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_STREQ(got[0].action_line1, "first\n\r");
    EXPECT_EQ(got[0].d_gold, 7);
    EXPECT_STREQ(got[1].action_line1, "second\n\r");
    EXPECT_NE(board.log().find("ACTION.1 ended inside a record; its 391 bytes were dropped"), std::string::npos);
    EXPECT_FALSE(board.exists("ACTION.1"));
    EXPECT_FALSE(board.exists("ACTTEMP.1"));
}

TEST(ActionQueue, PickUpWaitsWhileASenderHoldsTheQueue)
{
    Board board(1, 2);
    ASSERT_TRUE(append_action(board.path("ACTION.1"), ActionRecord{}));
    int error = 0;
    int held = dos_open(board.path("ACTION.1"), O_RDWR, Share::DenyReadWrite, &error);
    ASSERT_GE(held, 0);
    // The pick-up runs in a second process, as another node would, while this one keeps the queue
    // open with sharing denied.
    pid_t child = fork();
    if (child == 0) {
        // The flag starts as true, so the call has to clear it. The exit status carries the result
        // back, since an expectation that failed in the child would not be counted here; _exit
        // also skips the destructors and exit handlers that belong to the parent.
        bool taken = true;
        auto got = take_action_queue(board.path("ACTION.1"), board.path("ACTTEMP.1"), taken);
        _exit(!taken && got.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(held);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The waiting record must still be there after the failed pick-up, ready for the next attempt.
    EXPECT_TRUE(board.exists("ACTION.1"));
}

// A sender creates the queue, then locks it to write: the empty file is his and stays,
// or a reader woken by its creation would send him round again and again.
TEST(ActionQueue, AnEmptyQueueIsLeftToItsSender)
{
    Board board(1, 2);
    board.write("ACTION.1", "");
    // Set to true beforehand, so that the call itself must report that nothing was taken.
    bool taken = true;
    EXPECT_TRUE(take_action_queue(board.path("ACTION.1"), board.path("ACTTEMP.1"), taken).empty());
    EXPECT_FALSE(taken);
    EXPECT_TRUE(board.exists("ACTION.1"));
    EXPECT_FALSE(board.exists("ACTTEMP.1"));
}

TEST(ActionQueue, SendingToANodeWithoutPresenceIsDropped)
{
    Board board(1, 4);
    board.online(3, "Cid", 2);
    // Node 2 has no presence, so no queue is created for it. Node 1 gets one below once its
    // presence exists, which shows that a node may also send to itself.
    IGMAction("a", "", "", ActionDeltas{}, 2, 0);
    EXPECT_FALSE(board.exists("ACTION.2"));
    char line[ACTION_LINE] = "to myself\n\r";
    board.online(1, "Bob", 0);
    IGMAction(line, "", "", ActionDeltas{}, 1, 0);
    EXPECT_EQ(board.queue(1).size(), 1u);
}

// Senders pass short literals as well as whole buffers: the record holds each line,
// terminated, and nothing read from beyond it.
TEST(ActionQueue, LinesAreStoredTerminatedAndZeroFilled)
{
    Board board(1, 2);
    board.online(1, "Bob", 0);
    char full[ACTION_LINE];
    // Copying this line up to its terminator would run past the end of the array, so the copy has
    // to be bounded by ACTION_LINE.
    std::memset(full, 'F', sizeof full);  // no terminator at all
    IGMAction("short\n\r", full, "", ActionDeltas{}, 1, 0);
    std::string bytes = board.read("ACTION.1");
    ASSERT_EQ(bytes.size(), ACTION_RECORD_SIZE);
    // \"short\" and its line end are 7 bytes, and the rest of the field must be zeros rather than
    // leftover memory. The full line below loses its last byte to the terminator, and an empty
    // line is zeros throughout.
    EXPECT_EQ(bytes.substr(0, ACTION_LINE), "short\n\r" + std::string(ACTION_LINE - 7, '\0'));
    EXPECT_EQ(bytes.substr(ACTION_LINE, ACTION_LINE), std::string(ACTION_LINE - 1, 'F') + '\0');
    EXPECT_EQ(bytes.substr(2 * ACTION_LINE, ACTION_LINE), std::string(ACTION_LINE, '\0'));
}

// ---------------------------------------------------------------------------
// Picking up on a visit
// ---------------------------------------------------------------------------

class PickUp : public ::testing::Test {
protected:
    // The player in memory and record 0 of the player file start out equal, and lord.account
    // points at that record. The presence is needed too: without it an action sent to node 1 would
    // be dropped.
    void SetUp() override
    {
        player = node_board::make_player("Bob", "Bob Smith");
        lord.account = 0;
        board.players({player});
        board.online(1, "Bob", 0);
    }
    // Sends to the own node by the normal route, so these records are terminated and zero-filled.
    // Tests that need a malformed record go round this helper and call append_action.
    void queue(const char* line, const ActionDeltas& d)
    {
        char l1[ACTION_LINE] = {};
        std::snprintf(l1, sizeof l1, "%s", line);
        IGMAction(l1, "", "", d, 1, 1);
    }
    // Reads the player back from the file, which tells a change that was saved from one made only
    // in memory.
    PlayerRecord stored() const
    {
        PlayerRecord r;
        GetPlayerInfo(r, 0, SOURCE_PLAYERS);
        return r;
    }
    // GoogleTest builds a new fixture object for each test, so each gets its own board, ready
    // before SetUp uses it.
    Board board{1, 2};
};

TEST_F(PickUp, TwoRecordsEachShownWithAKeyDeltasAppliedOnceAndStored)
{
    ActionDeltas first;
    first.gold = 250;
    first.hit_points = -30;
    ActionDeltas second;
    second.gems = 3;
    second.experience = 1000;
    queue("`bright red`Ann stole from you!\n\r", first);
    queue("Cid gave you gems.\n\r", second);
    // Two keys for two records: each one waits for its own.
    board.start("ab", true);
    ProcessIGMAction(0);
    EXPECT_EQ(player.gold, 1250);
    EXPECT_EQ(player.hit_points, 70);
    EXPECT_EQ(player.gems, 13);
    EXPECT_EQ(player.experience, 1000);
    std::string out = kit_output();
    EXPECT_NE(out.find("Ann stole from you!"), std::string::npos);
    EXPECT_NE(out.find("Cid gave you gems."), std::string::npos);
    EXPECT_NE(out.find("Incoming Inter-IGM Announcement"), std::string::npos);
    // The gain must be in the player file as well as in memory. By this point the queue and work
    // file are gone too, so a second call finds nothing to apply again.
    EXPECT_EQ(stored().gold, 1250);
    EXPECT_FALSE(board.exists("ACTION.1"));
    EXPECT_FALSE(board.exists("ACTTEMP.1"));
    EXPECT_EQ(kit_current_attr(), 2);

    ProcessIGMAction(0);  // nothing left: applied exactly once
    EXPECT_EQ(player.gold, 1250);
}

TEST_F(PickUp, KeysThatArrivedBeforeTheNewsWentOutNeverAnswerIt)
{
    for (bool graphics : {true, false}) {
        SCOPED_TRACE(graphics);
        queue("Ann waves at you.\n\r", ActionDeltas{});
        board.start("x", graphics);  // the one key pressed once the news was on his screen
        // Input that came in early has to be discarded before the wait begins. If it were not,
        // these bytes would dismiss the news before it was read, and the \"x\" would be left over
        // for the next od_get_key instead of the end of the script.
        kit_type_ahead("\x1b[B\x1b[B ");  // a held cursor key and a blank, already arrived
        ProcessIGMAction(0);
        EXPECT_NE(kit_sent().find("Ann waves at you."), std::string::npos);  // down the line, not just drawn
        EXPECT_THROW(od_get_key(true), DoorExit);  // his key went to the news, the type-ahead nowhere
    }
}

TEST_F(PickUp, OtherProgramsLinesAreTextNotFormats)
{
    ActionRecord r;
    std::memset(r.action_line1, 'A', ACTION_LINE);  // no terminator at all
    // If a received line were used as a format, \"%s\" and \"%n\" would make printf fetch
    // arguments that were not passed, and \"%n\" would write through one. The text has to come out
    // unchanged.
    std::strcpy(r.action_line2, "%s%n%d 100%\n\r");
    ASSERT_TRUE(append_action(board.path("ACTION.1"), r));
    board.start("x");
    ProcessIGMAction(0);
    std::string out = kit_output();
    // The last byte of the field counts as the terminator whatever it holds, so 119 letters appear
    // and the 120th does not. Reading on would run into the second line.
    EXPECT_NE(out.find(std::string(119, 'A')), std::string::npos);
    EXPECT_EQ(out.find(std::string(120, 'A')), std::string::npos);
    EXPECT_NE(out.find("%s%n%d 100%"), std::string::npos);
}

// What another node may send, and a real telegram from a long name at full length.
std::vector<std::array<std::string, 3>> hostile_records()
{
    char t1[ACTION_LINE], t2[ACTION_LINE], t3[ACTION_LINE];
    std::string typed(53, 'T');
    // The script types two lines of 53 characters and a blank one that ends the entry. With \"Sir
    // Longname Smith : \" in front, 21 characters, the first line is 74 long and wider than the
    // window. The script must be in place before GetChatLines asks for keys.
    kit_use_headless(typed + "\r" + std::string(53, 'U') + "\r\r");
    GetChatLines(t1, t2, t3, 0, "Sir Longname Smith", "Telegram to Node 1. Blank line to quit.");
    return {
        {"esc test \x1b[2J\x1b[1;1HHACKED\x1b]0;title\x07 end\n\r", "ctrl \x07\x08\x08\x0c after FF\n\r", ""},
        {t1, t2, t3},
        {std::string(119, 'L'), "`bright red`" + std::string(70, 'c') + "`Dark Green`\n\r", "short\r\n"},
    };
}

// Adds a filled screen and a way to compare it, so that a window that writes one cell too far, or
// does not put back what it covered, shows up as a difference. Records are appended to the queue
// file directly, so the receiving side has to do the cleaning.
class PickUpOnAScreen : public PickUp {
protected:
    // A full screen under the window, as the path menu leaves it.
    void draw() const
    {
        // Each row has a letter of its own, from \"b\" on row 1 to \"y\" on row 24, and the
        // colours alternate. A row restored in the wrong place or colour would then differ from
        // the snapshot.
        for (int row = 1; row <= 24; ++row) {
            od_set_cursor(row, 1);
            od_printf("`%s`%s", row % 2 ? "bright cyan" : "dark green", std::string(79, char('a' + row)).c_str());
        }
        // The cursor is parked at a place of its own because the snapshot includes its position.
        od_set_cursor(24, 5);
    }
    void send(const std::array<std::string, 3>& lines) const
    {
        // The deltas stay at their defaults, so the text can be tested without changing the
        // player.
        ActionRecord r;
        std::snprintf(r.action_line1, ACTION_LINE, "%s", lines[0].c_str());
        std::snprintf(r.action_line2, ACTION_LINE, "%s", lines[1].c_str());
        std::snprintf(r.action_line3, ACTION_LINE, "%s", lines[2].c_str());
        ASSERT_TRUE(append_action(board.path("ACTION.1"), r));
    }
    static std::vector<unsigned char> screen_now()
    {
        std::vector<unsigned char> buffer(SCREEN_BUFFER_SIZE);
        od_save_screen(buffer.data());
        buffer.resize(SCREEN_BUFFER_SIZE - 3);  // cells and cursor; the attribute is set to 2 on purpose
        return buffer;
    }
};

TEST_F(PickUpOnAScreen, LinesStayInsideTheWindowWhichLeavesNoTrace)
{
    for (const auto& lines : hostile_records()) {
        // While the window waits for its key (the script ends there): only its inside changed.
        send(lines);
        board.start("", true);
        draw();
        std::vector<std::string> rows;
        for (int row = 1; row <= 25; ++row) rows.push_back(kit_screen_row(row));
        EXPECT_THROW(ProcessIGMAction(0), DoorExit);
        for (int row = 1; row <= 25; ++row) {
            std::string now = kit_screen_row(row), was = rows[row - 1];
            // The window covers rows 10 to 14 and columns 9 to 71. Outside those rows a line must
            // be untouched; inside them the first eight columns and everything from column 72 on
            // must be.
            if (row < 10 || row > 14) {
                EXPECT_EQ(now, was) << lines[0] << " row " << row;
                continue;
            }
            EXPECT_EQ(now.substr(0, 8), was.substr(0, 8)) << lines[0] << " row " << row;
            EXPECT_EQ(now.substr(71), was.substr(71)) << lines[0] << " row " << row;
            if (row != 10 && row != 14) {
                EXPECT_EQ(now[70], '\xb3') << lines[0] << " row " << row;  // the right border
            }
        }
        std::string out = kit_output();
        // These are the sender's own sequences. The last carries the first letter of the word that
        // followed it, so an ordinary cursor move to the home position does not count as a match.
        for (const char* bad : {"\x07", "\x08", "\x0c", "\x1b]", "\x1b[2J", "\x1b[1;1HH"})
            EXPECT_EQ(out.find(bad), std::string::npos) << lines[0];

        // Dismissed: the screen is exactly as it was.
        send(lines);
        board.start("x", true);
        draw();
        // Taken after draw and before the news, then compared once the key has closed the window.
        std::vector<unsigned char> before = screen_now();
        ProcessIGMAction(0);
        EXPECT_EQ(screen_now(), before) << lines[0];
    }
}

TEST_F(PickUpOnAScreen, LongAndColouredLinesAreCutAtTheBorder)
{
    std::string name = "Sir Longname Smith : ";
    // Columns 10 to 71 are 62 cells: 61 of text and the border. The 74 characters of the
    // telegram's first line are cut after 40 of the 53 typed. Colour codes take up no cells, so
    // the 70 coloured letters still fill all 61, and the attribute at column 70 shows that the
    // colour lasts up to the border.
    const struct {
        std::size_t record;
        std::string row11, row12, row13;  // columns 10 to 71
        int attr_12_70;
    } cases[] = {
        {1, name + std::string(40, 'T') + "\xb3", std::string(21, ' ') + std::string(40, 'U') + "\xb3",
         std::string(61, ' ') + "\xb3", 2},
        {2, std::string(61, 'L') + "\xb3", std::string(61, 'c') + "\xb3", "short" + std::string(56, ' ') + "\xb3", 12},
    };
    for (const auto& c : cases) {
        send(hostile_records()[c.record]);
        board.start("", true);
        EXPECT_THROW(ProcessIGMAction(0), DoorExit);
        EXPECT_EQ(kit_screen_row(11).substr(9, 62), c.row11);
        EXPECT_EQ(kit_screen_row(12).substr(9, 62), c.row12);
        EXPECT_EQ(kit_screen_row(13).substr(9, 62), c.row13);
        EXPECT_EQ(kit_screen_attr(12, 70), c.attr_12_70);
    }
}

TEST_F(PickUpOnAScreen, PlainTerminalShowsLinesWholeWithoutTheirControls)
{
    for (const auto& lines : hostile_records()) {
        send(lines);
        board.start("x", false);
        ProcessIGMAction(0);
        std::string out = kit_output();
        // The check is limited to the stretch from the heading to the key prompt, where the
        // received lines are printed.
        std::size_t from = out.find("INCOMING INTER-IGM ACTION!");
        std::size_t to = out.find("Press any key", from);
        ASSERT_NE(to, std::string::npos);
        for (char c : out.substr(from, to - from)) {
            // Plain char may be signed, and a byte from 0x80 up would then be negative and fail
            // the comparison with 0x20.
            auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte == '\n' || byte == '\r' || (byte >= 0x20 && byte != 0x7F)) << int(byte) << lines[0];
        }
    }
    // Whole: a line the sender did not end runs on into the next.
    EXPECT_NE(kit_output().find(std::string(119, 'L') + std::string(70, 'c') + "\n\r"), std::string::npos);
}

TEST_F(PickUp, LowHitPointsWarningWindowGoesBeforeTheHealingIsReported)
{
    player.level = 10;
    player.hit_max = 100;
    player.hit_points = 7;
    player.gold = 100000;
    queue("hello\n\r", ActionDeltas{});
    // Enter accepts the healing and \"x\" answers the news. 7 is below the limit of 8, and the 93
    // missing points cost 9300 at level 10, which the gold covers.
    board.start("\rx", true);
    ProcessIGMAction(0);
    EXPECT_EQ(player.hit_points, 100);
    std::string out = kit_output();
    EXPECT_LT(out.find("Warning"), out.find("hit points are low"));
    EXPECT_LT(out.find("hit points are low"), out.find("You spent"));
    // The warning window has to be closed before the healing is reported. Closing it afterwards
    // would put back the saved screen and wipe the report, which must still be readable here.
    EXPECT_EQ(kit_screen_text().find("hit points are low"), std::string::npos);
    EXPECT_NE(kit_screen_text().find("You spent"), std::string::npos);
}

// Caught while each window waits: the script ends there.
TEST_F(PickUp, NoticeWindowsHoldTheirLinesWhereTheyBelong)
{
    // Hit points choose the window that is caught: at 7 the warning comes first and the script
    // ends there, while at 100 there is no warning and the news window is the one waiting.
    struct Case {
        int16_t hit_points;  // 7 of 100 at level 10 is low
        int row, col;
        const char* text;
    } cases[] = {
        {7, 11, 10, "Warning! Incoming action"},
        {7, 12, 10, "(7 of  100)"},
        {7, 13, 10, "Do you want to Quick Heal"},
        {100, 11, 10, "hello"},
        {100, 14, 26, "< Press any key to continue >"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        player.level = 10;
        player.hit_max = 100;
        player.hit_points = c.hit_points;
        queue("hello\n\r", ActionDeltas{});
        board.start("", true);
        EXPECT_THROW(ProcessIGMAction(0), DoorExit);
        // The column is counted from 1 and the row string from 0, hence the subtraction.
        EXPECT_EQ(kit_screen_row(c.row).substr(c.col - 1, std::strlen(c.text)), c.text);
    }
}

TEST(ChatLines, PlainLinesAreNumberedAsTheyAreAsked)
{
    Board board;
    // Two lines and a blank one: the third prompt still appears, but the blank answer leaves the
    // third line empty. In plain form the title is not printed.
    board.start("a\rb\r\r");
    char t1[ACTION_LINE], t2[ACTION_LINE], t3[ACTION_LINE];
    GetChatLines(t1, t2, t3, 0, "Bob", "Telegram to Node 1. Blank line to quit.");
    std::string out = kit_output();
    EXPECT_LT(out.find(" 1 - "), out.find(" 2 - "));
    EXPECT_LT(out.find(" 2 - "), out.find(" 3 - "));
    // A text that is not found gives npos, the largest possible value, so the comparison above
    // would pass without the third prompt. This line rules that out.
    EXPECT_NE(out.find(" 3 - "), std::string::npos);
    EXPECT_EQ(out.find("Telegram to Node 1"), std::string::npos);
    EXPECT_EQ(t3[0], '\0');
}

TEST(ChatLines, TheWindowStandsFromColumn11To69OnRows19To23)
{
    Board board;
    board.start("", true);
    char t1[ACTION_LINE], t2[ACTION_LINE], t3[ACTION_LINE];
    // The script ends at the first prompt, which leaves the entry window on the screen.
    EXPECT_THROW(GetChatLines(t1, t2, t3, 0, "Bob", "Telegram to Node 1."), DoorExit);
    // Tests the four corners for the frame's attribute and the cells just outside them for its
    // absence, so a window one column wider or narrower would fail.
    for (int row : {19, 23}) {
        EXPECT_EQ(kit_screen_attr(row, 11), 2) << row;
        EXPECT_EQ(kit_screen_attr(row, 69), 2) << row;
        EXPECT_NE(kit_screen_attr(row, 10), 2) << row;
        EXPECT_NE(kit_screen_attr(row, 70), 2) << row;
    }
    EXPECT_NE(kit_screen_attr(18, 11), 2);
    EXPECT_NE(kit_screen_row(19).find("Telegram to Node 1."), std::string::npos);
}

TEST_F(PickUp, LowHitPointsOfferAQuickHealBeforeTheFirstRecord)
{
    // The first key in the low cases answers the offer and \"x\" answers the news. Without the
    // warning there is no offer, so one key is enough.
    struct Case {
        int16_t hit_points;
        const char* keys;
        bool warned;
        int16_t after;
    } cases[] = {
        {8, "x", false, 8},        // 100 / (10 + 2) = 8: not low
        {7, "\rx", true, 100},     // Enter heals
        {7, "nx", true, 7},        // only N declines
    };
    for (const Case& c : cases) {
        // Set again for each case, because the healing in the second one changes both hit points
        // and gold.
        player.level = 10;
        player.hit_max = 100;
        player.hit_points = c.hit_points;
        player.gold = 100000;
        queue("hello\n\r", ActionDeltas{});
        board.start(c.keys);
        ProcessIGMAction(0);
        std::string out = kit_output();
        EXPECT_EQ(out.find("Incoming action and your hit points are low") != std::string::npos, c.warned)
            << c.hit_points << c.keys;
        EXPECT_EQ(player.hit_points, c.after) << c.keys;
        if (c.warned) {
            // The offer has to come before any record is shown, so that the player can heal before
            // its deltas are applied.
            EXPECT_LT(out.find("hit points are low"), out.find("hello"));
        }
    }
}

}  // namespace

// Prompts and the menu key wait: type-ahead, key sets, amounts that check and take.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/board.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "support/fixture.h"

namespace {

class Prompts : public ::testing::Test {
protected:
    void enter(std::string_view keys, bool graphics = true)
    {
        b.enter(keys);
        od_control.user_ansi = graphics;
        ASSERT_EQ(GetPlayerInfo(player, 0, SOURCE_PLAYERS), 0);
        lord.account = 0;
        player.gold = 500;
        player.gems = 4;
        polltime = 50;
    }
    fixture::Board b{2};
};

TEST_F(Prompts, MenuDiscardsKeysTypedBeforeItAndRaisesTheAnswer)
{
    enter("q");
    kit_type_ahead("xyz");
    EXPECT_EQ(GetMenu(), 'Q');
}

TEST_F(Prompts, MenuWithoutPollingStillChecksTheOtherNodesOnceItHasAKey)
{
    enter("j");
    polltime = 0;
    fixture::write_file(b.door() + "ACTION.1", "torn");  // a queue of no whole record is picked up and removed
    EXPECT_EQ(GetMenu(), 'J');
    EXPECT_FALSE(dos_exists(b.door() + "ACTION.1"));
}

// The menu wait's two checks, counted; the caller types during the pass given.
int action_checks = 0, death_checks = 0, typing_pass = -1;

void count_action_check()
{
    ++action_checks;
}

void count_death_check()
{
    if (death_checks++ == typing_pass) kit_push_keys("m");
}

class MenuPasses : public Prompts {
protected:
    void SetUp() override
    {
        action_checks = death_checks = 0;
        menu_action_check = count_action_check;
        menu_death_check = count_death_check;
    }
    void TearDown() override
    {
        menu_action_check = saved_actions;
        menu_death_check = saved_death;
    }
    void (*saved_actions)() = menu_action_check;
    void (*saved_death)() = menu_death_check;
};

TEST_F(MenuPasses, ActionsOnEveryThirdPassDeathOnEveryPassKeyAfterItsPass)
{
    struct Case {
        int typed_in_pass;  // the key is found on the pass after
        int action_checks, death_checks;
    } cases[] = {{0, 1, 2}, {1, 1, 3}, {2, 2, 4}, {4, 2, 6}, {5, 3, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed_in_pass);
        enter("");
        action_checks = death_checks = 0;
        typing_pass = c.typed_in_pass;
        uint64_t start = kit_now_ms();
        EXPECT_EQ(GetMenu(), 'M');
        EXPECT_EQ(action_checks, c.action_checks);
        EXPECT_EQ(death_checks, c.death_checks);
        EXPECT_GE(kit_now_ms() - start, static_cast<uint64_t>(c.death_checks) * 50);  // one poll interval a pass
    }
}

// What another node does during the pass given: write the caller's queue or another file.
std::string change_at, changed_file;
int change_pass = -1;
uint64_t changed_ms = 0;
std::vector<uint64_t> checked_ms;

void note_action_check()
{
    checked_ms.push_back(kit_now_ms());
}

void change_during_death_check()
{
    if (death_checks++ != change_pass) return;
    fixture::write_file(change_at + changed_file, "");
    changed_ms = kit_now_ms();
}

TEST_F(MenuPasses, WithNoticesTheQueueIsLookedAtWhenItChangesAndOnlyThen)
{
    struct Case {
        const char* file;
        bool notices;
        std::size_t checks;  // the first pass's, and one for the change when the menu heeds it
        int passes_after;    // the passes from the change to the next look
    } cases[] = {
        {"ACTION.1", true, 2, 0},
        {"action.1", true, 2, 0},
        {"QOR_IGMS.2", true, 1, 0},  // another file: no look, no pass
        {"ACTION.1", false, 2, 3},   // polling: within the third pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.notices ? " notices" : " polling"));
        enter("");
        od_control.user_timelimit = 1;
        std::filesystem::remove(b.door() + "ACTION.1");
        std::filesystem::remove(b.door() + "action.1");
        if (c.notices) {
            ASSERT_TRUE(kit_watch_directory(b.door().c_str(), "ACTION.1"));
        }
        EXPECT_EQ(od_directory_watched(), c.notices);
        menu_action_check = note_action_check;
        menu_death_check = change_during_death_check;
        checked_ms.clear();
        death_checks = 0;
        change_at = b.door();
        changed_file = c.file;
        change_pass = 0;
        EXPECT_THROW(GetMenu(), DoorExit);  // no key comes: the time limit ends the visit
        ASSERT_GE(checked_ms.size(), c.checks);
        if (c.notices) {
            EXPECT_EQ(checked_ms.size(), c.checks);
        }
        if (c.checks > 1) {
            EXPECT_EQ(checked_ms[1] - changed_ms, uint64_t(c.passes_after) * 55);
        }
    }
}

TEST_F(MenuPasses, PollTimeZeroBlocksAndChecksOncePerKey)
{
    enter("ab");
    polltime = 0;
    typing_pass = -1;
    uint64_t start = kit_now_ms();
    EXPECT_EQ(GetMenu(), 'A');
    EXPECT_EQ(GetMenu(), 'B');
    EXPECT_EQ(action_checks, 2);
    EXPECT_EQ(death_checks, 2);
    EXPECT_EQ(kit_now_ms(), start);  // no poll interval ever passed
}

TEST_F(Prompts, BoxInGraphicsTakesOnlyItsKeysInEitherCase)
{
    enter("qy");
    EXPECT_EQ(PromptBox("Sure?", "Y or N", "YN", 1), 'Y');
    enter("a");
    EXPECT_EQ(PromptBox("One", "Two", "any", 0), 'A');
}

TEST_F(Prompts, BoxInGraphicsPassesOverCursorKeys)
{
    enter("\x1b[A\x1b[By");
    EXPECT_EQ(PromptBox("Sure?", "Y or N", "YN", 0), 'Y');
}

TEST_F(Prompts, PlainBoxRestoresTheScreenAndAnswersAsTheSetIsWritten)
{
    enter("zn", false);
    od_printf("underneath");
    EXPECT_EQ(PromptBox("Sure?", "Y or N", "YN", 0), 'N');
    EXPECT_EQ(kit_screen_text().find("Sure?"), std::string::npos);
    EXPECT_EQ(kit_screen_row(1).substr(0, 11), "underneath ");
    // While it waited, the box stood on a line of its own.
    EXPECT_NE(kit_output().find("underneath\n\rSure?\n\rY or N"), std::string::npos);
}

TEST_F(Prompts, PlainBoxBreaksTheLineOnlyWhenTheCursorStandsWithinIt)
{
    struct Case {
        const char* before;
        const char* sent;
    } cases[] = {
        {"ab\n\r", "ab\n\rSure?\n\rY or N"},
        {"a", "a\n\rSure?\n\rY or N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        enter("y", false);
        od_printf("%s", c.before);
        PromptBox("Sure?", "Y or N", "YN", 0);
        EXPECT_NE(kit_output().find(c.sent), std::string::npos);
    }
}

TEST_F(Prompts, BoxPositionsPutTheWindowAtTheTopOrTheBottom)
{
    for (int position : {0, 1}) {
        SCOPED_TRACE(position);
        enter("k");
        PromptBox("First line", "Second line", "ANY", position);
        std::string line_one = position == 0 ? "\x1b[11;7H" : "\x1b[21;7H";
        EXPECT_NE(kit_output().find(line_one), std::string::npos);
        EXPECT_NE(kit_output().find("Make your choice"), std::string::npos);
    }
}

// Caught while it waits: the script ends there.
TEST_F(Prompts, BoxFrameStandsFromColumn5To75OnItsFourRows)
{
    for (int position : {0, 1}) {
        SCOPED_TRACE(position);
        enter("");
        int top = position == 0 ? 10 : 20;
        EXPECT_THROW(PromptBox("First line", "Second line", "ANY", position), DoorExit);
        EXPECT_EQ(kit_screen_row(top + 1).substr(6, 10), "First line");
        EXPECT_EQ(kit_screen_row(top + 2).substr(6, 11), "Second line");
        for (int row : {top, top + 3}) {
            EXPECT_EQ(kit_screen_attr(row, 5), 9);
            EXPECT_EQ(kit_screen_attr(row, 75), 9);
            EXPECT_NE(kit_screen_attr(row, 4), 9);
            EXPECT_NE(kit_screen_attr(row, 76), 9);
        }
        EXPECT_NE(kit_screen_attr(top - 1, 5), 9);
        EXPECT_NE(kit_screen_attr(top + 4, 5), 9);
    }
}

// The amount is checked against what the caller has on hand; taking it is the caller's.
TEST_F(Prompts, AmountsAreCheckedAgainstWhatIsOnHand)
{
    struct Case {
        const char* typed;
        int kind;
        int32_t returned;
    } cases[] = {
        {"500\r", 1, 500},  // all the gold there is
        {"501\r", 1, 0},
        {"\r", 1, 0},
        {"0\r", 0, 0},
        {"4\r", 0, 4},
        {"5\r", 0, 0},
        {"\r", 3, 0},
        {"999999999\r", 3, 999999999},  // no check
    };
    const PlayerRecord on_disk = b.record(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(c.typed);
        kit_push_keys("k");  // for the refusal's box
        EXPECT_EQ(GetAmount("How much?", "Amount:", c.kind), c.returned);
        EXPECT_EQ(player.gold, 500);
        EXPECT_EQ(player.gems, 4);
        bool refused = (c.kind != 3) && c.returned == 0;
        EXPECT_EQ(kit_output().find("can not be zero") != std::string::npos, refused);
        EXPECT_EQ(b.record(0).gold, on_disk.gold);
    }
}

// Each form of a dialogue: what stays of the screen below while it stands, and after.
TEST_F(Prompts, DialogFormsLeaveTheScreenAsTheyPromise)
{
    struct Case {
        bool graphics;
        bool cleared_below;
        PlainForm plain;
        bool below_while_open, inside_after, below_after;
    } cases[] = {
        {true, false, PlainForm::Saved, true, false, true},  // the window goes, whatever the plain form
        {true, true, PlainForm::InPlace, false, false, false},
        {false, true, PlainForm::InPlace, true, true, true},
        {false, false, PlainForm::Saved, true, false, true},
        {false, false, PlainForm::SavedCleared, false, false, true},
        {false, false, PlainForm::Cleared, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.graphics << c.cleared_below << int(c.plain));
        enter("", c.graphics);
        od_printf("underneath");
        Dialog d("A title", DialogFrame{5, 10, 75, 13, 9, 11, 0, c.cleared_below}, c.plain);
        EXPECT_EQ(d.windowed(), c.graphics);
        d.at(11, 7);
        od_printf("inside");
        std::string open = kit_screen_text();
        EXPECT_EQ(open.find("A title") != std::string::npos, c.graphics);
        EXPECT_EQ(open.find("underneath") != std::string::npos, c.below_while_open);
        EXPECT_EQ(kit_screen_row(11).substr(6, 6) == "inside", c.graphics);
        d.close();
        std::string after = kit_screen_text();
        EXPECT_EQ(after.find("inside") != std::string::npos, c.inside_after);
        EXPECT_EQ(after.find("underneath") != std::string::npos, c.below_after);
        EXPECT_EQ(after.find("A title"), std::string::npos);
    }
}

// Where the answers are typed and what they may hold; caught while they wait.
TEST_F(Prompts, AnswersAreTypedInTheirWindows)
{
    enter("abc");
    char buffer[10] = "";
    EXPECT_THROW(PromptString("Name?", buffer, 9, 32, 127, 0), DoorExit);
    EXPECT_EQ(kit_screen_row(12).substr(5, 5), " abc ");
    enter("12");
    EXPECT_THROW(GetAmount("How much?", "Amount: ", 3), DoorExit);
    EXPECT_NE(kit_screen_row(10).find("Enter an Amount"), std::string::npos);
    EXPECT_EQ(kit_screen_row(12).substr(6, 10), "Amount: 12");
    enter("1234567890\r");
    EXPECT_EQ(GetAmount("How much?", "Amount:", 3), 123456789);  // nine digits at the most
}

TEST_F(Prompts, RefusedAmountsSayWhatWasShort)
{
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        enter("999\r");
        EXPECT_THROW(GetAmount("How much?", "Amount:", kind), DoorExit);  // the refusal waits
        EXPECT_NE(kit_screen_row(11).find(kind == 1 ? "You must have enough gold on hand"
                                                    : "You must have enough gems on hand"),
                  std::string::npos);
    }
}

TEST_F(Prompts, PauseWaitsForOneKey)
{
    enter("ab");
    pause_prompt();
    EXPECT_NE(kit_screen_text().find("< Press any key to continue >"), std::string::npos);
    EXPECT_EQ(od_get_key(true), 'b');  // the second key is still there
}

}  // namespace

// Telegrams and the on-line list: recipients by number and by name, the lines, the list's pages.
#include <string>

#include <gtest/gtest.h>

#include "igm_sdk/node_actions.h"
#include "igm_sdk/node_board.h"
#include "igm_sdk/online_list.h"
#include "igm_sdk/telegrams.h"

namespace {

using node_board::Board;

TEST(RecipientText, OnlyPlainDecimalNumbersAreNodes)
{
    struct Case {
        const char* text;
        int node;
    } cases[] = {{"5", 5}, {"12", 12}, {"05", 0}, {"5 ", 0}, {" 5", 0}, {"5a", 0}, {"0", 0},
                 {"bob", 0}, {"99999999999", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(node_number_of(c.text), c.node) << '"' << c.text << '"';
}

class Telegram : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = node_board::make_player("Ann", "Ann Lee");
        board.players({player, node_board::make_player("Bob", "Bob Smith"), node_board::make_player("Bobby", "Bobby Tan")});
        board.online(1, "Bob", 1);
        board.online(3, "Bobby", 2);
        board.online(4, "Ann", 0);
    }
    Board board{4, 4};
};

TEST_F(Telegram, ByNumberSkipsEveryNameQuestion)
{
    board.start("");
    EXPECT_EQ(CheckInput("3", 1, 0), 0);
    EXPECT_EQ(opponent_node, 3);
    EXPECT_STREQ(opponent.plain_name.c_str(), "Bobby");
    EXPECT_EQ(kit_output().find("Do you mean"), std::string::npos);

    EXPECT_EQ(CheckInput("2", 1, 0), -1);
    EXPECT_NE(kit_screen_text().find("2 is an Invalid Node Number!"), std::string::npos);
}

TEST_F(Telegram, ByPartOfANameAsksNodeByNode)
{
    board.start("n\r");
    EXPECT_EQ(CheckInput("bo", 1, 0), 0);
    EXPECT_EQ(opponent_node, 3);
    std::string text = kit_screen_text();
    EXPECT_LT(text.find("Do you mean Bob (Y/n) ?"), text.find("Do you mean Bobby (Y/n) ?"));

    board.start("nn");
    EXPECT_EQ(CheckInput("bo", 1, 0), -1);
    EXPECT_NE(kit_screen_text().find("bo is an Invalid Name!"), std::string::npos);

    board.start("");
    EXPECT_EQ(CheckInput("BOBBY", 1, 0), 0);  // the whole name needs no question
    EXPECT_EQ(opponent_node, 3);
}

TEST_F(Telegram, SentByNameArrivesWithTheLinesUnderEachOther)
{
    board.start("bobby\rHello there\rsecond line\r\r");
    SendTelegram();
    auto q = board.queue(3);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_STREQ(q[0].action_line1, "`Bright Green`Ann`Dark Green` : Hello there\n\r");
    EXPECT_STREQ(q[0].action_line2, "      second line`Dark Green`\n\r");
    EXPECT_STREQ(q[0].action_line3, "");
    EXPECT_FALSE(board.exists("ACTION.1"));
}

TEST_F(Telegram, AnEmptyFirstLineIsStillQueued)
{
    board.start("4\r\r");
    SendTelegram();
    auto q = board.queue(4);  // to himself
    ASSERT_EQ(q.size(), 1u);
    EXPECT_STREQ(q[0].action_line1, "");
}

TEST_F(Telegram, InvalidThenQuitSendsNothing)
{
    board.start("7\rxq\r");
    SendTelegram();
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(board.exists("ACTION." + std::to_string(n)));
    EXPECT_NE(kit_output().find("7 is an Invalid Node Number!"), std::string::npos);
}

// A refused recipient is told over the screen below; after the pause's key that screen
// is back as it was, in both forms, and the question is asked again.
TEST_F(Telegram, ARefusalLeavesNothingBehind)
{
    for (bool ansi : {true, false}) {
        SCOPED_TRACE(ansi);
        board.start("7\r q\r", ansi);
        od_printf("the forest picture");
        SendTelegram();
        EXPECT_NE(kit_output().find("7 is an Invalid Node Number!"),
                  std::string::npos);
        std::string shown = kit_screen_text();
        EXPECT_NE(shown.find("the forest picture"), std::string::npos);
        EXPECT_EQ(shown.find("Invalid Node Number"), std::string::npos);
        EXPECT_EQ(shown.find("Press any key"), std::string::npos);
    }
}

// A plain question gives back the screen it found: there the last question's screen,
// the list, is what leaving brings back. A second list stands on the first.
TEST_F(Telegram, LeavingAfterTheListBringsBackTheScreenBeforeIt)
{
    struct Case {
        bool ansi;
        const char* keys;
        bool list_stays;
    } cases[] = {{true, "l\rq\r", false}, {true, "l\rl\rq\r", true}, {false, "l\rq\r", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ansi << c.keys);
        board.start(c.keys, c.ansi);
        od_printf("before the list");
        SendTelegram();
        std::string shown = kit_screen_text();
        EXPECT_EQ(shown.find("List of Players") != std::string::npos, c.list_stays);
        EXPECT_EQ(shown.find("before the list") != std::string::npos, !c.list_stays);
        EXPECT_EQ(shown.find("Send a Telegram"), std::string::npos);
    }
}

TEST_F(Telegram, TheWindowTitleNamesTheResolvedNode)
{
    board.start("bobby\rHi\r\r", true);
    SendTelegram();
    EXPECT_NE(kit_output().find("Telegram to Node 3. Blank line to quit."), std::string::npos);
    ASSERT_EQ(board.queue(3).size(), 1u);
    EXPECT_STREQ(board.queue(3)[0].action_line1, "`Bright Green`Ann`Dark Green` : Hi\n\r");
}

// A long name leaves less room beside it in the receiver's window: the lines take only
// what fits there, and the receiver sees every character that was sent.
TEST_F(Telegram, ALongNamesLinesFitTheReceiversWindowWhole)
{
    player.plain_name = "Maximilian Thornwood";  // 20 characters: 38 are left of the window's 61
    const std::string typed = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";  // 60
    struct Case {
        bool ansi;
        std::string second_line;  // a full window field goes on in the next field
    } cases[] = {{true, typed.substr(38)}, {false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ansi ? "window" : "plain");
        board.start("4\r" + typed + "\r\r", c.ansi);
        SendTelegram();
        board.start("", true);
        EXPECT_THROW(ProcessIGMAction(0), DoorExit);  // the window stays while it waits for a key
        EXPECT_EQ(kit_screen_row(11).substr(9, 61), "Maximilian Thornwood : " + typed.substr(0, 38));
        std::string under = std::string(23, ' ') + c.second_line;
        EXPECT_EQ(kit_screen_row(12).substr(9, 61), under + std::string(61 - under.size(), ' '));
    }
}

TEST_F(Telegram, OnlineListShowsNobodyArenaHandlesAndLivingNpcs)
{
    board.write("INCHAT.3", std::string("Shadow\0", 7) + std::string(40, 'z'));
    PlayerRecord alive = node_board::make_player("Zeno", "NPC 0");
    PlayerRecord dead = node_board::make_player("Cora", "NPC 1");
    dead.dead = LORD_YES;
    board.write("NPC.DAT", node_board::host_bytes({alive, dead}));
    board.start("");
    ListOnLine();
    std::string text = kit_screen_text();
    EXPECT_NE(text.find("Node   1 : Bob at The Thornwild of Brisgal v2.00"), std::string::npos);
    EXPECT_NE(text.find("Node   2 : Nobody"), std::string::npos);
    EXPECT_NE(text.find("(In the Arena as Shadow)"), std::string::npos);
    EXPECT_NE(text.find("Brisgalan : Zeno at Brisgal's Hall of Blades."), std::string::npos);
    EXPECT_EQ(text.find("Cora"), std::string::npos);
}

TEST(OnlineList, PagesBreakAfterEighteenNodes)
{
    Board board(1, 20);
    board.start("x");
    ListOnLine();
    std::string out = kit_output();
    std::size_t page = out.find("List of Players On-line: ");
    ASSERT_NE(page, std::string::npos);
    EXPECT_LT(out.find("Node  18"), page);
    EXPECT_GT(out.find("Node  19"), page);
}

TEST(OnlineList, ADeadNpcIsNotShownButCountsTowardThePage)
{
    Board board(1, 16);  // the NPCs count on from 17: the dead one is the 18th entry
    PlayerRecord dead = node_board::make_player("Cora", "NPC 0");
    dead.dead = LORD_YES;
    board.write("PLAYER.DAT", node_board::host_bytes({node_board::make_player("Bob", "Bob Smith")}));
    board.write("NPC.DAT", node_board::host_bytes({dead, node_board::make_player("Zeno", "NPC 1")}));
    board.start("x");
    ListOnLine();
    std::string out = kit_output();
    std::size_t page = out.find("List of Players On-line.");
    ASSERT_NE(page, std::string::npos);
    EXPECT_GT(out.find("Zeno"), page);
    EXPECT_EQ(out.find("Cora"), std::string::npos);
}

}  // namespace

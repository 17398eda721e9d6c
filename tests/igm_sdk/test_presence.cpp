// Presence files held by running doors: a leftover is cleared by whoever meets it, a live one never.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "igm_sdk/node_actions.h"
#include "igm_sdk/node_board.h"
#include "igm_sdk/online_list.h"
#include "igm_sdk/presence.h"
#include "igm_sdk/telegrams.h"

namespace {

using node_board::Board;

ActionRecord line(const char* text)
{
    ActionRecord r;
    std::snprintf(r.action_line1, sizeof r.action_line1, "%s", text);
    return r;
}

PresenceRecord own_record(const char* name)
{
    PresenceRecord r;
    std::snprintf(r.presence_name, sizeof r.presence_name, "%s", name);
    std::snprintf(r.presence_title, sizeof r.presence_title, "The Thornwild of Brisgal v2.00");
    r.presence_account = 0;
    return r;
}

// Node 1's caller on a board of four; Cora on node 2 was killed and left her files,
// Bob runs on node 3.
class Leftover : public ::testing::Test {
protected:
    void SetUp() override
    {
        board.players({node_board::make_player("Ann", "Ann Lee"), node_board::make_player("Cora", "Cora Bell"),
                       node_board::make_player("Bob", "Bob Smith")});
        board.write("QOR_IGMS.2", node_board::presence_bytes("Cora", 1, "The Thornwild of Brisgal v2.00"));
        board.write("ACTION.2", node_board::action_bytes(line("queued before she died")));
        board.write("ACTTEMP.2", node_board::action_bytes(line("taken before she died")));
        board.online(3, "Bob", 2);
    }
    void expect_cleared(const std::string& who)
    {
        for (const char* gone : {"QOR_IGMS.2", "ACTION.2", "ACTTEMP.2"}) EXPECT_FALSE(board.exists(gone)) << who << gone;
        EXPECT_NE(board.log().find("Node 2 was left on-line"), std::string::npos) << who;
        EXPECT_TRUE(board.exists("QOR_IGMS.3")) << who;
    }
    Board board{1, 4};
};

TEST_F(Leftover, WhoeverMeetsItFirstClearsItAndQueuesNothing)
{
    struct Case {
        const char* who;
        std::function<void()> meet;
        const char* screen;  // what the caller sees of node 2
    } cases[] = {
        {"an action to node 2", [] { IGMAction("x", "", "", {}, 2, 0); }, nullptr},
        {"an announcement to all", [] { IGMAction("x", "", "", {}, ALL_NODES, 0); }, nullptr},
        {"the on-line list", [] { ListOnLine(); }, "Node   2 : Nobody"},
        {"a telegram by number", [] { CheckInput("2", 1, 0); }, "2 is an Invalid Node Number!"},
        {"a telegram by name", [] { CheckInput("cora", 1, 0); }, "cora is an Invalid Name!"},
    };
    for (const Case& c : cases) {
        SetUp();
        board.start("");
        c.meet();
        expect_cleared(c.who);
        if (c.screen) {
            EXPECT_NE(kit_screen_text().find(c.screen), std::string::npos) << c.who << kit_screen_text();
        }
        board.write("THRN001.LOG", "");
    }
    EXPECT_EQ(board.queue(3).size(), 1u);  // the live node got the announcement
}

TEST_F(Leftover, AFileSomeoneHoldsThisMomentIsLeftForTheNextCheck)
{
    // A reader of the moment; the node's next door, which has claimed it and is starting
    // (not on-line yet: its start clears the queue an action would go to).
    for (Share holder : {Share::DenyWrite, Share::DenyReadWrite}) {
        SetUp();
        board.start("");
        int error = 0;
        int fd = dos_open(board.path("QOR_IGMS.2"), DOS_RDWR, holder, &error);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(node_online(2), holder == Share::DenyWrite);
        EXPECT_TRUE(board.exists("QOR_IGMS.2"));
        EXPECT_TRUE(board.exists("ACTION.2"));
        close(fd);
    }
    EXPECT_FALSE(node_online(2));  // let go: now it is a leftover
}

TEST_F(Leftover, OneThatCannotBeRemovedIsLoggedWithTheReasonNotAsCleared)
{
    std::filesystem::create_directories(board.dir.path() / "QOR_IGMS.4" / "in");  // unlink refuses it
    board.start("");
    EXPECT_FALSE(node_online(4));
    EXPECT_NE(board.log().find("ERROR Removing: " + board.path("QOR_IGMS.4") + " (Is a directory)"), std::string::npos)
        << board.log();
    EXPECT_EQ(board.log().find("Node 4 was left on-line"), std::string::npos);
}

TEST(OwnPresence, HeldWhileTheDoorRunsReadableByAllAndGoneAtRelease)
{
    Board board(2, 4);
    board.start("");
    ASSERT_TRUE(hold_presence(own_record("Ann")));
    EXPECT_FALSE(board.exists("QORTEMP.2"));
    EXPECT_EQ(board.read("QOR_IGMS.2").size(), std::size_t(PRESENCE_RECORD_SIZE));

    PresenceRecord seen;
    ASSERT_TRUE(read_presence(2, seen));  // readers take read locks: never refused
    EXPECT_STREQ(seen.presence_name, "Ann");
    EXPECT_TRUE(node_online(2));
    int error = 0;
    EXPECT_EQ(dos_open(board.path("QOR_IGMS.2"), DOS_RDWR, Share::DenyReadWrite, &error), -1);
    EXPECT_EQ(error, EACCES);  // a second door on this node cannot claim it
    EXPECT_TRUE(board.exists("QOR_IGMS.2"));

    EXPECT_TRUE(release_presence());
    EXPECT_FALSE(board.exists("QOR_IGMS.2"));
    EXPECT_FALSE(node_online(2));
    EXPECT_EQ(board.log().find("left on-line"), std::string::npos);
}

// A start takes its node in the same step as it checks it: from the check on, no second
// start of the node gets it, and the other nodes see it starting, not on-line.
TEST(OwnPresence, AStartClaimsItsNodeInOneStep)
{
    struct Case {
        const char* what;
        const char* presence;  // QOR_IGMS.2 before the start; nullptr for none
        bool leftover_temp;
    } cases[] = {
        {"a free node", nullptr, false},
        {"a killed door's leftover", "left", true},
    };
    for (const Case& c : cases) {
        Board board(2, 4);
        board.start("");
        if (c.presence) board.write("QOR_IGMS.2", c.presence);
        if (c.leftover_temp) board.write("QORTEMP.2", "half");
        board.online(3, "Bob", 1);
        ASSERT_EQ(claim_own_node(), NodeClaim::Taken) << c.what;
        EXPECT_TRUE(board.exists("QOR_IGMS.2")) << c.what;
        EXPECT_FALSE(board.exists("QORTEMP.2")) << c.what;
        int error = 0;
        for (Share other : {Share::DenyWrite, Share::DenyReadWrite}) {  // a reader, a second start
            EXPECT_EQ(dos_open(board.path("QOR_IGMS.2"), DOS_RDWR, other, &error), -1) << c.what;
            EXPECT_EQ(error, EACCES) << c.what;
        }
        EXPECT_FALSE(node_online(2)) << c.what;
        EXPECT_TRUE(board.exists("QOR_IGMS.2")) << c.what;  // nobody clears a claimed node

        ASSERT_TRUE(hold_presence(own_record("Ann"))) << c.what;
        EXPECT_TRUE(node_online(2)) << c.what;
        EXPECT_EQ(board.read("QOR_IGMS.2").size(), std::size_t(PRESENCE_RECORD_SIZE)) << c.what;
        EXPECT_TRUE(release_presence()) << c.what;
        EXPECT_FALSE(board.exists("QOR_IGMS.2")) << c.what;
        EXPECT_TRUE(board.exists("QOR_IGMS.3")) << c.what;
    }
}

TEST(OwnPresence, AClaimRefusedIsToldApartFromAFileThatCannotBeMade)
{
    Board board(2, 4);
    board.start("");
    for (Share holder : {Share::DenyWrite, Share::DenyReadWrite}) {  // a running door; another start
        board.write("QOR_IGMS.2", "Bob");
        int error = 0;
        int fd = dos_open(board.path("QOR_IGMS.2"), DOS_RDWR, holder, &error);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(claim_own_node(), NodeClaim::InUse);
        EXPECT_FALSE(hold_presence(own_record("Ann"), &error));
        EXPECT_EQ(error, EBUSY);
        EXPECT_EQ(board.read("QOR_IGMS.2"), "Bob");
        EXPECT_TRUE(release_presence());  // nothing taken: nothing removed
        EXPECT_TRUE(board.exists("QOR_IGMS.2"));
        close(fd);
    }
    EXPECT_NE(board.log().find("QOR_IGMS.2 is held by a door that still runs"), std::string::npos);

    std::filesystem::remove(board.path("QOR_IGMS.2"));
    std::filesystem::create_directories(board.dir.path() / "QOR_IGMS.2" / "in");
    int error = 0;
    EXPECT_EQ(claim_own_node(&error), NodeClaim::Failed);
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(hold_presence(own_record("Ann")));
    EXPECT_FALSE(board.exists("QORTEMP.2"));
    EXPECT_NE(board.log().find("ERROR Opening: " + board.path("QOR_IGMS.2") + " (Is a directory)"), std::string::npos);
    EXPECT_TRUE(release_presence());  // nothing held
}

}  // namespace

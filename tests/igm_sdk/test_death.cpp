// Death and its rescues, spell wear-off and the gypsy's purse.
#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "igm_sdk/commits.h"
#include "igm_sdk/death.h"
#include "igm_sdk/gypsy_purse.h"
#include "igm_sdk/node_board.h"
#include "igm_sdk/player_record.h"

namespace {

using node_board::Board;

GypsyPurse purse_of(const std::string& bytes)
{
    GypsyPurse p;
    EXPECT_TRUE(decode_gypsy_purse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), p));
    return p;
}

std::string purse_bytes(int32_t gold, int16_t gems, uint8_t tail_byte)
{
    GypsyPurse p;
    p.gold = gold;
    p.gems = gems;
    for (uint8_t& b : p.tail) b = tail_byte;
    uint8_t out[GYPSY_RECORD_SIZE];
    encode_gypsy_purse(p, out);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

TEST(GypsyPurse, DepositsAndHalvingAtTheCaps)
{
    struct Case {
        int32_t gold;
        int16_t gems;
        int32_t add_gold;
        int16_t add_gems;
        int32_t want_gold;
        int16_t want_gems;
    } cases[] = {
        {100, 5, 50, 2, 150, 7},
        {9999000, 0, 1000, 0, 10000000, 0},  // exactly the cap still adds
        {9999000, 0, 2000, 0, 4999500, 0},   // past it: halved, the deposit lost
        {0, 2990, 0, 10, 0, 3000},
        {0, 2991, 0, 10, 0, 1495},
    };
    for (const Case& c : cases) {
        GypsyPurse p;
        p.gold = c.gold;
        p.gems = c.gems;
        GypsyPurse after = gypsy_deposit(p, c.add_gold, c.add_gems);
        EXPECT_EQ(after.gold, c.want_gold) << c.gold << "+" << c.add_gold;
        EXPECT_EQ(after.gems, c.want_gems) << c.gems << "+" << c.add_gems;
    }
}

TEST(GypsyPurse, FileCreatedKeptOrLeftAlone)
{
    Board board;
    UpdateGypsy(300, 4);
    GypsyPurse p = purse_of(board.read("GYPSY.DAT"));
    EXPECT_EQ(p.gold, 300);
    EXPECT_EQ(p.gems, 4);
    EXPECT_EQ(board.read("GYPSY.DAT").size(), GYPSY_RECORD_SIZE);

    board.write("GYPSY.DAT", purse_bytes(1000, 10, 0xAB));
    UpdateGypsy(1, 1);
    EXPECT_EQ(board.read("GYPSY.DAT"), purse_bytes(1001, 11, 0xAB));  // other modules' entries kept

    board.write("GYPSY.DAT", "");  // made but never written: an empty purse
    UpdateGypsy(500, 5);
    EXPECT_EQ(board.read("GYPSY.DAT"), purse_bytes(500, 5, 0));

    std::string torn("\x10\x27\x00", 3);  // cut inside the gold
    board.write("GYPSY.DAT", torn);
    UpdateGypsy(500, 5);
    EXPECT_EQ(board.read("GYPSY.DAT"), torn);

    board.write("GYPSY.DAT", purse_bytes(1000, 10, 0));
    int error = 0;
    int held = dos_open(board.path("GYPSY.DAT"), O_RDWR, Share::DenyReadWrite, &error);  // another node, for long
    ASSERT_GE(held, 0);
    UpdateGypsy(500, 5);
    close(held);
    EXPECT_EQ(board.read("GYPSY.DAT"), purse_bytes(1000, 10, 0));
}

TEST(Spells, WearOffTwoMinutesAfterTheMark)
{
    PlayerRecord p;
    p.defence = 30;
    p.strength = 40;
    p.hit_points = 50;
    int16_t spells[6] = {10, 60, 0, 0, 5, 30};
    EXPECT_FALSE(wear_off_spells(p, spells, 59));
    EXPECT_EQ(p.defence, 30);
    EXPECT_TRUE(wear_off_spells(p, spells, 58));
    EXPECT_EQ(p.defence, 20);
    EXPECT_EQ(spells[0], 0);
    EXPECT_EQ(spells[1], 0);
    EXPECT_EQ(p.hit_points, 50);  // cast at 30: still on
    EXPECT_TRUE(wear_off_spells(p, spells, 28));
    EXPECT_EQ(p.hit_points, 45);
    EXPECT_EQ(p.strength, 40);
    EXPECT_FALSE(wear_off_spells(p, spells, 0));

    int16_t nothing_added[6] = {0, 60, 0, 0, 0, 0};  // cast on a defence too small to raise
    EXPECT_FALSE(wear_off_spells(p, nothing_added, 59));
    EXPECT_TRUE(wear_off_spells(p, nothing_added, 58));
    EXPECT_EQ(nothing_added[1], 0);
    EXPECT_EQ(p.defence, 20);
}

TEST(Spells, OnlyTheThreePairsAndNeverAnEmptyOne)
{
    PlayerRecord p;
    p.defence = 30;
    p.strength = 40;
    p.hit_points = 50;
    int16_t spells[8] = {0, 0, 0, 0, 0, 0, 7, 100};  // a fourth pair past the three: not ours
    EXPECT_FALSE(wear_off_spells(p, spells, -5));   // the time overdrawn: empty pairs stay empty
    EXPECT_EQ(spells[6], 7);
    EXPECT_EQ(spells[7], 100);
    EXPECT_EQ(p.defence, 30);
    EXPECT_EQ(p.strength, 40);
    EXPECT_EQ(p.hit_points, 50);
}

TEST(Minerva, PriceIsTwentyTimesLevelTimesHitMax)
{
    EXPECT_EQ(minerva_price(5, 200), 20000);
    EXPECT_EQ(minerva_price(12, 32767), 7864080);
}

class Dying : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = node_board::make_player("Bob", "Bob Smith");
        player.level = 5;
        player.hit_max = 200;
        player.hit_points = 0;
        player.gold = 700;
        player.bank = 20000;
        player.experience = 1000;
        lord.account = 0;
        board.players({player});
    }
    // Runs Alive; true when the visit ended.
    bool alive(const std::string& keys, bool ansi = true)
    {
        board.start(keys, ansi);
        try {
            Alive();
        } catch (const DoorExit& e) {
            errorlevel = e.errorlevel;
            return true;
        }
        return false;
    }
    int errorlevel = -1;
    Board board{1, 2};
};

TEST_F(Dying, NoResurrectionLeftIsToldInLinesWithoutGraphics)
{
    player.resurrections = 3;
    EXPECT_TRUE(alive(" ", false));  // the visit ends at the last key wait
    EXPECT_NE(kit_output().find("You have been killed!!!There is no-one to save you this time.Press any key to "
                                "enter the afterlife..."),
              std::string::npos);
    EXPECT_EQ(player.dead, LORD_YES);
}

TEST_F(Dying, MinervaTakesExactlyTheBankAndRevives)
{
    EXPECT_FALSE(alive(" yx"));
    EXPECT_EQ(player.hit_points, 200);
    EXPECT_EQ(player.dead, 0);
    EXPECT_EQ(player.bank, 0);
    EXPECT_EQ(player.gold, 0);
    EXPECT_EQ(player.resurrections, 1);
    EXPECT_EQ(purse_of(board.read("GYPSY.DAT")).gold, 20700);
    EXPECT_EQ(purse_of(board.read("GYPSY.DAT")).gems, 0);  // paid in gold only
    PlayerRecord stored;
    GetPlayerInfo(stored, 0, SOURCE_PLAYERS);
    EXPECT_EQ(stored.hit_points, 200);
    EXPECT_EQ(stored.bank, 0);
}

// One line each: the fall and what dealt it, then who raised him and for what, or why
// nobody did.
TEST_F(Dying, TheLogTellsTheFallItsCauseAndTheRescue)
{
    struct Case {
        const char* keys;
        const char* harm;
        bool fairy;
        int32_t bank;
        int16_t gems;
        const char* fall;
        const char* rescue;
    } cases[] = {
        {" yx", "Old Man", false, 20000, 0, "is killed by Old Man\n",
         "is raised by Minerva for 20000 gold from the bank and 700 on hand\n"},
        {" nx", "Bear", false, 20000, 0, "is killed by Bear\n", "is dead for the day: he refused Minerva, losing 700 gold\n"},
        {" yx", "Bear", false, 19999, 0, "is killed by Bear\n",
         "is dead for the day: Minerva's price is 20000 gold (20 x level 5 x 200 hit points) and his bank holds 19999, "
         "losing 700 gold\n"},
        {" gx", "Bear", false, 20000, 2, "is killed by Bear\n",
         "is dead for the day: Minerva takes gems only from 3 and he has 2, losing 700 gold\n"},
        {" x", "", true, 20000, 0, "comes with no hit points left from before this visit\n",
         "is saved by the fairy\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rescue);
        SetUp();
        player.bank = c.bank;
        player.gems = c.gems;
        board.players({player});
        std::filesystem::remove(board.path("THRN001.LOG"));
        lord.fairy = c.fairy ? 1 : 0;
        if (*c.harm) harmed_by(c.harm);
        alive(c.keys);
        std::string log = board.log();
        std::size_t at = log.find(std::string("] ") + c.fall);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_NE(log.find(std::string("] ") + c.rescue, at), std::string::npos) << log;
    }
}

// A caller whose record is dead from before the visit meets the fall as any other, but
// the log does not say that something killed him.
TEST_F(Dying, DeadBeforeTheVisitIsLoggedSo)
{
    player.hit_points = 1;
    harmed_by("a harm he lived through");
    board.start("", true);
    Alive();
    player.hit_points = 0;
    player.dead = LORD_YES;
    player.resurrections = 3;
    EXPECT_TRUE(alive(" x"));
    std::string log = board.log();
    std::size_t at = log.find("] comes dead from before this visit\n");
    EXPECT_NE(at, std::string::npos) << log;
    at = log.find("] is dead for the day: no resurrection left today, losing 700 gold\n", at);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find("] leaves: dead for the day, errorlevel 0\n", at), std::string::npos) << log;
    EXPECT_EQ(log.find("is killed"), std::string::npos) << log;
}

// A purse another node holds the whole time takes nothing: a death for the day and
// Minerva's fee both leave the caller his gold, bank and gems, and the log says so.
TEST_F(Dying, APurseThatCannotBeWrittenTakesNothing)
{
    struct Case {
        const char* keys;
        const char* logged;
    } cases[] = {
        {" nx", "is dead for the day: he refused Minerva, losing 0 gold\n"},
        {" yx", "is raised by Minerva, whose fee could not be paid into the purse\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        player.gems = 9;
        board.write("GYPSY.DAT", purse_bytes(1000, 10, 0));
        int error = 0;
        int held = dos_open(board.path("GYPSY.DAT"), O_RDWR, Share::DenyReadWrite, &error);
        ASSERT_GE(held, 0);
        alive(c.keys);
        close(held);
        EXPECT_EQ(player.gold, 700);
        EXPECT_EQ(player.bank, 20000);
        EXPECT_EQ(player.gems, 9);
        EXPECT_EQ(board.read("GYPSY.DAT"), purse_bytes(1000, 10, 0));
        EXPECT_NE(board.log().find(c.logged), std::string::npos) << board.log();
    }
}

// A journal an earlier payment of the visit left behind (its removal failed) is completed
// before the purse is held: the next payment is neither refused nor kept waiting.
TEST_F(Dying, APaymentAfterAJournalLeftBehindIsNotLockedOut)
{
    board.start("");
    board.write("GYPSY.DAT", purse_bytes(1000, 10, 0));
    dos_set_fault("unlink:1");  // the journal's removal
    player.gold = 0;
    ASSERT_TRUE(UpdateGypsy(700, 0, &player));
    dos_set_fault("");
    ASSERT_TRUE(board.exists("COMMIT.1"));
    uint64_t before = kit_now_ms();
    EXPECT_TRUE(UpdateGypsy(100, 0, &player));
    EXPECT_LT(kit_now_ms() - before, 100u);
    EXPECT_FALSE(board.exists("COMMIT.1"));
    EXPECT_EQ(purse_of(board.read("GYPSY.DAT")).gold, 1800);
}

// A death whose purse write and its undo both fail waits: the gold is not given back, the
// caller is told, and the next start pays it into the purse.
TEST_F(Dying, ADeathThatWaitsKeepsTheGoldInThePurse)
{
    board.write("GYPSY.DAT", purse_bytes(1000, 10, 0));
    dos_set_fault("write:3,write:4");  // CURRENT.DAY, the journal, then the purse and its undo
    EXPECT_TRUE(alive(" nx"));
    dos_set_fault("");
    EXPECT_EQ(player.gold, 0);
    EXPECT_NE(board.log().find(", losing 700 gold\n"), std::string::npos) << board.log();
    EXPECT_NE(board.log().find("Waits to be completed at the next start: "), std::string::npos) << board.log();
    ASSERT_TRUE(board.exists("COMMIT.1"));
    EXPECT_TRUE(recover_commit());
    EXPECT_EQ(purse_of(board.read("GYPSY.DAT")).gold, 1700);
    PlayerRecord stored;
    GetPlayerInfo(stored, 0, SOURCE_PLAYERS);
    EXPECT_EQ(stored.gold, 0);
}

TEST_F(Dying, GemsWithTooFewOrTheBankTooSmallEndTheVisit)
{
    struct Case {
        const char* keys;
        int16_t gems;
        int32_t bank;
    } cases[] = {{" gx", 2, 100000}, {" yx", 50, 19999}, {" nx", 50, 100000}};
    for (const Case& c : cases) {
        SetUp();
        player.gems = c.gems;
        player.bank = c.bank;
        EXPECT_TRUE(alive(c.keys)) << c.keys;
        EXPECT_EQ(errorlevel, 0);
        EXPECT_EQ(player.dead, LORD_YES);
        EXPECT_EQ(player.gold, 0);
        EXPECT_EQ(player.experience, 900);
        EXPECT_EQ(purse_of(board.read("GYPSY.DAT")).gems, 0);
        if (c.keys[1] != 'n') {
            EXPECT_NE(kit_output().find("You do not have enough gold for me in your bank account!"), std::string::npos);
            EXPECT_EQ(player.resurrections, 1);
        }
    }
}

TEST_F(Dying, GemsMayTakeAnyNumberOfThem)
{
    struct Case {
        int16_t gems;
        int32_t taken;
    } cases[] = {{10, 10}, {10, 0}, {3, 3}, {3, 1}};  // three gems are enough
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gems) + " less " + std::to_string(c.taken));
        SetUp();
        std::filesystem::remove(board.path("GYPSY.DAT"));
        player.gems = c.gems;
        start_draw_log();
        force_draws({c.taken});
        EXPECT_FALSE(alive(" gx"));
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{c.gems}));
        EXPECT_EQ(player.gems, c.gems - c.taken);
        EXPECT_EQ(player.hit_points, 200);
        EXPECT_EQ(player.gold, 0);
        EXPECT_EQ(player.bank, 20000);
        EXPECT_EQ(purse_of(board.read("GYPSY.DAT")).gems, c.taken);
        EXPECT_EQ(purse_of(board.read("GYPSY.DAT")).gold, 700);
    }
}

TEST_F(Dying, TheFairySavesOnceAndLeaves)
{
    lord.fairy = 1;
    player.dead = LORD_YES;
    EXPECT_FALSE(alive(" x"));
    EXPECT_EQ(player.hit_points, 200);
    EXPECT_EQ(player.dead, 0);
    EXPECT_EQ(lord.fairy, 0);
    EXPECT_EQ(player.bank, 20000);
}

TEST_F(Dying, NoResurrectionLeftOrUnlimited)
{
    player.resurrections = 3;
    EXPECT_TRUE(alive(" x"));
    EXPECT_EQ(errorlevel, 0);
    EXPECT_EQ(purse_of(board.read("GYPSY.DAT")).gems, 0);
    SetUp();
    player.resurrections = 3;
    EXPECT_TRUE(alive(" "));  // the visit ends at the window's key wait, leaving it on the screen
    EXPECT_EQ(kit_screen_row(11).substr(6, 38), "There is no-one to save you this time.");
    EXPECT_EQ(kit_screen_row(12).substr(6, 39), "Press any key to enter the afterlife...");
    EXPECT_NE(kit_screen_row(10).find("You have been killed"), std::string::npos);
    EXPECT_EQ(kit_screen_attr(10, 5), 9);  // the frame from column 5, row 10 to column 75, row 13
    EXPECT_EQ(kit_screen_attr(13, 75), 9);
    EXPECT_NE(kit_screen_attr(10, 4), 9);
    EXPECT_NE(kit_screen_attr(9, 5), 9);
    EXPECT_NE(kit_screen_attr(13, 76), 9);
    EXPECT_NE(kit_screen_attr(14, 75), 9);
    EXPECT_EQ(kit_screen_attr(10, int(kit_screen_row(10).find("You have been killed")) + 1), 11);
    EXPECT_EQ(kit_screen_attr(11, 74), 0);
    EXPECT_EQ(player.dead, LORD_YES);
    EXPECT_EQ(player.experience, 900);

    SetUp();
    player.resurrections = 2;  // the third request of the day
    EXPECT_FALSE(alive(" yx"));
    EXPECT_EQ(player.resurrections, 3);
    EXPECT_EQ(player.hit_points, 200);

    SetUp();
    player.resurrections = 254;
    max_resurrections = 254;
    EXPECT_TRUE(alive(" x"));
    EXPECT_NE(kit_output().find("There is no-one to save you this time."), std::string::npos);

    SetUp();
    player.resurrections = 300;
    max_resurrections = 255;
    EXPECT_FALSE(alive(" yx"));
    EXPECT_NE(kit_output().find("Do you will Minerva to resurrect you"), std::string::npos);
    EXPECT_EQ(player.resurrections, 301);
    max_resurrections = 3;
}

TEST_F(Dying, ALivingCallerWithoutSpellsSeesNothing)
{
    player.hit_points = 1;
    EXPECT_FALSE(alive(""));
    EXPECT_EQ(kit_output(), "");
}

TEST_F(Dying, ASpellWearingOffIsToldInTheBoxAtItsPlace)
{
    player.hit_points = 1;
    player.defence = 30;
    std::fill(std::begin(spell), std::end(spell), int16_t{0});
    spell[0] = 10;
    spell[1] = 32767;  // cast with more minutes than any caller has left
    EXPECT_TRUE(alive(""));  // the visit ends at the box's key wait, leaving it on the screen
    int row = 0;
    for (int r = 1; r <= 25 && row == 0; ++r)
        if (kit_screen_row(r).find("One or more of your spells wore off.") != std::string::npos) row = r;
    EXPECT_EQ(row, 11);  // the box in its first place
    EXPECT_EQ(player.defence, 20);
}

TEST_F(Dying, AnIncomingDeathBlowAnnouncedToOthers)
{
    board.online(1, "Bob", 0);
    board.online(2, "Ann", 1);
    EXPECT_FALSE(alive(" yx"));
    EXPECT_FALSE(board.exists("ACTION.1"));  // not told to himself
    auto q = board.queue(2);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_STREQ(q[0].action_line1, "`Bright Green`Bob `Dark Green`has been `bright red`killed!!\n\r");
    EXPECT_STREQ(q[1].action_line1, "`Bright green`Bob `Dark Green`has been resurrected by Minerva!\n\r");
}

TEST_F(Dying, AFallAlreadyToldIsNotToldAgainAtExit)
{
    board.online(2, "Ann", 1);
    EXPECT_TRUE(alive(" "));  // the line drops while Minerva asks
    EXPECT_TRUE(settle_death_at_exit());
    auto q = board.queue(2);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NE(std::string(q[0].action_line1).find("killed!!"), std::string::npos);
    EXPECT_EQ(player.dead, LORD_YES);
}

TEST_F(Dying, ASecondFallAfterARescueIsToldAgain)
{
    board.online(2, "Ann", 1);
    for (const char* rescue : {" x", " yx"}) {  // the fairy, Minerva
        SCOPED_TRACE(rescue);
        SetUp();
        std::filesystem::remove(board.path("ACTION.2"));
        lord.fairy = rescue[1] == 'x';
        EXPECT_FALSE(alive(rescue));
        player.hit_points = 0;
        EXPECT_TRUE(alive(""));  // the line drops at the grave, before the others hear
        EXPECT_TRUE(settle_death_at_exit());
        int told = 0;
        for (const ActionRecord& r : board.queue(2)) told += std::string(r.action_line1).find("killed!!") != std::string::npos;
        EXPECT_EQ(told, 2);
    }
}

// The line drops somewhere in the fall, before the others heard of it: the exit hook
// settles what the fall left open and tells them.
TEST_F(Dying, VisitEndingWhileDyingMeetsTheFallsOutcome)
{
    struct Case {
        const char* what;
        int16_t hit_points, dead, fairy;
        uint8_t resurrections;
        bool changed;
        int16_t want_hit_points, want_dead, want_fairy;
        int32_t want_gold, want_experience, want_purse;
        std::vector<const char*> told;
    } cases[] = {
        {"no fairy: the final death", -860, 0, 0, 0, true, -860, LORD_YES, 0, 0, 900, 700, {"killed!!"}},
        {"the fairy saves him", 0, 0, 1, 0, true, 200, 0, 0, 700, 1000, 0, {"killed!!", "saved by a"}},
        {"no rescue left: the fairy is not called", -5, 0, 1, 3, true, -5, LORD_YES, 1, 0, 900, 700, {"killed!!"}},
        {"the last rescue of the day", 0, 0, 1, 2, true, 200, 0, 0, 700, 1000, 0, {"killed!!", "saved by a"}},
        {"already dead: nothing twice", -5, LORD_YES, 0, 0, false, -5, LORD_YES, 0, 700, 1000, 0, {}},
        {"alive", 1, 0, 0, 0, false, 1, 0, 0, 700, 1000, 0, {}},
    };
    board.online(2, "Ann", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::filesystem::remove(board.path("GYPSY.DAT"));
        std::filesystem::remove(board.path("ACTION.2"));
        board.start("", true);
        player.hit_points = 1;
        std::fill(std::begin(spell), std::end(spell), int16_t{0});
        Alive();  // alive and well: no fall is in progress
        player.hit_points = c.hit_points;
        player.dead = c.dead;
        player.resurrections = c.resurrections;
        lord.fairy = c.fairy;
        EXPECT_EQ(settle_death_at_exit(), c.changed);
        EXPECT_EQ(player.hit_points, c.want_hit_points);
        EXPECT_EQ(player.dead, c.want_dead);
        EXPECT_EQ(lord.fairy, c.want_fairy);
        EXPECT_EQ(player.gold, c.want_gold);
        EXPECT_EQ(player.bank, 20000);
        EXPECT_EQ(player.experience, c.want_experience);
        int32_t purse = dos_exists(board.path("GYPSY.DAT")) ? purse_of(board.read("GYPSY.DAT")).gold : 0;
        EXPECT_EQ(purse, c.want_purse);
        EXPECT_EQ(kit_output(), "");  // nothing on the screen
        auto q = board.exists("ACTION.2") ? board.queue(2) : std::vector<ActionRecord>{};
        ASSERT_EQ(q.size(), c.told.size());
        for (size_t i = 0; i < q.size(); ++i) EXPECT_NE(std::string(q[i].action_line1).find(c.told[i]), std::string::npos);
    }
}

}  // namespace

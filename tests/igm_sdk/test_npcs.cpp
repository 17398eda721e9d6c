// The module's NPCs: their making, the start-up maintenance and LASTONE.ON.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "igm_sdk/death.h"
#include "igm_sdk/node_board.h"
#include "igm_sdk/npcs.h"
#include "igm_sdk/player_record.h"

namespace {

using node_board::Board;

// Bob Smith is the caller on node 1 with account 0 and Alyssa holds account 1, so both their names
// are taken before any NPC is made. MakeNPC leaves its result in the global opponent, while
// InitNPC works on the board's files, so the tests of InitNPC read those files back.
class Npcs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // player and lord are globals that outlive a test, and some tests give the caller another
        // real name, so both are set afresh before each one.
        player = node_board::make_player("Bob", "Bob Smith");
        lord.account = 0;
        board.players({player, node_board::make_player("Alyssa", "Alyssa Jones")});
        board.online(1, "Bob", 0);
    }
    // Reads NPC i back from disk, so that a test sees what was stored and not what opponent still
    // holds in memory. The result code is dropped: i must be an NPC that exists.
    PlayerRecord npc_record(int i) const
    {
        PlayerRecord r;
        GetPlayerInfo(r, i, SOURCE_NPCS);
        return r;
    }
    Board board{1, 2};
};

// Armour and weapon numbers are the level plus a draw of 0 to 3. Level draw 11 gives level 12,
// armour draw 3 gives 12 + 3 = 15, and weapon draw 0 gives 12 + 0 = 12.
TEST_F(Npcs, ALevelTwelveNpcCarriesTheTopArmourAndWeapons)
{
    // sex, level, t, gems, lays, class, kids, armour, weapon, name
    force_draws({1, 11, 40, 0, 0, 1, 0, 3, 0, 5});
    MakeNPC();
    EXPECT_EQ(opponent.sex, LORD_YES);
    EXPECT_EQ(opponent.level, 12);
    EXPECT_EQ(opponent.armour_number, 15);
    EXPECT_STREQ(opponent.armour_name.c_str(), "Minerva's Armour");
    EXPECT_EQ(opponent.weapon_number, 12);
    EXPECT_STREQ(opponent.weapon_name.c_str(), "Serpeant Spear");
    EXPECT_STREQ(opponent.plain_name.c_str(), "Cora");
    EXPECT_STREQ(opponent.name.c_str(), "Cora");
    EXPECT_EQ(opponent.hit_max, opponent.hit_points);
    EXPECT_EQ(opponent.defence, opponent.strength);
    EXPECT_EQ(opponent.gold, opponent.bank);
    EXPECT_EQ(opponent.married_to, -1);
}

// Ranges include their upper end: a range of 11 gives levels 1 to 12, and of the sex draws 0, 1
// and 2 only 1 makes a woman. Between them the rows reach both ends of each range.
TEST_F(Npcs, MadeFromItsDraws)
{
    struct Case {
        std::vector<int32_t> draws;  // sex, level, spread of t, gems, lays, class, kids, armour, weapon, name
        int16_t sex, level, hit_points, strength;
        int32_t experience, gold;
        int16_t gems, lays, class_, kids, armour;
        const char* armour_name;
        int16_t weapon;
        const char* weapon_name;
        const char* name;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, 10, 7, 4, 117, 0, 0, 0, 0, 1, "Tattered Coat", 1, "Branch", "Alexis"},
        {{1, 0, 40, 1, 2, 3, 1, 3, 2, 52}, 5, 1, 12, 9, 6, 156, 1, 2, 3, 1, 4, "Ring Mail", 3, "Short Sword", "Lady"},
        {{2, 4, 13, 5, 10, 1, 2, 0, 3, 51}, 0, 5, 106, 63, 178, 2308, 5, 10, 1, 2, 5, "Chain Mail", 8, "Battle Axe", "Zeno"},
        {{0, 6, 25, 0, 0, 0, 0, 0, 0, 20}, 0, 7, 356, 184, 1147, 10665, 0, 0, 0, 0, 7, "Plate Mail", 7, "Barron's Sword",
         "Kedar"},
        {{1, 11, 40, 12, 24, 2, 12, 3, 3, 47}, 5, 12, 6681, 2451, 104786, 439132, 12, 24, 2, 12, 15, "Minerva's Armour",
         15, "Dragon Lance", "Xene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.draws));
        opponent = PlayerRecord{};
        // Stale values go in first: MakeNPC must reset dead and married_to but leave real_name
        // alone, which a fresh record could not show.
        opponent.dead = LORD_YES;
        opponent.married_to = 3;
        opponent.real_name = "NPC 7";
        start_draw_log();
        // Forced draws queue up behind those already waiting, so adding them one at a time keeps
        // the row's order.
        for (int32_t d : c.draws) force_draws({d});
        MakeNPC();
        // The log holds the ranges asked for, not the values drawn. Three of them depend on the
        // level, which must therefore be drawn earlier: at level 5 gems and kids go up to 5 and
        // lays up to 10.
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{2, 11, 40, c.level, int16_t(2 * c.level), 3, c.level, 3, 3, 52}));
        EXPECT_EQ(opponent.sex, c.sex);
        EXPECT_EQ(opponent.level, c.level);
        EXPECT_EQ(opponent.hit_max, c.hit_points);
        EXPECT_EQ(opponent.hit_points, c.hit_points);
        EXPECT_EQ(opponent.strength, c.strength);
        EXPECT_EQ(opponent.defence, c.strength);
        EXPECT_EQ(opponent.experience, c.experience);
        EXPECT_EQ(opponent.gold, c.gold);
        EXPECT_EQ(opponent.bank, c.gold);
        EXPECT_EQ(opponent.gems, c.gems);
        EXPECT_EQ(opponent.lays, c.lays);
        EXPECT_EQ(opponent.class_, c.class_);
        EXPECT_EQ(opponent.kids, c.kids);
        EXPECT_EQ(opponent.armour_number, c.armour);
        EXPECT_STREQ(opponent.armour_name.c_str(), c.armour_name);
        EXPECT_EQ(opponent.weapon_number, c.weapon);
        EXPECT_STREQ(opponent.weapon_name.c_str(), c.weapon_name);
        EXPECT_STREQ(opponent.plain_name.c_str(), c.name);
        EXPECT_STREQ(opponent.name.c_str(), c.name);
        EXPECT_EQ(opponent.dead, 0);
        EXPECT_EQ(opponent.on_now, 1);
        EXPECT_EQ(opponent.married_to, -1);
        EXPECT_EQ(opponent.real_name.str(), "NPC 7");  // left for the caller to set
    }
}

// A taken name costs one more name draw and nothing else is drawn again. Nine draws come before
// the name, so the tenth and eleventh both give Alyssa and the twelfth, 17, gives Ianthe.
TEST_F(Npcs, NeverTheNameOfAPlayer)
{
    force_draws({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17});  // Alyssa is taken: drawn again
    MakeNPC();
    EXPECT_STREQ(opponent.plain_name.c_str(), "Ianthe");

    // Cora is number 5 of the women's names. With her in NPC.DAT draw 5 is refused and 17 is used;
    // Ianthe is still free, since the file holds nobody else.
    board.write("NPC.DAT", node_board::host_bytes({node_board::make_player("Cora", "NPC 0")}));
    force_draws({1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 17});  // nor an NPC's
    MakeNPC();
    EXPECT_STREQ(opponent.plain_name.c_str(), "Ianthe");
}

// The search for a free name ends after 1000 draws, so a board that has used up the names cannot
// hang the start; the duplicate is then accepted. Nine earlier draws and 1000 for the name make
// 1009 in the log.
TEST_F(Npcs, ANameTakenAtEveryDrawStandsAfterTheThousandth)
{
    board.players({player, node_board::make_player("Alexis", "Alexis Jones")});
    force_draws({0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int draw = 0; draw < 1000; ++draw) force_draws({0});
    force_draws({1});  // a free name, never reached
    start_draw_log();
    MakeNPC();
    EXPECT_EQ(draw_log().size(), 9u + 1000u);
    EXPECT_EQ(draw_log().back(), 52);
    EXPECT_STREQ(opponent.plain_name.c_str(), "Alexis");
    // The final 1 was not drawn and still waits in the queue; left there, it would answer the next
    // draw made.
    clear_forced_draws();
}

// Valid indexes run from 0 to 52, the bounds of the name draw. -1 and 53 lie just outside and fall
// back to name 0 of the sex asked for.
TEST_F(Npcs, NamesOutsideTheTableGiveTheFirst)
{
    struct Case {
        int index;
        bool female;
        const char* name;
    } cases[] = {{-1, false, "Alexis"}, {0, true, "Alyssa"}, {1, false, "Anastasius"},
                 {52, false, "The Tramp"}, {52, true, "Lady"}, {53, true, "Alyssa"}};
    for (const Case& c : cases) EXPECT_STREQ(npc_name(c.index, c.female), c.name) << c.index;
}

// No NPC.DAT has been written yet, so all ten are made. The draws are random here, hence bounds
// for the level and not a value.
TEST_F(Npcs, FirstStartCreatesThePopulationAndAnnouncesEachToo)
{
    InitNPC();
    for (int i = 0; i < 10; ++i) {
        PlayerRecord r = npc_record(i);
        EXPECT_EQ(r.real_name.str(), "NPC " + std::to_string(i));
        EXPECT_GE(r.level, 1);
        EXPECT_LE(r.level, 12);
    }
    EXPECT_EQ(board.read("NPC.DAT").size(), 10 * HOST_RECORD_SIZE);
    auto q = board.queue(1);
    ASSERT_EQ(q.size(), 10u);
    EXPECT_NE(std::string(q[0].action_line1).find("has entered `magenta`Brisgal"), std::string::npos);
}

// It takes three starts: the first makes the NPCs, the second does the upkeep and records Bob, and
// the third finds him in LASTONE.ON and skips the upkeep.
TEST_F(Npcs, TheSameCallerTwiceChangesNothing)
{
    InitNPC();
    InitNPC();  // the first maintenance for Bob writes LASTONE.ON
    std::string before = board.read("NPC.DAT");
    InitNPC();
    EXPECT_EQ(board.read("NPC.DAT"), before);
    // The record is the caller's real name filled up with zeros to 51 bytes, here 9 + 42.
    EXPECT_EQ(board.read("LASTONE.ON"), "Bob Smith" + std::string(42, '\0'));
    EXPECT_EQ(board.log().find("ERROR"), std::string::npos);
}

// The name in LASTONE.ON may end with the file instead of a zero. A match skips the upkeep, so the
// one-byte file is not rewritten at full length either.
TEST_F(Npcs, AShortLastCallerRecordStillNamesHim)
{
    InitNPC();
    player.real_name = "B";
    board.write("LASTONE.ON", "B");  // cut after the one letter of his name
    std::string before = board.read("NPC.DAT");
    InitNPC();
    EXPECT_EQ(board.read("NPC.DAT"), before);
    EXPECT_EQ(board.read("LASTONE.ON"), "B");
}

TEST_F(Npcs, AKilledNpcIsReplacedAndHisGoldGoesToTheGypsy)
{
    InitNPC();
    PlayerRecord dead = npc_record(4);
    dead.dead = LORD_YES;
    dead.gold = 1234;
    // With 0 gems the random share of them plays no part; the gold goes over whole and can be
    // checked exactly.
    dead.gems = 0;
    WritePlayerInfo(dead, 4, SOURCE_NPCS);
    PlayerRecord living = npc_record(5);
    // The first start queued ten announcements here, which would otherwise be counted along with
    // the newcomer's.
    std::filesystem::remove(board.dir.path() / "ACTION.1");

    InitNPC();
    PlayerRecord fresh = npc_record(4);
    EXPECT_EQ(fresh.dead, 0);
    EXPECT_EQ(fresh.real_name.str(), "NPC 4");
    GypsyPurse purse;
    std::string bytes = board.read("GYPSY.DAT");
    ASSERT_TRUE(decode_gypsy_purse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), purse));
    EXPECT_EQ(purse.gold, 1234);
    EXPECT_EQ(board.queue(1).size(), 1u);  // only the newcomer is announced

    // The same upkeep lets the living grow. Its draws are random but not negative, so the values
    // stay or rise, and hit points stay within the maximum.
    PlayerRecord grown = npc_record(5);
    EXPECT_GE(grown.hit_max, living.hit_max);
    EXPECT_GE(grown.gold, living.gold);
    EXPECT_LE(grown.hit_points, grown.hit_max);
}

// An all-zero record, as a write that failed part-way once left, is no living NPC.
TEST_F(Npcs, ANamelessNpcIsReplacedLikeTheDead)
{
    InitNPC();
    std::string npcs = board.read("NPC.DAT");
    // The zeros give record 3 an empty name but also dead = 0, so a check of dead alone would keep
    // it.
    npcs.replace(3 * HOST_RECORD_SIZE, HOST_RECORD_SIZE, std::string(HOST_RECORD_SIZE, '\0'));
    board.write("NPC.DAT", npcs);
    player.real_name = "Alyssa Jones";  // another caller: the upkeep runs

    InitNPC();
    PlayerRecord fresh = npc_record(3);
    EXPECT_FALSE(fresh.plain_name.empty());
    EXPECT_EQ(fresh.real_name.str(), "NPC 3");
    EXPECT_NE(board.log().find("NPC.DAT: NPC 3 has no name; replaced"), std::string::npos);
}

// A missing NPC is made with ten draws and then grows with six more in the same start. Giving the
// same ten to MakeNPC first leaves the values before growth in made, so the differences below are
// growth alone.
TEST_F(Npcs, AMissingNpcIsMadeAndGrowsWithTheLiving)
{
    total_npcs = 1;
    board.write("NPC.DAT", "");  // the file is there, record 0 is not
    const std::initializer_list<int32_t> making = {0, 11, 40, 0, 0, 0, 0, 0, 0, 1};  // a level-12 Anastasius
    force_draws(making);
    MakeNPC();
    PlayerRecord made = opponent;

    force_draws(making);
    start_draw_log();
    force_draws({12, 0, 120, 1200, 120, 4});  // growth: each draw at the top of its range
    InitNPC();
    const std::vector<int32_t>& ranges = draw_log();
    ASSERT_GE(ranges.size(), 6u);
    // The last six ranges are those of growth. The maximum is raised before hit points are drawn,
    // so that range already includes the 12. The others follow from level 12: 10 x 12 = 120, 100 x
    // 12 = 1200 and 12 / 3 = 4.
    EXPECT_EQ(std::vector<int32_t>(ranges.end() - 6, ranges.end()), (std::vector<int32_t>{12, made.hit_max + 12, 120, 1200, 120, 4}));
    clear_forced_draws();
    PlayerRecord stored = npc_record(0);
    EXPECT_STREQ(stored.plain_name.c_str(), "Anastasius");
    EXPECT_EQ(stored.real_name.str(), "NPC 0");
    EXPECT_EQ(stored.hit_max, made.hit_max + 12);      // g_rand(level)
    EXPECT_EQ(stored.hit_points, made.hit_points);     // g_rand(hit_max) drew 0
    EXPECT_EQ(stored.gold, made.gold + 120);           // g_rand(10 x level)
    EXPECT_EQ(stored.bank, made.bank + 1200);          // g_rand(100 x level)
    EXPECT_EQ(stored.experience, made.experience + 1200);  // 10 x g_rand(10 x level)
    EXPECT_EQ(stored.gems, made.gems + 4);             // g_rand(level / 3)
    EXPECT_EQ(board.queue(1).size(), 1u);
}

TEST_F(Npcs, ADeadNpcLeavesTheGypsyADrawOfHisGems)
{
    total_npcs = 1;
    for (int32_t taken : {0, 6}) {
        SCOPED_TRACE(taken);
        // Both files are put back for each round: the first round leaves Bob's name in LASTONE.ON,
        // which would make the next InitNPC skip the upkeep.
        std::filesystem::remove(board.dir.path() / "GYPSY.DAT");
        board.write("LASTONE.ON", std::string(51, '\0'));
        PlayerRecord dead = node_board::make_player("Olaf", "NPC 0");
        dead.dead = LORD_YES;
        dead.gold = 1234;
        dead.gems = 6;
        board.write("NPC.DAT", node_board::host_bytes({dead}));
        start_draw_log();
        force_draws({taken});
        InitNPC();
        ASSERT_GE(draw_log().size(), 1u);
        // The gypsy's share is drawn before the replacement is made, so the one forced draw lands
        // on it and its range is the dead NPC's 6 gems.
        EXPECT_EQ(draw_log()[0], 6);
        GypsyPurse purse;
        std::string bytes = board.read("GYPSY.DAT");
        ASSERT_TRUE(decode_gypsy_purse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), purse));
        EXPECT_EQ(purse.gold, 1234);
        EXPECT_EQ(purse.gems, taken);
        EXPECT_EQ(npc_record(0).dead, 0);
    }
    total_npcs = 10;
}

// grow_npc changes just the record it is given, so no board is needed. In the second row, at level
// 5, the maximum becomes 100 + 5, hit points 40 + 60, and experience 3000 + 10 x 50 = 3500. The
// gem range is level / 3 rounded down: 1 at level 5 and 0 at level 2, where the draw is still
// made.
TEST(NpcGrowth, GrowsByItsDraws)
{
    struct Case {
        int16_t level;
        std::vector<int32_t> draws;  // hit max, hit points, gold, bank, experience, gems
        std::vector<int32_t> ranges;
        int16_t hit_max, hit_points;
        int32_t gold, bank, experience;
        int16_t gems;
    } cases[] = {
        {5, {0, 0, 0, 0, 0, 0}, {5, 100, 50, 500, 50, 1}, 100, 40, 1000, 2000, 3000, 4},
        {5, {5, 60, 50, 500, 50, 1}, {5, 105, 50, 500, 50, 1}, 105, 100, 1050, 2500, 3500, 5},
        {5, {5, 65, 1, 1, 1, 0}, {5, 105, 50, 500, 50, 1}, 105, 105, 1001, 2001, 3010, 4},
        {5, {2, 66, 0, 0, 0, 0}, {5, 102, 50, 500, 50, 1}, 102, 102, 1000, 2000, 3000, 4},  // held at the maximum
        {2, {1, 0, 20, 200, 20, 0}, {2, 101, 20, 200, 20, 0}, 101, 40, 1020, 2200, 3200, 4},
        {3, {3, 0, 0, 0, 0, 1}, {3, 103, 30, 300, 30, 1}, 103, 40, 1000, 2000, 3000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.draws));
        PlayerRecord r;
        r.level = c.level;
        r.hit_max = 100;
        r.hit_points = 40;
        r.gold = 1000;
        r.bank = 2000;
        r.experience = 3000;
        r.gems = 4;
        start_draw_log();
        for (int32_t d : c.draws) force_draws({d});
        grow_npc(r);
        EXPECT_EQ(draw_log(), c.ranges);
        EXPECT_EQ(r.hit_max, c.hit_max);
        EXPECT_EQ(r.hit_points, c.hit_points);
        EXPECT_EQ(r.gold, c.gold);
        EXPECT_EQ(r.bank, c.bank);
        EXPECT_EQ(r.experience, c.experience);
        EXPECT_EQ(r.gems, c.gems);
    }
}

// The 16-bit fields stop at 32767 and do not wrap: 32760 + 12 = 32772 would be stored as -32764.
// Hit points are held at the new maximum, and gems that are already full take none of the 4.
TEST(NpcGrowth, StaysWithinItsFields)
{
    PlayerRecord r;
    r.level = 12;
    r.hit_max = 32760;
    r.hit_points = 32760;
    r.gems = 32767;
    force_draws({12, 32767, 0, 0, 0, 4});
    grow_npc(r);
    EXPECT_EQ(r.hit_max, 32767);
    EXPECT_EQ(r.hit_points, 32767);
    EXPECT_EQ(r.gems, 32767);
}

}  // namespace

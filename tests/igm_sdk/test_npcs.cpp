// The module's NPCs: their making, the start-up maintenance and LASTONE.ON.
#include <string>

#include <gtest/gtest.h>

#include "igm_sdk/death.h"
#include "igm_sdk/node_board.h"
#include "igm_sdk/npcs.h"
#include "igm_sdk/player_record.h"

namespace {

using node_board::Board;

class Npcs : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = node_board::make_player("Bob", "Bob Smith");
        lord.account = 0;
        board.players({player, node_board::make_player("Alyssa", "Alyssa Jones")});
        board.online(1, "Bob", 0);
    }
    PlayerRecord npc_record(int i) const
    {
        PlayerRecord r;
        GetPlayerInfo(r, i, SOURCE_NPCS);
        return r;
    }
    Board board{1, 2};
};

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

TEST_F(Npcs, NeverTheNameOfAPlayer)
{
    force_draws({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17});  // Alyssa is taken: drawn again
    MakeNPC();
    EXPECT_STREQ(opponent.plain_name.c_str(), "Ianthe");
}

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

TEST_F(Npcs, TheSameCallerTwiceChangesNothing)
{
    InitNPC();
    InitNPC();  // the first maintenance for Bob writes LASTONE.ON
    std::string before = board.read("NPC.DAT");
    InitNPC();
    EXPECT_EQ(board.read("NPC.DAT"), before);
    EXPECT_EQ(board.read("LASTONE.ON").substr(0, 10), std::string("Bob Smith\0", 10));
}

TEST_F(Npcs, AKilledNpcIsReplacedAndHisGoldGoesToTheGypsy)
{
    InitNPC();
    PlayerRecord dead = npc_record(4);
    dead.dead = LORD_YES;
    dead.gold = 1234;
    dead.gems = 0;
    WritePlayerInfo(dead, 4, SOURCE_NPCS);
    PlayerRecord living = npc_record(5);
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

    PlayerRecord grown = npc_record(5);
    EXPECT_GE(grown.hit_max, living.hit_max);
    EXPECT_GE(grown.gold, living.gold);
    EXPECT_LE(grown.hit_points, grown.hit_max);
}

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

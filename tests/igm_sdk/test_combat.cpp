// The blow formula, and whole fights on the headless kit with forced draws.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "igm_sdk/combat.h"
#include "igm_sdk/floor_files.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/monsters.h"
#include "igm_sdk/node_board.h"
#include "igm_sdk/player_record.h"

namespace {

using floor_files::count_of;
using floor_files::plain_output;
using node_board::Board;

// The rows are worked by hand: spread draw plus four fifths of the strength, cut toward zero, less
// the defence, and doubled if that is above zero and the power draw is 1. Strength 10 with draw 4
// gives 4 + 8 - 0 = 12, or 24 with the power move; defence 12 brings it to 0, a miss.
TEST(Blow, DamageFromItsDraws)
{
    struct Case {
        int16_t strength, defence, spread_draw, power_draw;
        int16_t damage;
        bool power;
    } cases[] = {
        {10, 0, 4, 0, 12, false},
        {10, 0, 4, 1, 24, true},             // a power move doubles
        {10, 12, 4, 1, 0, false},            // a miss is never a power move
        {1, 0, 0, 1, 0, false},              // strength 1 always misses
        {5, 100, 2, 1, -94, false},
        {-20, 0, -8, 1, -24, false},
        {32767, 0, 13106, 1, 32767, true},   // too strong to fit: held at the top, never wrapped into a miss
    };
    // The last row reaches 13106 + 26213 = 39319 even before doubling. Cast straight to int16_t
    // that would be -26217, and the strongest blow would read as a miss.
    for (const Case& c : cases) {
        Blow b = blow_from_draws(c.strength, c.defence, c.spread_draw, c.power_draw);
        EXPECT_EQ(b.damage, c.damage) << c.strength << " on " << c.defence;
        EXPECT_EQ(b.power, c.power) << c.strength << " on " << c.defence;
    }
    EXPECT_EQ(take_damage(5, 12), -7);
    // The sum -60000 is held at the lowest int16_t. Wrapped, it would be 5536, and a fighter far
    // below zero would have hit points again.
    EXPECT_EQ(take_damage(-30000, 30000), -32768);
}

TEST(Blow, DefenceAtTheMaximumIsNeverHit)
{
    for (int16_t s : {1, 2, 3, 5, 10, 37, 99, 1000, 20000}) {
        int16_t spread = blow_spread(s);
        EXPECT_EQ(blow_maximum(s), spread + s * 4 / 5) << s;
        // The top of the spread is a possible draw, so the loop includes it; ending one earlier
        // would miss the strongest blow.
        for (int16_t draw = 0; draw <= spread; ++draw) {
            EXPECT_LE(blow_from_draws(s, blow_maximum(s), draw, 1).damage, 0) << s << " draw " << draw;
            // With one point less the top draw does 1 damage, so blow_maximum is the smallest
            // defence that stops every draw, not just a large enough one.
            EXPECT_GT(blow_from_draws(s, static_cast<int16_t>(blow_maximum(s) - 1), spread, 0).damage, 0) << s;
        }
    }
}

TEST(Blow, DrawnFromTheRangesItsStrengthAsks)
{
    // spread g_rand(trunc(0.4 S)), then for a hit the power move g_rand(10), which doubles only at 1
    struct Case {
        int16_t strength, defence;
        // draws are the answers handed out and ranges the bounds draw_blow must ask for, in order.
        // Strength 37 asks trunc(14.8) = 14 and adds trunc(29.6) = 29; a row with one range is a
        // miss. One call more or less would shift the later draws of a fight.
        std::vector<int32_t> draws, ranges;
        int16_t damage;
        bool power;
    } cases[] = {
        {37, 29, {0}, {14}, 0, false},            // 0 + 29 - 29: the last miss draws no power move
        {37, 29, {1, 0}, {14, 10}, 1, false},     // the first hit
        {37, 0, {14, 1}, {14, 10}, 86, true},     // the top of the spread, doubled
        {37, 0, {14, 2}, {14, 10}, 43, false},
        {37, 0, {14, 10}, {14, 10}, 43, false},
        {10, 0, {4, 0}, {4, 10}, 12, false},
        {3, 0, {1, 0}, {1, 10}, 3, false},        // trunc(1.2), trunc(2.4)
        {99, 80, {0}, {39}, -1, false},           // trunc(79.2) - 80
        {99, 78, {0, 1}, {39, 10}, 2, true},
        {2, 0, {0, 0}, {0, 10}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.strength) + " on " + std::to_string(c.defence));
        start_draw_log();
        for (int32_t d : c.draws) force_draws({d});
        Blow b = draw_blow(c.strength, c.defence);
        EXPECT_EQ(draw_log(), c.ranges);
        EXPECT_EQ(b.damage, c.damage);
        EXPECT_EQ(b.power, c.power);
        // Draws left over from a blow that asked for too few would otherwise answer the next
        // case's calls.
        clear_forced_draws();
    }
}

TEST(Blow, PowerMoveIsDrawnOnlyForAHit)
{
    clear_forced_draws();
    force_draws({0, 7});
    EXPECT_EQ(draw_blow(1, 0).damage, 0);
    EXPECT_EQ(g_rand(10), 7);  // the miss left the second draw alone
    force_draws({4, 1});
    Blow b = draw_blow(10, 0);
    EXPECT_EQ(b.damage, 24);
    EXPECT_TRUE(b.power);
}

// Only board belongs to the fixture; player, monster, opponent and lord live outside it and keep
// what a fight did to them. SetUp refills the first three, which is why several tests call it
// again at the top of their loops. It leaves lord.fairy alone, so a test in which the caller falls
// sets that itself.
class Fight : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = node_board::make_player("Rowan", "Rowan Ash");
        // Many tests below rest on these numbers. The caller's blow is a draw of 0 to 8 plus 16
        // less 6, so 10 to 18; the troll's is a draw of 0 to 6 plus 12 less 10, so 2 to 8.
        // Changing one means reworking the expected hit points.
        player.strength = 20;
        player.defence = 10;
        player.gems = 0;
        player.experience = 500;
        monster = MonsterRecord{};
        monster.monster_name = "Bog Troll";
        monster.monster_weapon = "Club";
        monster.monster_kill_text = "The troll gnaws your bones.";
        monster.monster_death_text = "The troll sinks into the bog.";
        monster.monster_picture = 3;
        monster.monster_hit_points = monster.monster_hit_max = 60;
        monster.monster_strength = 15;
        monster.monster_defence = 6;
        monster.monster_gold = 250;
        monster.monster_gems = 2;
        monster.monster_experience = 40;
        opponent = PlayerRecord{};
        lord.account = 0;
        board.players({player});
    }

    // Runs one fight to its end on the given keys and draws. The draws are used in the order
    // picture, surprise, then blows and runs as they come; a blow that hits takes two, one that
    // misses takes one. The default surprise of 5 shows up as the bound of the second draw.
    int16_t fight(const std::string& keys, const std::vector<int32_t>& draws, int16_t kind = FOE_MONSTER,
                  int16_t surprise = 5, bool ansi = false)
    {
        board.start(keys, ansi);
        for (int32_t d : draws) force_draws({d});
        try {
            return AttackOpponent(surprise, kind);
        } catch (const DoorExit&) {
            // DoorExit here means the fight waited for a key beyond the script, so the keys no
            // longer match its prompts and pauses. The 99 just gives the function something to
            // return once the failure is recorded.
            ADD_FAILURE() << "the fight ran out of keys";
            return 99;
        }
    }

    Board board{1, 2};
};

// Draw 4 gives 14, doubled to 28, and leaves the troll 60 - 28 = 32; his draw 6 takes the caller
// to 92. Draw 8 gives 18, doubled to 36, and 32 - 36 is below zero. Enter in the second round
// takes the [A] the prompt offers.
TEST_F(Fight, RoundsOfBlowsUntilTheTrollFalls)
{
    std::filesystem::create_symlink(THRNWDS_BUILD_DIR "/door/MONS0003.ANS", board.path("MONS0003.ANS"));
    // picture, no surprise; round 1: 14 doubled, troll 8; round 2: 18 doubled kills.
    EXPECT_EQ(fight("A \r ", {2, 0, 4, 1, 6, 0, 8, 1}, FOE_MONSTER, 5, true), FIGHT_WON);
    std::string seen = plain_output();
    EXPECT_EQ(count_of(seen, "*** POWER MOVE ***"), 2);
    EXPECT_NE(seen.find("You hit Bog Troll for 28 damage!"), std::string::npos);
    EXPECT_NE(seen.find("Bog Troll hits with its Club for 8 damage!"), std::string::npos);
    EXPECT_NE(seen.find("Your Hitpoints: 92"), std::string::npos);
    EXPECT_NE(seen.find("Bog Troll's Hitpoints: 32"), std::string::npos);
    // Unlike plain_output(), which still holds the first round, this is what stands on the screen
    // at the end, so the closing lines must be visible together.
    std::string last = kit_screen_text();
    EXPECT_NE(last.find("You hit Bog Troll for 36 damage!"), std::string::npos) << last;
    EXPECT_NE(last.find("The troll sinks into the bog."), std::string::npos);
    EXPECT_NE(last.find("You have killed Bog Troll!"), std::string::npos);
    EXPECT_NE(last.find("You find 2 Gems!"), std::string::npos);
    EXPECT_NE(last.find("You receive 250 gold and 40 experience!"), std::string::npos);
    EXPECT_EQ(player.hit_points, 92);
    EXPECT_EQ(player.gold, 1250);
    EXPECT_EQ(player.gems, 2);
    EXPECT_EQ(player.experience, 540);
}

TEST_F(Fight, SeededFightWithAForestMonsterThatCannotHurtTheCaller)
{
    // A copy: the fight opens it exclusively, and other tests running at once use the built one.
    std::filesystem::copy_file(THRNWDS_BUILD_DIR "/door/FOREST.MON", board.path("FOREST.MON"));
    for (uint32_t seed : {1u, 2u, 3u}) {
        SetUp();
        board.start("");
        seed_random(seed);
        ASSERT_EQ(MakeMonster(1, AREA_FOREST), 1);
        // Defence equal to the monster's maximum brings its best blow to 0, so whatever the seed,
        // the caller must finish with his 100 hit points.
        player.defence = blow_maximum(monster.monster_strength);
        player.strength = 40;
        int32_t gold = player.gold + monster.monster_gold;
        int32_t experience = player.experience + monster.monster_experience;
        // No draws are forced, so the seeded generator decides the blows. The A's answer the
        // pauses as well as the command prompt, and 200 of them leave room for a long run of
        // misses.
        board.start(std::string(200, 'A'));
        EXPECT_EQ(AttackOpponent(5, FOE_MONSTER), FIGHT_WON) << monster.monster_name.c_str();
        EXPECT_EQ(player.hit_points, 100);
        EXPECT_EQ(player.gold, gold);
        EXPECT_EQ(player.experience, experience);
        EXPECT_LE(monster.monster_hit_points, 0);
        EXPECT_EQ(plain_output().find(" damage! **"), std::string::npos);  // no blow of his ever landed
    }
}

// For a character the first draw, 0 to 3, picks QOR_0001 to QOR_0004, so draw 3 shows picture 4. A
// monster's fight makes the same draw but shows the picture its record names. Only a second draw
// of 1 surprises, which adds the foe's blow (bounds 6 and 10 for strength 15) before the run.
TEST_F(Fight, SurpriseOnlyAtOneAndTheCharactersPictureByItsDraw)
{
    for (int n = 1; n <= 4; ++n) board.write("QOR_000" + std::to_string(n) + ".ASC", "picture " + std::to_string(n));
    board.write("MONS0003.ASC", "the troll's picture");
    opponent = node_board::make_player("Wren", "Wren Hale");
    opponent.account = ACCOUNT_MADE_ON_THE_SPOT;
    opponent.weapon_name = "Sling";
    opponent.strength = 15;
    struct Case {
        int16_t kind;
        std::vector<int32_t> draws;  // picture, surprise, [the foe's blow], run
        std::vector<int32_t> ranges;
        const char* picture;
        bool surprised;
    } cases[] = {
        {FOE_CHARACTER, {0, 0, 0}, {3, 5, 5}, "picture 1", false},
        {FOE_CHARACTER, {3, 2, 0}, {3, 5, 5}, "picture 4", false},
        {FOE_CHARACTER, {1, 1, 0, 0, 0}, {3, 5, 6, 10, 5}, "picture 2", true},
        {FOE_MONSTER, {2, 1, 0, 0, 0}, {3, 5, 6, 10, 5}, "the troll's picture", true},
        {FOE_MONSTER, {2, 5, 0}, {3, 5, 5}, "the troll's picture", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.draws));
        // SetUp is not called between these cases, so the 2 points lost to a surprise must be
        // given back.
        player.hit_points = 100;
        start_draw_log();
        EXPECT_EQ(fight(" R ", c.draws, c.kind), FIGHT_ESCAPED);
        EXPECT_EQ(forced_draws_left(), 0u);
        EXPECT_EQ(draw_log(), c.ranges);
        std::string seen = plain_output();
        EXPECT_NE(seen.find(c.picture), std::string::npos);
        EXPECT_EQ(seen.find("You are surprised by") != std::string::npos, c.surprised);
        EXPECT_EQ(seen.find("hits with its") != std::string::npos, c.surprised);
        EXPECT_EQ(player.hit_points, c.surprised ? 98 : 100);  // 0 + 12 - 10
    }
}

TEST_F(Fight, PictureFirstThenTheRoundFromTheTopLeft)
{
    std::filesystem::create_symlink(THRNWDS_BUILD_DIR "/door/MONS0003.ANS", board.path("MONS0003.ANS"));
    EXPECT_EQ(fight("R ", {0, 0, 0}, FOE_MONSTER, 5, true), FIGHT_ESCAPED);
    EXPECT_EQ(kit_screen_row(3).rfind("   You are fighting Bog Troll!!", 0), 0u) << kit_screen_text();
    EXPECT_EQ(kit_screen_row(14).rfind("   Your command, Rowan? [A]", 0), 0u) << kit_screen_text();
}

// The blow of 10 takes the troll from 5 to -5. At strength 1000 his answer would do at least 800 -
// 10 = 790, so full hit points prove that he made none.
TEST_F(Fight, AKilledFoeDoesNotStrikeBack)
{
    monster.monster_hit_points = 5;
    monster.monster_strength = 1000;
    monster.monster_gems = 1;
    EXPECT_EQ(fight("A ", {0, 0, 0, 0}), FIGHT_WON);
    EXPECT_EQ(player.hit_points, 100);
    EXPECT_NE(kit_screen_text().find("You find a Gem!"), std::string::npos);
    EXPECT_EQ(plain_output().find("hits with its"), std::string::npos);
}

TEST_F(Fight, NoHitPointsLeftEndsTheFightOneLeftGoesOn)
{
    // The caller's blow does 10 (0 + 16 - 6), the troll's 2 (0 + 12 - 10).
    lord.fairy = 1;  // she revives a fallen caller, so the visit goes on after Alive
    // After a death caller_after is 100 because the fairy has revived him, not the 0 he fell to.
    // The extra spaces in those rows carry him through the pauses that follow, and their draws
    // stop at the power draw of the blow that felled him.
    struct Case {
        const char* what;
        int16_t troll, caller;
        const char* keys;
        std::vector<int32_t> draws;
        int16_t result, troll_after, caller_after;
    } cases[] = {
        {"the troll at exactly 0", 10, 100, "A ", {0, 0, 0, 0}, FIGHT_WON, 0, 100},
        {"the troll at 1 answers", 11, 100, "A R ", {0, 0, 0, 0, 0, 0, 0}, FIGHT_ESCAPED, 1, 98},
        {"the caller at exactly 0", 50, 2, "A     ", {0, 0, 0, 0, 0, 0}, FIGHT_DIED, 40, 100},
        {"the caller at 1 fights on", 50, 3, "A R ", {0, 0, 0, 0, 0, 0, 0}, FIGHT_ESCAPED, 40, 1},
        {"surprised to exactly 0", 50, 2, "     ", {0, 1, 0, 0}, FIGHT_DIED, 50, 100},
        {"surprised to 1", 50, 3, " R ", {0, 1, 0, 0, 0}, FIGHT_ESCAPED, 50, 1},
        {"hit while escaping to exactly 0", 50, 2, "R     ", {0, 0, 1, 0, 0}, FIGHT_DIED, 50, 100},
        {"hit while escaping to 1", 50, 3, "R ", {0, 0, 1, 0, 0}, FIGHT_ESCAPED, 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        lord.fairy = 1;
        monster.monster_hit_points = c.troll;
        player.hit_points = c.caller;
        EXPECT_EQ(fight(c.keys, c.draws), c.result);
        EXPECT_EQ(forced_draws_left(), 0u);
        EXPECT_EQ(monster.monster_hit_points, c.troll_after);
        EXPECT_EQ(player.hit_points, c.caller_after);
    }
}

TEST_F(Fight, ABlowOfOneLandsABlowOfNoneMisses)
{
    // The caller's 16 + draw against 16, the troll's 12 + draw against 12.
    struct Case {
        // A blow that lands is followed by its power draw, so the second row reads picture 0,
        // surprise 0, blow 1, power 0, blow 1, power 0, run 0. The first row is two entries
        // shorter because neither blow lands.
        std::vector<int32_t> draws;  // picture, surprise, the caller's blow, the troll's blow, run
        int16_t troll, caller;
        const char *caller_line, *troll_line;
    } cases[] = {
        {{0, 0, 0, 0, 0}, 60, 100, "You missed Bog Troll!", "Bog Troll misses you Completely!"},
        {{0, 0, 1, 0, 1, 0, 0}, 59, 99, "You hit Bog Troll for 1 damage!", "Bog Troll hits with its Club for 1 damage!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.troll);
        SetUp();
        monster.monster_defence = 16;
        player.defence = 12;
        EXPECT_EQ(fight("A R ", c.draws), FIGHT_ESCAPED);
        EXPECT_EQ(forced_draws_left(), 0u);
        EXPECT_EQ(monster.monster_hit_points, c.troll);
        EXPECT_EQ(player.hit_points, c.caller);
        std::string seen = plain_output();
        EXPECT_NE(seen.find(c.caller_line), std::string::npos);
        EXPECT_NE(seen.find(c.troll_line), std::string::npos);
    }
}

TEST_F(Fight, GemsAreCountedInTheVictoryLine)
{
    struct Case {
        int16_t gems;
        const char* line;  // nullptr: no gems line
    } cases[] = {{0, nullptr}, {1, "You find a Gem!"}, {2, "You find 2 Gems!"}, {9, "You find 9 Gems!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gems);
        SetUp();
        monster.monster_hit_points = 1;
        monster.monster_gems = c.gems;
        EXPECT_EQ(fight("A ", {0, 0, 0, 0}), FIGHT_WON);
        std::string seen = plain_output();
        EXPECT_EQ(seen.find("You find") != std::string::npos, c.line != nullptr);
        if (c.line) {
            EXPECT_NE(seen.find(c.line), std::string::npos);
        }
        EXPECT_EQ(player.gems, c.gems);
    }
}

TEST_F(Fight, SpellKillIsFoundAfterTheNextAttackWhichTheFoeCannotAnswer)
{
    // The spell has already taken the troll to 0; the caller's blow misses, the fight still ends.
    monster.monster_hit_points = 0;
    monster.monster_strength = 1000;
    // Strength 1 against defence 6 comes to -6, a miss without a power draw, so three draws are
    // enough: picture, surprise, blow. The win cannot come from this blow, and an answer at the
    // troll's strength of 1000 would show in the caller's hit points.
    player.strength = 1;
    EXPECT_EQ(fight("A ", {0, 0, 0}), FIGHT_WON);
    EXPECT_NE(plain_output().find("You missed Bog Troll!"), std::string::npos);
    EXPECT_EQ(player.hit_points, 100);
}

TEST_F(Fight, FreeActionsOnlyRedrawTheRound)
{
    // U without a potion, D against a character, any other key: three redraws, then away.
    opponent = node_board::make_player("Wren", "Wren Hale");
    opponent.account = ACCOUNT_MADE_ON_THE_SPOT;
    monster.monster_description[0] = "A troll that should never be described here.";
    EXPECT_EQ(fight("UDXR ", {0, 0, 0}, FOE_CHARACTER), FIGHT_ESCAPED);
    std::string seen = plain_output();
    EXPECT_EQ(count_of(seen, "You are fighting Wren!!"), 4);
    EXPECT_EQ(seen.find(")escription"), std::string::npos);
    EXPECT_EQ(seen.find(")se a healing potion"), std::string::npos);
    EXPECT_EQ(seen.find("should never be described"), std::string::npos);
}

// The run draw goes from 0 to 5 and only 1 lets the foe strike, which makes five clear escapes in
// six. His blow is 12 plus the draw less the defence: 6 + 12 - 10 = 8 leaves 92, and doubled to 16
// leaves 84. Even when hit, the caller gets away if hit points remain.
TEST_F(Fight, EscapeFiveTimesInSix)
{
    struct Case {
        std::initializer_list<int32_t> draws;  // picture, surprise, run, [foe's blow]
        int16_t defence;
        int16_t hit_points;
        const char* text;
    } cases[] = {
        {{0, 0, 0}, 10, 100, "You escape with your life..."},
        {{0, 0, 2}, 10, 100, "You escape with your life..."},
        {{0, 0, 5}, 10, 100, "You escape with your life..."},
        {{0, 0, 1, 6}, 18, 100, "Bog Troll missed you!"},
        {{0, 0, 1, 0}, 12, 100, "Bog Troll missed you!"},  // 0 + 12 - 12: no damage is a miss
        {{0, 0, 1, 0, 0}, 11, 99, "Bog Troll hits you as you try to escape!"},
        {{0, 0, 1, 6, 0}, 10, 92, "Bog Troll hits you as you try to escape!"},
        {{0, 0, 1, 6, 1}, 10, 84, "*** POWER MOVE ***"},
    };
    for (const Case& c : cases) {
        SetUp();
        player.defence = c.defence;
        EXPECT_EQ(fight("R ", c.draws), FIGHT_ESCAPED) << c.text;
        EXPECT_EQ(player.hit_points, c.hit_points) << c.text;
        EXPECT_NE(plain_output().find(c.text), std::string::npos) << c.text;
    }
}

// Draw 6 makes the troll's blow 6 + 12 - 10 = 8, exactly the caller's hit points. The result must
// be FIGHT_DIED even in the first row, where he was already running.
TEST_F(Fight, ABlowThatKillsEndsAsADeathNotAnEscape)
{
    lord.fairy = 1;  // she revives him, so the visit goes on after Alive
    struct Case {
        const char* keys;
        std::initializer_list<int32_t> draws;
        bool kill_text;
    } cases[] = {
        {"R    ", {0, 0, 1, 6, 0}, true},   // the parting blow
        {"A    ", {0, 0, 0, 0, 6, 0}, true},  // the answer to an attack
        {"    ", {0, 1, 6, 0}, false},        // the surprise: no boast
    };
    for (const Case& c : cases) {
        SetUp();
        lord.fairy = 1;
        player.hit_points = 8;
        EXPECT_EQ(fight(c.keys, c.draws), FIGHT_DIED) << c.keys;
        EXPECT_EQ(player.hit_points, player.hit_max) << c.keys;  // the fairy's work
        EXPECT_EQ(plain_output().find("The troll gnaws your bones.") != std::string::npos, c.kill_text) << c.keys;
    }
}

// The log's fall names the foe, and a character's level with him: a monster's record
// holds no level of its own to tell.
TEST_F(Fight, TheLogNamesTheFoeAndACharactersLevel)
{
    struct Case {
        int16_t kind;
        const char* logged;
    } cases[] = {{FOE_MONSTER, "] is killed by Bog Troll\n"}, {FOE_CHARACTER, "] is killed by Wren (level 7)\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        SetUp();
        std::filesystem::remove(board.path("THRN001.LOG"));
        lord.fairy = 1;
        player.hit_points = 8;
        // The caller's level differs from the foe's 7, so a log line built from the wrong record
        // fails.
        player.level = 3;
        opponent = node_board::make_player("Wren", "Wren Hale");
        opponent.account = ACCOUNT_MADE_ON_THE_SPOT;
        opponent.level = 7;
        opponent.strength = 15;
        EXPECT_EQ(fight("R    ", {0, 0, 1, 6, 0}, c.kind), FIGHT_DIED);
        EXPECT_NE(board.log().find(c.logged), std::string::npos) << board.log();
    }
}

TEST_F(Fight, DefeatedCharacterPaysATenthAndIsRecordedOnlyWhenReadFromAFile)
{
    for (int16_t account : {int16_t(1), int16_t(0), ACCOUNT_MADE_ON_THE_SPOT}) {
        SCOPED_TRACE(account);
        SetUp();
        PlayerRecord foe = node_board::make_player("Wren", "Wren Hale");
        // A tenth of 123 is 12 with the fraction dropped: the foe keeps 111 and the caller rises
        // from 500 to 512. Gold and gems pass over whole, which leaves the foe with none.
        foe.experience = 123;
        foe.gold = 77;
        foe.gems = 3;
        foe.hit_points = 1;
        foe.defence = 0;
        PlayerRecord bystander = node_board::make_player("Isolde", "Isolde Fair");
        // A record's place in the file is its account number, so the foe is written where his
        // account says. With ACCOUNT_MADE_ON_THE_SPOT he is not in the file at all, and a
        // bystander holds place 1, where a mistaken write would show.
        if (account == 0)
            board.players({foe, player});
        else
            board.players({player, account == 1 ? foe : bystander});
        std::string before = board.read("PLAYER.DAT");
        opponent = foe;
        opponent.account = account;
        opponent.is_npc = 0;
        player.strength = 10;

        EXPECT_EQ(fight("A ", {0, 0, 4, 0}, FOE_CHARACTER), FIGHT_WON);
        EXPECT_EQ(player.experience, 512);
        EXPECT_EQ(player.gold, 1077);
        EXPECT_EQ(player.gems, 3);
        EXPECT_EQ(opponent.experience, 111);
        EXPECT_EQ(opponent.gold, 0);
        EXPECT_EQ(opponent.gems, 0);
        EXPECT_EQ(opponent.dead, LORD_YES);
        EXPECT_NE(kit_screen_text().find("You receive 77 gold and 12 experience!"), std::string::npos);
        EXPECT_EQ(plain_output().find("Invalid Account"), std::string::npos);
        if (account == ACCOUNT_MADE_ON_THE_SPOT) {
            EXPECT_EQ(board.read("PLAYER.DAT"), before);
        } else {
            // Read back from disk, since the opponent in memory would look right even if nothing
            // had been stored.
            PlayerRecord stored;
            ASSERT_EQ(GetPlayerInfo(stored, account, SOURCE_PLAYERS), 0);
            EXPECT_EQ(stored.dead, LORD_YES);
            EXPECT_EQ(stored.experience, 111);
            EXPECT_EQ(stored.gold, 0);
        }
    }
}

// The small potion restores one draw, 40 + 10 = 50, and the great one four, 40 + 4 * 10 = 80. With
// both in the pack the small one is used although it lies in the later slot 3. An emptied_slot of
// -1 means that no slot is checked for being empty.
TEST_F(Fight, PotionIsOfferedAndUsedWithoutAnAnswer)
{
    std::filesystem::copy_file(THRNWDS_BUILD_DIR "/door/SPECIAL.DAT", board.path("SPECIAL.DAT"));
    struct Case {
        std::vector<std::pair<int, int16_t>> pack;  // slot, item
        std::vector<int32_t> draws;                 // picture, surprise, the potion's dice, the run
        int16_t hit_points;
        int emptied_slot;
    } cases[] = {
        {{{0, ITEM_HEALING_POTION}}, {0, 0, 10, 0}, 50, -1},
        {{{0, ITEM_GREAT_HEALING_POTION}, {3, ITEM_HEALING_POTION}}, {0, 0, 10, 0}, 50, -1},  // the small one first
        {{{4, ITEM_GREAT_HEALING_POTION}}, {0, 0, 10, 10, 10, 10, 0}, 80, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit_points);
        SetUp();
        player.hit_points = 40;
        for (const auto& [slot, item] : c.pack) {
            player.inv_item[slot] = item;
            // The small potion gets two doses so that one use leaves 1, the great one a single
            // dose so that its slot is emptied.
            player.inv_data[slot] = 1 + (item == ITEM_HEALING_POTION);
        }
        monster.monster_strength = 1;  // its answer would always miss: a lost hit point is not the potion's
        EXPECT_EQ(fight("U R ", c.draws), FIGHT_ESCAPED);
        EXPECT_EQ(forced_draws_left(), 0u);
        EXPECT_NE(plain_output().find(")se a healing potion"), std::string::npos);
        EXPECT_EQ(player.hit_points, c.hit_points);
        if (c.emptied_slot >= 0) {
            EXPECT_EQ(player.inv_item[c.emptied_slot], 0);
        }
        for (const auto& [slot, item] : c.pack) {
            if (item == ITEM_HEALING_POTION) {
                EXPECT_EQ(player.inv_data[slot], 1);
            }
        }
    }
}

TEST_F(Fight, DescriptionInAWindowOrOnAPlainScreen)
{
    for (int i = 0; i < DESCRIPTION_LINES; ++i) monster.monster_description[i] = "Line " + std::to_string(i + 1);
    monster.monster_death_text = "Not a seventh line";
    // With no key left the wait ends the visit and leaves the description on the screen.
    board.start("", true);
    EXPECT_THROW(DescribeMonster(FOE_MONSTER), DoorExit);
    EXPECT_NE(kit_screen_row(8).find("You see before you"), std::string::npos) << kit_screen_text();
    // Screen rows and columns count from 1 but the row's string from 0, so index 6 is column 7.
    // The title is on row 8, the six lines on rows 9 to 14 and the prompt on row 15.
    EXPECT_EQ(kit_screen_row(9).substr(6, 6), "Line 1");
    EXPECT_EQ(kit_screen_row(14).substr(6, 6), "Line 6");
    EXPECT_EQ(kit_output().find("Not a seventh line"), std::string::npos);
    EXPECT_EQ(kit_screen_row(15).substr(25, 29), "< Press any key to Continue >");
    EXPECT_EQ(kit_screen_attr(9, 7), 3);
    std::size_t title = kit_screen_row(8).find("You see before you");
    EXPECT_EQ(kit_screen_attr(8, int(title) + 1), 11);
    EXPECT_EQ(kit_screen_attr(8, 5), 9);  // the frame from column 5, row 8 to column 75, row 15
    EXPECT_EQ(kit_screen_attr(15, 75), 9);
    // These four cells lie one step outside two opposite corners, so a frame drawn too large fails
    // here.
    EXPECT_NE(kit_screen_attr(8, 4), 9);
    EXPECT_NE(kit_screen_attr(7, 5), 9);
    EXPECT_NE(kit_screen_attr(15, 76), 9);
    EXPECT_NE(kit_screen_attr(16, 75), 9);
    EXPECT_EQ(kit_screen_attr(12, 74), 0);

    board.start("", false);
    EXPECT_THROW(DescribeMonster(FOE_MONSTER), DoorExit);
    std::string plain = kit_screen_text();
    EXPECT_EQ(plain.rfind("You see before you...\n\nLine 1\nLine 2", 0), 0u) << plain;
    EXPECT_EQ(plain.find("Not a seventh line"), std::string::npos);
    EXPECT_EQ(kit_screen_attr(3, 1), 3);
    EXPECT_EQ(kit_screen_attr(8, 1), 3);

    // Once a key ends the wait, the text that stood there before must be back, after the window
    // and after the plain screen alike.
    for (bool ansi : {true, false}) {
        board.start(" ", ansi);
        od_printf("underneath");
        DescribeMonster(FOE_MONSTER);
        EXPECT_EQ(kit_screen_text(), "underneath") << ansi;
    }
    // No key is supplied, so a wait would throw DoorExit: a character must get neither a
    // description nor a pause.
    board.start("", true);
    od_printf("untouched");
    DescribeMonster(FOE_CHARACTER);
    EXPECT_EQ(kit_screen_text(), "untouched");
}

}  // namespace

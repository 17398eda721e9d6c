// The master's battle: unit types, the march, the strikes and who wins, on the headless kit.
#include <vector>

#include <gtest/gtest.h>

#include "forest/battle_simulation.h"
#include "forest/place_visit.h"
#include "igm_sdk/screens.h"

namespace {

constexpr uint8_t CHAMPION = 146, SORCERESS = 12, ARCHER = 238, GUARD = 234, SQUIRE = 1, LANCER = 11;
constexpr unsigned char BLANK = ' ';

Unit unit_at(uint8_t glyph, int column, int row)
{
    Unit unit;
    set_unit_type(unit, glyph);
    unit.column = unit.previous_column = static_cast<uint8_t>(column);
    unit.row = unit.previous_row = static_cast<uint8_t>(row);
    return unit;
}

TEST(BattleUnits, ValuesByGlyph)
{
    struct Case {
        uint8_t glyph, health, defence, attack, speed, range;
    } cases[] = {
        {CHAMPION, 6, 5, 6, 3, 1}, {SORCERESS, 2, 1, 4, 1, 2}, {ARCHER, 3, 2, 3, 2, 3}, {GUARD, 4, 3, 3, 2, 1},
        {SQUIRE, 1, 1, 1, 2, 1},   {LANCER, 5, 3, 5, 1, 2},    {NO_UNIT, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
        {2, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.glyph));
        Unit unit = unit_at(SQUIRE, 5, 5);  // a former type must not linger
        set_unit_type(unit, c.glyph);
        bool known = c.health > 0;
        EXPECT_EQ(unit.glyph, known ? c.glyph : NO_UNIT);
        EXPECT_EQ(unit.health, c.health);
        EXPECT_EQ(unit.defence, c.defence);
        EXPECT_EQ(unit.attack, c.attack);
        EXPECT_EQ(unit.speed, c.speed);
        EXPECT_EQ(unit.range, c.range);
    }
    EXPECT_EQ(unit_glyphs[6], NO_UNIT);
}

TEST(BattleUnits, StepTowardTheEnemy)
{
    struct Case {
        int position;
        int16_t offset;  // own position minus the enemy's
        int speed, expected;
    } cases[] = {
        {10, 0, 3, 10},  {10, 1, 3, 10},  {10, -1, 3, 10},  // next to it: stays
        {10, 2, 3, 8},   {10, -2, 3, 12},                  // nearer than its speed: onto its line
        {10, 3, 3, 7},   {10, -3, 3, 13}, {10, 50, 2, 8}, {10, -50, 1, 11}, {10, 2, 1, 9},
        {10, 100, 3, 7},  // no foe: up and left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset * 10 + c.speed);
        EXPECT_EQ(step_toward(c.position, c.offset, c.speed), c.expected);
    }
}

TEST(BattleUnits, NearestLivingEnemyEarlierOnATie)
{
    Unit enemies[ARMY_SIZE];
    Unit self = unit_at(SQUIRE, 20, 10);
    Target none = nearest_enemy(self, enemies);
    EXPECT_EQ(none.index, -1);
    EXPECT_EQ(none.dx, 100);
    EXPECT_EQ(none.dy, 100);

    enemies[2] = unit_at(GUARD, 20, 10);
    enemies[2].glyph = NO_UNIT;  // dead, on the very square
    enemies[5] = unit_at(GUARD, 23, 14);
    enemies[7] = unit_at(GUARD, 16, 7);  // as near as unit 5
    enemies[9] = unit_at(GUARD, 60, 10);
    Target t = nearest_enemy(self, enemies);
    EXPECT_EQ(t.index, 5);
    EXPECT_EQ(t.dx, -3);
    EXPECT_EQ(t.dy, -4);
}

class Battle : public ::testing::Test {
protected:
    PlaceVisit visit;

    void SetUp() override { start(""); }
    void TearDown() override { clear_forced_draws(); }

    void start(std::string_view keys)
    {
        visit.start(keys);
        for (int n = 0; n < ARMY_SIZE; ++n) comp[n] = play[n] = Unit{};
    }

    // Runs the battle; -1 when the key script ran dry inside it.
    int battle()
    {
        int16_t result = -1;
        visit.run([&] { result = BattleSimulation(); });
        return result;
    }
};

TEST_F(Battle, TheFieldOfThePictureHoldsTheArmies)
{
    g_send_file("THRN0005");
    for (int row = FIELD_TOP; row <= FIELD_BOTTOM; ++row) {
        SCOPED_TRACE(row);
        EXPECT_NE(kit_screen_char(row, FIELD_LEFT - 1), BLANK);
        EXPECT_NE(kit_screen_char(row, FIELD_RIGHT + 1), BLANK);
        for (int col = FIELD_LEFT; col <= FIELD_RIGHT; ++col) ASSERT_EQ(kit_screen_char(row, col), BLANK) << col;
    }
    for (int col = FIELD_LEFT; col <= FIELD_RIGHT; ++col) EXPECT_NE(kit_screen_char(FIELD_BOTTOM + 1, col), BLANK);
}

TEST_F(Battle, StrikesWhenOneAxisIsWithinReach)
{
    struct Case {
        uint8_t glyph;
        int dx, dy;
        bool struck;
    } cases[] = {
        {SQUIRE, 60, 0, true},  // same row, however far
        {SQUIRE, 0, 15, true},  // same column
        {SQUIRE, 1, 12, true},
        {SQUIRE, 2, 2, false},
        {ARCHER, 3, 9, true},   // columns: at the reach and one beyond
        {ARCHER, -3, 9, true},
        {ARCHER, 4, 4, false},
        {ARCHER, -4, 9, false},
        {ARCHER, 9, 3, true},   // rows likewise
        {ARCHER, 9, -3, true},
        {ARCHER, 9, -4, false},
        {SQUIRE, 5, 1, true},
        {SQUIRE, -5, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx * 100 + c.dy);
        start("");
        play[3] = unit_at(c.glyph, 5, 20);
        comp[0] = unit_at(CHAMPION, 5 + c.dx, 20 - c.dy);
        force_draws({0});  // the defence takes nothing off
        EXPECT_EQ(ProcessAttacks(SIDE_PLAYER), ATTACKS_GO_ON);
        EXPECT_EQ(comp[0].health, c.struck ? 6 - play[3].attack : 6);
        clear_forced_draws();
    }
}

TEST_F(Battle, DamageIsTheAttackLessADrawOfTheDefence)
{
    struct Case {
        uint8_t attacker, target;
        int32_t defence_draw;
        uint8_t health_after;
    } cases[] = {
        {CHAMPION, LANCER, 0, 0},  // 6 on 5: dead
        {CHAMPION, LANCER, 1, 0},  // 5 on 5: dead
        {CHAMPION, LANCER, 2, 1},
        {SQUIRE, CHAMPION, 5, 6},  // never below nothing
        {SQUIRE, CHAMPION, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.attacker) * 1000 + int(c.target) * 10 + c.defence_draw);
        start("");
        comp[4] = unit_at(c.attacker, 30, 8);
        play[0] = unit_at(c.target, 30, 9);
        force_draws({c.defence_draw});
        start_draw_log();
        ProcessAttacks(SIDE_ENEMY);
        EXPECT_EQ(draw_log(), std::vector<int32_t>{play[0].defence});
        EXPECT_EQ(play[0].health, c.health_after);
        bool dead = c.health_after == 0;
        EXPECT_EQ(play[0].glyph, dead ? NO_UNIT : c.target);
        EXPECT_EQ(kit_screen_char(9, 30), dead ? NO_UNIT : c.target);
        EXPECT_EQ(kit_screen_attr(9, 30), dead ? 0x0C : 0x0F);  // bright red, or the player's bright white
        EXPECT_NE(kit_output().find("\x1b[9;30H"), std::string::npos);
        clear_forced_draws();
    }
}

TEST_F(Battle, AttackStepResults)
{
    comp[0] = unit_at(NO_UNIT, 40, 5);  // drawn with index 6: no unit
    play[0] = unit_at(GUARD, 40, 6);
    EXPECT_EQ(ProcessAttacks(SIDE_PLAYER), ATTACKS_NO_ENEMY);
    EXPECT_EQ(ProcessAttacks(SIDE_ENEMY), ATTACKS_GO_ON);  // no attacker, nothing to find

    start("x");
    comp[0] = unit_at(SQUIRE, 40, 5);
    play[0] = unit_at(GUARD, 40, 6);
    kit_sleep_ms(10);  // the caller types while the battle runs
    EXPECT_EQ(ProcessAttacks(SIDE_PLAYER), ATTACKS_BROKEN_OFF);
    EXPECT_EQ(comp[0].health, 1);
}

TEST_F(Battle, UnitsMarchOnTheNearestFoe)
{
    play[0] = unit_at(SQUIRE, 10, 20);
    play[1] = unit_at(LANCER, 41, 6);  // next to its foe on both axes: stays
    comp[0] = unit_at(GUARD, 40, 5);
    comp[1] = unit_at(GUARD, 70, 2);
    uint64_t before = kit_now_ms();
    mswait(25);
    uint64_t one_wait = kit_now_ms() - before;
    before = kit_now_ms();
    MoveArmies(SIDE_PLAYER);
    EXPECT_EQ(kit_now_ms() - before, ARMY_SIZE * one_wait);  // the empty units wait too

    EXPECT_EQ(play[0].column, 12);
    EXPECT_EQ(play[0].row, 18);
    EXPECT_EQ(play[0].previous_column, 10);
    EXPECT_EQ(play[0].previous_row, 20);
    EXPECT_EQ(kit_screen_char(20, 10), BLANK);
    EXPECT_EQ(kit_screen_char(18, 12), SQUIRE);
    EXPECT_EQ(play[1].column, 41);
    EXPECT_EQ(play[1].row, 6);
    EXPECT_EQ(comp[1].column, 70);  // the other side stands
}

TEST_F(Battle, ASideWithoutFoesStaysOnTheField)
{
    play[0] = unit_at(CHAMPION, 3, 4);
    comp[0] = unit_at(NO_UNIT, 30, 10);
    MoveArmies(SIDE_PLAYER);
    EXPECT_EQ(play[0].column, FIELD_LEFT);
    EXPECT_EQ(play[0].row, FIELD_TOP);
    EXPECT_EQ(kit_screen_char(FIELD_TOP, FIELD_LEFT), CHAMPION);
}

TEST_F(Battle, TheStrongerArmyWinsWhicheverSideMovesFirst)
{
    struct Case {
        int32_t side_draw;  // 0 and 1: the enemy moves first; 2 and 3: the player
        uint8_t player, enemy;
        int won;
    } cases[] = {
        {0, CHAMPION, SQUIRE, 1}, {3, CHAMPION, SQUIRE, 1}, {1, SQUIRE, CHAMPION, 0},
        {2, SQUIRE, CHAMPION, 0}, {0, SQUIRE, NO_UNIT, 1},  {3, SQUIRE, NO_UNIT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.player) * 10 + c.side_draw);
        start("");
        play[6] = unit_at(c.player, 20, 18);
        comp[9] = unit_at(c.enemy, 50, 4);
        force_draws({c.side_draw});
        start_draw_log();
        EXPECT_EQ(battle(), c.won);
        EXPECT_EQ(draw_log().front(), 3);
        EXPECT_EQ(od_control.od_inactivity, 30);  // given back after the battle
        clear_forced_draws();
    }
}

// The side that moves first walks into the other's first strike: two squires on one row,
// each killed by the first blow it takes.
TEST_F(Battle, WhoMovesFirstIsStruckFirst)
{
    struct Case {
        int32_t side_draw;
        int won;
    } cases[] = {{0, 1}, {1, 1}, {2, 0}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side_draw);
        start("");
        play[2] = unit_at(SQUIRE, 10, 12);
        comp[2] = unit_at(SQUIRE, 60, 12);
        force_draws({c.side_draw, 0});
        start_draw_log();
        EXPECT_EQ(battle(), c.won);
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{3, 1}));  // the side, then the one blow's defence
        EXPECT_EQ(play[2].glyph == NO_UNIT, c.won == 0);
        EXPECT_EQ(comp[2].glyph == NO_UNIT, c.won == 1);
        clear_forced_draws();
    }
}

// The first and the last unit of each army are drawn before the battle, march, strike and are struck.
TEST_F(Battle, TheFirstAndLastUnitsOfBothArmies)
{
    for (int mine : {0, ARMY_SIZE - 1}) {
        for (int theirs : {0, ARMY_SIZE - 1}) {
            SCOPED_TRACE(mine * 100 + theirs);
            // Broken off at the first attack step: the side that moves second still stands where it was drawn.
            for (int32_t side_draw : {0, 3}) {
                start("x");
                play[mine] = unit_at(CHAMPION, 10, 20);
                comp[theirs] = unit_at(LANCER, 60, 4);
                force_draws({side_draw});
                EXPECT_EQ(battle(), 0);
                bool enemy_first = side_draw <= 1;
                const Unit& waiting = enemy_first ? play[mine] : comp[theirs];
                const Unit& marched = enemy_first ? comp[theirs] : play[mine];
                EXPECT_EQ(kit_screen_char(waiting.row, waiting.column), waiting.glyph) << side_draw;
                EXPECT_EQ(kit_screen_attr(waiting.row, waiting.column), enemy_first ? 0x0F : 0x0B) << side_draw;
                EXPECT_EQ(marched.column, enemy_first ? 59 : 13) << side_draw;
                EXPECT_EQ(kit_screen_char(marched.row, marched.column), marched.glyph) << side_draw;
                clear_forced_draws();
            }
            // Fought to the end: the champion marches onto the lancer's row and kills it.
            start("");
            play[mine] = unit_at(CHAMPION, 10, 20);
            comp[theirs] = unit_at(LANCER, 12, 20);
            force_draws({3, 0, 0});  // the player first; the lancer's blow and the champion's lose nothing
            EXPECT_EQ(battle(), 1);
            EXPECT_EQ(comp[theirs].glyph, NO_UNIT);
            EXPECT_EQ(play[mine].health, 1);
            EXPECT_EQ(play[mine].column, 12);
            clear_forced_draws();
        }
    }
}

TEST_F(Battle, AnEmptyEnemyIsNeverDrawnMovedOrStruck)
{
    comp[0] = unit_at(NO_UNIT, FIELD_RIGHT, FIELD_TOP);
    comp[1] = unit_at(SQUIRE, 10, 12);
    play[0] = unit_at(CHAMPION, 10, 14);
    EXPECT_EQ(battle(), 1);
    EXPECT_EQ(kit_screen_char(FIELD_TOP, FIELD_RIGHT), BLANK);
    EXPECT_EQ(PlaceVisit::count(kit_output(), "\x1b[2;74H"), 0);
    EXPECT_EQ(comp[0].column, FIELD_RIGHT);
    EXPECT_EQ(comp[0].row, FIELD_TOP);
}

TEST_F(Battle, AKeyDuringTheBattleLosesIt)
{
    start("x");
    play[0] = unit_at(CHAMPION, 10, 14);
    comp[0] = unit_at(SQUIRE, 10, 12);
    EXPECT_EQ(battle(), 0);
    EXPECT_EQ(comp[0].health, 1);
}

// Her sign, byte 12, is a form feed on a raw CP437 line: there a stand-in is drawn.
TEST_F(Battle, TheSorceressIsNeverSentAsAFormFeed)
{
    const struct {
        Charset charset;
        unsigned char face;  // in the screen model
        std::string sent;
    } cases[] = {
        {Charset::Cp437, 0xED, "\xED"},
        {Charset::Utf8, SORCERESS, "\u2640"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.charset));
        start("");
        od_control.od_charset = c.charset;
        play[0] = unit_at(SORCERESS, 10, 14);
        comp[0] = unit_at(CHAMPION, 10, 12);
        draw_unit(play[0], SIDE_PLAYER);
        EXPECT_EQ(kit_screen_char(14, 10), c.face);
        EXPECT_EQ(kit_output().substr(kit_output().size() - c.sent.size()), c.sent);
        battle();
        EXPECT_EQ(kit_output().find('\x0c'), std::string::npos);
    }
}

TEST_F(Battle, TheBattleIsNotTimeWithoutAKey)
{
    play[0] = unit_at(CHAMPION, FIELD_LEFT, FIELD_BOTTOM);
    comp[0] = unit_at(SQUIRE, FIELD_RIGHT, FIELD_TOP);
    od_control.od_inactivity = 1;  // far shorter than the march across the field
    uint64_t start = kit_now_ms();
    int won = -1;
    EXPECT_TRUE(visit.run([&] {
        won = BattleSimulation();
        od_kernel();  // the first look at the clock after the battle
    }));
    EXPECT_GT(kit_now_ms() - start, 1000u);
    EXPECT_EQ(won, 1);
    EXPECT_EQ(od_control.od_inactivity, 1);
    EXPECT_EQ(kit_output().find("Maximum time without a key exceeded."), std::string::npos);
}

}  // namespace

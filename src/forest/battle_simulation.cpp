// The master's battle: the armies march on the nearest foe and strike what comes within reach.
#include "forest/battle_simulation.h"

#include <algorithm>
#include <cstdlib>

#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/screens.h"

// Plays a battle between two armies held in global arrays, which must be filled before
// BattleSimulation runs. Each round one side marches and then both sides strike, the side that
// stood still going first; the next round swaps the roles. Marching and striking both pick their
// target with nearest_enemy, and the glyph NO_UNIT is what takes a dead unit out of either. The
// battle ends when a living unit finds no foe left or a key is pressed.
Unit comp[ARMY_SIZE];
Unit play[ARMY_SIZE];
uint8_t compinitstring[ARMY_SIZE * 3];
uint8_t playerinitstring[ARMY_SIZE * 3];

const uint8_t unit_glyphs[7] = {146, 12, 238, 234, 1, 11, NO_UNIT};

namespace {

struct UnitType {
    uint8_t glyph, health, defence, attack, speed, range;
};

// Columns follow UnitType: glyph 146 has health 6, defence 5, attack 6, speed 3 and range 1.
// NO_UNIT must stay out of this table, since set_unit_type empties a unit by finding no match.
constexpr UnitType UNIT_TYPES[] = {
    {146, 6, 5, 6, 3, 1}, {12, 2, 1, 4, 1, 2}, {238, 3, 2, 3, 2, 3},
    {234, 4, 3, 3, 2, 1}, {1, 1, 1, 1, 2, 1},  {11, 5, 3, 5, 1, 2},
};

constexpr uint16_t STEP_WAIT_MS = 25;
constexpr uint8_t FORM_FEED = 12;
constexpr uint8_t FORM_FEED_STAND_IN = 237;  // the circle with a stroke, nearest to the female sign

Unit* army(int16_t side)
{
    return side == SIDE_ENEMY ? comp : play;
}

int16_t other(int16_t side)
{
    return side == SIDE_ENEMY ? SIDE_PLAYER : SIDE_ENEMY;
}

void put_at(int row, int column, const char* text)
{
    od_set_cursor(row, column);
    od_printf("%s", text);
}

void strike(const Unit& attacker, Unit& target, int16_t target_side)
{
    put_at(target.row, target.column, "`bright red`X");
    // The roll against defence can exceed the attack, so damage stops at 0 and a strike never
    // heals. Health is compared before subtracting because it is unsigned: health 2 less damage 5
    // must become 0, not wrap to 253.
    int damage = std::max(attacker.attack - g_rand(target.defence), 0);
    target.health = static_cast<uint8_t>(target.health < damage ? 0 : target.health - damage);
    if (target.health > 0) {
        draw_unit(target, target_side);
        return;
    }
    // The glyph alone marks the unit as dead for the other loops. Its row and column stay, and are
    // used at once to leave a red mark on the square.
    target.glyph = NO_UNIT;
    od_set_cursor(target.row, target.column);
    od_printf("`bright red`%c", NO_UNIT);
}

uint8_t held(int value, int low, int high)
{
    return static_cast<uint8_t>(std::clamp(value, low, high));
}

}  // namespace

int unit_face(uint8_t glyph)
{
    // Only the drawn character changes; the unit keeps glyph 12, so type lookups still match.
    return glyph == FORM_FEED && !od_shows_glyph(FORM_FEED) ? FORM_FEED_STAND_IN : glyph;
}

void set_unit_type(Unit& unit, uint8_t glyph)
{
    for (const UnitType& type : UNIT_TYPES) {
        if (type.glyph != glyph) continue;
        unit.glyph = glyph;
        unit.health = type.health;
        unit.defence = type.defence;
        unit.attack = type.attack;
        unit.speed = type.speed;
        unit.range = type.range;
        return;
    }
    unit.glyph = NO_UNIT;
    unit.health = unit.defence = unit.attack = unit.speed = unit.range = 0;
}

void draw_unit(const Unit& unit, int16_t side)
{
    od_set_cursor(unit.row, unit.column);
    if (side == SIDE_ENEMY)
        od_printf("`bright cyan`%c", unit_face(unit.glyph));
    else
        od_printf("`bright white`%c", unit_face(unit.glyph));
}

Target nearest_enemy(const Unit& unit, const Unit enemies[ARMY_SIZE])
{
    Target best;
    for (int n = 0; n < ARMY_SIZE; ++n) {
        if (enemies[n].glyph == NO_UNIT) continue;
        auto dx = static_cast<int16_t>(unit.column - enemies[n].column);
        auto dy = static_cast<int16_t>(unit.row - enemies[n].row);
        // The starting offsets of 100 give a squared distance of 20000, while the farthest squares
        // of the field are 72 and 20 apart, or 5584, so any living foe replaces them. The strict
        // comparison lets the lower index win a tie.
        if (dx * dx + dy * dy < best.dx * best.dx + best.dy * best.dy) best = Target{n, dx, dy};
    }
    return best;
}

int step_toward(int position, int16_t offset, int speed)
{
    int distance = std::abs(offset);
    // A unit already on or next to the enemy's line stays there. From 10 at speed 3, an enemy at
    // 20 gives offset -10 and a step to 13; one at 12 gives offset -2 and a step to 12, without
    // overshooting.
    if (distance <= 1) return position;
    if (distance < speed) return position - offset;  // onto the enemy's line
    return offset < 0 ? position + speed : position - speed;
}

void MoveArmies(int16_t side)
{
    Unit* units = army(side);
    const Unit* enemies = army(other(side));
    for (int n = 0; n < ARMY_SIZE; ++n) {
        // The wait comes before the test for dead units, so a march takes 15 times 25 ms however
        // few are left.
        mswait(STEP_WAIT_MS);
        Unit& unit = units[n];
        if (unit.glyph == NO_UNIT) continue;
        Target target = nearest_enemy(unit, enemies);
        unit.previous_column = unit.column;
        unit.previous_row = unit.row;
        // Only a side without foes walks off toward the corner; the frame stops it, so no
        // position ever wraps round its 8 bits.
        unit.column = held(step_toward(unit.column, target.dx, unit.speed), FIELD_LEFT, FIELD_RIGHT);
        unit.row = held(step_toward(unit.row, target.dy, unit.speed), FIELD_TOP, FIELD_BOTTOM);
        // Erasing must come before drawing: a unit that did not move would otherwise wipe itself
        // out.
        put_at(unit.previous_row, unit.previous_column, " ");
        draw_unit(unit, side);
    }
}

int16_t ProcessAttacks(int16_t side)
{
    if (od_get_key(false) != 0) return ATTACKS_BROKEN_OFF;
    Unit* enemies = army(other(side));
    for (int n = 0; n < ARMY_SIZE; ++n) {
        const Unit& attacker = army(side)[n];
        if (attacker.glyph == NO_UNIT) continue;
        Target target = nearest_enemy(attacker, enemies);
        // Victory is noticed by the next living attacker after the last kill, either later in this
        // loop or in this side's next turn.
        if (target.index < 0) return ATTACKS_NO_ENEMY;
        if (std::abs(target.dx) <= attacker.range || std::abs(target.dy) <= attacker.range)
            strike(attacker, enemies[target.index], other(side));
    }
    return ATTACKS_GO_ON;
}

int16_t BattleSimulation()
{
    g_clr_scr();
    g_send_file("THRN0005");
    for (int16_t side : {SIDE_ENEMY, SIDE_PLAYER})
        for (int n = 0; n < ARMY_SIZE; ++n)
            if (army(side)[n].glyph != NO_UNIT) draw_unit(army(side)[n], side);
    // The battle plays without keys: the inactivity time-out must not end the visit meanwhile.
    int inactivity = od_control.od_inactivity;
    od_control.od_inactivity = 0;
    int16_t a = g_rand(3) <= 1 ? SIDE_ENEMY : SIDE_PLAYER;
    int16_t b = other(a);
    int16_t result = ATTACKS_GO_ON;
    int16_t attacker = a;
    auto attacks = [&](int16_t side) {
        attacker = side;
        result = ProcessAttacks(side);
        return result == ATTACKS_GO_ON;
    };
    for (;;) {
        MoveArmies(a);
        // The short circuit matters: once one side's attacks end the battle, the other's are not
        // run, so attacker and result still describe the side that ended it.
        if (!attacks(b) || !attacks(a)) break;
        MoveArmies(b);
        if (!attacks(a) || !attacks(b)) break;
    }
    // The caller watched the whole battle: his time without a key starts now.
    od_control.od_inactivity = inactivity;
    od_restart_inactivity();
    return result == ATTACKS_NO_ENEMY && attacker == SIDE_PLAYER ? 1 : 0;
}

// The master's battle: two armies of fifteen units that march on each other and strike by themselves.
#pragma once

#include <cstdint>

constexpr int ARMY_SIZE = 15;
constexpr uint8_t NO_UNIT = 15;  // the glyph of an empty or dead unit

// Sides of MoveArmies and ProcessAttacks.
constexpr int16_t SIDE_PLAYER = 0;
constexpr int16_t SIDE_ENEMY = 1;

// Results of ProcessAttacks.
constexpr int16_t ATTACKS_NO_ENEMY = 0;  // the acting side has won
constexpr int16_t ATTACKS_GO_ON = 1;
constexpr int16_t ATTACKS_BROKEN_OFF = 3;  // a key was pressed

// The battlefield inside the frame of its picture.
constexpr int FIELD_TOP = 2, FIELD_BOTTOM = 22, FIELD_LEFT = 2, FIELD_RIGHT = 74;

struct Unit {
    uint8_t glyph = NO_UNIT;
    uint8_t health = 0;
    uint8_t defence = 0;
    uint8_t attack = 0;
    uint8_t speed = 0;
    uint8_t range = 0;
    uint8_t column = 0;
    uint8_t row = 0;
    uint8_t previous_column = 0;
    uint8_t previous_row = 0;
};

extern Unit comp[ARMY_SIZE];  // the enemy army
extern Unit play[ARMY_SIZE];  // the player's army
extern uint8_t compinitstring[ARMY_SIZE * 3];    // glyph, column, row per enemy unit as drawn
extern uint8_t playerinitstring[ARMY_SIZE * 3];  // glyph, column, row per spot

// The glyphs in the order the draws index them; index 6 is no unit.
extern const uint8_t unit_glyphs[7];

// Gives the unit the values of its type; a glyph outside the table empties it.
void set_unit_type(Unit& unit, uint8_t glyph);

// The character drawn for a glyph: where glyph 12 would reach the caller as a form
// feed, that type is drawn with a stand-in.
int unit_face(uint8_t glyph);

// Draws a unit's glyph at its square in its side's colour.
void draw_unit(const Unit& unit, int16_t side);

int16_t BattleSimulation();
void MoveArmies(int16_t side);
int16_t ProcessAttacks(int16_t side);

// The nearest living unit of enemies to the unit; index -1 (and offsets 100, 100) when none.
struct Target {
    int index = -1;
    int16_t dx = 100;
    int16_t dy = 100;
};
Target nearest_enemy(const Unit& unit, const Unit enemies[ARMY_SIZE]);

// One coordinate of a move: offset is own position minus the enemy's.
int step_toward(int position, int16_t offset, int speed);

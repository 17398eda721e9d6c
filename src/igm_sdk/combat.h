// One whole fight between the caller and a monster or another character.
#pragma once

#include <cstdint>

constexpr int16_t FOE_CHARACTER = 0;  // the character in `opponent`
constexpr int16_t FOE_MONSTER = 1;    // `monster`

constexpr int16_t FIGHT_DIED = 0;
constexpr int16_t FIGHT_WON = 1;
constexpr int16_t FIGHT_ESCAPED = -1;

// The account of a character foe made on the spot (a forest traveller, a trainee): it
// comes from no file, so its defeat is recorded nowhere. Set it after MakeNPC.
constexpr int16_t ACCOUNT_MADE_ON_THE_SPOT = -1;

int16_t AttackOpponent(int16_t surprise, int16_t kind);
void DescribeMonster(int16_t kind);

// One blow of strength S on defence D: damage = g_rand(blow_spread(S)) + trunc(0.8 S) - D,
// doubled by a power move (g_rand(10) = 1, drawn only for a hit). Damage <= 0 misses.
struct Blow {
    int16_t damage = 0;
    bool power = false;
};
int16_t blow_spread(int16_t strength);
// The largest damage before a power move: a defence this high or higher is never hit.
int16_t blow_maximum(int16_t strength);
Blow blow_from_draws(int16_t strength, int16_t defence, int16_t spread_draw, int16_t power_draw);
Blow draw_blow(int16_t strength, int16_t defence);
// Hit points after a blow, held within 16 bits.
int16_t take_damage(int16_t hit_points, int16_t damage);
// A blow drawn and, when it lands, taken off the struck side's hit points.
Blow strike(int16_t strength, int16_t defence, int16_t& hit_points);
// Whether the foe strikes first: one chance in surprise + 1.
bool foe_surprises(int16_t surprise);

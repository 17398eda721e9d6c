// Every chance of the module: bounded draws over one 15-bit congruential generator.
#pragma once

#include <cstdint>
#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

int16_t g_rand(int16_t n);              // 0..n inclusive; n itself when n < 0
int32_t l_rand(int32_t n);              // the same with a 32-bit bound
int16_t DieRoll(int16_t count, int16_t sides);

// Seeds from THRNWDS_SEED when it is set, otherwise from the time in seconds.
void seed_random();
void seed_random(uint32_t seed);
int rand15();                           // the generator itself: 0..32767

// The mapping of one generator value r (0..32767) onto the range of g_rand(n) and
// l_rand(n); the draws are exactly these over rand15().
int16_t g_rand_map(int r, int16_t n);
int32_t l_rand_map(int r, int32_t n);

// For tests: the next draws of g_rand/l_rand return these values before the generator
// is used again. A forced value outside the range the draw asks for is the test's
// fault: it goes to the fault handler (by default: print and abort) and the draw
// returns the nearest value of its range.
void force_draws(std::initializer_list<int32_t> values);
void clear_forced_draws();
// A forced value that stands for the top of whatever range the draw asks for: for
// walks through many draws that must all come out high (no monster, no event).
constexpr int32_t DRAW_TOP = INT32_MIN;
std::size_t forced_draws_left();
using ForcedDrawFault = void (*)(const std::string& message);
void on_forced_draw_fault(ForcedDrawFault handler);

// For tests: the bound n of every g_rand(n)/l_rand(n) (DieRoll's too), in order,
// from start_draw_log() until stop_draw_log().
void start_draw_log();
void stop_draw_log();
const std::vector<int32_t>& draw_log();

// For tests: the dice as a new process has them (seed 1, nothing forced or logged,
// the default fault handler).
void reset_dice_state();

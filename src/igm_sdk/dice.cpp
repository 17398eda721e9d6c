// Every chance of the module: bounded draws over one 15-bit congruential generator.
#include "igm_sdk/dice.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>

namespace {

uint32_t state = 1;
std::deque<int32_t> forced;

// A seed given as text that is not a number still seeds the same way every time.
uint32_t seed_of_text(std::string_view text)
{
    char* end = nullptr;
    std::string s(text);
    unsigned long long value = std::strtoull(s.c_str(), &end, 10);
    if (!s.empty() && *end == '\0') return static_cast<uint32_t>(value);
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

// The draw's range applied to a forced value: 0..n, or n itself when n < 0.
int32_t clamp_forced(int32_t value, int32_t n)
{
    if (n < 0) return n;
    if (value < 0) return 0;
    return value > n ? n : value;
}

bool next_forced(int32_t n, int32_t* out)
{
    if (forced.empty()) return false;
    *out = clamp_forced(forced.front(), n);
    forced.pop_front();
    return true;
}

}  // namespace

void seed_random(uint32_t seed)
{
    state = seed;
}

void seed_random()
{
    const char* text = std::getenv("THRNWDS_SEED");
    if (text)
        seed_random(seed_of_text(text));
    else
        seed_random(static_cast<uint32_t>(std::time(nullptr)));
}

int rand15()
{
    state = state * 22695477u + 1u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

int16_t g_rand_map(int r, int16_t n)
{
    int16_t range = static_cast<int16_t>(n + 1);  // 16-bit: g_rand(32767) wraps as it always did
    float x = static_cast<float>(r / 32767.0 * range);
    auto t = static_cast<int32_t>(x);
    return t < n ? static_cast<int16_t>(t) : n;
}

int32_t l_rand_map(int r, int32_t n)
{
    auto range = static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);
    float x = static_cast<float>(r / 32767.0 * range);
    // Near 2^31 the float rounds past every int32: such a draw is the top value.
    double t = std::trunc(static_cast<double>(x));
    return t < n ? static_cast<int32_t>(t) : n;
}

int16_t g_rand(int16_t n)
{
    int32_t value = 0;
    if (next_forced(n, &value)) return static_cast<int16_t>(value);
    return g_rand_map(rand15(), n);
}

int32_t l_rand(int32_t n)
{
    int32_t value = 0;
    if (next_forced(n, &value)) return value;
    return l_rand_map(rand15(), n);
}

int16_t DieRoll(int16_t count, int16_t sides)
{
    int sum = 0;
    int times = std::abs(static_cast<int>(count));
    for (int i = 0; i < times; ++i) sum += count > 0 ? g_rand(sides) : -g_rand(sides);
    return static_cast<int16_t>(sum);
}

void force_draws(std::initializer_list<int32_t> values)
{
    forced.insert(forced.end(), values.begin(), values.end());
}

void clear_forced_draws()
{
    forced.clear();
}

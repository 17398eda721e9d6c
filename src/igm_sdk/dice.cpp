// Every chance of the module: bounded draws over one 15-bit congruential generator.
#include "igm_sdk/dice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>

namespace {

uint32_t state = 1;
std::deque<int32_t> forced;
long forced_taken = 0;  // names a faulty forced draw by its place in the test's list
bool logging = false;
std::vector<int32_t> ranges;

void abort_on_fault(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
}

ForcedDrawFault fault_handler = abort_on_fault;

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

// A draw's range is 0..n, or n alone when n < 0.
int32_t nearest_in_range(int32_t value, int32_t n)
{
    if (n < 0) return n;
    if (value < 0) return 0;
    return value > n ? n : value;
}

bool next_forced(const char* draw, int32_t n, int32_t* out)
{
    if (logging) ranges.push_back(n);
    if (forced.empty()) return false;
    int32_t value = forced.front();
    forced.pop_front();
    ++forced_taken;
    if (value == DRAW_TOP) value = n;
    *out = nearest_in_range(value, n);
    if (*out != value) {
        std::string range = n < 0 ? std::to_string(n) : "0.." + std::to_string(n);
        fault_handler("forced draw #" + std::to_string(forced_taken) + " (" + std::to_string(value) +
                      ") lies outside " + draw + "(" + std::to_string(n) + ")'s range " + range);
    }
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
    if (next_forced("g_rand", n, &value)) return static_cast<int16_t>(value);
    return g_rand_map(rand15(), n);
}

int32_t l_rand(int32_t n)
{
    int32_t value = 0;
    if (next_forced("l_rand", n, &value)) return value;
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
    forced_taken = 0;
}

std::size_t forced_draws_left()
{
    return forced.size();
}

void on_forced_draw_fault(ForcedDrawFault handler)
{
    fault_handler = handler ? handler : abort_on_fault;
}

void start_draw_log()
{
    ranges.clear();
    logging = true;
}

void stop_draw_log()
{
    logging = false;
}

const std::vector<int32_t>& draw_log()
{
    return ranges;
}

void reset_dice_state()
{
    seed_random(1);
    clear_forced_draws();
    ranges.clear();
    logging = false;
    fault_handler = abort_on_fault;
}

// The generator, the ranges of g_rand, l_rand and DieRoll, seeding and forced draws.
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "igm_sdk/dice.h"

namespace {

// The highest generator value fed to the mappings. Sweeps from 0 to TOP inclusive therefore cover
// 32768 values, the figure the share check divides by.
constexpr int TOP = 32767;

class Dice : public ::testing::Test {
protected:
    // The forced draws live outside the fixture, so values a test leaves queued would otherwise be
    // handed to the next one.
    void TearDown() override { clear_forced_draws(); }
};

// The table fits r * (n + 1) / 32767 rounded down, with r = TOP held at n: 21845 * 3 / 32767 is
// just over 2, so it gives 2, where a divisor of 32768 would give 1. A negative n comes back
// unchanged whatever r is.
TEST_F(Dice, GRandMapsGeneratorValuesOntoZeroToN)
{
    struct Case {
        int r;
        int16_t n;
        int16_t result;
    };
    const Case cases[] = {
        {0, 0, 0},         {16384, 0, 0},      {TOP, 0, 0},            // g_rand(0) is always 0
        {16383, 1, 0},     {16384, 1, 1},      {TOP, 1, 1},
        {10922, 2, 0},     {10923, 2, 1},      {21845, 2, 2},          {TOP, 2, 2},
        {TOP, 10, 10},     {TOP - 1, 10, 10},  {TOP, 100, 100},        {TOP, 32766, 32766},  // never n + 1
        {0, -5, -5},       {TOP, -5, -5},      {12345, -1, -1},        {TOP, -32768, -32768},
    };
    for (const Case& c : cases) EXPECT_EQ(g_rand_map(c.r, c.n), c.result) << "r=" << c.r << " n=" << c.n;
}

TEST_F(Dice, LRandMapsGeneratorValuesOntoZeroToN)
{
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    struct Case {
        int r;
        int32_t n;
        int32_t result;
    };
    const Case cases[] = {
        {0, 10000, 0},      {TOP, 10000, 10000},  {16384, 10000, 5000},
        {0, -1, -1},        {TOP, -1, -1},        {500, -70000, -70000},
        {TOP, 100000000, 100000000},
        {TOP, MAX - 10, MAX - 10},  // the float rounds up to 2^31: still the top value
        {16384, 100000001, 50001528},  // a 24-bit mantissa: the product is rounded
    };
    for (const Case& c : cases) EXPECT_EQ(l_rand_map(c.r, c.n), c.result) << "r=" << c.r << " n=" << c.n;
}

// Shares can differ by one because 32768 values seldom divide evenly. For n = 2 the counts are
// 10923, 10922 and 10923 against an ideal of 10922.67, hence the tolerance of 1.5.
TEST_F(Dice, EveryValueOfTheRangeGetsAnEqualShare)
{
    for (int16_t n : {1, 2, 6, 10, 99}) {
        std::vector<int> count(n + 1);
        for (int r = 0; r <= TOP; ++r) {
            int16_t v = g_rand_map(r, n);
            ASSERT_TRUE(v >= 0 && v <= n) << "r=" << r << " n=" << n;
            ++count[v];
        }
        for (int v = 0; v <= n; ++v) EXPECT_NEAR(count[v], 32768.0 / (n + 1), 1.5) << "n=" << n << " v=" << v;
    }
    for (int r = 0; r <= TOP; ++r) {
        int32_t v = l_rand_map(r, 10000);
        ASSERT_TRUE(v >= 0 && v <= 10000) << r;
    }
}

// Pins the exact sequence, not just its spread. Other tests here rely on 346 being the first value
// after seed 1.
TEST_F(Dice, GeneratorIsTheClassicCongruentialOne)
{
    seed_random(1u);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(rand15());
    EXPECT_EQ(first, (std::vector<int>{346, 130, 10982, 1090, 11656}));
}

TEST_F(Dice, SeedFromTheEnvironmentRepeatsTheRun)
{
    const char* before = std::getenv("THRNWDS_SEED");
    // Copied at once, because setenv may invalidate the text getenv returned. The pointer itself
    // is later only compared with null, which tells an unset variable from an empty one.
    std::string saved = before ? before : "";
    ::setenv("THRNWDS_SEED", "1", 1);
    seed_random();
    EXPECT_EQ(rand15(), 346);
    ::setenv("THRNWDS_SEED", "1989", 1);  // a decimal number, as written
    seed_random();
    int decimal = rand15();
    seed_random(1989u);
    EXPECT_EQ(decimal, rand15());
    ::setenv("THRNWDS_SEED", "night owl", 1);
    // Text that is no number must still give a repeatable seed; which seed it gives is left open.
    seed_random();
    int a = rand15();
    seed_random();
    EXPECT_EQ(rand15(), a);
    if (before)
        ::setenv("THRNWDS_SEED", saved.c_str(), 1);
    else
        ::unsetenv("THRNWDS_SEED");
}

// A die here runs from 0 to its sides, so three dice can total 0. A negative count negates the
// sum: -3 dice drawing 8, 8, 8 give -24.
TEST_F(Dice, DieRollSumsDrawsOfZeroToSides)
{
    force_draws({8, 8, 8});
    EXPECT_EQ(DieRoll(-3, 8), -24);
    force_draws({50, 0, 50});
    EXPECT_EQ(DieRoll(3, 50), 100);
    force_draws({5});
    EXPECT_EQ(DieRoll(1, 8), 5);
    force_draws({7});
    EXPECT_EQ(DieRoll(0, 50), 0);  // draws nothing
    // The 7 is still queued, which proves that the roll of zero dice consumed nothing.
    EXPECT_EQ(g_rand(10), 7);

    seed_random(4242u);
    for (int i = 0; i < 2000; ++i) {
        int16_t down = DieRoll(-3, 8);
        int16_t up = DieRoll(3, 50);
        ASSERT_TRUE(down >= -24 && down <= 0) << down;
        ASSERT_TRUE(up >= 0 && up <= 150) << up;
    }
}

// A forced value outside the range is reported and then moved to the nearest end: 11 becomes 10,
// -1 becomes 0. The number in the message is the position in the queue, counted from 1 and
// including the draws that were in range.
TEST_F(Dice, AForcedDrawOutsideItsRangeIsReportedByName)
{
    // Static so that the lambda can reach it without a capture and it still exists should the
    // handler be called after this test. Cleared because it also survives a repeated run.
    static std::vector<std::string> faults;
    faults.clear();
    on_forced_draw_fault([](const std::string& message) { faults.push_back(message); });
    force_draws({10, 11, -1, -5, -4, 123456, 1});
    EXPECT_EQ(g_rand(10), 10);  // the top itself is fine
    EXPECT_EQ(g_rand(10), 10);
    EXPECT_EQ(g_rand(10), 0);
    EXPECT_EQ(g_rand(-5), -5);
    EXPECT_EQ(g_rand(-5), -5);
    EXPECT_EQ(l_rand(200000), 123456);
    EXPECT_EQ(g_rand(0), 0);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "forced draw #2 (11) lies outside g_rand(10)'s range 0..10",
                          "forced draw #3 (-1) lies outside g_rand(10)'s range 0..10",
                          "forced draw #5 (-4) lies outside g_rand(-5)'s range -5",
                          "forced draw #7 (1) lies outside g_rand(0)'s range 0..0",
                      }));
    EXPECT_EQ(forced_draws_left(), 0u);
    // DRAW_TOP stands for the top of whichever range is asked for, so it fits both calls and adds
    // no fault.
    force_draws({DRAW_TOP, DRAW_TOP});
    EXPECT_EQ(g_rand(7), 7);
    EXPECT_EQ(l_rand(-9), -9);
    EXPECT_EQ(faults.size(), 4u);
    seed_random(1u);
    EXPECT_EQ(g_rand(32766), g_rand_map(346, 32766));  // the generator again
}

// The log records the range requested, not the value drawn, and does so for forced and generated
// draws alike. DieRoll(2, 6) adds one entry for each die.
TEST_F(Dice, TheLogHoldsEveryRangeAskedForInOrder)
{
    g_rand(3);  // before the log starts
    start_draw_log();
    force_draws({2});
    g_rand(8);
    DieRoll(2, 6);
    l_rand(100000);
    stop_draw_log();
    g_rand(4);
    EXPECT_EQ(draw_log(), (std::vector<int32_t>{8, 6, 6, 100000}));
    // Starting again discards the earlier entries.
    start_draw_log();
    EXPECT_TRUE(draw_log().empty());
}

}  // namespace

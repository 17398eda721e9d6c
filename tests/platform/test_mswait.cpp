// The module's tick-based wait: tick arithmetic and the virtual clock it drives in the headless kit.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

struct TickCase {
    uint16_t ms;
    int ticks;
};

TEST(Mswait, TicksFollowTheTimerArithmetic)
{
    const TickCase cases[] = {
        {0, 1},    {10, 1},   {11, 1},     {64, 1},     {65, 2},     {119, 2},
        {120, 3},  {500, 9},  {30000, 546}, {30001, 546}, {40000, 546}, {65535, 546},
    };
    for (const TickCase& c : cases) EXPECT_EQ(mswait_ticks(c.ms), c.ticks) << c.ms << " ms";
}

TEST(Mswait, AdvancesTheVirtualClockByWholeTicks)
{
    kit_use_headless("");
    EXPECT_EQ(kit_now_ms(), 0u);
    mswait(500);
    EXPECT_EQ(kit_now_ms(), 9u * 55);
    mswait(0);
    EXPECT_EQ(kit_now_ms(), 10u * 55);
    kit_sleep_ms(7);
    od_release_slice();
    EXPECT_GT(kit_now_ms(), 10u * 55 + 7);
}

}  // namespace

// The kit's clock: monotonic time, sleeps and the module's tick-based wait; virtual in the headless backend.
#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/kit.h"
#include "platform/kit_line.h"
#include "platform/line_output.h"
#include "platform/platform.h"

namespace {

// Gives the time and sleeps, by the monotonic clock or, with a headless backend, by the virtual
// time in the kit state. The sleep flushes output first, so it is out before the pause. With a
// backend, the tick wait goes through that backend's own sleep and checks the line afterwards.
constexpr int TICK_MS = 55;            // the PC timer tick
constexpr uint16_t LONGEST_WAIT = 30000;
constexpr uint64_t SLICE_MS = 5;

bool virtual_clock()
{
    const KitState& state = kit_state();
    return state.backend && state.backend->is_headless();
}

uint64_t monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

}  // namespace

uint64_t kit_now_ms() { return virtual_clock() ? kit_state().virtual_ms : monotonic_ms(); }

void kit_sleep_ms(uint64_t ms)
{
    kit_flush();
    if (virtual_clock()) {
        kit_state().backend->sleep_until(kit_now_ms() + ms, kit_state().pending);
        return;
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(ms / 1000);
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // The deadline is absolute, so a signal that interrupts the sleep only resumes the remainder
    // and cannot lengthen it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void od_release_slice() { kit_sleep_ms(SLICE_MS); }

// The result is at least 1 tick, even for 0 ms. 64 gives 54 / 55 + 1 = 1 tick, 65 gives 55 / 55 +
// 1 = 2, thus 110 ms.
int mswait_ticks(uint16_t ms)
{
    int capped = std::min(ms, LONGEST_WAIT);
    int after_start = capped <= 10 ? 0 : capped - 10;
    return after_start / TICK_MS + 1;
}

void mswait(uint16_t ms)
{
    uint64_t duration = static_cast<uint64_t>(mswait_ticks(ms)) * TICK_MS;
    KitState& state = kit_state();
    if (!state.backend) {
        kit_sleep_ms(duration);
        return;
    }
    kit_before_wait();
    // A false return from the backend's sleep counts as a lost line, marked before the check
    // below.
    if (!state.backend->sleep_until(kit_now_ms() + duration, state.pending)) kit_mark_line_lost();
    kit_check_line();
}

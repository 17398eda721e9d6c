// The one exit path: whatever ends the visit, the before-exit hook runs exactly once.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

#include "platform/kit.h"
#include "platform/platform.h"

namespace {

// Each test starts a fresh visit on the headless kit, ends it in some way and catches the DoorExit
// that carries the errorlevel. A counting hook is installed as od_before_exit, and g_inside_hook
// lets a test run further kit calls from within it. Both globals are reset by start(), so a test
// that calls run() twice without it is still looking at the same, already ended visit.
int g_hook_runs = 0;
void (*g_inside_hook)() = nullptr;

void hook()
{
    // Counted before the inner call, because that call may leave by throwing.
    ++g_hook_runs;
    if (g_inside_hook) g_inside_hook();
}

struct Ending {
    const char* name;
    std::function<void()> visit;
    int errorlevel;
    bool carrier_lost;
    const char* departure;  // as the log's last line tells it
};

// Has no exit of its own: it returns to run() only by the DoorExit that a kit call throws. Waits
// move the kit's clock, so minutes of polling in 50 ms steps take little real time.
void poll_forever()
{
    for (;;) {
        od_get_key(false);
        mswait(50);
    }
}

class ExitPath : public testing::Test {
protected:
    void SetUp() override { start(""); }
    void start(const std::string& script)
    {
        // The kit is restarted first; the hook and the counters are set afterwards, so they belong
        // to the new visit.
        kit_use_headless(script);
        od_init();  // the signal handlers
        od_control.od_before_exit = hook;
        g_hook_runs = 0;
        g_inside_hook = nullptr;
    }
    // The errorlevel the visit ended with.
    int run(const std::function<void()>& visit)
    {
        // A visit that simply returns is a failure, and -1 then stands in for an errorlevel.
        try {
            visit();
        } catch (const DoorExit& exit) {
            return exit.errorlevel;
        }
        ADD_FAILURE() << "the visit did not end";
        return -1;
    }
};

TEST_F(ExitPath, EveryEndingRunsTheHookOnce)
{
    // std::raise returns only after the handler has run, so the kit call behind it meets a signal
    // already delivered. Time limit and inactivity end the visit with the carrier still up; the
    // dropped line and the signals count as carrier lost.
    const Ending endings[] = {
        {"normal", [] { od_exit(2); }, 2, false, ""},
        {"script dry", [] { od_get_key(true); }, 0, true, "dropped the line"},
        {"script dry in a line input", [] { char b[9]; od_input_str(b, 8, 32, 127); }, 0, true, "dropped the line"},
        {"time limit", [] { od_control.user_timelimit = 2; poll_forever(); }, 0, false, "time limit expired"},
        {"inactivity", [] { od_control.od_inactivity = 30; poll_forever(); }, 0, false, "inactivity time-out"},
        {"SIGTERM", [] { std::raise(SIGTERM); od_kernel(); }, 0, true, "stopped by SIGTERM"},
        {"SIGINT", [] { std::raise(SIGINT); od_kernel(); }, 0, true, "stopped by SIGINT"},
        // A hang-up is the same dropped line whether the signal or the read tells it.
        {"SIGHUP in a wait", [] { std::raise(SIGHUP); mswait(30000); }, 0, true, "dropped the line"},
    };
    for (const Ending& ending : endings) {
        // SetUp runs once per test, not per row, so each ending needs its own restart.
        start("");
        EXPECT_EQ(run(ending.visit), ending.errorlevel) << ending.name;
        EXPECT_EQ(g_hook_runs, 1) << ending.name;
        EXPECT_TRUE(kit_exit_hook_ran()) << ending.name;
        EXPECT_EQ(od_carrier(), !ending.carrier_lost) << ending.name;
        EXPECT_EQ(od_control.od_error == ERR_NOREMOTE, ending.carrier_lost) << ending.name;
        EXPECT_EQ(kit_state().departure, ending.departure) << ending.name;
    }
}

TEST_F(ExitPath, TimeLimitCountsDownMinutesOnTheKitClock)
{
    od_control.user_timelimit = 3;
    // Two waits of 30 s make one full minute, taking the limit from 3 to 2. Polling then uses up
    // the remaining two, and the visit must end between 180000 and 180099 ms, which allows for the
    // 50 ms polling step.
    mswait(30000);
    mswait(30000);
    EXPECT_EQ(od_control.user_timelimit, 2);
    EXPECT_EQ(run(poll_forever), 0);
    EXPECT_EQ(od_control.user_timelimit, 0);
    EXPECT_GE(kit_now_ms(), 3u * 60000);
    EXPECT_LT(kit_now_ms(), 3u * 60000 + 100);
    EXPECT_NE(kit_screen_text().find("time limit"), std::string::npos);
}

TEST_F(ExitPath, InactivityOffByDefault)
{
    for (int i = 0; i < 100; ++i) mswait(30000);  // 55 minutes without a key
    EXPECT_TRUE(od_carrier());
    EXPECT_EQ(g_hook_runs, 0);
}

TEST_F(ExitPath, ExitInsideTheHookOrAfterItSkipsTheHook)
{
    // The exit inside the hook wins: od_exit(0) is under way, yet the errorlevel is 1. The later
    // od_exit(3) still ends with its own level but does not run the hook again.
    g_inside_hook = [] { od_exit(1); };
    EXPECT_EQ(run([] { od_exit(0); }), 1);
    EXPECT_EQ(g_hook_runs, 1);
    EXPECT_EQ(run([] { od_exit(3); }), 3);
    EXPECT_EQ(g_hook_runs, 1);
}

TEST_F(ExitPath, HookOutputAndKeyWaitsOnADeadLineDoNotRecurse)
{
    // The line is already gone when this hook runs. Its output must still reach the local screen,
    // and its wait must not start a second exit.
    g_inside_hook = [] {
        od_printf("%s", "Leaving\r\n");
        mswait(100);
    };
    EXPECT_EQ(run([] { od_get_key(true); }), 0);
    EXPECT_EQ(g_hook_runs, 1);
    EXPECT_NE(kit_screen_text().find("Leaving"), std::string::npos);
}

TEST_F(ExitPath, WindowsStillOpenWhenTheVisitEndsGoWithIt)
{
    od_control.user_ansi = true;
    // Declared outside the visit so the pointer outlives the throw; afterwards it is only handed
    // back to the kit, never dereferenced here.
    void* window = nullptr;
    EXPECT_EQ(run([&] {
        window = od_window_create(5, 10, 75, 13, "Left open", 9, 11, 0, 0);
        od_get_key(true);
    }), 0);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(od_window_remove(window));  // freed with the visit, not removed twice
}

}  // namespace

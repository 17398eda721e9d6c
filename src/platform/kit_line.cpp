// Watching the visit: signals, carrier, time limit and inactivity, each ending it through od_exit.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include <poll.h>
#include <pthread.h>

#include "platform/kit_core.h"
#include "platform/kit_internal.h"
#include "platform/platform.h"

namespace {

constexpr uint64_t MINUTE_MS = 60000;
constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGTERM, SIGINT};

volatile sig_atomic_t g_signalled = 0;

extern "C" void on_ending_signal(int) { g_signalled = 1; }

[[noreturn]] void end_visit(const char* log_line, const char* caller_line)
{
    kit_state().closing = true;
    od_log_write(log_line);
    if (caller_line) kit_emit(caller_line);
    od_exit(0);
}

void count_minutes(KitState& state, uint64_t now)
{
    while (now - state.minute_mark_ms >= MINUTE_MS) {
        state.minute_mark_ms += MINUTE_MS;
        --od_control.user_timelimit;
    }
}

bool inactive_too_long(const KitState& state, uint64_t now)
{
    return od_control.od_inactivity > 0 &&
           now - state.last_key_ms >= static_cast<uint64_t>(od_control.od_inactivity) * 1000;
}

}  // namespace

bool kit_signal_pending() { return g_signalled != 0; }

void kit_clear_signal_flags() { g_signalled = 0; }

void kit_install_signal_handlers()
{
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait must wake up
    for (int sig : ENDING_SIGNALS) sigaction(sig, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int kit_poll(pollfd* fds, unsigned long count, int timeout_ms)
{
    sigset_t ending, old;
    sigemptyset(&ending);
    for (int sig : ENDING_SIGNALS) sigaddset(&ending, sig);
    pthread_sigmask(SIG_BLOCK, &ending, &old);
    int result = -1;
    errno = EINTR;
    if (!kit_signal_pending()) {
        timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
        result = ppoll(fds, count, timeout_ms < 0 ? nullptr : &limit, &old);
    }
    int saved = errno;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = saved;
    return result;
}

void kit_mark_line_lost()
{
    KitState& state = kit_state();
    state.line_lost = true;
    od_control.od_error = ERR_NOREMOTE;
}

void kit_start_clocks()
{
    KitState& state = kit_state();
    state.minute_mark_ms = kit_now_ms();
    state.last_key_ms = state.minute_mark_ms;
}

int kit_ms_to_next_deadline()
{
    const KitState& state = kit_state();
    uint64_t now = kit_now_ms();
    uint64_t next = state.minute_mark_ms + MINUTE_MS;
    if (od_control.od_inactivity > 0)
        next = std::min(next, state.last_key_ms + static_cast<uint64_t>(od_control.od_inactivity) * 1000);
    if (next <= now) return 1;
    return static_cast<int>(std::min<uint64_t>(next - now, MINUTE_MS));
}

void kit_check_line()
{
    KitState& state = kit_state();
    if (!state.started || state.exiting || state.closing) return;
    if (kit_signal_pending()) {
        kit_mark_line_lost();
        end_visit("Signal received: ending the visit", nullptr);
    }
    if (state.line_lost) end_visit("Carrier lost", nullptr);
    uint64_t now = kit_now_ms();
    count_minutes(state, now);
    if (od_control.user_timelimit <= 0)
        end_visit("Time limit expired", "\r\n\r\nSorry, your time limit has expired.\r\n");
    if (inactive_too_long(state, now))
        end_visit("Inactivity time-out", "\r\n\r\nMaximum time without a key exceeded.\r\n");
}

void od_kernel()
{
    KitState& state = kit_state();
    if (!state.started || state.exiting || state.closing) return;
    if (state.backend->absorb(state.pending) == ReadStatus::Lost) kit_mark_line_lost();
    kit_check_line();
}

bool od_carrier() { return !kit_state().line_lost; }

void od_restart_inactivity() { kit_state().last_key_ms = kit_now_ms(); }

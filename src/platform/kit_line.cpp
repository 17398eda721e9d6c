// Watching the visit: signals, carrier, time limit and inactivity, each ending it through od_exit.
#include "platform/kit_line.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/kit.h"
#include "platform/kit_notice.h"
#include "platform/line_output.h"
#include "platform/platform.h"

namespace {

constexpr uint64_t MINUTE_MS = 60000;
constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGTERM, SIGINT};

volatile sig_atomic_t g_signalled = 0;
// The handler also writes a byte here, and every wait polls it with the line: a signal
// that lands just before a wait starts still ends the wait, with no mask juggling.
int g_signal_pipe[2] = {-1, -1};

extern "C" void on_ending_signal(int sig)
{
    g_signalled = sig;
    int saved = errno;
    // A full pipe already wakes every wait: the result does not matter.
    [[maybe_unused]] ssize_t n = g_signal_pipe[1] >= 0 ? ::write(g_signal_pipe[1], "!", 1) : 0;
    errno = saved;
}

void drain_signal_pipe()
{
    char sink[64];
    if (g_signal_pipe[0] >= 0)
        while (::read(g_signal_pipe[0], sink, sizeof sink) > 0) {
        }
}

void open_signal_pipe()
{
    if (::pipe2(g_signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) g_signal_pipe[0] = g_signal_pipe[1] = -1;
}

// A forked child gets a pipe of its own: a signal to one process must not wake the other.
void signal_pipe_after_fork()
{
    ::close(g_signal_pipe[0]);
    ::close(g_signal_pipe[1]);
    open_signal_pipe();
}

[[noreturn]] void end_visit(const char* how, const char* caller_line)
{
    kit_state().closing = true;
    od_set_departure(how);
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

uint64_t inactivity_ms() { return static_cast<uint64_t>(od_control.od_inactivity) * 1000; }

bool inactive_too_long(const KitState& state, uint64_t now)
{
    return od_control.od_inactivity > 0 && now - state.last_key_ms >= inactivity_ms();
}

// A minute's warning, or half the time-out when that is shorter.
uint64_t idle_warning_at(const KitState& state)
{
    uint64_t limit = inactivity_ms();
    return state.last_key_ms + limit - std::min(limit / 2, MINUTE_MS);
}

void warn_of_the_end(KitState& state, uint64_t now)
{
    if (od_control.user_timelimit == 1 && !state.time_warned) {
        state.time_warned = true;
        kit_show_notice("Your time is nearly up: one minute is left for this visit.");
    }
    if (od_control.od_inactivity > 0 && !state.idle_warned && now >= idle_warning_at(state)) {
        state.idle_warned = true;
        uint64_t left = state.last_key_ms + inactivity_ms() - now;
        char text[100];
        std::snprintf(text, sizeof text, "Are you still there?  Press a key within %d seconds, or your visit ends.",
                      static_cast<int>((left + 999) / 1000));
        kit_show_notice(text);
    }
}

}  // namespace

bool kit_signal_pending() { return g_signalled != 0; }

const char* kit_signal_departure()
{
    // A hang-up is the line dropping, whether the read or the signal tells it first.
    if (g_signalled == SIGTERM) return "stopped by SIGTERM";
    if (g_signalled == SIGINT) return "stopped by SIGINT";
    return "dropped the line";
}

void kit_clear_signal_flags()
{
    g_signalled = 0;
    drain_signal_pipe();
}

void kit_install_signal_handlers()
{
    if (g_signal_pipe[0] < 0) {
        open_signal_pipe();
        ::pthread_atfork(nullptr, nullptr, signal_pipe_after_fork);
    }
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait must wake up
    for (int sig : ENDING_SIGNALS) sigaction(sig, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int kit_poll(pollfd* fds, unsigned long count, int timeout_ms)
{
    constexpr unsigned long MOST = 4;
    if (kit_signal_pending() || count >= MOST) {
        errno = EINTR;
        return -1;
    }
    pollfd all[MOST];
    for (unsigned long i = 0; i < count; ++i) all[i] = fds[i];
    all[count] = {g_signal_pipe[0], POLLIN, 0};
    int result = ::poll(all, count + 1, timeout_ms);
    if (result < 0) return -1;
    if (all[count].revents != 0) {
        errno = EINTR;
        if (!kit_signal_pending()) drain_signal_pipe();  // not ours: the next wait looks again
        return -1;
    }
    for (unsigned long i = 0; i < count; ++i) fds[i].revents = all[i].revents;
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
        next = std::min(next, state.idle_warned ? state.last_key_ms + inactivity_ms() : idle_warning_at(state));
    if (next <= now) return 1;
    return static_cast<int>(std::min<uint64_t>(next - now, MINUTE_MS));
}

void kit_check_line()
{
    KitState& state = kit_state();
    if (!state.started || state.exiting || state.closing) return;
    if (kit_signal_pending()) {
        kit_mark_line_lost();
        end_visit(kit_signal_departure(), nullptr);
    }
    if (state.line_lost) end_visit("dropped the line", nullptr);
    uint64_t now = kit_now_ms();
    count_minutes(state, now);
    if (od_control.user_timelimit <= 0)
        end_visit("time limit expired", "\r\n\r\nSorry, your time limit has expired.\r\n");
    if (inactive_too_long(state, now))
        end_visit("inactivity time-out", "\r\n\r\nMaximum time without a key exceeded.\r\n");
    warn_of_the_end(state, now);
}

void od_report_later(const char* text)
{
    if (text) kit_state().reports.emplace_back(text);
}

void kit_show_reports()
{
    KitState& state = kit_state();
    if (state.reports.empty() || state.showing_reports || !state.started) return;
    state.showing_reports = true;
    std::vector<std::string> reports;
    reports.swap(state.reports);
    if (!state.line_lost) {
        if (od_cursor_col() != 1) od_printf("\n\r");
        for (const std::string& report : reports) od_printf("%s", report.c_str());
        od_acknowledge();
    }
    state.showing_reports = false;
}

// Every wait starts here: nothing the caller should see may stay held back.
void kit_before_wait()
{
    kit_show_reports();
    kit_check_line();
    kit_flush();
}

void od_kernel()
{
    KitState& state = kit_state();
    if (!state.started || state.exiting || state.closing) return;
    if (state.backend->absorb(state.pending) == ReadStatus::Lost) kit_mark_line_lost();
    kit_check_line();
}

bool od_carrier() { return !kit_state().line_lost; }

void kit_key_arrived()
{
    KitState& state = kit_state();
    state.last_key_ms = kit_now_ms();
    state.idle_warned = false;
    kit_hide_notice();
}

void od_restart_inactivity() { kit_key_arrived(); }

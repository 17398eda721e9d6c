// Watching the visit: signals, carrier, time limit and inactivity, each ending it through od_exit.
#pragma once

// Sets the caller's line as lost (od_error and carrier); the next check ends the visit.
void kit_mark_line_lost();

// Signal flags set by the handlers; read by the line checks.
bool kit_signal_pending();
// How the pending signal ended the visit, for the log: a hang-up (SIGHUP) is a dropped line.
const char* kit_signal_departure();
void kit_install_signal_handlers();
void kit_clear_signal_flags();

// poll() of up to three descriptors that a signal of ours always interrupts (-1,
// EINTR), however it races the call; one system call, with no signal mask changes.
struct pollfd;
int kit_poll(pollfd* fds, unsigned long count, int timeout_ms);

// Every wait for the caller or the clock (a key wait, mswait) starts here: the line
// checks run (they may put a notice up), and what the caller must see goes out first.
void kit_before_wait();

// Shows the reports od_report_later holds and waits for the caller's key.
void kit_show_reports();

// Milliseconds until the next moment the kit must look at its clocks (time limit
// minute, inactivity), at least 1.
int kit_ms_to_next_deadline();

// Restarts the time-limit and inactivity clocks at the current time.
void kit_start_clocks();

// A key came (or the caller is known to be there): the inactivity clock starts again
// and a notice of the coming time-out goes away.
void kit_key_arrived();

// Output operations call this between writes so that a dropped line, a signal or
// the time limit ends the visit promptly.
void kit_check_line();

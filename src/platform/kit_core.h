// The kit core's own state and back-end seam, shared by the kit's core files only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/repaint.h"

// What a read from the line brought.
enum class ReadStatus { Data, Timeout, Lost };

// Whether a read starts a new key or continues an escape sequence already begun.
enum class ReadKind { Key, Continuation };

// One way to the caller: the real line (remote, local) or a key script (headless).
class KitBackend {
public:
    virtual ~KitBackend() = default;
    // Sends CP437 bytes; the back end translates at its edge. False when the line is gone.
    virtual bool write(std::string_view cp437) = 0;
    // Appends CP437 input to into, waiting at most timeout_ms (0: no wait, -1: no limit).
    // Timeout also covers a wait cut short by a signal or input that held no key bytes.
    virtual ReadStatus read(std::string& into, int timeout_ms, ReadKind kind) = 0;
    // Waits as read does for a key's first bytes, and also wakes when notice_fd is
    // readable (noticed then set; nothing is read from it).
    virtual ReadStatus read_or_notice(std::string& into, int timeout_ms, int notice_fd, bool& noticed) = 0;
    // Sleeps until the monotonic deadline, waking early only when the line drops or a
    // signal arrives; input that arrives meanwhile is taken into into. False when the
    // line dropped.
    virtual bool sleep_until(uint64_t deadline_ms, std::string& into) = 0;
    // Gives the terminal back as it was found.
    virtual void restore() {}
    // Takes in whatever input has already arrived, without waiting. The headless
    // script's keys arrive only when a read asks for them.
    virtual ReadStatus absorb(std::string& /*into*/) { return ReadStatus::Timeout; }
    virtual bool is_headless() const { return false; }
    // The line takes UTF-8 rather than raw CP437.
    virtual bool speaks_utf8() const { return false; }
    // The sysop's own screen, whose shell takes it back when the visit ends.
    virtual bool is_local_screen() const { return false; }
};

std::unique_ptr<KitBackend> make_terminal_backend(bool remote);
std::unique_ptr<KitBackend> make_headless_backend(std::string_view keys);

// Output gathered for the caller's line, and what his terminal holds.
struct LineOutput {
    std::vector<OutputPiece> held;   // the full drawing since the last flush
    std::size_t held_bytes = 0;      // its size as bytes
    std::size_t pieces = 0;          // the output operations that made it
    ScreenModel caller;              // the caller's screen after the last flush
    TerminalAttr attr;               // the caller's attribute, once known
    bool caller_known = false;       // every cell of the caller's screen is known
    unsigned long clears_seen = 0;   // the screen model's counts at the last flush
    unsigned long unknown_seen = 0;
    // Headless only, for tests and benchmarks.
    std::string full_log;            // the full drawing of the visit, flushed
    std::vector<KitFlush> flushes;
    std::size_t keys_taken = 0;
    int held_at_wait = 0;            // waits that began with output still held back
};

struct KitState {
    bool initialised = false;  // od_init ran
    bool started = false;      // the line is open (od_init, or the headless kit set up)
    bool closing = false;      // the kit is ending the visit itself: line checks stand still
    bool exiting = false;      // od_exit is under way
    bool hook_ran = false;
    bool exit_failed = false;  // the hand-back failed: the exit ends with errorlevel 1
    std::vector<std::string> reports;  // for the caller at the next wait
    bool showing_reports = false;
    bool line_lost = false;    // carrier gone: EOF, EIO, hang-up, failed write, script dry
    std::string departure;     // how the visit ends, for the log
    uint64_t virtual_ms = 0;   // the headless clock
    uint64_t minute_mark_ms = 0;  // when the time limit last counted a minute down
    uint64_t last_key_ms = 0;     // for the inactivity time-out
    bool idle_warned = false;     // the coming inactivity time-out has been announced
    bool time_warned = false;     // the last minute of the time limit has been announced
    bool notice_up = false;       // a notice covers the bottom row
    std::string notice_text;      // the row as the notice drew it
    std::vector<Cell> notice_below;  // the cells it covered
    bool last_out_cr = false;  // the last byte sent was a CR (a LF after it needs none)
    std::string pending;       // CP437 input received and not yet taken as keys
    LineOutput output;
    std::unique_ptr<KitBackend> backend;
};

KitState& kit_state();

// The back end, starting the kit first if nobody did.
KitBackend& kit_backend();

// Sets the caller's line as lost (od_error and carrier); the next check ends the visit.
void kit_mark_line_lost();

// Signal flags set by the handlers; read by the line checks.
bool kit_signal_pending();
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

// Shows text on the bottom row of an ANSI caller's screen, cursor and colour left as
// they were, until kit_hide_notice puts back what it covered; a plain caller gets it
// on a line of its own.
void kit_show_notice(std::string_view text);
void kit_hide_notice();

// The time a lone ESC is given before it counts as a key on its own.
constexpr int ESC_TIMEOUT_MS = 50;

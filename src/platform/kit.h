// The kit's start and its one exit path, the control block and the output edge.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/line_output.h"
#include "platform/screen_model.h"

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

// The model of the caller's screen that every byte sent passes through.
ScreenModel& kit_screen();

// Sends CP437 bytes to the caller: into the screen model first, then gathered for the
// line (translated to UTF-8 at the edge where the terminal wants it).
void kit_emit(std::string_view bytes);

// Byte 12 reaches the caller as the female sign only on a UTF-8 line to an ANSI
// caller, who is never sent a form feed to clear the screen; elsewhere it is one.
bool kit_form_feed_is_glyph();

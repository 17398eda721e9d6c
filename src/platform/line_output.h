// The output edge: what the module prints is gathered and leaves in one write when the kit is about to wait.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/repaint.h"
#include "platform/screen_model.h"

// Output gathered for the caller's line, and what his terminal holds.
struct LineOutput {
    std::string held;                // the full drawing since the last flush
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

// Gathers bytes bound for the caller (already in the screen model); they leave at
// the next flush, or at once when too much is held.
void kit_hold(std::string_view wire);

// Sends everything gathered in one write. Every wait calls it first: a key wait, a
// sleep, the exit. The caller never waits for output still held back.
void kit_flush();

// Key waits and sleeps of the headless backend count those that find output held.
void kit_note_wait();

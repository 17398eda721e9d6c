// Shared between the kit's own files; nothing outside src/platform includes it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/screen_model.h"

// The model of the caller's screen that every byte sent passes through.
ScreenModel& kit_screen();

// One output operation of the kit's: its pieces go into the screen model, then are
// gathered for the line (translated to UTF-8 at the edge where the terminal wants it).
void kit_draw(const std::vector<OutputPiece>& pieces);

// Text and controls to the caller; escape sequences in it (the module's, a screen
// file's) go through the screen model's emulator.
void kit_emit(std::string_view bytes);

// Gathers pieces bound for the caller (already in the screen model); they leave at
// the next flush, or at once when too much is held.
void kit_hold(std::vector<OutputPiece>&& wire);

// Sends everything gathered in one write. Every wait calls it first: a key wait, a
// sleep, the exit. The caller never waits for output still held back.
void kit_flush();

// Key waits and sleeps of the headless backend count those that find output held.
void kit_note_wait();

// Output operations call this between writes so that a dropped line, a signal or
// the time limit ends the visit promptly.
void kit_check_line();

// Forgets every window still open, without redrawing what lay below: the visit is over.
void kit_close_windows();

// Cursor positioning, windows and colours need a caller with ANSI (RIP implies it).
bool kit_caller_has_ansi();

// Byte 12 reaches the caller as the female sign only on a UTF-8 line to an ANSI
// caller, who is never sent a form feed to clear the screen; elsewhere it is one.
bool kit_form_feed_is_glyph();

// A plain terminal's clear screen. Many take the form feed as a mere line feed, so the
// carriage return first keeps the next screen at column 1 there.
constexpr const char* PLAIN_CLEAR = "\r\f";

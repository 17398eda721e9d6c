// Shared between the kit's own files; nothing outside src/platform includes it.
#pragma once

#include <string_view>

#include "platform/screen_model.h"

// The model of the caller's screen that every byte sent passes through.
ScreenModel& kit_screen();

// Sends CP437 bytes to the caller: into the screen model first, then to the backend
// (translated to UTF-8 at the edge where the terminal wants it).
void kit_emit(std::string_view bytes);

// Output operations call this between writes so that a dropped line, a signal or
// the time limit ends the visit promptly.
void kit_check_line();

// Forgets every window still open, without redrawing what lay below: the visit is over.
void kit_close_windows();

// Cursor positioning, windows and colours need a caller with ANSI (RIP implies it).
bool kit_caller_has_ansi();

// A plain terminal's clear screen. Many take the form feed as a mere line feed, so the
// carriage return first keeps the next screen at column 1 there.
constexpr const char* PLAIN_CLEAR = "\r\f";

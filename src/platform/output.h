// Text to the caller: formatted output with colour codes, attributes, cursor and screen files.
#pragma once

// A plain terminal's clear screen. Many take the form feed as a mere line feed, so the
// carriage return first keeps the next screen at column 1 there.
constexpr const char* PLAIN_CLEAR = "\r\f";

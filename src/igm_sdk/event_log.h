// The sysop's log of a visit's events: one line each, the kit adds time, node and caller.
#pragma once

// Formats (at most 300 characters) and writes one line to the node's log. Names from
// files and callers go in as arguments, never as fmt.
void log_event(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

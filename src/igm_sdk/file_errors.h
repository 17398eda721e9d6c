// A file that will not open or take a write is told twice: on the caller's screen, where it
// waits for his key, and in the log with the system's reason.
#pragma once

#include <string>

// format holds one %s for the path; the screen line ends in "\n\r", the log line does not.
void report_file_error(const char* format, const std::string& path);

// A shared file that will not open: "ERROR OPENING <path>" on the screen, in the colour
// given, and "ERROR Opening: <path>" in the log.
void report_open_error(const std::string& path, const char* colour = "`bright red`");

// A write that failed with error (an errno value): the caller reads that lost (for
// example "Your progress in the forest") could not be saved, and why, and presses a key;
// the log holds "ERROR Writing: <path>: <the system's reason>".
void report_write_error(const std::string& path, int error, const char* lost);
// The caller's half of it, for a failure logged already.
void tell_write_error(const std::string& path, int error, const char* lost);
// A save that could be neither made nor undone now and is completed at the next start:
// the caller reads that lost waits for it, and why.
void tell_write_waiting(const std::string& path, int error, const char* lost);

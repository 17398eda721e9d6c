// A data file that is missing or will not open is told twice: on the caller's screen and in the log.
#pragma once

#include <cstdio>
#include <string>

#include "platform/platform.h"

// format holds one %s for the path; the screen line ends in "\n\r", the log line does not.
inline void report_file_error(const char* format, const std::string& path)
{
    char line[300];
    std::snprintf(line, sizeof line, format, path.c_str());
    od_printf("%s\n\r", line);
    od_log_write(line);
}

// A shared file that will not open: "ERROR OPENING <path>" on the screen, in the colour
// given, and "ERROR Opening: <path>" in the log.
inline void report_open_error(const std::string& path, const char* colour = "`bright red`")
{
    od_printf("%sERROR OPENING %s\n\r", colour, path.c_str());
    od_log_write(("ERROR Opening: " + path).c_str());
}

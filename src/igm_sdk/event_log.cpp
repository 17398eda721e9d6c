// The sysop's log of a visit's events.
#include "igm_sdk/event_log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

void log_event(const char* fmt, ...)
{
    char line[300];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    od_log_write(line);
}

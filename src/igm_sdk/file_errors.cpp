// Reports of files that failed: the log's line at once, the caller's at his next wait.
#include "igm_sdk/file_errors.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

// Turns file failures into a log line written at once and a coloured message queued through
// od_report_later. The report functions do both, while the tell functions queue only the caller's
// message and leave the log alone. Each message passes through here, which adds the request to
// tell the sysop and the key prompt, so the texts handed in must end their own line.
void tell_the_caller(const std::string& text)
{
    od_report_later((text + "`bright red`Please tell the sysop.`bright white` Press a key to go on.`grey`\n\r").c_str());
}

}  // namespace

void report_file_error(const char* format, const std::string& path)
{
    char line[300];
    // format is used as a printf format, so it must be a fixed text; a line over 299 characters is
    // cut.
    std::snprintf(line, sizeof line, format, path.c_str());
    od_log_write(line);
    tell_the_caller(std::string(line) + "\n\r");
}

void report_open_error(const std::string& path, const char* colour)
{
    od_log_write(("ERROR Opening: " + path).c_str());
    tell_the_caller(std::string(colour) + "ERROR OPENING " + path + "\n\r");
}

void report_write_error(const std::string& path, int error, const char* lost)
{
    // error is taken by value, so the log write cannot change the reason the caller is then told.
    od_log_write(("ERROR Writing: " + path + ": " + std::strerror(error)).c_str());
    tell_write_error(path, error, lost);
}

void tell_write_error(const std::string& path, int error, const char* lost)
{
    tell_the_caller(std::string("`bright red`") + lost + " could not be saved: " + dos_failure_words(error, path) +
                    ".\n\r");
}

void tell_write_waiting(const std::string& path, int error, const char* lost)
{
    tell_the_caller(std::string("`bright red`") + lost + " could not be written in full: " +
                    dos_failure_words(error, path) + ". It will be completed when this node starts again.\n\r");
}

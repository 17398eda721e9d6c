// The kit's log: one time-stamped line appended per call, the file opened and closed each time.
#include <cerrno>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

std::string timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// One entry is one line, whatever a caller's text holds.
std::string one_line(const char* text)
{
    std::string line(text);
    for (char& ch : line)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return line;
}

}  // namespace

bool od_log_write(const char* text)
{
    if (!text || od_control.od_logfile_disable || od_control.logfile_name.empty()) return false;
    std::string entry = timestamp() + " " + one_line(text) + "\n";
    int fd = ::open(dos_path(od_control.logfile_name.view()).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::string_view rest = entry;
    bool ok = true;
    while (ok && !rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
        else ok = n < 0 && errno == EINTR;
    }
    ::close(fd);
    return ok;
}

// The kit's log: one time-stamped line per call naming the node and the caller, the
// file opened and closed each time and moved aside to one older copy at its limit.
#include <cerrno>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/retry_calls.h"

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
std::string one_line(std::string_view text)
{
    std::string line(text);
    for (char& ch : line)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return line;
}

std::string who()
{
    std::string caller = od_control.user_name.empty() ? "-" : one_line(od_control.user_name.view());
    return "node " + std::to_string(od_control.od_node) + " [" + caller + "]";
}

// A log that would pass its limit with the next entry becomes the older copy.
void rotate_if_full(const std::string& path, std::size_t adding)
{
    struct stat info {};
    if (od_control.od_log_limit <= 0 || ::stat(path.c_str(), &info) != 0) return;
    if (static_cast<uint64_t>(info.st_size) + adding <= static_cast<uint64_t>(od_control.od_log_limit)) return;
    dos_rename(path, od_log_older_copy(path));
}

}  // namespace

std::string od_log_older_copy(std::string_view log_path)
{
    std::string older(log_path);
    std::size_t dot = older.rfind('.');
    if (dot != std::string::npos && older.find('/', dot) == std::string::npos && dos_same_name(older.substr(dot), ".LOG"))
        older.erase(dot);
    return older + ".OLD";
}

bool od_log_write(const char* text)
{
    if (!text || od_control.od_logfile_disable || od_control.logfile_name.empty()) return false;
    std::string entry = timestamp() + " " + who() + " " + one_line(text) + "\n";
    std::string path = dos_path(od_control.logfile_name.view());
    rotate_if_full(path, entry.size());
    int fd = retry_eintr([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644); });
    if (fd < 0) return false;
    std::string_view rest = entry;
    bool ok = true;
    while (ok && !rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
        else ok = n < 0 && errno == EINTR;
    }
    close_once(fd);
    return ok;
}

// gopen's cost alone and under contention: one open and close, and 16 processes appending to one file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "igm_sdk/shared_open.h"

namespace {

constexpr int OPENS = 20000;
constexpr int WRITERS = 16;
constexpr int RECORDS = 2000;
constexpr int RECORD_SIZE = 16;  // "wWW rRRRR.....\n" padded

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double gopen_us(const std::string& file, int kind)
{
    auto start = Clock::now();
    for (int i = 0; i < OPENS; ++i) {
        FILE* f = gopen(file.c_str(), O_RDONLY, kind);
        if (!f) std::abort();
        std::fclose(f);
    }
    return seconds_since(start) * 1e6 / OPENS;
}

// What gopen must do at the least: open, the sharing lock, a stream, close.
double raw_us(const std::string& file, int kind)
{
    short lock = kind == GOPEN_DENY_WRITE ? F_RDLCK : F_WRLCK;
    int access = kind == GOPEN_DENY_WRITE ? O_RDONLY : O_RDWR;
    auto start = Clock::now();
    for (int i = 0; i < OPENS; ++i) {
        int fd = ::open(file.c_str(), access | O_CLOEXEC);
        struct flock fl {};
        fl.l_type = lock;
        fl.l_whence = SEEK_SET;
        if (fd < 0 || (kind != GOPEN_DENY_NONE && ::fcntl(fd, F_OFD_SETLK, &fl) != 0)) std::abort();
        FILE* f = ::fdopen(fd, access == O_RDONLY ? "rb" : "r+b");
        if (!f) std::abort();
        std::fclose(f);
    }
    return seconds_since(start) * 1e6 / OPENS;
}

// The two in turn, several rounds, the best of each: the machine's other load touches both alike.
void uncontended(const std::string& file, int kind, const char* label)
{
    double best_gopen = 1e9, best_raw = 1e9;
    for (int round = 0; round < 5; ++round) {
        best_gopen = std::min(best_gopen, gopen_us(file, kind));
        best_raw = std::min(best_raw, raw_us(file, kind));
    }
    std::printf("uncontended open+close, %-16s gopen %5.2f us, open+lock+fdopen %5.2f us, ratio %.2f (goal <= 1.2)\n",
                label, best_gopen, best_raw, best_gopen / best_raw);
}

// One writer: every record appended under deny read/write; a refused open is tried
// again and counted, as a caller would report it.
[[noreturn]] void writer(const std::string& file, int id)
{
    // A collision line starts the kit on this process's terminal; with the keyboard
    // not a terminal it leaves the shell's terminal as it is when the writer ends.
    int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    int refused = 0;
    for (int r = 0; r < RECORDS; ++r) {
        char record[RECORD_SIZE + 1];
        std::snprintf(record, sizeof record, "w%02d r%05d.....\n", id, r);
        FILE* f;
        while (!(f = gopen(file.c_str(), O_WRONLY | O_APPEND, GOPEN_DENY_ALL))) ++refused;
        std::fwrite(record, 1, RECORD_SIZE, f);
        std::fclose(f);
    }
    std::_Exit(refused > 255 ? 255 : refused);
}

// Every record of every writer exactly once, whole.
bool verify(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<int> seen(WRITERS * RECORDS, 0);
    std::string line;
    long lines = 0;
    bool whole = true;
    while (std::getline(in, line)) {
        int id = -1, r = -1;
        ++lines;
        if (line.size() != RECORD_SIZE - 1 || std::sscanf(line.c_str(), "w%2d r%5d", &id, &r) != 2 || id < 0 ||
            id >= WRITERS || r < 0 || r >= RECORDS) {
            whole = false;
            continue;
        }
        ++seen[id * RECORDS + r];
    }
    long once = 0;
    for (int n : seen) once += n == 1;
    std::printf("records: %ld lines, %ld of %d present exactly once%s\n", lines, once, WRITERS * RECORDS,
                whole ? "" : ", DAMAGED LINES");
    return whole && once == WRITERS * RECORDS && lines == WRITERS * RECORDS;
}

bool contended(const std::string& file)
{
    std::filesystem::remove(file);
    auto start = Clock::now();
    std::vector<pid_t> pids;
    for (int id = 0; id < WRITERS; ++id) {
        pid_t pid = fork();
        if (pid == 0) writer(file, id);
        pids.push_back(pid);
    }
    int refused = 0;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        refused += WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
    }
    double elapsed = seconds_since(start);
    std::printf("%d processes x %d appends under deny read/write: %.2f s, %.0f records/s, %d opens given up\n",
                WRITERS, RECORDS, elapsed, WRITERS * RECORDS / elapsed, refused);
    return verify(file);
}

}  // namespace

int main()
{
    std::string dir = (std::filesystem::temp_directory_path() / "thrnwds-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    std::string file = dir + "/BENCH.DAT";
    std::ofstream(file) << "x";

    uncontended(file, GOPEN_DENY_NONE, "deny none:");
    uncontended(file, GOPEN_DENY_WRITE, "deny write:");
    uncontended(file, GOPEN_DENY_ALL, "deny read/write:");
    bool ok = contended(file);
    std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}

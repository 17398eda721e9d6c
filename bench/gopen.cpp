// gopen's cost alone and under contention: one open and close, and 16 processes appending to one file.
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

constexpr int OPENS = 100000;
constexpr int WRITERS = 16;
constexpr int RECORDS = 2000;
constexpr int RECORD_SIZE = 16;  // "wWW rRRRR.....\n" padded

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void uncontended(const std::string& file, int kind, const char* label)
{
    auto start = Clock::now();
    for (int i = 0; i < OPENS; ++i) {
        FILE* f = gopen(file.c_str(), O_RDONLY, kind);
        if (!f) std::abort();
        std::fclose(f);
    }
    std::printf("uncontended gopen+fclose, %-16s %6.2f us per open (goal <= 10)\n", label,
                seconds_since(start) * 1e6 / OPENS);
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

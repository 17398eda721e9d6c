// What went down the line, logged as hashes for comparing two builds.
#include "support/stream_log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// Boils the recorded flushes of a visit down to one log line. The hash function folds bytes into a
// running value; note() starts two such values alike, feeds one the full drawings and the other
// the sent bytes, flush by flush, and appends both to the file. A listener calls note() as each
// test ends, and other code may call it sooner with its own tag.
uint64_t fnv1a(uint64_t hash, std::string_view bytes)
{
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ULL;
    return hash;
}

class StreamLog : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { stream_log::note("end"); }
};

// The initializer runs before main, and gtest's listener list then owns the StreamLog.
const bool stream_log_installed = [] {
    if (std::getenv("THRNWDS_STREAM_LOG")) ::testing::UnitTest::GetInstance()->listeners().Append(new StreamLog);
    return true;
}();

}  // namespace

namespace stream_log {

void note(std::string_view tag)
{
    const char* path = std::getenv("THRNWDS_STREAM_LOG");
    if (!path) return;
    const std::vector<KitFlush>& flushes = kit_flushes();
    if (flushes.empty()) return;
    uint64_t full = 0xcbf29ce484222325ULL, sent = full;
    for (const KitFlush& f : flushes) {
        // The length keeps "ab"+"c" apart from "a"+"bc".
        full = fnv1a(fnv1a(full, f.full), std::to_string(f.full.size()));
        sent = fnv1a(fnv1a(sent, f.sent), std::to_string(f.sent.size()));
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    FILE* log = std::fopen(path, "a");
    if (!log) return;
    // The tag is a view with no promised terminator, so its length goes along as the precision.
    std::fprintf(log, "%s.%s %.*s %zu %016llx %016llx\n", test ? test->test_suite_name() : "-", test ? test->name() : "-",
                 static_cast<int>(tag.size()), tag.data(), flushes.size(), static_cast<unsigned long long>(full),
                 static_cast<unsigned long long>(sent));
    std::fclose(log);
}

}  // namespace stream_log

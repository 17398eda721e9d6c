// With THRNWDS_STREAM_LOG set, every scripted visit and every test appends a line to that
// file: the test, the number of sends, and a hash of the full drawing and of what was
// sent. Two logs from two builds show whether a change altered a byte on the line.
#pragma once

#include <string_view>

namespace stream_log {

// Appends the kit's sends so far, under the running test's name and the given tag.
void note(std::string_view tag);

}  // namespace stream_log

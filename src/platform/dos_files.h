// DOS file services on POSIX: names matched without regard to case, sharing kinds as OFD locks.
#pragma once

#include <string>
#include <string_view>

// The listing of a directory, kept here: changes the watched directory's notices tell
// of, or forgotten when notices were lost so that the next lookup reads it whole.
void listing_added(const std::string& dir, std::string_view name);
void listing_removed(const std::string& dir, std::string_view name);
void listing_forget(const std::string& dir);

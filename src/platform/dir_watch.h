// Change notices of the watched directory, shared by the key wait and the name lookup.
#pragma once

#include <string>
#include <string_view>

// True while dir is the watched directory and its notices still come; the notices
// that have arrived are applied to its listing first.
bool dir_watch_covers(const std::string& dir);

// Ends the watch (a test's kit set up again).
void dir_watch_stop();

// The listing of a directory, kept by dos_files: changes the notices tell of, or
// forgotten when notices were lost so that the next lookup reads it whole.
void listing_added(const std::string& dir, std::string_view name);
void listing_removed(const std::string& dir, std::string_view name);
void listing_forget(const std::string& dir);

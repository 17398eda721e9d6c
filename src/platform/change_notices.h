// Change notices of the door directory (inotify where its file system gives them) and the key wait that heeds them.
#pragma once

#include <string>

// True while dir is the watched directory and its notices still come; the notices
// that have arrived are applied to its listing first.
bool dir_watch_covers(const std::string& dir);

// Ends the watch (a test's kit set up again).
void dir_watch_stop();

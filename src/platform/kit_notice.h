// A notice on the caller's bottom row (the coming time-out), put away at his next key.
#pragma once

#include <string_view>

// Shows text on the bottom row of an ANSI caller's screen, cursor and colour left as
// they were, until kit_hide_notice puts back what it covered; a plain caller gets it
// on a line of its own.
void kit_show_notice(std::string_view text);
void kit_hide_notice();

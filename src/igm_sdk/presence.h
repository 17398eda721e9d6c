// Presence files that cannot go stale: a door keeps its QOR_IGMS.<node> open with a
// read lock for as long as it runs, so a file that nobody holds is what a killed door
// left behind, and the first node that meets it clears it.
#pragma once

#include <string>

#include "igm_sdk/codecs.h"

// Writes this node's presence file whole (a temporary file renamed into place, so a
// reader never sees it short or unheld) and keeps it held. False when it cannot; then
// nothing of it is left, and *error holds the errno of what failed.
bool hold_presence(const PresenceRecord& r, int* error = nullptr);

// Takes this node off-line: removes the held presence file (once more after a failed
// try, both logged) and lets it go. True when the file is gone or nothing was held.
bool release_presence();
// For tests: lets a held presence file go without removing it, as a new process holds none.
void reset_presence_state();

// At the start: removes this node's presence file left by an earlier door. False when
// a door that still runs holds it (the node is in use).
bool remove_own_leftover();

// Whether node n has a caller: its presence file exists and a running door holds it.
// A leftover is cleared on the way, with its action queue, and logged.
bool node_present(int n);

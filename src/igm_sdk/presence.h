// Presence files that cannot go stale: a door keeps its QOR_IGMS.<node> open with a
// read lock for as long as it runs, so a file that nobody holds is what a killed door
// left behind, and the first node that meets it clears it.
#pragma once

#include <string>

#include "igm_sdk/codecs.h"

enum class NodeClaim { Taken, InUse, Failed };

// At the start, before anything of the node is touched: checks that no other door runs
// on this node and takes it, in one step (the node's presence file write-locked, made
// empty where there is none; a leftover of a killed door is taken over). InUse when a
// running door, or another start, holds it; Failed, with *error set and logged, when the
// file cannot be opened. Until hold_presence the other nodes see the node as starting,
// not on-line.
NodeClaim claim_own_node(int* error = nullptr);

// Writes this node's presence file whole (a temporary file renamed into place, so a
// reader never sees it short or unheld) and keeps it held; claims the node first if
// that was not done. False when it cannot (*error holds the errno of what failed, EBUSY
// for a node in use); the node then stays claimed until release_presence.
bool hold_presence(const PresenceRecord& r, int* error = nullptr);

// Takes this node off-line: removes the held presence file (once more after a failed
// try, both logged), or the claimed one, and lets it go. True when the file is gone or
// nothing was held. The exit calls it last, once the hand-back is committed.
bool release_presence();
// For tests: lets a held or claimed presence file go without removing it, as a new
// process holds none.
void reset_presence_state();

// Whether node n has a caller: its presence file exists and a running door holds it.
// A leftover is cleared on the way, with its action queue, and logged.
bool node_present(int n);

// LORD's hand-over files: INFO.<node> and NODE<node>.DAT read at start, INFO.<node> rewritten at exit.
#pragma once

#include <string>

#include "igm_sdk/igm_sdk.h"

// Reads INFO.<node> and NODE<node>.DAT into `lord` and the kit, loads the caller's
// record and writes this node's presence file. Ends the start with errorlevel 1 when
// any of them cannot be used.
void lordinfo();

// Once the kit has read BBSDir: ends the start with errorlevel 1 when that LORD
// directory is missing or cannot be written, before the caller plays.
void check_lord_dir();

// INFO.<node> as the hand-back writes it, from `lord` and the kit.
std::string lord_info_text();

// Hands the visit back to LORD: the caller's record, his pack and INFO.<node> in one
// commit, all new or (on a failure, logged, errorlevel 1) all as they were.
void WriteLordInfo();

// This node's QOR_IGMS.<node>: the caller's plain name, the program name, the account;
// held by the door until its exit (presence.h).
bool WritePresenceFile(int* error = nullptr);

// Ends a start that cannot go on, before anything of the caller was changed: the
// before-exit hook does not run, the presence file this start wrote is removed, the
// kit gives the terminal back, errorlevel 1.
[[noreturn]] void startup_fail();
// The same after telling why, on the caller's screen and in the node's log.
[[noreturn]] void startup_fail(const std::string& why);

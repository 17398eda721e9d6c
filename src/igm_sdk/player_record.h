// The caller's LORD record and the module's side record: reading and writing PLAYER.DAT, NPC.DAT and the .INV files.
#pragma once

#include <string>

#include "igm_sdk/codecs.h"
#include "igm_sdk/igm_sdk.h"

constexpr int SOURCE_PLAYERS = 0;
constexpr int SOURCE_NPCS = 1;

int GetPlayerInfo(PlayerRecord& record, int account, int source);
// Writes the record and its side record (the pack) together, synced: both or neither.
// False, logged, when they could not be written.
bool WritePlayerInfo(const PlayerRecord& record, int account, int source);

// Commits the caller's record and pack as they stand now, when a purchase, a find or a
// used item changes them: what was paid and what was got are kept together, before it is
// logged. When it could not be made (the caller is told) the caller goes back to before
// and the result is false.
bool commit_player_change(const PlayerRecord& before);

class CommitWrites;
// Adds the record's two writes to a commit that makes other writes with them; false
// (reported) when the record may not or cannot be written.
bool add_player_writes(CommitWrites& writes, const PlayerRecord& record, int account, int source);

// Logs each text field of a record whose length byte was beyond its field: the record
// is used with the text clipped, and the next write stores it so.
void log_clipped_fields(const std::string& path, int account, const ClippedFields& clipped);

// The module's own NPCs in NPC.DAT: made at random, replaced when killed, growing otherwise.
#pragma once

#include <cstdint>

#include "igm_sdk/igm_sdk.h"

void MakeNPC();
void InitNPC();

// The growth of a living NPC between two callers.
void grow_npc(PlayerRecord& npc_record);
// The NPC names by table index 0..52.
const char* npc_name(int index, bool female);

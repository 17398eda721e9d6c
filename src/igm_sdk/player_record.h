// The caller's LORD record and the module's side record: reading and writing PLAYER.DAT, NPC.DAT and the .INV files.
#pragma once

#include "igm_sdk/igm_sdk.h"

constexpr int SOURCE_PLAYERS = 0;
constexpr int SOURCE_NPCS = 1;

int GetPlayerInfo(PlayerRecord& record, int account, int source);
void WritePlayerInfo(const PlayerRecord& record, int account, int source);

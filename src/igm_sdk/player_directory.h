// The in-memory directory of every LORD player and module NPC.
#pragma once

void GetPlayersList(int with_npcs);

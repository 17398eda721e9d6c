// The hermit's monster summoning: the caller describes a monster, pays for its strength, and it joins the forest.
#pragma once

#include <cstdint>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/monsters.h"

void SummonMonster();

// The most monsters one USERMADE.MOn keeps (UserMonsters in BRISGAL.CFG, 1 to 32767); a
// monster summoned into a full file pushes out the oldest.
constexpr int USER_MONSTERS_DEFAULT = 100;
extern int user_monsters;
void set_user_monsters(const char* value);
// Appends m to the user-made monster file at path, the file of band m.monster_level,
// and counts it in the band's header entry, all under one exclusive open; a file that
// holds user_monsters of them drops its oldest first. False when
// the file cannot be opened or written; the band's count is then unchanged.
bool append_user_monster(const char* path, const MonsterRecord& m);

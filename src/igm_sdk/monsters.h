// Monsters: drawn from the monster files by area and band, or made by formula.
#pragma once

#include <cstdint>

constexpr int16_t AREA_FOREST = 1;
constexpr int16_t AREA_UNDEAD = 7;
constexpr int16_t AREA_USERMADE = 8;

int16_t MakeMonster(int16_t band, int16_t area);
void DefaultMonster(int16_t level);

// The statistics of a creature made by formula (the formula monster, an NPC): each grows
// exponentially with t. A 16-bit statistic too large for its field comes out as
// 32000 + g_rand(2500), held at 32767; hit points are drawn for before defence.
struct CreatureStats {
    int16_t hit_max = 0;
    int16_t defence = 0;  // strength is the same
    int32_t gold = 0;
    int32_t experience = 0;
};
CreatureStats creature_stats(float t);

constexpr int32_t SUMMON_GOLD_PER_LEVEL = 1000;
// Band and statistics of a monster summoned for this much gold (at least 1000): the
// draws are g_rand(40) for its strength, then g_rand(band) for its gems.
struct MonsterRecord;
void summoned_statistics(int32_t amount, MonsterRecord& m);

// Which bands a caller of this level meets in the forest (each as often, from first_band
// to last_band) and the surprise his fights there are started with.
struct ForestEncounter {
    int16_t first_band;
    int16_t last_band;
    int16_t surprise;
};
ForestEncounter forest_encounter(int16_t level);
int16_t draw_forest_band(const ForestEncounter& e);
// The monster file a forest fight draws from: the callers' monsters one time in four,
// else the forest monsters and the undead half and half.
int16_t draw_encounter_area();

// The places of the forest, each entered from its location cell or from the path (where: place_registry.h).
#pragma once

#include "forest/bear_cave.h"          // BlackBear
#include "forest/blacksmith.h"         // BlackSmith, met on the forest paths
#include "forest/castle.h"             // Castle
#include "forest/cave_entrance.h"      // FairyCave
#include "forest/hermits_hut.h"        // HermitsHut, beside the path
#include "forest/monster_summoning.h"  // SummonMonster, the hermit's monster summoning
#include "forest/talisman.h"           // LookForTalisman, the hermit's talisman wager
#include "forest/training_grounds.h"   // TrainingGrounds

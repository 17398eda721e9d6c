// The places of the forest, each entered from its location cell or from the path.
#pragma once

#include <cstdint>

void FairyCave();        // map 9
void Castle();           // map 7
void TrainingGrounds();  // map 5
void BlackBear();        // map 6
void BlackSmith();       // met on the forest paths
int16_t HermitsHut();    // beside the path; 1 after a teleport chant
void LookForTalisman();  // the hermit's talisman wager
void SummonMonster();    // the hermit's monster summoning

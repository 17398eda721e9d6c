// The training grounds on forest map 5: a trainee to fight and the master's challenge.
#pragma once

#include <cstdint>

void TrainingGrounds();  // its map and picture: place_registry.cpp
void AttackTrainee();
void VisitMaster();
void ChallengeInstructions();
void MasterChallenge();

// The battle the challenge runs once the troops are placed: BattleSimulation. Tests point
// it elsewhere to decide the outcome.
extern int16_t (*challenge_battle)();

// Death and its rescues (the fairy, Minerva), and the wearing off of spells.
#pragma once

#include <cstdint>

#include "igm_sdk/codecs.h"

void Alive();
// The fall's state as a new visit has it: not announced, no harm named.
void reset_death_state();
// Names what dealt the caller's last harm, for the log's line should he fall of it;
// a character's level goes with his name.
void harmed_by(const char* what, int level = 0);

// A visit that ends while the caller is dying (no hit points, not yet dead) ends in
// the fall's outcome without its dialogue: the fairy saves him when the fall would
// have called her, otherwise the final death takes his gold and a tenth of his
// experience. The other nodes hear of the fall if the line dropped before they were
// told, and of the fairy's rescue. True when it changed the record.
bool settle_death_at_exit();

// Minerva's fee for raising the caller.
int32_t minerva_price(int16_t level, int16_t hit_max);
// Takes back every spell bonus whose time is up; true when at least one wore off.
bool wear_off_spells(PlayerRecord& p, int16_t spells[6], int minutes_left);

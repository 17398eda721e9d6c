// The gypsy's purse in GYPSY.DAT, shared with the other modules of the family.
#pragma once

#include <cstdint>

#include "igm_sdk/codecs.h"

// Pays into the gypsy's purse; with paid_by, the payer's record and pack are written in
// the same commit. False (logged) when nothing was paid in.
bool UpdateGypsy(int32_t gold, int16_t gems, const PlayerRecord* paid_by = nullptr);

// The purse after a deposit: a sum past the cap halves the old amount instead.
GypsyPurse gypsy_deposit(GypsyPurse purse, int32_t gold, int16_t gems);

// A character's statistics screen.
#pragma once

#include "igm_sdk/igm_sdk.h"

void PlayersInfo(const PlayerRecord& record);

// Death, the fairy, Minerva, spell wear-off and the gypsy's purse.
#pragma once

#include <cstdint>

void Alive();
void UpdateGypsy(int32_t gold, int16_t gems);

// The castle on map 7: its hall, the absent-minded blacksmith and the enchantress's chamber.
#pragma once

void Castle();  // map 7
void Enchantress();

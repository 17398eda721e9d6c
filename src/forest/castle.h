// The castle on map 7: its hall, the absent-minded blacksmith and the enchantress's chamber.
#pragma once

void Castle();  // its map and picture: place_registry.cpp
void Enchantress();

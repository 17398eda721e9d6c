// The fairy cave on map 9: its entrance, where the walk to the vaults begins.
#pragma once

void FairyCave();  // its map and picture: place_registry.cpp

// The fairy cave on map 9: its entrance, where the walk to the vaults begins.
#pragma once

void FairyCave();  // map 9

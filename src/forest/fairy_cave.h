// The fairy cave on map 9: the dark walk past the apprentice mages and the fairy vaults.
#pragma once

#include <cstdint>

#include "igm_sdk/codecs.h"

void CaveWandering();
void CenterCave();

// CELLINFO.DAT: the count of fairies in each vault. GetFairyInfo makes a new table
// (and the file) when there is none; it leaves the table alone when the file cannot
// be read.
void GetFairyInfo(int8_t vaults[FAIRY_VAULTS]);
void WriteFairyInfo(const int8_t vaults[FAIRY_VAULTS]);

constexpr int8_t VAULT_FULL = 100;

// The vault of row 1-5 and column 1-9 is their product: several cells share a vault.
constexpr int vault_number(int row, int column) { return row * column; }

// The dark field of the walk (screen rows and columns, as the picture THRN0002 draws it).
struct CaveSquare {
    int row;
    int col;
    bool operator==(const CaveSquare&) const = default;
};
constexpr CaveSquare CAVE_START{3, 5};
constexpr CaveSquare CAVE_CENTRE{22, 62};
constexpr int CAVE_TOP = 2, CAVE_BOTTOM = 22, CAVE_LEFT = 2, CAVE_RIGHT = 62;
constexpr int CAVE_MAGES = 100;
constexpr int CAVE_CHANCES = 3;

// The mages on the 3 x 3 squares around at, its own square included.
int mages_near(const CaveSquare* mages, int count, CaveSquare at);

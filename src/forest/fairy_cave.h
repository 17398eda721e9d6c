// The fairy cave on map 9, at its centre: the vaults and CELLINFO.DAT.
#pragma once

#include <cstdint>

#include "igm_sdk/codecs.h"

void CenterCave();

// CELLINFO.DAT: the count of fairies in each vault. GetFairyInfo makes a new table
// (and the file) when there is none; it leaves the table alone when the file cannot
// be read.
void GetFairyInfo(int8_t vaults[FAIRY_VAULTS]);
void WriteFairyInfo(const int8_t vaults[FAIRY_VAULTS]);

constexpr int8_t VAULT_FULL = 100;

// The vault of row 1-5 and column 1-9 is their product: several cells share a vault.
constexpr int vault_number(int row, int column) { return row * column; }

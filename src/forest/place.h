// What the places of the forest share: how their screens begin, their mishaps and their data files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Clears the screen and sends a place's picture; an ANSI caller's text then starts at the top.
void place_show(const char* screen);
// The start of every screen of a place's menu loop: the other nodes' actions and a
// check for death come before the picture.
void place_enter(const char* screen);

// The hit points a mishap costs (a fall off the drawbridge, a slap, a kick): half of
// them and a draw of half, at least half and at most all. Nothing when none are left.
int16_t mishap_loss(int16_t hit_points);
// The caller pays for a mishap, then is told what happened.
void place_mishap(const char* what);

// One of the module's own data files, in the door directory.
std::string place_file_path(const char* name);
// Opens it through gopen; a failure is shown to the caller and logged as
// "ERROR Opening: <name> file", and gives nullptr.
FILE* place_open_file(const char* name, int access, int kind);

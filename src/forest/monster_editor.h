// The summoner's monster editor: a full-screen form for ANSI callers, a line editor for the rest, and its help.
#pragma once

#include <cstdint>

// The editor of the summoned monster's texts; it fills `monster` and returns when editing stops.
void ForestMakeMonsterDesc();
// The editor's command menu as a pop-up: the command letter chosen, or 0. Mode 0 is the
// monster editor's menu, mode 1 a message editor's.
char EditorHelp(int16_t mode);
// The colour-code help page; the screen below comes back afterwards.
void ColorHelp();

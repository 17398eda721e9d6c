// Prompts, pauses and the menu key wait that keeps the node in touch with the others.
#pragma once

#include <cstdint>

// POSIX has its own int pause(void) in <unistd.h>; ours keeps its name in the code
// and links as pause_prompt. A file that needs <unistd.h> as well includes it first.
#define pause pause_prompt

// time_op, the multitasker the menu wait gives its time slice back to.
constexpr int TIME_OP_NONE = 0, TIME_OP_DESQVIEW = 5, TIME_OP_WINDOWS = 6, TIME_OP_OS2 = 7;

int GetMenu();
// The same wait, with the key as typed: for the rare question that tells f from F.
int GetMenuAsTyped();
// What the menu wait checks while it waits: the own action queue on every third pass,
// death on every pass. Tests point them elsewhere to count the passes.
extern void (*menu_action_check)();
extern void (*menu_death_check)();

int PromptBox(const char* line1, const char* line2, const char* keys, int position);
// PromptBox taking any key and returning it as typed, in both forms.
int PromptBoxAsTyped(const char* line1, const char* line2, int position);
void PromptString(const char* line, char* buffer, int max_len, unsigned char low, unsigned char high, int position);
int32_t GetAmount(const char* line1, const char* line2, int kind);  // 0 gems, 1 gold, 3 no check
void pause();

// Prompts, pauses and the menu key wait that keeps the node in touch with the others.
#pragma once

#include <cstdint>
#include <unistd.h>

// POSIX has its own int pause(void) in <unistd.h>; ours keeps its name in the code
// and links as pause_prompt. <unistd.h> comes first so that it never sees the macro.
#define pause pause_prompt

int GetMenu();
int PromptBox(const char* line1, const char* line2, const char* keys, int position);
void PromptString(const char* line, char* buffer, int max_len, unsigned char low, unsigned char high, int position);
int32_t GetAmount(const char* line1, const char* line2, int kind);  // 0 gems, 1 gold, 3 no check
void pause();

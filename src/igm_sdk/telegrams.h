// Telegrams: up to three lines to a player on-line on any node, through his action queue.
#pragma once

void SendTelegram();
// Resolves a node number or (part of) a name into `opponent` and `opponent_node`:
// 0 when resolved, -1 after printing why not.
int CheckInput(const char* text, int online, int arena);
// Fills three 120-byte lines; first_char pre-fills the first line (0 for none).
void GetChatLines(char* line1, char* line2, char* line3, char first_char, const char* sender, const char* title);
// The node number a recipient text names, or 0 when it is not a plain decimal number.
int node_number_of(const char* text);

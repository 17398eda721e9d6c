// Triana's errands, one per level and paid in gold, her snake-scale potion, and ERRANDS.DAT.
#pragma once

#include <cstdint>

void SmallQuests();
void AskAboutSnakeScales();

// The caller's ERRANDS.DAT entry: the level at which he last completed an errand.
// GetLastQuest leaves *value alone when the entry cannot be read.
void GetLastQuest(int16_t* value);
void WriteLastQuest(int16_t* value);

// The pack slot of the wanted item, found by the errand screen.
extern int16_t item_position;

constexpr int ERRAND_LEVELS = 12;
constexpr int16_t ITEM_SNAKE_SCALES = -13;
constexpr int16_t SCALES_WANTED = 10;  // the level-6 errand wants a slot of at least this many

struct Errand {
    const char* item_name;
    int16_t item_number;
    int32_t reward;
    const char* const* text;  // the enchantress's words, one "\n\r"-ended line each
    int text_lines;
};
// The errand of a level, or nullptr outside 1 to 12.
const Errand* errand_for_level(int16_t level);

// What the scales' potion adds to strength: uses / (level + 1), dropping the remainder.
int16_t scale_strength(int16_t uses, int16_t level);

// Triana's spell lessons: the recipe of the spell that belongs to the caller's level.
#pragma once

#include <cstdint>

void LearnSpell();

struct SpellLesson {
    const char* spell_name;
    const char* const* reagents;
    int reagent_lines;
};
// The lesson of a level, or nullptr outside 1 to 12.
const SpellLesson* lesson_for_level(int16_t level);

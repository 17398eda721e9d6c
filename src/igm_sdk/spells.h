// Casting spells from reagent letters, and their effects.
#pragma once

#include <cstdint>

#include "igm_sdk/igm_sdk.h"

void CastSpell();
int16_t CheckReagents(const char* formula);

// The reagent of a letter A to P (either case): its item number, 0 for any other character.
int16_t reagent_item(char letter);

enum class SpellEffect { Heal, Damage, Defence, Strength, Shield };

// One spell of the book. Heal adds hit_max / divisor; Damage takes
// g_rand(hp / divisor) + hp / base; Defence, Strength and Shield raise by stat / divisor.
struct SpellInfo {
    const char* formula;
    int16_t level;
    const char* name;
    SpellEffect effect;
    int16_t divisor;
    int16_t base;
};

// The spell a formula casts at this level, or nullptr: the mixture backfires.
const SpellInfo* find_spell(const char* formula, int16_t level);

// Hit points after a healing spell: never past hit_max, never lowered.
int16_t healed(int16_t hit_points, int16_t hit_max, int16_t divisor);
// A damage spell on a record with hp hit points: the bound of its draw, and the damage from that draw.
int16_t spell_damage_bound(const SpellInfo& s, int16_t hp);
int16_t spell_damage(const SpellInfo& s, int16_t hp, int16_t draw);

// The spell's effect on the caster and on both fight records; damage draws come from g_rand.
void apply_spell(const SpellInfo& s, PlayerRecord& caster, PlayerRecord& character_foe, MonsterRecord& monster_foe,
                 int16_t spells[6], int minutes_left);

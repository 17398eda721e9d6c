// Triana's spell lessons: the recipe of the spell that belongs to the caller's level.
#include "forest/spell_lessons.h"

#include "forest/errands.h"
#include "forest/place.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/prompts.h"

namespace {

// Two recipes here differ from what casting takes (Plane Shift, Confusion): the
// scroll is shown as she wrote it.
const char* const light_healing[] = {"Garlic Bulb (1)", "Fairy Wing  (1)"};
// The recipe lines are printed as they stand. The blanks after each name line up the counts, so a
// changed line must be padded to the longest name of its recipe.
const char* const fireball[] = {"Eye of Newt     (1)", "Belladona Sprig (1)", "Quartz Dust     (1)"};
const char* const summon_wind[] = {"Wolfsbane Sprig (2)", "Incense Stick   (1)"};
const char* const burning_hands[] = {"Powdered Dragon Claw (1)", "Night Mushrooms      (2)"};
const char* const plane_shift[] = {"Fairy Wing     (1)", "Night Mushroom (2)", "Wolfsbane      (1)"};
const char* const invisibility[] = {"Fairy Wing  (2)", "Quartz Dust (1)", "Nightshade  (1)"};
const char* const increase_strength[] = {"Wolfsbane Sprig      (1)", "Eye of Newt          (1)",
                                         "Powdered Dragon Claw (2)"};
const char* const cure_serious_wounds[] = {"Fairy Wing     (1)", "Night Mushroom (1)", "Garlic Bulbs   (2)"};
const char* const lightning_bolt[] = {"Boktok Root     (1)", "Belladona Sprig (2)", "Fairy Wing      (1)",
                                      "Wolfsbane       (1)"};
const char* const fire_shield[] = {"Powdered Dragon Claw (2)", "Snake Scales         (2)", "Spider Web Silk      (1)"};
const char* const touch_of_death[] = {"Nightshade      (1)", "Wolfsbane Sprig (1)", "Belladona Sprig (2)",
                                      "Snake Scale     (1)", "Fairy Wing      (1)"};
const char* const confusion[] = {"Flower of Shyad    (1)", "Nightshade         (1)", "Sap of Krutak Tree (2)"};

// Taking the array by reference lets the compiler work out N, so a recipe can gain or lose a line
// without a count to keep in step.
template <std::size_t N>
constexpr SpellLesson lesson(const char* name, const char* const (&reagents)[N])
{
    return SpellLesson{name, reagents, int(N)};
}

// The order is the rule here: entry 0 belongs to level 1, so Fireball, the second, is taught at
// level 2. Moving a line changes who learns what.
const SpellLesson lessons[ERRAND_LEVELS] = {
    lesson("Light Healing.", light_healing),
    lesson("Fireball", fireball),
    lesson("Summon Wind", summon_wind),
    lesson("Burning Hands", burning_hands),
    lesson("Plane Shift", plane_shift),
    lesson("Invisibility", invisibility),
    lesson("Increase Strength", increase_strength),
    lesson("Cure Serious Wounds", cure_serious_wounds),
    lesson("Lightning Bolt", lightning_bolt),
    lesson("Fire Shield", fire_shield),
    lesson("Touch of Death", touch_of_death),
    lesson("Confusion", confusion),
};

// Places the scroll by absolute rows, heading on 10 and reagents from 11. The longest recipe,
// Touch of Death with five lines, ends on row 15, clear of the menu line on row 21.
void draw_recipe(const SpellLesson& l)
{
    od_printf("`cyan`\"Let's see you are ready to learn `bright cyan`%s`cyan`\"\n\r\n\r", l.spell_name);
    od_set_cursor(10, 10);
    od_printf("`black on brown`\"Mix the following:\"``\n\r");
    for (int i = 0; i < l.reagent_lines; ++i) {
        od_set_cursor(11 + i, 10);
        od_printf("`black on brown`  - %s``\n\r", l.reagents[i]);
    }
}

void print_lesson()
{
    od_printf("`cyan`\"Each time you prove yourself, I will teach you a new spell.\n\r");
    od_printf("`cyan`Gather the reagents the scroll names and mix them when you need\n\r");
    od_printf("`cyan`the spell.  Mix them exactly as written, or there is no telling\n\r");
    od_printf("`cyan`what might happen!\"  `green`She then turns to retrieve a scroll.\n\r\n\r");
    // A level without a lesson leaves out only the scroll; her words and the way out are still
    // printed.
    if (const SpellLesson* l = lesson_for_level(player.level)) draw_recipe(*l);
    od_printf("\n\r");
    od_set_cursor(21, 1);
    od_printf("`bright green`T`Dark green`)hank her and leave\n\r");
}

}  // namespace

// The pointer leads into the static table, so it stays valid for the whole run and must not be
// freed. The range test comes before the index is formed: level 0 would otherwise read entry -1.
const SpellLesson* lesson_for_level(int16_t level)
{
    return level >= 1 && level <= ERRAND_LEVELS ? &lessons[level - 1] : nullptr;
}

// Shows the lesson and changes nothing in the player's record itself. The level is read again on
// each pass, and a key other than T or Enter draws the whole screen anew.
void LearnSpell()
{
    for (;;) {
        place_enter("THRN0014");
        print_lesson();
        int key = GetMenu();
        if (key == 'T' || key == '\r') return;
    }
}

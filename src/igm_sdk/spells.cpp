// Casting spells: the reagent list, the formula, the reagents used up, and what each spell does.
#include "igm_sdk/spells.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/event_log.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"

namespace {

// Turns a string of reagent letters into a spell effect. CastSpell lists the reagents, reads the
// formula, has CheckReagents spend the portions from the player's inventory, and then looks the
// formula up in a constant spell table at the player's level. A match goes to apply_spell, which
// changes the caster and both foe records; a miss costs the player hit points. The order matters:
// the reagents are gone before the formula is known to be good, so a failed mixture uses them up
// too.
constexpr int REAGENTS = 16;
constexpr int FORMULA_LENGTH = 10;
constexpr int SPELL_COUNT = 12;

struct Reagent {
    int16_t item;
    const char* name;
};

// The position in this table is the letter, A for the first and P for the last. The item numbers
// skip -26 and P holds -13, so a number cannot be computed from its letter and has to be looked up
// here.
constexpr Reagent REAGENT[REAGENTS] = {
    {-17, "Belladona Sprig"}, {-18, "Dragon Claw"},      {-19, "Eye of Newt"},     {-20, "Fairy Wing"},
    {-21, "Bulb of Garlic"},  {-22, "Incense Stick"},    {-23, "Night Mushroom"},  {-24, "Quartz Dust"},
    {-25, "Wolfsbane Sprig"}, {-27, "Nightshade"},       {-28, "Boktok Root"},     {-29, "Spider Silk"},
    {-30, "Toad Stools"},     {-31, "Flower of Shryad"}, {-32, "Krutak Tree Sap"}, {-13, "Snake Scales"},
};

// Every divisor must stay nonzero, since each effect divides by it. The last column is a divisor
// too, but only for Damage spells; the others leave it 0.
constexpr SpellInfo BOOK[SPELL_COUNT] = {
    {"ED", 1, "Light Healing", SpellEffect::Heal, 4, 0},
    {"CAH", 2, "Fireball", SpellEffect::Damage, 4, 6},
    {"IIF", 3, "Summon Wind", SpellEffect::Damage, 4, 5},
    {"BGG", 4, "Burning Hands", SpellEffect::Damage, 3, 5},
    {"FGGI", 5, "Plane Shift", SpellEffect::Defence, 4, 0},
    {"DDHJ", 6, "Invisibility", SpellEffect::Defence, 3, 0},
    {"ICBB", 7, "Increase Strength", SpellEffect::Strength, 3, 0},
    {"DGEE", 8, "Cure Serious Wounds", SpellEffect::Heal, 2, 0},
    {"KAADI", 9, "Lightning Bolt", SpellEffect::Damage, 2, 4},
    {"BBPPL", 10, "Fire Shield", SpellEffect::Shield, 3, 0},
    {"JIAAPD", 11, "Touch of Death", SpellEffect::Damage, 2, 2},
    {"NJO", 12, "Confusion", SpellEffect::Defence, 2, 0},
};

// The cast keeps a negative char out of toupper, where it would be undefined behaviour.
int reagent_index(char letter)
{
    int c = std::toupper(static_cast<unsigned char>(letter));
    return c >= 'A' && c < 'A' + REAGENTS ? c - 'A' : -1;
}

// A raise of a statistic that the death check takes back two minutes after the mark. The
// bonus records what the statistic really gained, so that taking it back never overshoots.
void raise(int16_t& stat, int16_t& bonus, int16_t& mark, int16_t amount, int minutes_left)
{
    int16_t before = stat;
    stat = add16(stat, amount);
    // The bonus adds up over repeated casts while the mark restarts. With defence 40 and divisor 4
    // the first cast gives 50 and bonus 10; a second adds 12, giving 62 and bonus 22.
    bonus = add16(bonus, stat - before);
    mark = clamp16(minutes_left);
}

// Each record gets its own draw, because bound and damage both depend on that record's hit points
// before the blow.
void strike_both(const SpellInfo& s, PlayerRecord& character_foe, MonsterRecord& monster_foe)
{
    int16_t& hp = character_foe.hit_points;
    hp = static_cast<int16_t>(hp - spell_damage(s, hp, g_rand(spell_damage_bound(s, hp))));
    int16_t& mhp = monster_foe.monster_hit_points;
    mhp = static_cast<int16_t>(mhp - spell_damage(s, mhp, g_rand(spell_damage_bound(s, mhp))));
}

// The letter must be A to P, as the index is used unchecked. Column 4 is the left half of a row;
// any other column ends the line.
void show_reagent(char letter, int row, int col, bool ansi)
{
    int i = reagent_index(letter);
    int slot = CheckInventoryItem(REAGENT[i].item);
    int uses = slot >= 0 ? player.inv_data[slot] : 0;
    if (ansi) od_set_cursor(row, col);
    // Names are padded or cut to 15 characters to keep the columns straight, so the 16 letters of
    // "Flower of Shryad" lose the last one.
    od_printf("`bright white`%c `cyan`%-15.15s (%2d)", letter, REAGENT[i].name, uses);
    if (col != 4)
        od_printf("\n\r");
    else if (!ansi)
        od_printf("  ");
}

void list_reagents()
{
    bool ansi = od_control.user_ansi;
    // Two letters share a row and rows are two apart: pair 2 shows E and F on row 7, and the last
    // pair, O and P, is on row 17.
    for (int pair = 0; pair < REAGENTS / 2; ++pair) {
        show_reagent(static_cast<char>('A' + 2 * pair), 3 + 2 * pair, 4, ansi);
        show_reagent(static_cast<char>('B' + 2 * pair), 3 + 2 * pair, 53, ansi);
    }
    if (ansi)
        od_set_cursor(20, 1);
    else
        od_printf("\n\r\n\r");
}

void take_one_use(int16_t item)
{
    int slot = CheckInventoryItem(item);
    if (slot < 0) return;  // a letter given twice for a single portion
    // The last use also clears the item number, which frees the slot.
    if (--player.inv_data[slot] < 1) {
        player.inv_item[slot] = 0;
        player.inv_data[slot] = 0;
    }
}

}  // namespace

int16_t reagent_item(char letter)
{
    int i = reagent_index(letter);
    return i < 0 ? 0 : REAGENT[i].item;
}

// The letters must come in the order of the book. A spell above the level is skipped just like an
// unknown formula, so the caller cannot tell the two apart.
const SpellInfo* find_spell(const char* formula, int16_t level)
{
    for (const SpellInfo& s : BOOK)
        if (s.level <= level && dos_same_name(s.formula, formula)) return &s;
    return nullptr;
}

int16_t healed(int16_t hit_points, int16_t hit_max, int16_t divisor)
{
    // The sum is made in int, so it cannot overflow 16 bits. With hit_max 100 and divisor 4, 30
    // becomes 55 and 90 stops at 100, while 120 stays 120 through the max below.
    int raised = std::min(hit_points + hit_max / divisor, static_cast<int>(hit_max));
    return std::max(hit_points, clamp16(raised));
}

int16_t spell_damage_bound(const SpellInfo& s, int16_t hp)
{
    return static_cast<int16_t>(hp / s.divisor);
}

// A Fireball on 60 hit points has a draw bound of 60 / 4 = 15; a draw of 7 does 7 + 60 / 6 = 17
// damage.
int16_t spell_damage(const SpellInfo& s, int16_t hp, int16_t draw)
{
    // A record already at 0 or below stays dead rather than being raised by a negative blow.
    return static_cast<int16_t>(std::max(0, draw + hp / s.base));
}

void apply_spell(const SpellInfo& s, PlayerRecord& caster, PlayerRecord& character_foe, MonsterRecord& monster_foe,
                 int16_t spells[6], int minutes_left)
{
    switch (s.effect) {
    case SpellEffect::Heal:
        caster.hit_points = healed(caster.hit_points, caster.hit_max, s.divisor);
        break;
    case SpellEffect::Damage:
        strike_both(s, character_foe, monster_foe);
        break;
    case SpellEffect::Defence:
        raise(caster.defence, spells[0], spells[1], static_cast<int16_t>(caster.defence / s.divisor), minutes_left);
        break;
    case SpellEffect::Strength:
        raise(caster.strength, spells[2], spells[3], static_cast<int16_t>(caster.strength / s.divisor), minutes_left);
        break;
    // Shield uses the same bonus and mark slots as Defence and Strength, so their gains add up in
    // one bonus. Slots 4 and 5 of the array are not touched here.
    case SpellEffect::Shield:
        raise(caster.defence, spells[0], spells[1], static_cast<int16_t>(caster.defence / s.divisor), minutes_left);
        raise(caster.strength, spells[2], spells[3], static_cast<int16_t>(caster.strength / s.divisor), minutes_left);
        break;
    }
}

int16_t CheckReagents(const char* formula)
{
    // All letters are checked before any portion is taken: a formula "CAH" without H in the pack
    // leaves C and A unused.
    for (const char* c = formula; *c; ++c) {
        int16_t item = reagent_item(*c);
        if (item == 0 || CheckInventoryItem(item) < 0) {
            PromptBox("You do not have one of the needed reagents!", "Press a key to continue", "ANY", 0);
            return 0;
        }
    }
    for (const char* c = formula; *c; ++c) take_one_use(reagent_item(*c));
    return 1;
}

void CastSpell()
{
    ProcessIGMAction(0);
    Alive();
    g_clr_scr();
    g_send_file("QOR_0007");
    list_reagents();
    od_printf("`cyan`To cast a spell, enter the letters of the reagents to be used\r\n");
    od_printf("`cyan`in the spell (`bright cyan`<Enter>`cyan` Cancels): `bright cyan`");
    char formula[FORMULA_LENGTH + 1] = "";
    od_input_str(formula, FORMULA_LENGTH, 32, 127);
    if (formula[0] == '\0' || !CheckReagents(formula)) return;

    const SpellInfo* s = find_spell(formula, player.level);
    if (!s) {
        // A player already at 0 or below is not harmed further. The loss is drawn with half of the
        // present hit points as its bound.
        if (player.hit_points > 0) {
            harmed_by("a spell gone wrong");
            player.hit_points = static_cast<int16_t>(player.hit_points - g_rand(player.hit_points / 2));
        }
        PromptBox("The spell failed!  You may not have a high enough",
                  "level, or the formula was bad.  See the enchantress.", "ANY", 0);
        return;
    }
    apply_spell(*s, player, opponent, monster, spell, od_control.user_timelimit);
    log_event("casts %s", s->name);
    char cast[128];
    std::snprintf(cast, sizeof cast, "the `bright cyan`%s`cyan` spell!", s->name);
    PromptBox("You mix the reagents together and succesfully cast", cast, "ANY", 0);
}

// The fight: rounds of blows between the caller and one foe, escape, victory and its spoils.
#include "igm_sdk/combat.h"

#include <cstdio>

#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/player_info.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"
#include "igm_sdk/spells.h"

namespace {

// Runs one fight until the caller wins, dies or escapes, working on the shared records player,
// monster and opponent. AttackOpponent builds a Foe from the record its kind selects, may let that
// foe strike first, then loops over menu keys until an attack or a run settles the matter. Blows
// from both sides go through strike, which draws the damage and takes it off the struck record at
// once, so the code around it judges death by reading hit points afterwards. The chosen record
// must be filled before the fight starts, and a victory adds its spoils to player.
constexpr int16_t FIGHT_GOES_ON = 2;  // after a round that ended in neither a kill nor a death

// The foe as the rounds see it, taken once at the start of the fight.
struct Foe {
    bool monster;
    const char* name;
    const char* weapon;
    int16_t strength;
    int16_t defence;
    // Points into the live record, so a blow shows at once in monster or opponent. The strength
    // and defence above are copies and stay as they were when the fight began.
    int16_t* hit_points;
    const char* kill_text;  // a character foe has none
};

// The texts are borrowed from the strings of monster or opponent, so those strings must not be
// reassigned while the Foe is in use. A kind other than FOE_MONSTER is taken as a character.
Foe foe_of(int16_t kind)
{
    const MonsterRecord& m = monster;
    const PlayerRecord& c = opponent;
    if (kind == FOE_MONSTER)
        return {true, m.monster_name.c_str(), m.monster_weapon.c_str(), m.monster_strength, m.monster_defence,
                &monster.monster_hit_points, m.monster_kill_text.c_str()};
    return {false, c.plain_name.c_str(), c.weapon_name.c_str(), c.strength, c.defence, &opponent.hit_points, nullptr};
}

void power_move(const char* end)
{
    od_printf("   `Bright White`*** POWER MOVE ***`dark green`\n\r%s", end);
}

// A foe's blow that lands; the escape blow ends its lines in one "\n\r".
void foe_hits(const Foe& foe, const Blow& b, const char* end)
{
    if (b.power) power_move(end);
    od_printf("   `red`** `Bright green`%s`dark green` hits with its `bright green`%s`Dark Green` for "
              "`bright green`%d`dark green` damage! `red`**\n\r%s",
              foe.name, foe.weapon, b.damage, end);
    // A monster is named alone: the bear's record keeps the band of the last monster met.
    harmed_by(foe.name, foe.monster ? 0 : opponent.level);
}

void foe_strikes(const Foe& foe)
{
    Blow b = strike(foe.strength, player.defence, player.hit_points);
    if (b.damage > 0)
        foe_hits(foe, b, "\n\r");
    else
        od_printf("   `bright white`** `bright Green`%s`green` misses you Completely!  `bright white`**\n\r\n\r",
                  foe.name);
}

void caller_strikes(const Foe& foe)
{
    Blow b = strike(player.strength, foe.defence, *foe.hit_points);
    if (b.damage <= 0) {
        od_printf("   `Dark Green`You missed `Bright green`%s!\n\r\n\r", foe.name);
        return;
    }
    if (b.power) power_move("\n\r");
    od_printf("   `Dark Green`You hit `Bright green`%s`dark green` for `bright green`%d`dark green` damage!\n\r%s",
              foe.name, b.damage, b.power ? "\n\r" : "");
}

// The caller has fallen: the monster's boast, then death is Alive's to judge.
int16_t fallen(const Foe& foe)
{
    if (foe.kill_text) od_printf("`bright red`   %s\n\r", foe.kill_text);
    pause_prompt();
    Alive();
    return FIGHT_DIED;
}

int16_t potion_slot()
{
    // Slot 0 is a real find, hence the test for zero or more. The great potion is looked for only
    // when there is no plain one.
    int16_t slot = CheckInventoryItem(ITEM_HEALING_POTION);
    return slot >= 0 ? slot : CheckInventoryItem(ITEM_GREAT_HEALING_POTION);
}

void show_round(const Foe& foe, int picture, bool potion)
{
    g_clr_scr();
    char name[16];
    // The number is padded to four digits, so monster picture 7 asks for MONS0007 and character
    // picture 2 for QOR_0002.
    if (foe.monster)
        std::snprintf(name, sizeof name, "MONS%4.4d", monster.monster_picture);
    else
        std::snprintf(name, sizeof name, "QOR_%4.4d", picture);
    g_send_file(name);
    if (od_control.user_ansi) od_set_cursor(1, 1);
    od_printf("\n\r\n\r   `dark green`You are fighting `bright green`%s!!\n\r\n\r", foe.name);
    od_printf("   `dark green`Your Hitpoints: `bright green`%d\n\r", player.hit_points);
    od_printf("   `dark green`%s's Hitpoints: `Bright green`%d\n\r\n\r", foe.name, *foe.hit_points);
    od_printf("   `green`(`magenta`A`dark green`)ttack\n\r");
    od_printf("   `green`(`magenta`C`dark green`)ast a spell\n\r");
    if (foe.monster) od_printf("   `green`(`magenta`D`dark green`)escription\n\r");
    od_printf("   `green`(`magenta`S`dark green`)tats\n\r");
    if (potion) od_printf("   `green`(`magenta`U`Dark green`)se a healing potion\n\r");
    od_printf("   `green`(`magenta`R`dark green`)un\n\r\n\r");
    od_printf("   `dark green`Your command, `bright green`%s`green`? [`magenta`A`green`] ", player.plain_name.c_str());
}

void take_spoils(const Foe& foe)
{
    if (foe.monster) {
        player.gold = add32(player.gold, monster.monster_gold);
        player.experience = add32(player.experience, monster.monster_experience);
        player.gems = add16(player.gems, monster.monster_gems);
        return;
    }
    // Worked out once, before the loser's experience drops, so both sides use the same figure:
    // from 1234 the winner gains 123 and the loser keeps 1111.
    int32_t tenth = opponent.experience / 10;
    player.gold = add32(player.gold, opponent.gold);
    player.experience = add32(player.experience, tenth);
    player.gems = add16(player.gems, opponent.gems);
    opponent.gold = 0;
    opponent.experience -= tenth;
    opponent.gems = 0;
    // Set before the write below, so that the stored record carries the death together with the
    // emptied purse.
    opponent.dead = LORD_YES;
    // Only a character read from a file is written back. One made on the spot is marked
    // ACCOUNT_MADE_ON_THE_SPOT: the account it would carry otherwise is another character's.
    if (opponent.account >= 0)
        WritePlayerInfo(opponent, opponent.account, opponent.is_npc ? SOURCE_NPCS : SOURCE_PLAYERS);
}

int16_t victory(const Foe& foe)
{
    if (foe.monster) od_printf("`bright red`   %s\n\r", monster.monster_death_text.c_str());
    od_printf("   `bright white`You have killed %s!\n\r\n\r", foe.name);
    // The amounts are read and shown before take_spoils runs, because it empties opponent. Read
    // afterwards, a character's gems and gold would come out as 0.
    int16_t gems = foe.monster ? monster.monster_gems : opponent.gems;
    if (gems > 1)
        od_printf("   `green`You find `bright white`%d Gems`green`!\n\r", gems);
    else if (gems == 1)
        od_printf("   `green`You find a`bright white` Gem`green`!\n\r");
    int32_t gold = foe.monster ? monster.monster_gold : opponent.gold;
    int32_t experience = foe.monster ? monster.monster_experience : opponent.experience / 10;
    od_printf("   `green`You receive `bright green`%ld`green` gold and `bright green`%ld`green` experience!\n\r\n\r",
              static_cast<long>(gold), static_cast<long>(experience));
    take_spoils(foe);
    pause_prompt();
    return FIGHT_WON;
}

int16_t run_away(const Foe& foe)
{
    // The draw runs from 0 to 5, so the foe gets a parting blow about one time in six. The caller
    // gets away even if it lands, as long as hit points remain.
    if (g_rand(5) != 1) {
        od_printf("   `green`You escape with your life...\n\r");
    } else if (Blow b = strike(foe.strength, player.defence, player.hit_points); b.damage > 0) {
        od_printf("   `red`** `Bright green`%s`dark green` hits you as you try to escape! `red`**\n\r", foe.name);
        foe_hits(foe, b, "");
    } else {
        od_printf("   `bright Green`%s`green` missed you!\n\r", foe.name);
    }
    if (player.hit_points <= 0) return fallen(foe);
    pause_prompt();
    return FIGHT_ESCAPED;
}

// The foe strikes first; true when that blow killed the caller (a surprise kill has no boast).
bool killed_by_surprise(const Foe& foe)
{
    g_clr_scr();
    od_printf("\n\r\n\r   `dark green`You are surprised by `bright green`%s!!\n\r\n\r", foe.name);
    foe_strikes(foe);
    pause_prompt();
    // The blow has already been taken off player by strike, and foe_hits has named the foe to
    // harmed_by before Alive is called.
    if (player.hit_points > 0) return false;
    Alive();
    return true;
}

// The caller's attack and the foe's answer.
int16_t attack_round(const Foe& foe)
{
    caller_strikes(foe);
    // Checked before the foe's turn, so a foe killed by this blow gives no answer.
    if (*foe.hit_points <= 0) return victory(foe);
    foe_strikes(foe);
    if (player.hit_points <= 0) return fallen(foe);
    pause_prompt();
    return FIGHT_GOES_ON;
}

}  // namespace

int16_t blow_spread(int16_t strength)
{
    // The product is formed in int, and even 32767 gives only 13106, so the cast loses nothing.
    return static_cast<int16_t>(strength * 2 / 5);
}

int16_t blow_maximum(int16_t strength)
{
    // Each part is truncated by itself, as in blow_from_draws: strength 7 gives 2 + 5 = 7, where 7
    // * 6 / 5 would give 8. The clamp matters for great strengths, since 32767 comes to 39319.
    return clamp16(strength * 2 / 5 + strength * 4 / 5);
}

Blow blow_from_draws(int16_t strength, int16_t defence, int16_t spread_draw, int16_t power_draw)
{
    Blow b;
    // Strength 50, defence 30 and a spread draw of 12 give 12 + 40 - 30 = 22, or 44 with a power
    // move. Against defence 60 the same draw gives -8, a miss that keeps its negative damage.
    int damage = spread_draw + strength * 4 / 5 - defence;
    if (damage <= 0) {
        b.damage = clamp16(damage);
        return b;
    }
    b.power = power_draw == 1;
    b.damage = clamp16(b.power ? 2 * damage : damage);
    return b;
}

Blow draw_blow(int16_t strength, int16_t defence)
{
    // The spread comes first because it decides whether the blow lands. The test below repeats the
    // damage sum of blow_from_draws; if the two came to differ, a landing blow could miss its
    // power draw.
    int16_t spread = g_rand(blow_spread(strength));
    // The power move is drawn only for a blow that lands.
    if (spread + strength * 4 / 5 - defence <= 0) return blow_from_draws(strength, defence, spread, 0);
    return blow_from_draws(strength, defence, spread, g_rand(10));
}

int16_t take_damage(int16_t hit_points, int16_t damage)
{
    return clamp16(hit_points - damage);
}

Blow strike(int16_t strength, int16_t defence, int16_t& hit_points)
{
    Blow b = draw_blow(strength, defence);
    // A miss can carry negative damage, and without this test taking off -8 would add 8 hit
    // points.
    if (b.damage > 0) hit_points = take_damage(hit_points, b.damage);
    return b;
}

bool foe_surprises(int16_t surprise)
{
    return g_rand(surprise) == 1;
}

int16_t AttackOpponent(int16_t surprise, int16_t kind)
{
    const Foe foe = foe_of(kind);
    // Drawn once, so a character foe keeps the same picture, 1 to 4, through all rounds. For a
    // monster show_round uses the record's own picture instead.
    int picture = g_rand(3) + 1;
    // A surprise that the caller survives falls through to the ordinary rounds.
    if (foe_surprises(surprise) && killed_by_surprise(foe)) return FIGHT_DIED;
    for (;;) {
        // Looked up afresh on each pass, since using a potion may change what is carried and
        // UseObject needs the current slot.
        int16_t potion = potion_slot();
        show_round(foe, picture, potion >= 0);
        int key = GetMenu();
        od_printf("\n\r\n\r");
        // Enter stands for A, the default in the prompt. Only this branch and the run can return;
        // the others go back to a redrawn screen without calling for a blow from the foe, and so
        // does an unlisted key.
        if (key == 'A' || key == '\r') {
            int16_t outcome = attack_round(foe);
            if (outcome != FIGHT_GOES_ON) return outcome;
        } else if (key == 'U' && potion >= 0) {
            UseObject(potion);
        } else if (key == 'C') {
            CastSpell();
        } else if (key == 'R') {
            return run_away(foe);
        } else if (key == 'S') {
            PlayersInfo(player);
        } else if (key == 'D') {
            // The menu hides D for a character foe, but the key still arrives here;
            // DescribeMonster then returns at once.
            DescribeMonster(kind);
        }
    }
}

void DescribeMonster(int16_t kind)
{
    if (kind != FOE_MONSTER) return;
    Dialog seen("You see before you", DialogFrame{5, 8, 75, 15}, PlainForm::SavedCleared);
    if (seen.windowed()) {
        for (int i = 0; i < DESCRIPTION_LINES; ++i) {
            seen.at(9 + i, 7);
            od_set_attrib(3);
            // Clipped to the window's text width, while the plain form below prints each line
            // whole.
            od_print_clipped(monster.monster_description[i].view(), WINDOW_TEXT_WIDTH);
        }
        seen.at(15, 26);
        od_printf("< Press any key to Continue >");
        od_get_key(true);
        return;
    }
    od_printf("You see before you...\n\r\n\r");
    for (int i = 0; i < DESCRIPTION_LINES; ++i) {
        od_set_attrib(3);
        od_printf("%s\n\r", monster.monster_description[i].c_str());
    }
    pause_prompt();
}

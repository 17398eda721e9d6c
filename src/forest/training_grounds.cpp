// The training grounds on forest map 5: a trainee to fight, the master and his challenge.
#include "forest/training_grounds.h"

#include <algorithm>
#include <cstdio>

#include "forest/battle_simulation.h"
#include "forest/place.h"
#include "forest/place_registry.h"
#include "igm_sdk/combat.h"
#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/npcs.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"

// Two nested menus lead to a single fight with a made-up trainee or to the master's troop battle.
// The battle is prepared in shared tables: draw_armies fills compinitstring and playerinitstring
// with glyph, column and row triples, set_up_field turns them into the units of comp and play, and
// place_troops moves the player's units to the spots he picks. The battle itself is then called
// through this pointer, and its result decides between reward and punish. The counters
// attackedtrainee and challengeplays limit how often a player may try.
int16_t (*challenge_battle)() = BattleSimulation;

namespace {

constexpr uint8_t CHALLENGE_LIMIT = 3;
constexpr int16_t TRAINEE_SURPRISE = 15;
// Code 12 is the form feed in ASCII, which is why this sign needs separate treatment.
constexpr uint8_t SORCERESS = 12;
constexpr int SORCERESS_SIGN_ROW = 16;  // in the troop table of THRN0004
constexpr int SORCERESS_SIGN_COL = 6;

// The picture of the rules shows the sorceress by the stand-in the battlefield draws
// where her sign would be a form feed; where it would not, she gets her own sign there.
void draw_sorceress_sign()
{
    if (!od_shows_glyph(SORCERESS)) return;
    // The cursor is saved and put back so that the pause prompt in ChallengeInstructions appears
    // where the picture left off, not beside the sign.
    int row = od_cursor_row();
    int col = od_cursor_col();
    od_set_cursor(SORCERESS_SIGN_ROW, SORCERESS_SIGN_COL);
    od_printf("`bright white`%c``", SORCERESS);
    od_set_cursor(row, col);
}

void print_clearing()
{
    od_printf("`Dark green`You come across a clearing in the forest and are surprised to see\n\r");
    od_printf("`Dark green`so many warriors practicing their skills.  There seems to only be \n\r");
    od_printf("`Dark green`one master, but the students are doing various things.\n\r");
    od_printf("`Dark green`What do you want to do?\n\r\n\r");
    od_printf("`bright green`A`Dark green`)ttack a trainee \n\r");
    od_printf("`bright green`T`Dark green`)alk with the master \n\r");
    od_printf("`bright green`R`Dark green`)eturn to the path \n\r");
}

void print_master()
{
    od_printf("`bright purple`\"The purpose of my encampment is to teach you the fundamentals of command.\n\r");
    od_printf("`bright purple`Take my challenge and you will lead fifteen troops against an army of my\n\r");
    od_printf("`bright purple`choosing.  Lead them well and you will grow in wisdom and in strength.\n\r");
    od_printf("`bright purple`Lead them poorly and you will stand where they stood, and you will\n\r");
    od_printf("`bright purple`feel the pain of those troops that would have died under your command.\"\n\r");
    od_printf("`Dark green`What do you want to do?\n\r\n\r");
    od_printf("`bright green`A`Dark green`)sk for details \n\r");
    od_printf("`bright green`T`Dark green`)ake the challenge \n\r");
    od_printf("`bright green`W`Dark green`)alk away \n\r");
}

// The enemy army and the player's spots, drawn afresh for every challenge.
void draw_armies()
{
    for (int n = 0; n < ARMY_SIZE; ++n) {
        // Unit n owns bytes 3n to 3n+2 as glyph, column, row; unit 2 has bytes 6, 7 and 8.
        // set_up_army and place_troops rely on this order.
        compinitstring[3 * n] = unit_glyphs[g_rand(6)];
        compinitstring[3 * n + 1] = static_cast<uint8_t>(2 + g_rand(72));
        compinitstring[3 * n + 2] = static_cast<uint8_t>(2 + g_rand(10));
    }
    for (int n = 0; n < ARMY_SIZE; ++n) {
        playerinitstring[3 * n] = unit_glyphs[g_rand(5)];
        playerinitstring[3 * n + 1] = static_cast<uint8_t>(2 + g_rand(72));
        // The player's rows start at 17 and the enemy's at 2, which puts the two armies at
        // different ends of the field.
        playerinitstring[3 * n + 2] = static_cast<uint8_t>(17 + g_rand(5));
    }
}

void set_up_army(Unit units[ARMY_SIZE], const uint8_t init[ARMY_SIZE * 3])
{
    for (int n = 0; n < ARMY_SIZE; ++n) {
        Unit& unit = units[n];
        // Resetting the whole unit first keeps anything from an earlier challenge out of this one.
        unit = Unit{};
        unit.glyph = init[3 * n];
        // Previous and current position start equal, so a fresh unit has no move behind it.
        unit.column = unit.previous_column = init[3 * n + 1];
        unit.row = unit.previous_row = init[3 * n + 2];
    }
}

void set_up_field()
{
    set_up_army(comp, compinitstring);
    for (Unit& unit : comp) {
        draw_unit(unit, SIDE_ENEMY);  // an empty unit shows as glyph 15 until the battle
        set_unit_type(unit, unit.glyph);
    }
    for (int n = 0; n < ARMY_SIZE; ++n) {
        // The cursor call takes the row first while the triple holds the column first, hence index
        // 2 before index 1.
        od_set_cursor(playerinitstring[3 * n + 2], playerinitstring[3 * n + 1]);
        od_printf("`bright white`%c", 'A' + n);
    }
    // The player's units get their glyphs and types here but are not drawn: their positions are
    // provisional until place_troops asks for them.
    set_up_army(play, playerinitstring);
    for (Unit& unit : play) set_unit_type(unit, unit.glyph);
}

// Asks for a spot for each unit in army order. Only the position changes; the glyph and type set
// by set_up_field stay with the unit.
void place_troops()
{
    for (Unit& unit : play) {
        char question[80];
        std::snprintf(question, sizeof question, "Place `bright cyan`%c`cyan` at which location (A-%c)?",
                      unit_face(unit.glyph), 'O');
        int key = PromptBox(question, "Location: `bright cyan`", "ABCDEFGHIJKLMNO", 0);
        // The letter becomes an index: C gives spot 2, whose column and row are bytes 7 and 8. The
        // clamp pulls a key outside the letters to the first or last spot, so the table is never
        // read out of bounds.
        int spot = std::clamp(key - 'A', 0, ARMY_SIZE - 1);
        unit.column = unit.previous_column = playerinitstring[3 * spot + 1];
        unit.row = unit.previous_row = playerinitstring[3 * spot + 2];
        draw_unit(unit, SIDE_PLAYER);
    }
}

void reward()
{
    PromptBox("CONGRATULATIONS!! You won the battle: more experience and strength.", "Press any key to continue",
              "ANY", 0);
    int32_t level = player.level;
    // The bound grows with the square of the level: level 3 draws with 90, level 10 with 1000.
    // add32 and add16 stop at the field's limits instead of wrapping.
    player.experience = add32(player.experience, l_rand(level * level * 10));
    player.strength = add16(player.strength, g_rand(static_cast<int16_t>(player.level * 2)));
}

void punish()
{
    PromptBox("ARRGGGHHHH!! You lost the battle and really felt their pain.", "Press any key to continue", "ANY", 0);
    harmed_by("the training grounds");
    // The current hit points are the bound of the draw, so the possible loss scales with what the
    // player has left.
    player.hit_points = static_cast<int16_t>(player.hit_points - g_rand(player.hit_points));
}

}  // namespace

void AttackTrainee()
{
    if (attackedtrainee == 1) {
        PromptBox("You got away with that once today, you shouldn't", "push your luck.  Press a key to continue", "ANY",
                  0);
        return;
    }
    // Set before the fight, so the attempt counts however the fight ends.
    attackedtrainee = 1;
    MakeNPC();
    opponent.account = ACCOUNT_MADE_ON_THE_SPOT;  // a trainee belongs to no file
    char met[128];
    std::snprintf(met, sizeof met, "You walk up to a trainee and recognize %s as %s.",
                  opponent.sex == 0 ? "he" : "she", opponent.plain_name.c_str());
    PromptBox(met, "Press a key to begin the battle.", "ANY", 0);
    AttackOpponent(TRAINEE_SURPRISE, FOE_CHARACTER);
}

void ChallengeInstructions()
{
    g_clr_scr();
    g_send_file("THRN0004");
    draw_sorceress_sign();
    pause_prompt();
}

void MasterChallenge()
{
    // Both refusals come before the counter goes up, so a player turned away loses no attempt.
    if (!od_control.user_ansi) {
        PromptBox("Sorry, but this part of the game requires ANSI", "Press a key", "ANY", 0);
        return;
    }
    if (challengeplays >= CHALLENGE_LIMIT) {
        PromptBox("Sorry, but you have tried the challenge enough today.", "Press a key", "ANY", 0);
        return;
    }
    ++challengeplays;
    g_clr_scr();
    g_send_file("THRN0005");
    // The order matters: the tables must be drawn before the field is built from them, and the
    // lettered spots must be on screen before the player is asked to choose.
    draw_armies();
    set_up_field();
    place_troops();
    PromptBox("All troops are set and ready for battle.", "Press any key to watch the battle", "ANY", 0);
    // Only a result of 1 is a win; every other value leads to punish.
    if (challenge_battle() == 1)
        reward();
    else
        punish();
}

void VisitMaster()
{
    // Each pass redraws the picture and menu, since the choices overwrite the screen. An unknown
    // key just redraws, and Enter leaves like W.
    for (;;) {
        place_enter("THRN0022");
        print_master();
        switch (GetMenu()) {
        case 'A': ChallengeInstructions(); break;
        case 'T': MasterChallenge(); break;
        case 'W':
        case '\r': return;
        default: break;
        }
    }
}

void TrainingGrounds()
{
    for (;;) {
        // The function itself is the key to its registry entry, which supplies the screen name.
        place_enter(place_of(TrainingGrounds).screen);
        print_clearing();
        switch (GetMenu()) {
        case 'A': AttackTrainee(); break;
        case 'T': VisitMaster(); break;
        case 'R':
        case '\r': return;
        default: break;
        }
    }
}

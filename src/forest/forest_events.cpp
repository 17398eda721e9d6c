// What a step in the forest may bring besides a monster: finds, travellers, pits, creeks and mages.
#include "forest/forest_events.h"

#include <cstdio>

#include "forest/blacksmith.h"
#include "forest/forest_maze.h"
#include "igm_sdk/combat.h"
#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/npcs.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"
#include "igm_sdk/treasure.h"

namespace {

// item is the number find_reagent looks up and packs; line1 and line2 are the two lines of the box
// announcing the find.
struct Reagent {
    int16_t item;
    const char* line1;
    const char* line2;
};

// Six rows for the draw in find_reagent: a row added or removed needs that bound changed too.
const Reagent REAGENTS[] = {
    {-28, "You can see a `bright cyan`Boktok`cyan` plant, and quickly dig up some", "of the root for use in spells."},
    {-29, "You walk through a spider's web and decide to gather some of the silk", "for use in spells."},
    {-30, "You've found a patch of `bright cyan`Toad Stools`cyan`.  You carefully",
     "break off some at the base for use later."},
    {-31, "You see a beautiful `bright cyan`Flower of Shryad`cyan` and can not", "resist the urge to pick it."},
    {-32, "BAM! You slam your head against a branch.  You notice the red on the",
     "tree and realize it's a `bright cyan`Krutak Tree`cyan`.  You decide to take some sap."},
    {-33, "A man dashes out of the brush and runs away quickly.  You notice he",
     "dropped something.  You pick it up and realize it is a `bright cyan`Druid Ankh`cyan`."},
};

// Shows two lines and holds them until a key is pressed; which key it was does not matter.
void box(const char* line1, const char* line2)
{
    PromptBox(line1, line2, "ANY", 0);
}

// The item's record is read first because its uses go into the pack with it; cell is where the
// caller stands, handed on to AddInventory.
void find_reagent(int16_t cell)
{
    // g_rand counts its bound in, so 5 draws 0 to 5 and reaches the last row.
    const Reagent& r = REAGENTS[g_rand(5)];
    // Without its record the reagent's uses are unknown: the reported error stands instead.
    if (!GetTreasureData(r.item)) {
        pause_prompt();
        return;
    }
    // The find is announced before AddInventory answers, so the text appears even when nothing is
    // added; only an item taken in is saved.
    box(r.line1, r.line2);
    // Kept at once: a find is in the pack whatever ends the visit.
    if (AddInventory(1, cell, r.item, current_treasure.item_uses)) WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
}

// 0 gives "he", every other value "she".
const char* pronoun(int8_t sex)
{
    return sex == 0 ? "he" : "she";
}

// The one speaking is whoever the opponent record last held.
void talk_with_traveller()
{
    char line[160];
    // Two draws of 0 to 4 share out the replies: the first comes 40 times in 100, the second 24
    // (0.6 x 0.4), the third the other 36.
    if (g_rand(4) < 2) {
        snprintf(line, sizeof line, "if you find out if %s can speak your language!", pronoun(opponent.sex));
        box("Well that was interesting.  Maybe it would be better next time", line);
    } else if (g_rand(4) < 2) {
        snprintf(line, sizeof line, "%s warns you that it might be a very good idea to carry", opponent.plain_name.c_str());
        box(line, "several healing potions with you at all times in these forests.");
    } else {
        snprintf(line, sizeof line, "%s tells you to seek out the enchantress to gain great", opponent.plain_name.c_str());
        box(line, "wealth and learn many mystical spells.");
    }
}

// The traveller belongs to no file: his defeat must not be written over the character
// the opponent record held before.
void fight_traveller()
{
    // Made before the box is worded, so that the pronoun is this traveller's and not that of an
    // earlier opponent; the account is marked after it and before the fight.
    MakeNPC();
    opponent.account = ACCOUNT_MADE_ON_THE_SPOT;
    char line[160];
    snprintf(line, sizeof line, "Well it doesn't seem like %s wants to talk!", pronoun(opponent.sex));
    box(line, "Press a key to defend yourself");
    // 15 stands where fight_a_monster passes its encounter's surprise.
    AttackOpponent(15, FOE_CHARACTER);
}

void meet_traveller()
{
    // Only a lower-case f fights, so the key must come as typed in every terminal form.
    int key = PromptBoxAsTyped("It seems you have run into another traveler.  Do you",
                               "want to try `bright cyan`T`cyan`)alking or `bright cyan`f`cyan`)ighting?", 0);
    // An f fights at once without a draw. Any other key, T included, gets talk on a 3 or 4 out of
    // 0 to 4, two times in five, and otherwise a fight.
    if (key != 'f' && g_rand(4) >= 3) {
        talk_with_traveller();
        return;
    }
    fight_traveller();
}

void step_in_manure()
{
    box("It seems you have stepped in some rather pungent piles of manure.",
        "You will definetly need a bath.  Your charm went down.");
    // Takes 0 to 3; a charm of 2 less 3 would be -1, and the next line brings it up to 0.
    player.charm = static_cast<int16_t>(player.charm - g_rand(3));
    if (player.charm <= 0) player.charm = 0;
}

// Used for the first fall and again for a wrong vine, each time on the hit points then left.
void hurt_by_fall()
{
    harmed_by("a fall");
    // Costs 0 to a sixth, rounded down: 60 hit points lose at most 10, and the second fall from 50
    // at most 8. Below 6 the bound is 0 and nothing is lost, so a fall alone never kills a living
    // caller.
    player.hit_points = static_cast<int16_t>(player.hit_points - g_rand(static_cast<int16_t>(player.hit_points / 6)));
}

void fall_into_pit()
{
    g_send_file("THRN0008");
    hurt_by_fall();
    int vine = PromptBox("You've fallen into a pit, probably a bear trap, and it hurt.", "Choose a vine to get out safely (1-3).",
                         "123", 0);
    // The bad vine, 1 to 3, is drawn after the choice, so each vine fails one time in three. A
    // wrong one costs a second fall, but the question is not asked again.
    if (vine - '0' == g_rand(2) + 1) {
        hurt_by_fall();
        box("You grab the vine, climb half way up and fall again.", "That hurt...your next choice got you out safely.");
    } else {
        box("You grab the vine, and safely climb out of the pit.", "Press a key to continue your journey.");
    }
}

void stumble_into_creek()
{
    g_send_file("THRN0009");
    // Adds 0 to 3, the same range that manure takes away.
    player.charm = add16(player.charm, g_rand(3));
    box("You've stumbled (quite literally) onto (or into) a creek.", "You're very wet, but much cleaner.  Your charm goes up.");
}

void meet_apprentice_mage(int16_t& cell)
{
    // Any cell that is not blank may be drawn, even the present one; a negative answer means the
    // map has none, and the caller stays put.
    int16_t elsewhere = random_path_cell();
    if (elsewhere >= 0) cell = elsewhere;
    box("Minding your own business, you run into an apprentice mage.",
        "Apparently he didn't want you around, so he teleported you away.");
}

}  // namespace

// cell is the walk's own position, passed by reference: the mage moves the caller by changing it,
// and ForestMaze carries on from there.
void SpecialForestEvent(int16_t& cell)
{
    // Nine equal draws, 0 to 8: reagents hold two of them, each other event one.
    switch (g_rand(8)) {
    case 0:
    case 1: find_reagent(cell); break;
    case 2: BlackSmith(); break;
    case 3: meet_traveller(); break;
    case 4: step_in_manure(); break;
    case 5: fall_into_pit(); break;
    case 6: stumble_into_creek(); break;
    case 7: meet_apprentice_mage(cell); break;
    // Reached by a draw of 8, so this is an ordinary event and not an error branch.
    default: box("You can hear the screams of dying warriors.", "You may want to hurry on."); break;
    }
}

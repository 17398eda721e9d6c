// The castle on map 7: its hall, the absent-minded blacksmith and the enchantress's chamber.
#include "forest/castle.h"

#include <cstdio>

#include "forest/blacksmith.h"
#include "forest/errands.h"
#include "forest/place.h"
#include "forest/place_registry.h"
#include "forest/spell_lessons.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/quick_heal.h"

namespace {

// Two menu loops, one inside the other: the castle hall leads to the smith or to the enchantress,
// and her chamber leads on to errands, scales, spells and healing. Each loop repaints its screen,
// reads one key, calls the chosen place and comes round again when that returns. R or Enter leaves
// the hall for the caller of Castle, while T or Enter in the chamber goes back to the hall.
void print_hall()
{
    od_printf("`Dark green`You enter the great castle through a door in the draw bridge.\n\r");
    od_printf("`dark green`Once inside you notice great tapestries, and all sorts of ellegant\n\r");
    od_printf("`Dark green`furnishings.  There is an obvious center room and you can hear\n\r");
    od_printf("`dark green`chanting coming from the room.  What would you like to do?\n\r\n\r");
    od_printf("`bright green`F`Dark green`)ind the blacksmith\n\r");
    od_printf("`bright green`W`Dark green`)alk towards the chanting\n\r\n\r");
    od_printf("`bright green`R`Dark green`)eturn to the forest \n\r");
}

// Verne keeps to the castle only when the caller's minutes left are a multiple of five.
void find_blacksmith()
{
    // With 23 minutes left the remainder is 3, so the caller is told 3 minutes; once those have
    // passed, 20 are left and the remainder is 0. The same remainder thus serves as both the test
    // and the wait.
    int away = od_control.user_timelimit % 5;
    if (away == 0) {
        BlackSmith();
        return;
    }
    char told[128];
    snprintf(told, sizeof told,
             "His apprentice tells you that `grey`Verne`cyan` will be back in `bright cyan`%d`cyan` minutes", away);
    PromptBox(told, "Press any key to continue.", "ANY", 0);
}

void print_chamber()
{
    od_printf("`Dark green`A beautiful woman appears before you.  She says, `cyan`\"I am Triana, the \n\r");
    od_printf("`cyan`Enchantress of this forest.  What do you want from me?\" \n\r\n\r");
    od_printf("`bright green`A`Dark green`)sk about errands \n\r");
    od_printf("`bright green`I`Dark green`)nquire about snake scales \n\r");
    od_printf("`bright green`L`Dark green`)earn about spells \n\r");
    od_printf("`bright green`Q`Dark green`)uick heal \n\r\n\r");
    od_printf("`bright green`T`Dark green`)ell her nevermind \n\r");
}

}  // namespace

void Castle()
{
    for (;;) {
        // The screen is looked up by the function's own address, so Castle must stay listed in the
        // place registry.
        place_enter(place_of(Castle).screen);
        print_hall();
        switch (GetMenu()) {
        case 'W': Enchantress(); break;
        case 'F': find_blacksmith(); break;
        // J works although print_hall does not list it.
        case 'J': place_mishap("You jump off the drawbridge, and it REALLY hurt!"); break;
        case 'R':
        case '\r': return;
        default: break;
        }
    }
}

// Reached from the hall with W. Returning from here lands in Castle's loop, which paints the hall
// again.
void Enchantress()
{
    for (;;) {
        place_enter("THRN0013");
        print_chamber();
        switch (GetMenu()) {
        case 'A': SmallQuests(); break;
        case 'I': AskAboutSnakeScales(); break;
        case 'L': LearnSpell(); break;
        case 'Q': QuickHeal(1); break;
        // S is another key the printed menu leaves out.
        case 'S': place_mishap("You try to slap Triana's butt, but she knocks you around first. OWE!"); break;
        case 'T':
        case '\r': return;
        default: break;
        }
    }
}

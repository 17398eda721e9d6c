// The fairy cave on map 9: its entrance, where the walk to the vaults begins.
#include "forest/cave_entrance.h"

#include "forest/cave_walk.h"
#include "forest/place.h"
#include "forest/place_registry.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/prompts.h"

namespace {

// Shows the cave's entrance and loops on its menu: E starts the walk, R or Enter returns to the
// path. The screen is painted again after each walk, however it ended.
void print_entrance()
{
    od_printf("`Dark green`You are just outside the entrance to a dark cave.  It is well known\n\r");
    od_printf("`Dark green`that the enchantress keeps fairies caged in vaults at the center of\n\r");
    od_printf("`Dark green`this cave, and that her apprentice mages guard the way to them.  The\n\r");
    od_printf("`Dark green`cave is too dark to see the mages, but its walls echo their chanting,\n\r");
    od_printf("`Dark green`so you will always know how many of them stand close to you.  Step\n\r");
    od_printf("`Dark green`on a mage and he will spot you and send you back where you came in.\n\r");
    od_printf("`Dark green`Walk with the keys of your number pad.  The mages are patient only\n\r");
    od_printf("`Dark green`so long: a thief spotted more than three times is chased out, and\n\r");
    od_printf("`Dark green`must leave the cave, catch his breath out here in the forest\n\r");
    od_printf("`Dark green`and re-enter to continue.\n\r\n\r");
    od_printf("`bright green`E`Dark green`)nter the cave \n\r");
    od_printf("`bright green`R`Dark green`)eturn to the path \n\r");
}

}  // namespace

void FairyCave()
{
    for (;;) {
        // The function's own address is the key to its registry entry, which supplies the picture.
        place_enter(place_of(FairyCave).screen);
        print_entrance();
        switch (GetMenu()) {
        // Each entry begins with a full set of chances, since the walk keeps its state in a local
        // variable; this is how a caller who was chased out can try again.
        case 'E': CaveWandering(); break;
        case 'R':
        case '\r': return;
        default: break;
        }
    }
}

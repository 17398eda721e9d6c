// The path at the edge of the forest: the hub of a visit.
#include "forest/path_menu.h"

#include "forest/forest_maze.h"
#include "forest/information.h"
#include "forest/hermits_hut.h"
#include "forest/place.h"
#include "igm_sdk/courier.h"
#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/online_list.h"
#include "igm_sdk/player_info.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/telegrams.h"

namespace {

// Runs the menu a caller comes back to between the stops of a visit. Each pass of Title opens the
// screen through place_enter, prints the choices with print_path and hands one key from GetMenu to
// the routine it stands for. That routine runs to its end and control falls back into the loop, so
// what carries over from stop to stop is kept in globals such as player. The key J returns from
// Title.
void print_path()
{
    od_printf("`Dark green`You walk along the well formed path for several minutes and come across\n\r");
    od_printf("`Dark green`a small, unkept hut.  It looks as if it has been deserted for years.  \n\r");
    od_printf("`Dark green`Ahead, the path splits into two paths that lead into a very dense forest. \n\r");
    od_printf("`Dark green`Which way do you go? \n\r\n\r");
    od_printf("`bright green`E`Dark green`)nter the `bright red`H`dark red`ermit's `bright red`H`dark red`ut\n\r");
    od_printf("`bright green`N`Dark green`)orth into the forest\n\r");
    od_printf("`bright green`S`Dark green`)outh into the forest\n\r");
    od_printf("`bright green`W`Dark green`)est into the forest\n\r\n\r");
    od_printf("`bright green`C`Dark green`)heck your inventory\n\r");
    od_printf("`bright green`L`Dark green`)ist other travelers\n\r");
    od_printf("`bright green`P`Dark green`)age courier\n\r");
    od_printf("`bright green`T`Dark green`)elegram\n\r");
    od_printf("`bright green`V`Dark green`)iew IGM information\n\r");
    od_printf("`bright green`Y`Dark green`)our information\n\r");
    od_printf("\n\r`bright green`J`Dark green`)ourney back\n\r");
}

// The nest in the tree by the path: a fall costs anything up to every hit point.
void climb_tree()
{
    // The cause is named before the hit points drop. Nothing here tests for death: at the latest,
    // the next pass of Title reaches Alive through place_enter.
    harmed_by("a fall from the tree by the path");
    player.hit_points = static_cast<int16_t>(player.hit_points - g_rand(player.hit_points));
    PromptBox("Climbing the tree to steal an egg from that nest was a bad idea.", "Next time watch what you are doing.",
              "ANY", 0);
}

}  // namespace

void Title()
{
    for (;;) {
        // Must stay inside the loop, so that other nodes' actions and a death are dealt with again
        // after each choice.
        place_enter("THRN0006");
        print_path();
        switch (GetMenu()) {
        case 'C': DropInventory(0, 0); break;
        case 'E':
            // After a paid chant the walk starts on the map the hermit chose.
            if (HermitsHut() == 1) ForestMaze(1);
            break;
        case 'N': ForestMaze(8); break;
        case 'S': ForestMaze(4); break;
        case 'W': ForestMaze(6); break;
        case 'P': Courier(); break;
        case 'L':
            ListOnLine();
            // Without this wait the next pass would clear the list before the caller could read
            // it.
            pause_prompt();
            break;
        case 'V':
            Information();
            pause_prompt();
            break;
        case 'Y': PlayersInfo(player); break;
        case 'T': SendTelegram(); break;
        // A working key that print_path does not list.
        case '!': climb_tree(); break;
        case 'J': return;
        default: break;
        }
    }
}

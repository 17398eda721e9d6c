// What the places of the forest share: how their screens begin, their mishaps and their data files.
#include "forest/place.h"

#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"
#include "igm_sdk/shared_open.h"

// Gives the places one way to begin a screen, charge a mishap and open a data file. place_enter
// goes through place_show once actions and death are settled, and place_mishap takes from the
// global player what mishap_loss works out.
void place_show(const char* screen)
{
    g_clr_scr();
    g_send_file(screen);
    if (od_control.user_ansi) od_set_cursor(1, 1);
}

void place_enter(const char* screen)
{
    ProcessIGMAction(0);
    Alive();
    place_show(screen);
}

int16_t mishap_loss(int16_t hit_points)
{
    // Keeps a negative half from reaching g_rand.
    if (hit_points <= 0) return 0;
    // Whole-number halving: 15 gives 7, so the loss is 7 plus a draw of g_rand(7).
    auto half = static_cast<int16_t>(hit_points / 2);
    return static_cast<int16_t>(half + g_rand(half));
}

void place_mishap(const char* what)
{
    harmed_by("a mishap");
    player.hit_points = static_cast<int16_t>(player.hit_points - mishap_loss(player.hit_points));
    PromptBox(what, "Next time watch what you are doing.", "ANY", 0);
}

std::string place_file_path(const char* name)
{
    return std::string(doorpath) + name;
}

FILE* place_open_file(const char* name, int access, int kind)
{
    std::string path = place_file_path(name);
    FILE* f = gopen(path.c_str(), access, kind);
    if (!f) {
        od_printf("`BRIGHT RED`ERROR OPENING %s\n\r", path.c_str());
        std::string line = std::string("ERROR Opening: ") + name + " file";
        od_log_write(line.c_str());
    }
    // Still null after a failure, so whoever asked must test it.
    return f;
}

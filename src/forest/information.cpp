// The module's information box, also the opening box of every visit.
#include "forest/information.h"

#include <cstring>
#include <string>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/screens.h"

namespace {

constexpr int FRAME_LEFT = 8, FRAME_RIGHT = 72, FRAME_TOP = 2, FRAME_BOTTOM = 12;

// One credit line, centred between the box's sides; text is our own, colour first.
void centred(int row, const char* colour, const std::string& text)
{
    int inside = FRAME_RIGHT - FRAME_LEFT - 1;
    int col = FRAME_LEFT + 1 + (inside - static_cast<int>(text.size())) / 2;
    od_set_cursor(row, col < FRAME_LEFT + 1 ? FRAME_LEFT + 1 : col);
    od_printf("%s", colour);
    od_disp_str(text.substr(0, inside).c_str());
}

}  // namespace

void Information()
{
    g_clr_scr();
    od_printf("`bright green`");
    od_draw_box(FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_BOTTOM);
    centred(3, "`bright green`", od_control.od_prog_name.str());
    centred(4, "`dark green`", "an in-game module for Legend of the Red Dragon");
    centred(6, "`green`", "Walk the enchanted forests of Brisgal with your own");
    centred(7, "`green`", "LORD character: torchlit treasure, the restless dead,");
    centred(8, "`green`", "a hermit, a castle, a fairy cave and a sleeping bear.");
    std::string keeper = od_control.sysop_name.empty() ? "its sysop" : od_control.sysop_name.str();
    centred(10, "`dark cyan`", "Kept on this board by " + keeper);
    centred(11, "`dark green`", "Press J on the path to journey back to the realm.");
    od_set_cursor(FRAME_BOTTOM, 1);
    od_printf("`bright green`\n\r\n\r");
}

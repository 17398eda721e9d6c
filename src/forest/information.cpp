// The module's information box, also the opening box of every visit.
#include "forest/information.h"

#include <cstring>
#include <string>
#include <vector>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"

namespace {

// Shows a short list of credit lines in one of two forms, chosen by whether the caller has ANSI.
// The framed form centres each line on its own screen row inside the box, while the plain form
// turns the gaps between those rows into blank lines. Both read the same list, so its rows must
// rise from line to line and stay between the frame's top and bottom.
constexpr int FRAME_LEFT = 8, FRAME_RIGHT = 72, FRAME_TOP = 2, FRAME_BOTTOM = 12;

// The colour code is kept apart from the text so that the text's length counts visible characters
// only, which the centring relies on.
struct CreditLine {
    int row;
    const char* colour;
    std::string text;  // our own wording
};

std::vector<CreditLine> credit_lines()
{
    std::string keeper = od_control.sysop_name.empty() ? "its sysop" : od_control.sysop_name.str();
    return {
        {3, "`bright green`", od_control.od_prog_name.str()},
        {4, "`dark green`", "an in-game module for Legend of the Red Dragon"},
        {6, "`green`", "Walk the enchanted forests of Brisgal with your own"},
        {7, "`green`", "LORD character: torchlit treasure, the restless dead,"},
        {8, "`green`", "a hermit, a castle, a fairy cave and a sleeping bear."},
        {10, "`dark cyan`", "Kept on this board by " + keeper},
        {11, "`dark green`", "Press J on the path to journey back to the realm."},
    };
}

// One credit line, centred between the box's sides; colour first.
void centred(const CreditLine& line)
{
    int inside = FRAME_RIGHT - FRAME_LEFT - 1;
    // The inside is 72 - 8 - 1 = 63 columns wide, so a text of 43 characters starts at column 9 +
    // 20 / 2 = 19.
    int col = FRAME_LEFT + 1 + (inside - static_cast<int>(line.text.size())) / 2;
    // A text longer than the inside would start on or left of the frame; it starts at column 9
    // instead and is cut to 63 characters below.
    od_set_cursor(line.row, col < FRAME_LEFT + 1 ? FRAME_LEFT + 1 : col);
    od_printf("%s", line.colour);
    // Printed as it stands, so a back-quote in the program's or sysop's name is not read as a
    // colour code.
    od_disp_str(line.text.substr(0, inside).c_str());
}

void window_form()
{
    od_draw_box(FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_BOTTOM);
    for (const CreditLine& line : credit_lines()) centred(line);
    od_set_cursor(FRAME_BOTTOM, 1);
    od_printf("`bright green`\n\r\n\r");
}

// Without cursor control the same lines, one under the other, with the box's blank rows.
void plain_form()
{
    // Counts in the box's rows: after the line of row 4 the count is 5, so the line of row 6 gets
    // one blank line before it.
    int row = FRAME_TOP + 1;
    for (const CreditLine& line : credit_lines()) {
        for (; row < line.row; ++row) od_printf("\n\r");
        od_printf("%s", line.colour);
        od_disp_str(line.text.c_str());
        od_printf("\n\r");
        ++row;
    }
    od_printf("`bright green`\n\r\n\r");
}

}  // namespace

void Information()
{
    g_clr_scr();
    od_printf("`bright green`");
    if (kit_caller_has_ansi())
        window_form();
    else
        plain_form();
}

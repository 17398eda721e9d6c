// What goes down an ANSI line: the pieces held with their colour changes cut short, or only the changed cells.
#pragma once

#include <string>
#include <vector>

#include "platform/screen_model.h"

// The attribute the caller's terminal has, when the kit knows it: at the start of a
// visit, and after output the screen model does not understand, it does not.
struct TerminalAttr {
    int value = 7;
    bool known = false;
};

// The pieces as bytes, each colour change written as the change from the attribute
// the terminal holds and sent only where text, an erase or the end of the stream
// needs it; a terminal whose attribute is not known gets it whole before any of them. model_attr is the attribute the screen model had before the pieces; term
// follows the caller's terminal.
std::string line_stream(const std::vector<OutputPiece>& pieces, int model_attr, TerminalAttr& term);

// The bytes that turn a terminal showing from into one showing to: the changed cells (or a
// clear and the cells that differ from its blanks, when that is shorter),
// the cursor moves between them, the colour changes, then the saved cursor, cursor,
// attribute and wrap mode of to. term follows the caller's terminal.
std::string repaint(const ScreenModel& from, const ScreenModel& to, TerminalAttr& term);

// Cells that differ between two screens.
int changed_cells(const ScreenModel& from, const ScreenModel& to);

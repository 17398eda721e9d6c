// A notice on the caller's bottom row (the coming time-out), put away at his next key.
#include "platform/kit_notice.h"

#include <string>

#include "platform/kit.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace {

constexpr int NOTICE_ROW = SCREEN_ROWS;
constexpr int NOTICE_ATTR = 0x4F;  // bright white on red: it must be seen

std::string notice_row(std::string_view text)
{
    std::string row = " " + std::string(text.substr(0, SCREEN_COLS - 1));
    row.resize(SCREEN_COLS, ' ');
    return row;
}

bool notice_still_shown(const KitState& state)
{
    const ScreenModel& screen = kit_screen();
    if (screen.row_text(NOTICE_ROW) != state.notice_text) return false;
    for (int col = 1; col <= SCREEN_COLS; ++col)
        if (screen.at(NOTICE_ROW, col).attr != NOTICE_ATTR) return false;
    return true;
}

}  // namespace

void kit_show_notice(std::string_view text)
{
    KitState& state = kit_state();
    const ScreenModel& screen = kit_screen();
    if (!kit_caller_has_ansi()) {
        // A plain terminal cannot put it away again: it gets a line of its own.
        if (screen.cursor_col() != 1) kit_emit("\r\n");
        kit_emit(std::string(text) + "\r\n");
        return;
    }
    if (!state.notice_up) {
        state.notice_below.clear();
        for (int col = 1; col <= SCREEN_COLS; ++col) state.notice_below.push_back(screen.at(NOTICE_ROW, col));
    }
    state.notice_up = true;
    state.notice_text = notice_row(text);
    int row = screen.cursor_row(), col = screen.cursor_col(), attr = screen.attr();
    // The wrap stays off while the row is filled, so that column 80 does not scroll.
    kit_emit("\x1b[?7l" + ansi_cursor(NOTICE_ROW, 1) + ansi_for_attribute(NOTICE_ATTR) + state.notice_text + "\x1b[?7h" +
             ansi_cursor(row, col) + ansi_for_attribute(attr));
}

void kit_hide_notice()
{
    KitState& state = kit_state();
    if (!state.notice_up) return;
    state.notice_up = false;
    // Whatever has been drawn over it since stays.
    if (!notice_still_shown(state)) return;
    ScreenModel below = kit_screen();
    for (int col = 1; col <= SCREEN_COLS; ++col) below.put(NOTICE_ROW, col, state.notice_below[static_cast<std::size_t>(col - 1)]);
    kit_emit(below.redraw_ansi(NOTICE_ROW, 1, NOTICE_ROW, SCREEN_COLS));
}

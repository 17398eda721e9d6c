// The full drawing and what went down the line, flush by flush, fed to two screen models.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/screen_model.h"

namespace line_streams {

struct Comparison {
    std::string first_difference;  // empty when every flush left equal screens
    std::size_t flushes = 0;
    std::size_t full_bytes = 0;
    std::size_t sent_bytes = 0;
    int repaints = 0;  // cleared screens sent as their changes
};

inline std::string describe(const ScreenModel& full, const ScreenModel& sent, std::size_t flush)
{
    std::string out = "flush " + std::to_string(flush) + ": cursor " + std::to_string(full.cursor_row()) + "," +
                      std::to_string(full.cursor_col()) + " vs " + std::to_string(sent.cursor_row()) + "," +
                      std::to_string(sent.cursor_col()) + ", attribute " + std::to_string(full.attr()) + " vs " +
                      std::to_string(sent.attr());
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int col = 1; col <= SCREEN_COLS; ++col)
            if (!(full.at(row, col) == sent.at(row, col))) {
                out += "\nfirst cell apart: " + std::to_string(row) + "," + std::to_string(col) + "\nfull: " +
                       full.row_text(row) + "\nsent: " + sent.row_text(row);
                return out;
            }
    return out;
}

// Every flush of the visit so far, read by both families of terminals: on each, what
// went down the line leaves the full drawing's screen, and the full drawing means the
// same on both.
inline Comparison compare()
{
    Comparison c;
    ScreenModel full, sent, xterm_full(TerminalFamily::Xterm), xterm_sent(TerminalFamily::Xterm);
    for (const KitFlush& flush : kit_flushes()) {
        full.feed(flush.full);
        sent.feed(flush.sent);
        xterm_full.feed(flush.full);
        xterm_sent.feed(flush.sent);
        c.full_bytes += flush.full.size();
        c.sent_bytes += flush.sent.size();
        bool cleared = flush.full.find("\x1b[2J") != std::string::npos;
        if (cleared && flush.sent.find("\x1b[2J") == std::string::npos) ++c.repaints;
        if (c.first_difference.empty() && !full.same_state(sent))
            c.first_difference = "DOS terminal, full vs sent, " + describe(full, sent, c.flushes);
        if (c.first_difference.empty() && !xterm_full.same_state(xterm_sent))
            c.first_difference = "xterm, full vs sent, " + describe(xterm_full, xterm_sent, c.flushes);
        if (c.first_difference.empty() && !full.same_state(xterm_full))
            c.first_difference = "full drawing, DOS terminal vs xterm, " + describe(full, xterm_full, c.flushes);
        ++c.flushes;
    }
    return c;
}

}  // namespace line_streams

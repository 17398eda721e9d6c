// The full drawing and what went down the line, flush by flush, fed to two screen models.
#pragma once

#include <string>
#include <vector>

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

// Every flush of the visit so far, read by a terminal of every family: on each, what
// went down the line leaves the full drawing's screen, and the full drawing means the
// same on all.
inline Comparison compare()
{
    Comparison c;
    std::vector<ScreenModel> full, sent;
    for (const FamilyReading& family : TERMINAL_FAMILIES) {
        full.emplace_back(family.family);
        sent.emplace_back(family.family);
    }
    for (const KitFlush& flush : kit_flushes()) {
        for (std::size_t i = 0; i < full.size(); ++i) {
            full[i].feed(flush.full);
            sent[i].feed(flush.sent);
        }
        c.full_bytes += flush.full.size();
        c.sent_bytes += flush.sent.size();
        bool cleared = flush.full.find("\x1b[2J") != std::string::npos;
        if (cleared && flush.sent.find("\x1b[2J") == std::string::npos) ++c.repaints;
        for (std::size_t i = 0; i < full.size() && c.first_difference.empty(); ++i) {
            std::string family(TERMINAL_FAMILIES[i].name);
            if (!full[i].same_state(sent[i]))
                c.first_difference = family + " terminal, full vs sent, " + describe(full[i], sent[i], c.flushes);
            else if (!full[0].same_state(full[i]))
                c.first_difference = "full drawing, " + std::string(TERMINAL_FAMILIES[0].name) + " vs " + family + " terminal, " +
                                     describe(full[0], full[i], c.flushes);
        }
        ++c.flushes;
    }
    return c;
}

}  // namespace line_streams

// The full drawing and what went down the line, flush by flush, fed to a screen model of every terminal family.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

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

// Whether a terminal that took the bytes shows every cell in colours it was given: after
// a reset (or before any colour) an xterm paints in its own default colours, which a
// light theme shows light, where a DOS terminal paints grey on black.
class GivenColours {
public:
    // The first thing the bytes paint in a colour of the terminal's own, or empty.
    std::string feed(std::string_view bytes)
    {
        std::vector<OutputPiece> pieces;
        reader_.feed(bytes, pieces);
        for (const OutputPiece& piece : pieces) {
            bool sgr = piece.kind == OutputPiece::Kind::Colour ||
                       (piece.kind == OutputPiece::Kind::Sequence && piece.final == 'm');
            if (sgr) take_sgr(piece.bytes.substr(2, piece.bytes.size() - 3));
            if ((!foreground_ || !background_) && paints(piece))
                return "painted in the terminal's own colours: " + testing::PrintToString(piece.bytes);
        }
        return "";
    }

private:
    // Glyphs, and a line feed that may scroll in a blank line; the erases.
    static bool paints(const OutputPiece& piece)
    {
        if (piece.kind == OutputPiece::Kind::Sequence) return piece.final == 'J' || piece.final == 'K';
        if (piece.kind != OutputPiece::Kind::Text) return false;
        return std::any_of(piece.bytes.begin(), piece.bytes.end(),
                           [](char c) { return is_screen_glyph(static_cast<unsigned char>(c)) || c == '\n'; });
    }

    void take_sgr(std::string_view params)
    {
        std::size_t start = 0;
        while (start <= params.size()) {
            std::size_t end = std::min(params.find(';', start), params.size());
            std::string_view p = params.substr(start, end - start);
            int value = p.empty() ? 0 : std::atoi(std::string(p).c_str());
            if (value == 0) foreground_ = background_ = false;
            else if (value >= 30 && value <= 37) foreground_ = true;
            else if (value >= 40 && value <= 47) background_ = true;
            else if (value == 39) foreground_ = false;
            else if (value == 49) background_ = false;
            start = end + 1;
        }
    }

    ScreenModel reader_;
    bool foreground_ = false, background_ = false;
};

// Every flush of the visit so far, read by a terminal of every family: on each, what
// went down the line leaves the full drawing's screen, the full drawing means the same
// on all, and nothing is painted in a terminal's own default colours.
inline Comparison compare()
{
    Comparison c;
    std::vector<ScreenModel> full, sent;
    for (const FamilyReading& family : TERMINAL_FAMILIES) {
        full.emplace_back(family.family);
        sent.emplace_back(family.family);
    }
    GivenColours given;
    for (const KitFlush& flush : kit_flushes()) {
        std::string own_colours = given.feed(flush.sent);
        if (c.first_difference.empty() && !own_colours.empty())
            c.first_difference = "sent, flush " + std::to_string(c.flushes) + ": " + own_colours;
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

// A small forest for the tests of the walk, its events and the bear: maps drawn as text, every chance forced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "igm_sdk/codecs.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "platform/cp437.h"
#include "platform/screen_model.h"
#include "support/fixture.h"

namespace forest_board {

inline int16_t cell_at(int row, int col)
{
    return static_cast<int16_t>(row * MAP_COLS + col);
}

// Up to 20 rows of map glyphs as UTF-8; short rows and missing rows are spaces.
inline std::vector<unsigned char> draw_map(const std::vector<std::string>& rows)
{
    std::vector<unsigned char> cells(MAP_CELLS, ' ');
    for (std::size_t r = 0; r < rows.size() && r < MAP_ROWS; ++r) {
        std::string pending;
        std::string line = utf8_to_cp437(rows[r], pending);
        for (std::size_t c = 0; c < line.size() && c < MAP_COLS; ++c)
            cells[cell_at(static_cast<int>(r), static_cast<int>(c))] = static_cast<unsigned char>(line[c]);
    }
    return cells;
}

// Draws that bring no monster and no event, stop at no exit and show no K: the quiet forest.
inline void quiet(int count = 400)
{
    for (int i = 0; i < count; ++i) force_draws({DRAW_TOP});
}

inline void zeros(int count = 400)
{
    for (int i = 0; i < count; ++i) force_draws({0});
}

inline bool shown(std::string_view text)
{
    return kit_output().find(text) != std::string::npos;
}

// The cell the map view marked with the bright red X, or -1.
inline int16_t marked_cell()
{
    for (int row = 2; row < 2 + MAP_ROWS; ++row)
        for (int col = 5; col < 5 + MAP_COLS; ++col)
            if (kit_screen_char(row, col) == 'X' && kit_screen_attr(row, col) == 0x0C) return cell_at(row - 2, col - 5);
    return -1;
}

// One caller on a board, loaded as `player`, with the installed item files in the door.
class Forest : public ::testing::Test {
protected:
    fixture::Board board{1};

    void SetUp() override
    {
        board.enter();
        player = board.record(0);
        lord = HostInfo{};
        lord.account = 0;
        map_number = 0;
        saved_polltime_ = polltime;
        polltime = 0;  // a menu wait blocks, so a dry script ends the walk at once
        clear_forced_draws();
        seed_random(7);
        // Copies: the game opens them exclusively, and tests running at once would share the built ones.
        for (const char* name : {"SPECIAL.DAT", "TREASURE.DAT"})
            std::filesystem::copy_file(std::string(THRNWDS_BUILD_DIR) + "/door/" + name, board.door() + name);
    }

    void TearDown() override
    {
        clear_forced_draws();
        polltime = saved_polltime_;
    }

    void map(int number, const std::vector<std::string>& rows) const
    {
        std::vector<unsigned char> cells = draw_map(rows);
        unsigned char attrs[MAP_CELLS] = {};
        uint8_t bytes[MAP_FILE_SIZE];
        encode_map_file(cells.data(), attrs, bytes);
        char name[32];
        snprintf(name, sizeof name, "MAPS%4.4d.BIN", number);
        fixture::write_file(board.door() + name, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    }

    // A fresh kit with these keys, the caller's terminal in ANSI when asked.
    void keys(std::string_view script, bool ansi = false) const
    {
        board.enter(script);
        od_control.user_ansi = ansi;
    }

    void carry(int slot, int16_t item, int16_t uses) const
    {
        player.inv_item[slot] = item;
        player.inv_data[slot] = uses;
    }

private:
    int16_t saved_polltime_ = 50;
};

// Where a character fight's first-strike draw (0 to 15) stands in a draw log: right after
// the draw of its picture (0 to 3). The log's size when there is none.
inline std::size_t first_strike_draw(const std::vector<int32_t>& log)
{
    for (std::size_t at = 1; at < log.size(); ++at)
        if (log[at - 1] == 3 && log[at] == 15) return at;
    return log.size();
}

// Runs body: true when it returned by itself, false when the script ran dry.
template <typename Body>
bool returned(Body body)
{
    try {
        body();
        return true;
    } catch (const DoorExit&) {
        return false;
    }
}

}  // namespace forest_board

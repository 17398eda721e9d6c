// The data tool checks maps against its own table of map characters; it must allow the
// moves the game's walk allows, or validate passes maps the caller cannot walk.
#include <gtest/gtest.h>

#include "forest/forest_maze.h"
#include "thrnwds-data/data_tool.h"

namespace {

TEST(MapCells, TheToolsTableAllowsTheMovesOfTheGamesWalk)
{
    for (int code = 0; code < 256; ++code) {
        CellMoves game = cell_moves(static_cast<unsigned char>(code));
        const CellInfo* tool = cell_info(static_cast<unsigned char>(code));
        CellMoves expected = tool ? CellMoves{tool->north, tool->west, tool->east, tool->south} : CellMoves{};
        EXPECT_EQ(game.north, expected.north) << "code " << code;
        EXPECT_EQ(game.west, expected.west) << "code " << code;
        EXPECT_EQ(game.east, expected.east) << "code " << code;
        EXPECT_EQ(game.south, expected.south) << "code " << code;
    }
}

}  // namespace

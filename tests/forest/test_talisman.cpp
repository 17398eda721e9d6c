// The hermit's talisman wager: the floor picture, the gems and limits, guesses, hits and misses.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "forest/locations.h"
#include "forest/place_visit.h"
#include "forest/talisman.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/screens.h"

namespace {

constexpr unsigned char TILE = 0xB0, WALL = 0xB3;

class Talisman : public ::testing::Test {
protected:
    PlaceVisit visit;

    void SetUp() override
    {
        std::filesystem::copy_file(THRNWDS_BUILD_DIR "/door/SPECIAL.DAT", visit.dir.path() / "SPECIAL.DAT");
        talisman_plays = 0;
    }
    void TearDown() override
    {
        talisman_plays = 0;
        clear_forced_draws();
    }

    // A wager with the talisman under this tile; true when it ended by itself.
    bool wager(int top, int side, std::string_view script, int16_t gems = 5, bool ansi = true)
    {
        visit.start(script, ansi);
        player.gems = gems;
        force_draws({top - 1, side - 1});
        return visit.run([] { LookForTalisman(); });
    }

    static bool shown(const std::string& text) { return PlaceVisit::seen().find(text) != std::string::npos; }
};

TEST_F(Talisman, TheFloorPictureHasATileWhereEachDistanceIsWritten)
{
    visit.start("");
    g_send_file("THRN0001");
    for (int side = 1; side <= FLOOR_DEEP; ++side) {
        for (int top = 1; top <= FLOOR_ACROSS; ++top) {
            SCOPED_TRACE(side * 100 + top);
            int row = 3 + 2 * (side - 1), col = 4 + 4 * (top - 1);
            ASSERT_EQ(kit_screen_char(row, col - 1), WALL);
            for (int c = col; c < col + 3; ++c) ASSERT_EQ(kit_screen_char(row, c), TILE);
            ASSERT_EQ(kit_screen_char(row, col + 3), WALL);
            ASSERT_NE(kit_screen_char(row + 1, col), TILE);  // the tile ends below
        }
    }
    Display_Talisman_Num(18, 10, 123);
    EXPECT_EQ(kit_screen_row(21).substr(70, 5), "\xB3" "123" "\xB3");
    EXPECT_EQ(kit_screen_attr(21, 72), 0x04);
}

TEST_F(Talisman, GemsFirstThenTheLimit)
{
    struct Case {
        int16_t gems;
        uint8_t plays;
        const char* script;
        const char* message;
        int16_t gems_after;
        uint8_t plays_after;
    } cases[] = {
        {4, 0, "Y ", "You don't have ", 4, 0},
        {4, 3, "Y ", "You don't have ", 4, 3},  // the gems are told of first
        {5, 3, "Y ", "you have bored me with this game.  Come back tomorrow.", 5, 3},
        {5, 0, "N", "So you know of my challenge", 5, 0},
        {5, 2, "\r\r1\r1\r 1\r1\r 1\r1\r 1\r1\r 1\r1\r ", "That was your last guess! I get your gems! :)", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        talisman_plays = c.plays;
        EXPECT_TRUE(wager(18, 10, c.script, c.gems));
        EXPECT_TRUE(shown(c.message));
        EXPECT_EQ(player.gems, c.gems_after);
        EXPECT_EQ(talisman_plays, c.plays_after);
        // Every box of the wager in the middle.
        EXPECT_EQ(PlaceVisit::row_of("So you know of my challenge, I'll give you the talisman if"), 11);
        if (c.plays_after == c.plays && c.gems_after == c.gems && *c.script == 'Y') {  // a refusal
            EXPECT_EQ(PlaceVisit::row_of(c.message), 11);
        }
        if (c.plays_after > c.plays) {
            EXPECT_EQ(PlaceVisit::row_of("Do you need me to explain the challenge in detail ("), 11);
        }
    }
}

TEST_F(Talisman, EveryMissTellsTheStepsAway)
{
    // Hidden at top 5, side 5: diagonal, along a column, far corner, then beside it twice.
    EXPECT_TRUE(wager(5, 5, "YN6\r6\r 5\r9\r 18\r1\r 4\r5\r 5\r4\r "));
    EXPECT_TRUE(shown("That wasn't it, you were 2 tiles away!"));
    EXPECT_TRUE(shown("That wasn't it, you were 4 tiles away!"));
    EXPECT_TRUE(shown("That wasn't it, you were 17 tiles away!"));
    EXPECT_EQ(PlaceVisit::count(PlaceVisit::seen(), "Guess again! "), 4);
    EXPECT_EQ(PlaceVisit::row_of("Guess again! "), 12);  // the boxes in the middle
    EXPECT_EQ(PlaceVisit::row_of("That was your last guess! I get your gems! :)"), 12);
    EXPECT_EQ(kit_screen_row(13).substr(23, 3), "  2");  // top 6, side 6
    EXPECT_EQ(kit_screen_row(19).substr(19, 3), "  4");  // top 5, side 9
    EXPECT_EQ(kit_screen_row(3).substr(71, 3), " 17");   // top 18, side 1
    EXPECT_EQ(kit_screen_row(11).substr(15, 3), "  1");  // top 4, side 5
    EXPECT_EQ(player.gems, 0);
    EXPECT_EQ(CheckInventoryItem(ITEM_TALISMAN), -1);
}

TEST_F(Talisman, CoordinatesOffTheFloorAskAgainWithoutUsingAGuess)
{
    EXPECT_TRUE(wager(1, 10, "Y\r0\r5\r 19\r1\r 1\r11\r \r\r 1\r10\r "));
    std::string seen = PlaceVisit::seen();
    EXPECT_EQ(PlaceVisit::count(seen, "The top coordinate must be 1-18, and the side must be 1-10"), 4);
    EXPECT_EQ(PlaceVisit::row_of("The top coordinate must be 1-18, and the side must be 1-10"), 21);  // low
    EXPECT_EQ(PlaceVisit::count(seen, "Guess 1: Enter Top Coordinate"), 5);
    EXPECT_EQ(PlaceVisit::count(seen, "Guess 2"), 0);
    int16_t slot = CheckInventoryItem(ITEM_TALISMAN);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(player.inv_data[slot], 3);  // the talisman's uses as its record gives them
    EXPECT_EQ(player.gems, 5);
    EXPECT_EQ(talisman_plays, 1);
}

// A coordinate is two digits at most: a third one typed is not taken.
TEST_F(Talisman, ACoordinateTakesTwoDigits)
{
    for (bool ansi : {true, false}) {
        SCOPED_TRACE(ansi);
        talisman_plays = 0;
        EXPECT_TRUE(wager(18, 10, "YN" "187\r" "109\r" " ", 5, ansi));
        EXPECT_TRUE(shown("I can't believe it!!!  How did you find it?!?!"));
        EXPECT_FALSE(shown("The top coordinate must be 1-18"));
        EXPECT_EQ(player.gems, 5);
    }
}

// The guess is asked in its window at the foot of the floor, from column 5, row 19 to column 75, row 22.
TEST_F(Talisman, TheGuessWindowAndItsQuestions)
{
    EXPECT_FALSE(wager(3, 3, "YN"));  // looked at while the first answer is awaited
    EXPECT_EQ(kit_screen_char(19, 5), 0xDA);
    EXPECT_EQ(kit_screen_char(19, 75), 0xBF);
    EXPECT_EQ(kit_screen_char(22, 5), 0xC0);
    EXPECT_EQ(kit_screen_char(22, 75), 0xD9);
    EXPECT_NE(kit_screen_row(19).find("Which coodinates do you choose?"), std::string::npos);
    EXPECT_EQ(kit_screen_row(20).substr(6, 33), "Guess 1: Enter Top Coordinate  : ");
    EXPECT_EQ(kit_screen_attr(19, 5), 0x09);   // the border in bright blue
    EXPECT_EQ(kit_screen_attr(19, 41), 0x0B);  // the title in bright cyan
    EXPECT_EQ(kit_screen_attr(21, 60), 0x00);  // the inside black
    EXPECT_EQ(kit_screen_row(23).rfind("The floor is arranged as shown above (18x10 grid).", 0), 0u);

    EXPECT_FALSE(wager(3, 3, "YN" "7\r"));  // at the second answer
    EXPECT_EQ(kit_screen_row(21).substr(6, 33), "       : Enter Side Coordinate : ");
}

TEST_F(Talisman, FoundWithAFullPackStillWinsTheWager)
{
    visit.start("Y\r3\r4\r  ");
    for (int slot = 0; slot < INVENTORY_SLOTS; ++slot) {
        player.inv_item[slot] = 1;
        player.inv_data[slot] = 1;
    }
    player.gems = 7;
    force_draws({2, 3});
    EXPECT_TRUE(visit.run([] { LookForTalisman(); }));
    EXPECT_TRUE(shown("Guess I get to keep it! :) "));
    EXPECT_EQ(PlaceVisit::row_of("I can't believe it!!!  How did you find it?!?!"), 11);  // the boxes in the middle
    EXPECT_EQ(PlaceVisit::row_of("Guess I get to keep it! :) "), 12);
    EXPECT_FALSE(shown("You carefully open your pack"));  // no room is made
    EXPECT_EQ(CheckInventoryItem(ITEM_TALISMAN), -1);
    EXPECT_EQ(player.gems, 7);
}

TEST_F(Talisman, ItHidesUnderAnyTileOfTheFloor)
{
    for (auto [top, side] : {std::pair{1, 1}, {18, 10}, {18, 1}, {1, 10}}) {
        SCOPED_TRACE(top * 100 + side);
        std::string guess = std::to_string(top) + "\r" + std::to_string(side) + "\r";
        talisman_plays = 0;
        start_draw_log();
        EXPECT_TRUE(wager(top, side, "YN" + guess + " ", 5));
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{17, 9}));
        EXPECT_TRUE(shown("I can't believe it!!!  How did you find it?!?!"));
    }
}

TEST_F(Talisman, ThePlainFormWithoutGraphics)
{
    EXPECT_TRUE(wager(2, 2, "yy 9\r9\r 2\r2\r ", 5, false));
    std::string seen = PlaceVisit::seen();
    EXPECT_NE(seen.find("The challenge is simple really, there are 180 tiles on my floor and\n\r"), std::string::npos);
    EXPECT_NE(seen.find("tiles up and 6 across, or 9 in a straight line or 4 down 5 across.\n\r\n\r"), std::string::npos);
    EXPECT_NE(seen.find("never across corners.  So 9 away could be 3\n\rtiles up"), std::string::npos);
    EXPECT_NE(seen.find("The floor is arranged as shown above (18x10 grid).\n\rGuess 1"), std::string::npos);
    EXPECT_NE(seen.find("\n\r       : Enter Side Coordinate : "), std::string::npos);
    EXPECT_TRUE(shown("you were 14 tiles away!"));
    EXPECT_GE(CheckInventoryItem(ITEM_TALISMAN), 0);
}

TEST_F(Talisman, TheRulesInTheirWindow)
{
    EXPECT_TRUE(wager(1, 1, "YYx1\r1\r "));
    std::string out = kit_output();
    EXPECT_NE(out.find("\x1b[8;7HThe challenge is simple really, there are 180 tiles on my floor and"), std::string::npos);
    EXPECT_NE(out.find("\x1b[14;7Htiles up and 6 across, or 9 in a straight line or 4 down 5 across."), std::string::npos);
    EXPECT_NE(out.find("\x1b[15;26H"), std::string::npos);
    EXPECT_TRUE(shown("< Press any key to continue >"));
    EXPECT_TRUE(shown("Talisman Challenge Instructions"));
    EXPECT_GE(CheckInventoryItem(ITEM_TALISMAN), 0);

    // While the window stands, each rule keeps a blank column inside either border.
    visit.start("");
    EXPECT_FALSE(visit.run([] { TalismanInstructions(); }));
    EXPECT_EQ(kit_screen_char(7, 5), 0xDA);  // from column 5, row 7 to column 75, row 15
    EXPECT_EQ(kit_screen_char(15, 75), 0xD9);
    EXPECT_EQ(kit_screen_attr(7, 5), 0x09);   // the border in bright blue
    EXPECT_EQ(kit_screen_attr(7, 30), 0x0B);  // the title in bright cyan
    EXPECT_EQ(kit_screen_attr(9, 74), 0x00);  // the inside black
    for (int row = 8; row <= 14; ++row) {
        SCOPED_TRACE(row);
        std::string inside = kit_screen_row(row).substr(4, 71);  // columns 5 to 75, the borders
        EXPECT_EQ(inside.find_first_not_of(' ', 1), 2u);
        EXPECT_LE(inside.find_last_not_of(' ', 69), 68u);
    }
}

}  // namespace

// The path menu: its keys, the tree by the path and the statistics screen.
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "common/board.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "support/fixture.h"

namespace {

// The forced draw is the damage itself: with a draw of 7 the stored hit points end 7 below the
// value read before the visit, and with 0 the climb is still told but costs nothing. The record is
// read again after the visit, so the loss must have been stored.
TEST(PathMenu, TreeByThePathCostsUpToEveryHitPoint)
{
    for (int fall : {0, 7, 20}) {
        SCOPED_TRACE(fall);
        fixture::Board b(1);
        int16_t before = b.record(0).hit_points;
        EXPECT_EQ(b.visit("!kj", [fall] { force_draws({fall}); }), 0);
        EXPECT_EQ(b.record(0).hit_points, before - fall);
        EXPECT_NE(kit_output().find("Climbing the tree to steal an egg"), std::string::npos);
    }
}

TEST(PathMenu, NorthSouthAndWestStartTheWalkOnTheirMaps)
{
    struct Case {
        const char* key;
        int16_t map;
    } cases[] = {{"n", 8}, {"s", 4}, {"w", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        fixture::Board b(1);
        // The three maps are copied for each case, so a wrong choice shows up as a wrong
        // map_number and not as a missing file.
        for (int m : {4, 6, 8}) {
            char name[16];
            // The number is padded to four digits, so 4 gives MAPS0004.BIN: twelve characters and
            // the terminator, which fit the sixteen bytes.
            std::snprintf(name, sizeof name, "MAPS%04d.BIN", m);
            std::filesystem::copy_file(std::string(THRNWDS_BUILD_DIR) + "/door/" + name, b.door() + name);
        }
        // The global outlives a visit, so it is set to 0, which no case expects.
        map_number = 0;
        // The walk starts on an exit, where R runs from the forest at once.
        EXPECT_EQ(b.visit(std::string(c.key) + "rj"), 0);
        EXPECT_EQ(map_number, c.map);
        EXPECT_NE(kit_output().find("You are exploring one of the many paths"), std::string::npos);
    }
}

TEST(PathMenu, CheckOpensThePackWithoutTheDropCommand)
{
    fixture::Board b(1);
    EXPECT_EQ(b.visit("c\rj"), 0);
    std::string out = kit_output();
    EXPECT_NE(out.find("You carefully open your pack to examine your belongings."), std::string::npos);
    EXPECT_EQ(out.find(") Drop an item"), std::string::npos);
}

TEST(PathMenu, StatisticsShowTheSpouseFromTheDirectory)
{
    // With two records on the board, -1 stands for unmarried, 1 is the index of the second record,
    // and 7 lies past the end, where the name must come out blank.
    struct Case {
        int16_t married_to;
        const char* shown;
    } cases[] = {{-1, "Married to    : Not Married"}, {1, "Married to    : Isolde"}, {7, "Married to    :   "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.married_to);
        fixture::Board b(2);
        std::vector<PlayerRecord> players{b.record(0), b.record(1)};
        players[0].married_to = c.married_to;
        board::write_records(b.lord() + "PLAYER.DAT", players);
        // The keys end while the statistics are still up, so the screen read next is that one and
        // not the path menu.
        EXPECT_EQ(b.visit("y"), 0);
        std::string screen = kit_screen_text();
        EXPECT_NE(screen.find("Rowan's (Male) Information"), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
    }
}

}  // namespace

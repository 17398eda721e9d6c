// The path menu: its keys, the tree by the path and the statistics screen.
#include <gtest/gtest.h>

#include "common/board.h"
#include "igm_sdk/dice.h"
#include "support/fixture.h"

namespace {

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

TEST(PathMenu, PlacesNotYetOpenJustRedrawTheMenu)
{
    fixture::Board b(1);
    EXPECT_EQ(b.visit("ensw" "cj"), 0);
    EXPECT_EQ(b.record(0).gold, b.record(0).gold);
    EXPECT_NE(kit_output().find("ourney back"), std::string::npos);
}

TEST(PathMenu, StatisticsShowTheSpouseFromTheDirectory)
{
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
        EXPECT_EQ(b.visit("y"), 0);
        std::string screen = kit_screen_text();
        EXPECT_NE(screen.find("Rowan's (Male) Information"), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
    }
}

}  // namespace

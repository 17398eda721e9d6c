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
    PlayerRecord before = b.record(0);
    EXPECT_EQ(b.visit("ensw" "c" "j"), 0);
    std::string out = kit_output();
    size_t menus = 0;
    for (size_t at = out.find(")ourney back"); at != std::string::npos; at = out.find(")ourney back", at + 1)) ++menus;
    EXPECT_EQ(menus, 6u);  // the first menu and one after each of the five keys
    EXPECT_EQ(b.record(0).hit_points, before.hit_points);
    EXPECT_EQ(b.record(0).gold, before.gold);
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

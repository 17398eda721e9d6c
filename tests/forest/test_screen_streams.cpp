// Seeded visits of an ANSI caller: at every flush his screen is what the full drawing would have made.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/board.h"
#include "support/fixture.h"
#include "support/line_streams.h"

namespace {

namespace fs = std::filesystem;

// A board with the whole installed door: screens, archives, maps, items and monsters.
void install_door(const fixture::Board& b)
{
    for (const auto& entry : fs::directory_iterator(THRNWDS_BUILD_DIR "/door")) {
        fs::path target = fs::path(b.door()) / entry.path().filename();
        // Copies, so that nothing a visit writes reaches the build's door.
        if (!fs::exists(target) && entry.path().filename() != "thrnwds") fs::copy_file(entry.path(), target);
    }
}

void set_hit_points(const fixture::Board& b, int16_t hit_points)
{
    PlayerRecord hero = b.record(0);
    hero.hit_points = hero.hit_max = hit_points;
    board::write_records(b.lord() + "PLAYER.DAT", {hero});
}

std::string walk(int steps)
{
    // North into the forest, then back and forth; A attacks in a fight and is ignored on the
    // path, spaces answer the pauses.
    std::string keys = "n";
    for (int i = 0; i < steps; ++i) keys += i % 2 ? "2A " : "8A ";
    return keys;
}

TEST(ScreenStreams, EveryFlushLeavesTheFullDrawingsScreen)
{
    const struct {
        const char* name;
        int16_t hit_points;
        std::string keys;
        const char* seen;  // proof that the visit got where it was meant to
    } visits[] = {
        {"path menu, its ignored keys, the statistics and the pack", 100, "zq y c\rzzj", "You carefully open your pack"},
        {"windows: a telegram's question and the pack's", 100, "t\r cu \r zj", "Send a Telegram"},
        {"the hermit's hut", 100, "e\rzz\r q\rj", "ermit"},
        {"forest steps and fights", 400, walk(60), "You are fighting"},
        {"a death in the forest", 1, walk(60), "You have been killed"},
    };
    for (const auto& v : visits) {
        SCOPED_TRACE(v.name);
        fixture::Board b(1);
        install_door(b);
        set_hit_points(b, v.hit_points);
        b.visit(v.keys);
        EXPECT_TRUE(od_control.user_ansi);
        EXPECT_NE(kit_output().find(v.seen), std::string::npos) << kit_screen_text();
        line_streams::Comparison c = line_streams::compare();
        EXPECT_EQ(c.first_difference, "");
        EXPECT_GT(c.repaints, 0);
        EXPECT_LT(c.sent_bytes, c.full_bytes);
        EXPECT_EQ(kit_waits_with_output_held(), 0);
    }
}

}  // namespace

// Seeded visits of an ANSI caller: at every flush his screen is what the full drawing would have made,
// on a DOS terminal and on an xterm alike.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/board.h"
#include "support/fixture.h"
#include "support/line_streams.h"

namespace {

namespace fs = std::filesystem;

enum class Screens { All, Files, Archive };

// A board with the installed door: its data, and every screen and archive, or the ANSI
// screens only as files, or only in their archive.
void install_door(const fixture::Board& b, Screens screens = Screens::All)
{
    for (const auto& entry : fs::directory_iterator(THRNWDS_BUILD_DIR "/door")) {
        std::string ext = entry.path().extension().string();
        bool file = ext == ".ANS" || ext == ".ASC";
        if (screens == Screens::Files && (ext == ".ASC" || ext == ".ART")) continue;
        if (screens == Screens::Archive && file) continue;
        fs::path target = fs::path(b.door()) / entry.path().filename();
        // Copies, so that nothing a visit writes reaches the build's door.
        if (!fs::exists(target) && entry.path().filename() != "thrnwds") fs::copy_file(entry.path(), target);
    }
}

void set_hero(const fixture::Board& b, int16_t hit_points, int16_t level = 0)
{
    PlayerRecord hero = b.record(0);
    hero.hit_points = hero.hit_max = hit_points;
    if (level > 0) hero.level = level;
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
        set_hero(b, v.hit_points);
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

// Keys of every screen of the game, the forest's steps most often. J (journey back)
// and K (give up in the forest) end a walk early, so they come seldom.
constexpr std::string_view WALK_KEYS = "8888222244446666AAAARRYYNN   \r\r1235790LTUVCQBDFGHIMOPSWXZ!JK";

// A walk from the path menu into the forest, its keys drawn from a generator of its
// own (the game's rolls come from THRNWDS_SEED).
std::string random_walk(uint32_t seed, int count)
{
    std::string keys(1, "nsw"[seed % 3]);
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        keys += WALK_KEYS[(state >> 8) % WALK_KEYS.size()];
    }
    return keys;
}

struct Walk {
    uint32_t seed;  // the game's, THRNWDS_SEED
    std::string keys;
    int16_t hit_points, level;
    Screens screens;
};

// One visit: the first flush where the terminals' screens part (empty when none), and
// what it showed.
std::string walk_and_compare(const Walk& w, std::string& shown)
{
    fixture::Board b(1);
    install_door(b, w.screens);
    set_hero(b, w.hit_points, w.level);
    std::string seed = std::to_string(w.seed);
    b.visit(w.keys, [&seed] { setenv("THRNWDS_SEED", seed.c_str(), 1); });
    shown = kit_output();
    return line_streams::compare().first_difference;
}

// The walks in four quarters of fifty seeds, so that the suite runs them side by side; each
// quarter on its own reaches every place the comparison must have seen.
class RandomWalks : public testing::TestWithParam<uint32_t> {};

TEST_P(RandomWalks, LeaveTheSameScreenOnEveryTerminal)
{
    const uint32_t quarter = GetParam();
    std::vector<Walk> walks;
    // The fall into the pit with THRNWDS_SEED=11: its picture's clear came without a home.
    if (quarter == 0) walks.push_back({11, random_walk(53, 120), 300, 5, Screens::Files});
    for (uint32_t seed = 1 + 50 * quarter; seed <= 50 + 50 * quarter; ++seed) {
        // Strong heroes of every level, now and then one that dies at the first blow;
        // the screens from their files and from the archive by turns.
        walks.push_back({seed, random_walk(seed, 60), static_cast<int16_t>(seed % 7 == 0 ? 1 : 300),
                         static_cast<int16_t>(1 + seed % 12), seed % 2 ? Screens::Archive : Screens::Files});
    }
    // Where the walks must have been, all together, for the comparison to mean something.
    const struct {
        const char* place;
        const char* text;
    } reached[] = {
        {"a fight", "You are fighting"},
        {"a death", "You have been killed"},
        {"the pack", "You carefully open your pack"},
        {"a window", "You do not have a map"},
    };
    std::string all_shown;
    int failures = 0;
    for (const Walk& w : walks) {
        std::string shown;
        std::string difference = walk_and_compare(w, shown);
        if (w.seed == 11 && w.hit_points == 300 && w.level == 5) {
            EXPECT_NE(shown.find("fallen into a pit"), std::string::npos);
        }
        all_shown += shown;
        if (difference.empty()) continue;
        ADD_FAILURE() << "THRNWDS_SEED=" << w.seed << ", keys " << testing::PrintToString(w.keys) << "\n" << difference;
        if (++failures == 3) break;
    }
    for (const auto& r : reached) EXPECT_NE(all_shown.find(r.text), std::string::npos) << r.place;
}

INSTANTIATE_TEST_SUITE_P(Quarters, RandomWalks, testing::Values(0u, 1u, 2u, 3u));

}  // namespace

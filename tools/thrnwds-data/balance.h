// `balance DIR`: typical LORD characters of levels 1 to 12 fight the monsters of a door
// directory with the game's own monster and blow code, level by band.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A LORD character as he usually stands at his level: LORD's own start (20 hit points,
// strength 10 with the Stick, defence 1 with the Coat), LORD's raises at each master,
// and the weapon and armour of LORD's shops that go with the level.
struct TypicalCharacter {
    int16_t level;
    int16_t hit_points;
    int16_t strength;  // with the weapon's strength, as LORD counts it
    int16_t defence;   // with the armour's
    const char* weapon;
    const char* armour;
};
extern const TypicalCharacter TYPICAL_CHARACTERS[12];

// What one level met in one band: fights won, rounds fought, hit points left after a win.
struct BandResult {
    int16_t band = 0;
    int fights = 0;
    int won = 0;
    long rounds = 0;
    long hit_points_left = 0;  // summed over the fights won
    double won_share() const { return fights ? double(won) / fights : 0; }
};
struct LevelResult {
    int16_t level = 0;
    std::vector<BandResult> bands;  // every band the forest sends a caller of this level
    double won_share() const;       // the bands come equally often
};
// One kind of monster the forest sends: its file and the levels' results.
struct AreaResult {
    std::string title;
    std::vector<LevelResult> levels;
};

// The forest, undead and player-made monsters of dir (the formula monster where a band
// has none), then monsters summoned at every price of each band. fights: per level and band.
std::vector<AreaResult> balance_table(const std::filesystem::path& dir, int fights, uint32_t seed);
// `balance DIR` itself. fights: per level and band; the same seed plays the same fights.
int command_balance(const std::filesystem::path& dir, int fights, uint32_t seed);

// What a board's forest really sends a caller of one level: each fight's monster file drawn
// as the forest draws it (forest, undead, player-made), then its band.
struct BoardShare {
    int16_t level = 0;
    int fights[3] = {};  // forest, undead, player-made
    int won[3] = {};
    double won_share() const;
    double won_share(int area) const { return fights[area] ? double(won[area]) / fights[area] : 0; }
};
std::vector<BoardShare> board_shares(const std::filesystem::path& dir, int fights, uint32_t seed);
// The board's share is played with this many fights a level for each fight of a band.
constexpr int BOARD_FIGHTS_PER_BAND_FIGHT = 4;

void print_balance(const std::vector<AreaResult>& areas, int fights, uint32_t seed);


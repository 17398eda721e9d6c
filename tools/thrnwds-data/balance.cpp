// `balance DIR`: many fights of typical LORD characters against the monsters of a door
// directory, through MakeMonster, the blow of the fight and its surprise, level by band.
#include "balance.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

#include "build.h"
#include "data_tool.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/combat.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/monsters.h"

// LORD starts a character with 20 hit points, strength 10 (5 and the Stick's 5) and
// defence 1 (the Coat's). Each master raises him by about (averaged over the classes)
//   level      2   3   4   5   6   7    8    9   10   11   12
//   hit points 10  15  20  30  50  75  125  185  250  350  550
//   strength    5   7  10  15  20  30   40   55   70   90  110
//   defence     2   3   5   7  10  15   20   30   40   55   70
// and by his level he usually carries weapon and armour number <level> of LORD's shops,
// counted in his strength and defence as LORD counts them.
const TypicalCharacter TYPICAL_CHARACTERS[12] = {
    {1, 20, 10, 1, "Stick (5)", "Coat (1)"},
    {2, 30, 20, 5, "Dagger (10)", "Heavy Coat (3)"},
    {3, 45, 37, 15, "Short Sword (20)", "Leather Vest (10)"},
    {4, 65, 57, 25, "Long Sword (30)", "Bronze Armour (15)"},
    {5, 95, 82, 42, "Huge Axe (40)", "Iron Armour (25)"},
    {6, 145, 122, 62, "Bone Cruncher (60)", "Graphite Armour (35)"},
    {7, 220, 172, 92, "Twin Swords (80)", "Erdrick's Armour (50)"},
    {8, 345, 252, 137, "Power Axe (120)", "Armour of Death (75)"},
    {9, 530, 367, 192, "Able's Sword (180)", "Able's Armour (100)"},
    {10, 780, 507, 282, "Wan's Weapon (250)", "Full Body Armour (150)"},
    {11, 1130, 697, 412, "Spear of Gold (350)", "Blood Armour (225)"},
    {12, 1680, 957, 557, "Crystal Shard (500)", "Magic Protection (300)"},
};

namespace {

// A fight neither side can end (neither blow lands) is broken off: the caller walks away.
constexpr int ROUNDS_AT_MOST = 1000;

// A lost fight and one broken off look alike here: won stays false and hit_points_left stays 0.
// Only a win fills them in.
struct Fight {
    bool won = false;
    int rounds = 0;
    int16_t hit_points_left = 0;
};

// The caller attacks every round, as AttackOpponent plays a caller who only presses A.
Fight fight(const TypicalCharacter& c, int16_t surprise)
{
    // The opponent is the game's global monster, whose hit points the blows wear down. MakeMonster
    // therefore has to run before each call, or the fight starts against a beaten monster.
    Fight f;
    // A copy, since strike lowers it; the character in the table starts the next fight with full
    // hit points.
    int16_t caller = c.hit_points;
    // The surprise blow falls before the first round and is not counted as one. If it kills the
    // caller, the loop never runs and the fight is a loss in 0 rounds.
    if (foe_surprises(surprise)) strike(monster.monster_strength, c.defence, caller);
    while (caller > 0 && f.rounds < ROUNDS_AT_MOST) {
        ++f.rounds;
        strike(c.strength, monster.monster_defence, monster.monster_hit_points);
        // Checked between the two blows, so a monster that has just been killed does not strike
        // back and the winner keeps the hit points he had.
        if (monster.monster_hit_points <= 0) {
            f.won = true;
            f.hit_points_left = caller;
            return f;
        }
        strike(monster.monster_strength, c.defence, caller);
    }
    return f;
}

// doorpath points at dir for as long as the table is made.
class DoorPath {
public:
    explicit DoorPath(const fs::path& dir)
    {
        // The whole buffer is saved, not just its text, so that the destructor puts back exactly
        // what was there.
        std::memcpy(saved_, doorpath, sizeof saved_);
        std::string path = dir.string();
        if (path.empty() || path.back() != '/') path += '/';
        // The >= keeps a byte for the terminator. The throw comes before doorpath is changed,
        // which matters because a constructor that throws gets no destructor call to restore it.
        if (path.size() >= sizeof doorpath) throw std::runtime_error(path + ": the path is too long for the game");
        std::snprintf(doorpath, sizeof doorpath, "%s", path.c_str());
    }
    ~DoorPath() { std::memcpy(doorpath, saved_, sizeof saved_); }
    // A copy would restore doorpath a second time, possibly over a path set since.
    DoorPath(const DoorPath&) = delete;
    DoorPath& operator=(const DoorPath&) = delete;

private:
    char saved_[sizeof doorpath];
};

AreaResult play_area(const fs::path& dir, int16_t area, const std::string& title, int fights, uint32_t seed)
{
    // Restores doorpath on return and also when something below throws.
    DoorPath at(dir);
    // Seeding anew for each area makes its figures independent of the areas played before it:
    // adding or reordering areas leaves the others unchanged.
    seed_random(seed);
    AreaResult result{title, {}};
    for (const TypicalCharacter& c : TYPICAL_CHARACTERS) {
        ForestEncounter e = forest_encounter(c.level);
        LevelResult level{c.level, {}};
        // Both ends belong to the range, so a level whose first and last band are equal still
        // plays one band.
        for (int16_t band = e.first_band; band <= e.last_band; ++band) {
            BandResult r;
            r.band = band;
            for (int i = 0; i < fights; ++i) {
                MakeMonster(band, area);
                Fight f = fight(c, e.surprise);
                ++r.fights;
                // Rounds are summed over all fights, lost and broken off included, while hit
                // points are summed over wins only. print_cell divides each sum by its matching
                // count.
                r.rounds += f.rounds;
                if (f.won) {
                    ++r.won;
                    r.hit_points_left += f.hit_points_left;
                }
            }
            level.bands.push_back(r);
        }
        result.levels.push_back(level);
    }
    return result;
}

// The summoner's monsters at every price that lands in each band, in their USERMADE files.
void summon_every_price(const fs::path& dir)
{
    // One list a band, filled from twelve prices: one to twelve times SUMMON_GOLD_PER_LEVEL.
    std::vector<MonsterRecord> bands[MONSTER_BANDS];
    for (int32_t level = 1; level <= 12; ++level) {
        MonsterRecord m;
        m.monster_name = "Summoned";
        summoned_statistics(level * SUMMON_GOLD_PER_LEVEL, m);
        // summoned_statistics decides the band through monster_level, which must lie between 1 and
        // MONSTER_BANDS to be a valid index here. Several prices can share a band.
        bands[m.monster_level - 1].push_back(m);
    }
    for (int band = 1; band <= MONSTER_BANDS; ++band) {
        Report report;
        // A band that no price reached still gets its file, with an empty list. The report is
        // local and its text is dropped; only the failure is passed on, as an exception.
        if (!write_bytes(dir / ("USERMADE.MO" + std::to_string(band)), user_monster_file(band, bands[band - 1]), report))
            throw std::runtime_error("cannot write the summoned monsters in " + dir.string());
    }
}

int area_slot(int16_t area)
{
    // The slots index the fights and won arrays of BoardShare: 0 forest, 1 undead, and 2 for
    // whatever else is drawn, which counts as player-made.
    return area == AREA_FOREST ? 0 : area == AREA_UNDEAD ? 1 : 2;
}

class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        std::string pattern = (fs::temp_directory_path() / "thrnwds-balance-XXXXXX").string();
        // mkdtemp creates the directory and overwrites the six X's in place, so it needs a
        // writable string and path_ can be set only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
        path_ = pattern;
    }
    ~TemporaryDirectory()
    {
        // The overload taking an error code does not report a failed removal by throwing, which
        // would be fatal in a destructor during another exception.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void print_cell(const BandResult& r)
{
    // A cell is 18 characters wide in both branches below; the blank cells and band headings of
    // print_balance have the same width and must change with it.
    double rounds = r.fights ? double(r.rounds) / r.fights : 0;
    std::printf("  %3.0f%% %5.1f", 100 * r.won_share(), rounds);
    // Without a win there is nothing to average, so a dash stands in. The division drops the
    // fraction: 100 hit points over 3 wins print as 33.
    if (r.won)
        std::printf(" %5ld", r.hit_points_left / r.won);
    else
        std::printf("     -");
}

}  // namespace

double BoardShare::won_share() const
{
    // Weighted by the fights each file really got: 3 won of 4 in the forest and 1 of 2 undead give
    // 4 of 6, or 67%, not the 62.5% that the mean of the two shares would give.
    int all = fights[0] + fights[1] + fights[2];
    return all ? double(won[0] + won[1] + won[2]) / all : 0;
}

double LevelResult::won_share() const
{
    // The mean of the bands' shares, each band weighing the same however many fights it had: 100%
    // and 50% give 75%. No bands give 0 instead of a division by zero.
    double sum = 0;
    for (const BandResult& b : bands) sum += b.won_share();
    return bands.empty() ? 0 : sum / double(bands.size());
}

std::vector<AreaResult> balance_table(const fs::path& dir, int fights, uint32_t seed)
{
    // Only these two files are demanded; a band without player-made monsters is still played, with
    // the formula monster.
    for (const char* name : {"FOREST.MON", "UNDEAD.MON"})
        if (!fs::exists(find_nocase(dir, name))) throw std::runtime_error((dir / name).string() + " does not exist");
    std::vector<AreaResult> areas;
    areas.push_back(play_area(dir, AREA_FOREST, "Forest monsters (FOREST.MON)", fights, seed));
    areas.push_back(play_area(dir, AREA_UNDEAD, "Undead (UNDEAD.MON)", fights, seed));
    areas.push_back(play_area(dir, AREA_USERMADE,
                              "Player-made monsters (USERMADE.MO1-6; the formula monster where a band has none)",
                              fights, seed));
    // Lives until the function returns. By then play_area has already set doorpath back, so the
    // game is not left pointing at a removed directory.
    TemporaryDirectory summoned;
    summon_every_price(summoned.path());
    areas.push_back(play_area(summoned.path(), AREA_USERMADE,
                              "Summoned monsters (the summoner's formula, one at each price of the band)", fights,
                              seed));
    return areas;
}

std::vector<BoardShare> board_shares(const fs::path& dir, int fights, uint32_t seed)
{
    DoorPath at(dir);
    // Seeded once for all levels, so each level carries on the random sequence of the one before,
    // and its figures depend on the levels played earlier.
    seed_random(seed);
    std::vector<BoardShare> shares;
    for (const TypicalCharacter& c : TYPICAL_CHARACTERS) {
        BoardShare share;
        share.level = c.level;
        ForestEncounter e = forest_encounter(c.level);
        for (int i = 0; i < fights; ++i) {
            // The file is drawn before the band, in a statement of its own. Both draws use the
            // seeded sequence, so swapping them would change the results of a given seed.
            int slot = area_slot(draw_encounter_area());
            MakeMonster(draw_forest_band(e), slot == 0 ? AREA_FOREST : slot == 1 ? AREA_UNDEAD : AREA_USERMADE);
            ++share.fights[slot];
            if (fight(c, e.surprise).won) ++share.won[slot];
        }
        shares.push_back(share);
    }
    return shares;
}

void print_board_shares(const std::vector<BoardShare>& shares, int fights)
{
    std::printf("\nWhat this board sends: %d fights a level, each from the file the forest draws (player-made\n"
                "1 in 4, forest and undead 3 in 8 each) and a band the level meets. Fights won:\n"
                "level  board  forest  undead  player-made\n",
                fights);
    for (const BoardShare& s : shares) {
        std::printf("%5d  %4.0f%%", s.level, 100 * s.won_share());
        // The widths 5 and 10, with the percent sign, match the headings "undead" (6 characters)
        // and "player-made" (11).
        for (int slot = 0; slot < 3; ++slot) std::printf("  %*.0f%%", slot == 2 ? 10 : 5, 100 * s.won_share(slot));
        std::printf("\n");
    }
}

void print_balance(const std::vector<AreaResult>& areas, int fights, uint32_t seed)
{
    std::printf("Typical LORD characters, attacking every round (no potions, spells or running):\n");
    std::printf("level  hit points  strength  defence  weapon                armour\n");
    for (const TypicalCharacter& c : TYPICAL_CHARACTERS)
        std::printf("%5d  %10d  %8d  %7d  %-20s  %s\n", c.level, c.hit_points, c.strength, c.defence, c.weapon,
                    c.armour);
    std::printf("\n%d fights a level and band, seed %u. Each band: fights won, rounds a fight, hit points left\n"
                "after a win. \"all\": the fights won of every band the level meets, as often as the forest sends "
                "them.\n",
                fights, seed);
    for (const AreaResult& a : areas) {
        std::printf("\n%s\nlevel   all", a.title.c_str());
        for (int band = 1; band <= MONSTER_BANDS; ++band) std::printf("  band %d          ", band);
        std::printf("\n");
        for (const LevelResult& l : a.levels) {
            std::printf("%5d  %3.0f%%", l.level, 100 * l.won_share());
            int16_t band = 1;
            for (const BandResult& r : l.bands) {
                // Blank cells hold the place of bands this level does not meet: if its first band
                // is 3, two blanks are printed and the result stands under "band 3". The bands
                // must be in rising order for this to work.
                for (; band < r.band; ++band) std::printf("  %16s", "");
                print_cell(r);
                ++band;
            }
            std::printf("\n");
        }
    }
}

int command_balance(const fs::path& dir, int fights, uint32_t seed)
{
    print_balance(balance_table(dir, fights, seed), fights, seed);
    // The band fights are multiplied up here for both the run and its heading: 100 fights a band
    // make 400 a level.
    print_board_shares(board_shares(dir, BOARD_FIGHTS_PER_BAND_FIGHT * fights, seed), BOARD_FIGHTS_PER_BAND_FIGHT * fights);
    return 0;
}

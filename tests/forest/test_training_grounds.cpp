// The training grounds: the clearing, the trainee, the master's challenge and its limits and outcomes.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forest/battle_simulation.h"
#include "forest/forest_board.h"
#include "forest/locations.h"
#include "forest/place_visit.h"
#include "forest/training_grounds.h"
#include "igm_sdk/combat.h"

namespace {

using forest_board::returned;
using forest_board::shown;

// One key per troop prompt, so every troop is put on spot A. Scripts usually add two spaces: one
// for the box that says the troops are ready, one for the box with the outcome.
const std::string PLACE_ALL_ON_A(ARMY_SIZE, 'A');

// What the troops looked like when the battle began, and the outcome to hand back.
int16_t battle_outcome = 0;
// A copy taken when the battle begins, so tests can check the starting squares and health after
// the challenge has returned.
Unit placed[ARMY_SIZE];
std::string spot_row;

// Installed through challenge_battle in place of the real fight. It reads no key and takes no
// draw, so a draw log holds just the layout of the armies followed by the reward or the pain.
// Returning 1 counts as a win, 0 as a loss.
int16_t stand_in_battle()
{
    for (int n = 0; n < ARMY_SIZE; ++n) placed[n] = play[n];
    // playerinitstring holds three values per spot: glyph, column, row. Index 3 * 1 + 2 is
    // therefore the row of spot B. The line is read here because the field is still on the screen
    // when the battle starts.
    spot_row = kit_screen_row(playerinitstring[3 * 1 + 2]);
    return battle_outcome;
}

// Every draw that lays out the two armies comes out 0: all troops champions, every
// enemy at column 2, row 2, every spot at column 2, row 17.
void armies_of_zeros()
{
    // Three draws (type, column, row) for each of the 15 enemies, then three for each of the 15
    // spots: 90 in all. Draws forced after these go to whatever follows the layout, such as the
    // reward or the pain.
    for (int i = 0; i < 6 * ARMY_SIZE; ++i) force_draws({0});
}

class Grounds : public forest_board::Forest {
protected:
    void SetUp() override
    {
        // The base goes first, because the links below are made in the door directory of its
        // board.
        Forest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(THRNWDS_BUILD_DIR "/door"))
            if (entry.path().filename().string().starts_with("THRN"))
                std::filesystem::create_symlink(entry.path(), board.door() + entry.path().filename().string());
        attackedtrainee = challengeplays = 0;
        challenge_battle = stand_in_battle;
        player.level = 1;
        player.hit_points = player.hit_max = 100;
    }
    void TearDown() override
    {
        challenge_battle = BattleSimulation;
        attackedtrainee = challengeplays = 0;
        Forest::TearDown();
    }

    // Plays one master's challenge with these keys. True means it came back by itself; false means
    // it was still waiting when the keys ran out, which lets a test look at the screen in
    // mid-challenge.
    bool challenge(std::string_view script, bool ansi = true)
    {
        keys(script, ansi);
        return returned([] { MasterChallenge(); });
    }
};

TEST_F(Grounds, TheClearingAndTheMaster)
{
    // T goes to the master, A asks for his rules, x leaves that page, W walks away from him and
    // Enter ends the visit. Each menu is thus drawn twice, as the counts below expect.
    keys("TAxW\r", true);
    EXPECT_TRUE(returned([] { TrainingGrounds(); }));
    std::string seen = PlaceVisit::seen();
    EXPECT_NE(seen.find("so many warriors practicing their skills.  There seems to only be \n\r"), std::string::npos);
    EXPECT_NE(seen.find("feel the pain of those troops that would have died under your command.\"\n\r"), std::string::npos);
    EXPECT_NE(seen.find("Fifteen spots"), std::string::npos);  // the rules of the challenge
    EXPECT_EQ(PlaceVisit::count(seen, "R)eturn to the path"), 2);  // before the master and after
    EXPECT_EQ(PlaceVisit::count(seen, "W)alk away"), 2);           // before the rules and after
}

// The master's details show every troop by the sign the battlefield draws for it, on
// a raw CP437 line (the sorceress by her stand-in) and on a UTF-8 line (by her own).
TEST_F(Grounds, TheDetailsShowEveryTroopByItsSignOnTheField)
{
    const struct {
        const char* name;
        uint8_t glyph;
    } troops[] = {{"Champion", 146}, {"Archer", 238}, {"Guard", 234}, {"Sorceress", 12}, {"Lancer", 11}, {"Squire", 1}};
    for (Charset charset : {Charset::Cp437, Charset::Utf8}) {
        SCOPED_TRACE(int(charset));
        keys("x", true);
        od_control.od_charset = charset;
        EXPECT_TRUE(returned([] { ChallengeInstructions(); }));
        for (int n = 0; n < 6; ++n) {
            int row = 13 + n;
            EXPECT_EQ(kit_screen_row(row).substr(7, 10).find(troops[n].name), 0u) << row;
            // The expected character also goes through unit_face, because the sign for one glyph
            // depends on the charset in force.
            EXPECT_EQ(kit_screen_char(row, 6), unit_face(troops[n].glyph)) << troops[n].name;
            EXPECT_EQ(kit_screen_attr(row, 6), 0x0F) << troops[n].name;
        }
        EXPECT_NE(kit_screen_row(23).find("Press any key to continue"), std::string::npos);
        // Glyph 12 is the form feed byte, which many terminals obey by clearing the screen, so it
        // must not be sent raw in either charset.
        EXPECT_EQ(kit_output().find('\x0c'), std::string::npos);
    }
    EXPECT_EQ(unit_face(12), 12);  // the UTF-8 line shows her own sign
}

TEST_F(Grounds, ATraineeOncePerVisitAndHisDefeatWrittenNowhere)
{
    // Both files are read before the fight and compared byte for byte afterwards, so a defeat
    // saved to either one would show.
    std::string players = fixture::read_file(board.lord() + "PLAYER.DAT");
    std::string npcs = fixture::read_file(board.door() + "NPC.DAT");
    // Starts opponent off as a record that exists on file. If the fight kept that account instead
    // of marking the trainee as ACCOUNT_MADE_ON_THE_SPOT, the defeat could be charged to a real
    // player.
    opponent = board.record(0);  // the record the opponent held last: the caller's own
    // High enough that the trainee is sure to lose, whatever the unforced draws give.
    player.strength = player.defence = 30000;
    int32_t gold = player.gold;
    keys("A AA A R");
    EXPECT_TRUE(returned([] { TrainingGrounds(); }));
    EXPECT_TRUE(shown("You walk up to a trainee and recognize "));
    EXPECT_TRUE(shown(opponent.sex == 0 ? "recognize he as " : "recognize she as "));
    EXPECT_TRUE(shown("You have killed"));
    EXPECT_TRUE(shown("You got away with that once today, you shouldn't"));
    EXPECT_EQ(attackedtrainee, 1);
    EXPECT_EQ(opponent.account, ACCOUNT_MADE_ON_THE_SPOT);
    EXPECT_EQ(opponent.dead, LORD_YES);
    EXPECT_GT(player.gold, gold);
    EXPECT_EQ(fixture::read_file(board.lord() + "PLAYER.DAT"), players);
    EXPECT_EQ(fixture::read_file(board.door() + "NPC.DAT"), npcs);
}

// The trainee strikes first on one draw of 0 to 15: the draw after the fight's picture.
TEST_F(Grounds, ATraineeStrikesFirstOnOneChanceInSixteen)
{
    // A first run on zeros only serves to log the draws and find the position of the first strike
    // among them. The loop then replays that many zeros and forces its own value at exactly that
    // position.
    for (int i = 0; i < 100; ++i) force_draws({0});
    start_draw_log();
    keys("A", true);
    returned([] { AttackTrainee(); });
    std::size_t at = forest_board::first_strike_draw(draw_log());
    ASSERT_LT(at, draw_log().size()) << testing::PrintToString(draw_log());
    // Just the value 1 brings the surprise; 0 and 2 are its neighbours and 15 is the top of the
    // range.
    for (int32_t draw : {0, 1, 2, 15}) {
        SCOPED_TRACE(draw);
        // Drops the zeros the previous run did not use; they would otherwise be served before the
        // ones queued here and shift the position.
        clear_forced_draws();
        for (std::size_t i = 0; i < at; ++i) force_draws({0});
        force_draws({draw});
        // The run before used up the one attack allowed, and without this reset the trainee would
        // be refused before any fight.
        attackedtrainee = 0;
        keys("A", true);
        returned([] { AttackTrainee(); });
        EXPECT_EQ(shown("You are surprised by"), draw == 1);
        EXPECT_EQ(PlaceVisit::row_of("Press a key to begin the battle."), 12);  // the box in the middle
    }
    // attackedtrainee is still set from the last pass of the loop, so this call meets the refusal.
    keys(" ", true);
    returned([] { AttackTrainee(); });
    EXPECT_EQ(PlaceVisit::row_of("You got away with that once today, you shouldn't"), 11);
}

TEST_F(Grounds, RefusalsChangeNothing)
{
    // Without ANSI the challenge is turned down before it is counted, so challengeplays stays at
    // 0.
    EXPECT_TRUE(challenge(" ", false));
    EXPECT_TRUE(shown("Sorry, but this part of the game requires ANSI"));
    EXPECT_EQ(challengeplays, 0);

    challengeplays = 3;
    EXPECT_TRUE(challenge(" "));
    EXPECT_TRUE(shown("Sorry, but you have tried the challenge enough today."));
    EXPECT_EQ(PlaceVisit::row_of("Sorry, but you have tried the challenge enough today."), 11);
    EXPECT_EQ(challengeplays, 3);
    EXPECT_EQ(player.hit_points, 100);
}

TEST_F(Grounds, ThreeChallengesPerVisitOfTheModuleAndTheOtherLimitsAlike)
{
    std::string one = PLACE_ALL_ON_A + "  ";
    // Keys for three whole challenges in one script, then a space for the refusal that meets the
    // fourth.
    keys(one + one + one + " ", true);
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(returned([] { MasterChallenge(); }));
    EXPECT_FALSE(shown("tried the challenge enough"));
    EXPECT_TRUE(returned([] { MasterChallenge(); }));
    EXPECT_TRUE(shown("Sorry, but you have tried the challenge enough today."));
    EXPECT_EQ(challengeplays, 3);

    // Set by hand so that the reset by the new visit can be seen on all three limits, not just on
    // challengeplays.
    attackedtrainee = 1;
    talisman_plays = 3;
    board.visit("");  // the caller leaves and comes back into the module: every limit starts again
    EXPECT_EQ(challengeplays, 0);
    EXPECT_EQ(attackedtrainee, 0);
    EXPECT_EQ(talisman_plays, 0);
    board.enter(one);
    // Needed for the challenge to be played at all: without ANSI it would be refused and the count
    // would stay at 0.
    od_control.user_ansi = true;
    EXPECT_TRUE(returned([] { MasterChallenge(); }));
    EXPECT_EQ(challengeplays, 1);
    EXPECT_FALSE(shown("tried the challenge enough"));
}

TEST_F(Grounds, AllTroopsOnSpotAStartOnOneSquare)
{
    for (int i = 0; i < 3 * ARMY_SIZE; ++i) force_draws({0});
    // Spot n lands at column 2 + 4n, row 17 + n % 6, so A is at column 2, row 17 and B at column
    // 6, row 18. B must stand clear of A for its letter to be checked below.
    for (int n = 0; n < ARMY_SIZE; ++n) force_draws({n % 6, 4 * n, n % 6});  // spots apart
    EXPECT_TRUE(challenge(PLACE_ALL_ON_A + "  "));
    for (int n = 0; n < ARMY_SIZE; ++n) {
        SCOPED_TRACE(n);
        // A troop's type follows its own number, not the spot it is sent to: troop 7 on spot A
        // still has the glyph of index 1.
        EXPECT_EQ(placed[n].glyph, unit_glyphs[n % 6]);  // the type of the spot with its number
        EXPECT_EQ(placed[n].column, playerinitstring[1]);
        EXPECT_EQ(placed[n].row, playerinitstring[2]);
        EXPECT_EQ(placed[n].previous_column, playerinitstring[1]);
        EXPECT_EQ(placed[n].previous_row, playerinitstring[2]);
        EXPECT_GT(placed[n].health, 0);
    }
    // Screen columns count from 1 and string positions from 0, hence the - 1.
    EXPECT_EQ(spot_row[playerinitstring[3 * 1 + 1] - 1], 'B');  // unchosen spots keep their letters
}

// Every enemy unit and every spot at a square of its own: unit n's draws put it in column
// 3 + 4n, spot n's in column 4 + 4n.
void armies_apart()
{
    // A draw is an offset from the first square, which is column 2, row 2 for enemies and column
    // 2, row 17 for spots. Enemy 14 draws 0, 57, 2 and stands at column 59, row 4; spot 14 draws
    // 2, 58, 2 and lies at column 60, row 19.
    for (int n = 0; n < ARMY_SIZE; ++n) force_draws({n % 7, 4 * n + 1, n % 6});  // above the prompt box
    for (int n = 0; n < ARMY_SIZE; ++n) force_draws({n % 6, 4 * n + 2, n % 6});
}

TEST_F(Grounds, EveryEnemyUnitAndEverySpotStandsWhereItWasDrawn)
{
    armies_apart();
    EXPECT_FALSE(challenge(""));  // looked at while the first troop waits for its spot
    for (int n = 0; n < ARMY_SIZE; ++n) {
        SCOPED_TRACE(n);
        int column = 3 + 4 * n, row = 2 + n % 6;
        EXPECT_EQ(compinitstring[3 * n], unit_glyphs[n % 7]);
        EXPECT_EQ(compinitstring[3 * n + 1], column);
        EXPECT_EQ(compinitstring[3 * n + 2], row);
        EXPECT_EQ(comp[n].column, column);
        EXPECT_EQ(comp[n].row, row);
        EXPECT_EQ(comp[n].previous_column, column);
        EXPECT_EQ(comp[n].previous_row, row);
        EXPECT_EQ(comp[n].glyph, unit_glyphs[n % 7]);
        // Units 6 and 13 draw index 6: they get a square and a glyph but no health.
        EXPECT_EQ(comp[n].health > 0, n % 7 != 6);
        // Index 6 is no unit, and is shown as such until the battle.
        EXPECT_EQ(kit_screen_char(row, column), unit_face(unit_glyphs[n % 7]));
        EXPECT_EQ(kit_screen_attr(row, column), 0x0B);  // bright cyan

        int spot_column = 4 + 4 * n, spot_row = 17 + n % 6;
        EXPECT_EQ(playerinitstring[3 * n], unit_glyphs[n % 6]);
        EXPECT_EQ(playerinitstring[3 * n + 1], spot_column);
        EXPECT_EQ(playerinitstring[3 * n + 2], spot_row);
        EXPECT_EQ(kit_screen_char(spot_row, spot_column), 'A' + n);
        EXPECT_EQ(kit_screen_attr(spot_row, spot_column), 0x0F);  // bright white
        EXPECT_EQ(play[n].glyph, unit_glyphs[n % 6]);  // the type of the spot with its number
    }
}

TEST_F(Grounds, EveryTroopStandsOnTheSpotChosenForIt)
{
    armies_apart();
    EXPECT_TRUE(challenge("ONMLKJIHGFEDCBA  "));  // troop n on spot O - n
    for (int n = 0; n < ARMY_SIZE; ++n) {
        SCOPED_TRACE(n);
        // The keys run from O down to A, so troop 0 takes spot 14 at column 60, row 19, and troop
        // 14 takes spot 0 at column 4, row 17.
        int spot = ARMY_SIZE - 1 - n;
        int column = 4 + 4 * spot, row = 17 + spot % 6;
        EXPECT_EQ(placed[n].glyph, unit_glyphs[n % 6]);
        EXPECT_EQ(placed[n].column, column);
        EXPECT_EQ(placed[n].row, row);
        EXPECT_EQ(placed[n].previous_column, column);
        EXPECT_EQ(placed[n].previous_row, row);
    }
    std::string seen = PlaceVisit::seen();
    EXPECT_NE(seen.find("Place "), std::string::npos);
    EXPECT_EQ(PlaceVisit::count(seen, " at which location (A-O)?"), ARMY_SIZE);
}

TEST_F(Grounds, TheArmiesAreDrawnFromTheirRanges)
{
    struct Case {
        int32_t draw;  // every draw of the armies
        uint8_t enemy_glyph, enemy_column, enemy_row;
        uint8_t spot_glyph, spot_column, spot_row;
    } cases[] = {
        {0, 146, 2, 2, 146, 2, 17},
        {DRAW_TOP, 15, 74, 12, 11, 74, 22},  // the enemy's index 6 is no unit
    };
    battle_outcome = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        for (int i = 0; i < 6 * ARMY_SIZE; ++i) force_draws({c.draw});
        // A pain of 0 keeps the hit points at 100, so the second case sees the same limit of 100
        // in its log.
        force_draws({0});
        challengeplays = 0;
        start_draw_log();
        EXPECT_TRUE(challenge(PLACE_ALL_ON_A + "  "));
        std::vector<int32_t> want;
        // The log holds the upper limit of each draw, and the limit itself can come up: 2 + 72
        // gives column 74 and 2 + 10 gives row 12. Spots have 5 as their type limit, so index 6
        // cannot come up for them.
        for (int n = 0; n < ARMY_SIZE; ++n) want.insert(want.end(), {6, 72, 10});
        for (int n = 0; n < ARMY_SIZE; ++n) want.insert(want.end(), {5, 72, 5});
        want.push_back(100);  // the pain of the lost battle
        EXPECT_EQ(draw_log(), want);
        for (int n = 0; n < ARMY_SIZE; ++n) {
            EXPECT_EQ(compinitstring[3 * n], c.enemy_glyph);
            EXPECT_EQ(compinitstring[3 * n + 1], c.enemy_column);
            EXPECT_EQ(compinitstring[3 * n + 2], c.enemy_row);
            EXPECT_EQ(playerinitstring[3 * n], c.spot_glyph);
            EXPECT_EQ(playerinitstring[3 * n + 1], c.spot_column);
            EXPECT_EQ(playerinitstring[3 * n + 2], c.spot_row);
        }
        clear_forced_draws();
    }
}

TEST_F(Grounds, TheBattleWonPaysExperienceAndStrength)
{
    struct Case {
        int16_t level;
        int32_t experience_draw, strength_draw;
        int32_t experience_gain;
        int16_t strength_gain;
    } cases[] = {
        {1, 10, 2, 10, 2},  // level 1: at most 10 and 2
        {1, 0, 0, 0, 0},
        {3, 90, 6, 90, 6},
        {3, 41, 5, 41, 5},
        {12, 1440, 24, 1440, 24},
    };
    battle_outcome = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 1000 + c.experience_draw);
        player.level = c.level;
        player.experience = 500;
        player.strength = 20;
        armies_of_zeros();
        // Served after the 90 layout draws, experience first and strength second; swapping them
        // would give each reward the other's value.
        force_draws({c.experience_draw, c.strength_draw});
        // There are more cases than the three challenges allowed, so the count starts again for
        // each.
        challengeplays = 0;
        start_draw_log();
        EXPECT_TRUE(challenge(PLACE_ALL_ON_A + "  "));
        ASSERT_EQ(draw_log().size(), 6u * ARMY_SIZE + 2);
        // The reward limits grow with the level: level 3 gives at most 3 * 3 * 10 = 90 experience
        // and 3 * 2 = 6 strength, level 12 at most 1440 and 24.
        EXPECT_EQ(draw_log()[6 * ARMY_SIZE], c.level * c.level * 10);
        EXPECT_EQ(draw_log()[6 * ARMY_SIZE + 1], c.level * 2);
        EXPECT_TRUE(shown("CONGRATULATIONS!! You won the battle: more experience and strength."));
        EXPECT_EQ(PlaceVisit::row_of("CONGRATULATIONS!!"), 11);
        EXPECT_EQ(PlaceVisit::row_of("All troops are set and ready for battle."), 11);
        EXPECT_EQ(player.experience, 500 + c.experience_gain);
        EXPECT_EQ(player.strength, 20 + c.strength_gain);
        EXPECT_EQ(player.hit_points, 100);
        clear_forced_draws();
    }
}

TEST_F(Grounds, TheBattleLostCostsHitPoints)
{
    struct Case {
        int16_t hit_points;
        int32_t draw;
        int16_t left;
    } cases[] = {{1, 1, 0}, {1, 0, 1}, {100, 40, 60}, {100, 100, 0}};
    battle_outcome = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit_points * 1000 + c.draw);
        player.hit_points = c.hit_points;
        player.experience = 500;
        armies_of_zeros();
        force_draws({c.draw});
        challengeplays = 0;
        start_draw_log();
        EXPECT_TRUE(challenge(PLACE_ALL_ON_A + "  "));
        ASSERT_EQ(draw_log().size(), 6u * ARMY_SIZE + 1);
        // The pain is drawn from 0 up to the hit points the player has at that moment, so a loss
        // can take the last one but cannot go below zero: 100 with a draw of 40 leaves 60, and 1
        // with a draw of 1 leaves 0.
        EXPECT_EQ(draw_log().back(), c.hit_points);
        EXPECT_TRUE(shown("ARRGGGHHHH!! You lost the battle and really felt their pain."));
        EXPECT_EQ(PlaceVisit::row_of("ARRGGGHHHH!! You lost the battle and really felt their pain."), 11);
        EXPECT_EQ(player.hit_points, c.left);
        EXPECT_EQ(player.experience, 500);
        clear_forced_draws();
    }
}

TEST_F(Grounds, AKeyDuringTheBattleLosesIt)
{
    challenge_battle = BattleSimulation;
    armies_of_zeros();
    force_draws({0, 30});  // the enemy moves first; then the pain
    // The first space answers the box that says the troops are ready, x is the key pressed during
    // the battle, and the last space closes the outcome. The forced pain of 30 then leaves 70 of
    // 100 hit points.
    EXPECT_TRUE(challenge(PLACE_ALL_ON_A + " x "));
    EXPECT_TRUE(shown("ARRGGGHHHH!! You lost the battle and really felt their pain."));
    EXPECT_FALSE(shown("CONGRATULATIONS"));
    EXPECT_EQ(player.hit_points, 70);
    EXPECT_EQ(challengeplays, 1);
}

}  // namespace

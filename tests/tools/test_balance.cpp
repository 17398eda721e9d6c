// thrnwds-data balance: the shipped monsters are fair to typical LORD characters of every
// level, no low band kills a new character in one blow, and the table has its shape.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <sys/wait.h>

#include "igm_sdk/codecs.h"
#include "igm_sdk/combat.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/monsters.h"
#include "support/fixture.h"
#include "thrnwds-data/balance.h"

#ifndef THRNWDS_DATA_BIN
#define THRNWDS_DATA_BIN THRNWDS_BUILD_DIR "/thrnwds-data"
#endif

namespace {

namespace fs = std::filesystem;

const fs::path kDoor = fs::path(THRNWDS_BUILD_DIR) / "door";

TEST(Balance, TypicalCharactersWinSeventyToNinetyOfTheirFights)
{
    std::vector<AreaResult> areas = balance_table(kDoor, 300, 1);
    ASSERT_EQ(areas.size(), 4u);
    for (const AreaResult& area : {areas[0], areas[1]}) {  // the forest monsters and the undead
        ASSERT_EQ(area.levels.size(), 12u);
        for (const LevelResult& level : area.levels) {
            SCOPED_TRACE(area.title + ", level " + std::to_string(level.level));
            for (const BandResult& band : level.bands) EXPECT_EQ(band.fights, 300);
            EXPECT_GE(level.won_share(), 0.70);
            // Level 3's defence is above every blow of the bands he meets but the band-3
            // monster a band-2 draw reaches: bands 1 and 2 may not strike a new character dead.
            if (level.level != 3) {
                EXPECT_LE(level.won_share(), 0.90);
            }
        }
    }
}

// What a new board really sends, with its starter monsters in the callers' files.
TEST(Balance, ANewBoardSendsEveryLevelSeventyToNinetyWonFights)
{
    std::vector<BoardShare> shares = board_shares(kDoor, 2000, 1);
    ASSERT_EQ(shares.size(), 12u);
    for (const BoardShare& s : shares) {
        SCOPED_TRACE("level " + std::to_string(s.level));
        EXPECT_GE(s.won_share(), 0.70);
        EXPECT_LE(s.won_share(), 0.90);
        // the forest's own mix: one fight in four from the callers' files, the rest half and half
        EXPECT_NEAR(s.fights[2], 500, 80);
        EXPECT_NEAR(s.fights[0], 750, 100);
        EXPECT_NEAR(s.fights[1], 750, 100);
    }
}

// Without the callers' files the formula monster stands in, and a new character loses to it.
TEST(Balance, ABoardWithoutPlayerMadeMonstersIsUnfairToANewCharacter)
{
    fixture::TempDir tmp;
    for (const char* name : {"FOREST.MON", "UNDEAD.MON"}) fs::copy_file(kDoor / name, fs::path(tmp.dir()) / name);
    std::vector<BoardShare> shares = board_shares(tmp.dir(), 2000, 1);
    ASSERT_EQ(shares.size(), 12u);
    EXPECT_EQ(shares[0].won[2], 0);
    EXPECT_LT(shares[0].won_share(), 0.70);
}

// The strongest blow of each monster of bands 1 and 2: MakeMonster's largest variation,
// the widest spread and a power move, on a new character's defence of 1.
TEST(Balance, NoMonsterOfTheFirstTwoBandsKillsANewCharacterInOneBlow)
{
    char saved[sizeof doorpath];
    std::memcpy(saved, doorpath, sizeof saved);
    std::snprintf(doorpath, sizeof doorpath, "%s/", kDoor.c_str());
    for (int16_t area : {AREA_FOREST, AREA_UNDEAD}) {
        FILE* f = std::fopen((kDoor / (area == AREA_FOREST ? "FOREST.MON" : "UNDEAD.MON")).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        uint8_t head[MONSTER_HEADER_SIZE];
        ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
        std::fclose(f);
        MonsterFileHeader h;
        ASSERT_TRUE(decode_monster_header(head, h));
        for (int16_t band : {1, 2}) {
            for (int i = 0; i < h.band_count[band - 1]; ++i) {
                force_draws({i, 40, 0, 0});  // the record, the largest variation, gold, gems
                ASSERT_EQ(MakeMonster(band, area), 1);
                int16_t s = monster.monster_strength;
                Blow b = blow_from_draws(s, 1, blow_spread(s), 1);
                EXPECT_LT(b.damage, 20) << monster.monster_name.c_str() << " of band " << band;
            }
        }
    }
    clear_forced_draws();
    std::memcpy(doorpath, saved, sizeof saved);
}

std::string run(const std::string& args, int& status)
{
    std::string cmd = std::string(THRNWDS_DATA_BIN) + " " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int st = pclose(p);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

// The level rows of each block: the level, "all", and a cell under each band the level meets.
TEST(Balance, TheTablePrintsEachLevelUnderTheBandsItMeets)
{
    int status = -1;
    std::string out = run("balance " + kDoor.string() + " --fights 20 --seed 3", status);
    ASSERT_EQ(status, 0) << out;
    int again = -1;
    EXPECT_EQ(run("balance " + kDoor.string() + " --fights 20 --seed 3", again), out) << "the seed repeats the fights";

    const std::regex character(R"(^ +(\d+) +(\d+) +(\d+) +(\d+)  \S.*\(\d+\) +\S.*\(\d+\)$)");
    const std::regex level_row(R"(^ +(\d+) +(\d+)%(.*)$)");
    const std::string cell = R"(  ( *\d+)% +\d+\.\d( +\d+| +-))";
    const std::string empty(18, ' ');
    std::istringstream lines(out);
    std::string line;
    const std::regex board_row(R"(^ {3,4}(\d+) +\d+% +\d+% +\d+% +\d+%$)");
    int characters = 0, blocks = 0, rows = 0, board_rows = 0;
    bool board = false;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (line == "level  board  forest  undead  player-made") {
            board = true;
        } else if (board) {
            ASSERT_TRUE(std::regex_match(line, m, board_row)) << line;
            EXPECT_EQ(std::stoi(m[1]), ++board_rows);
        } else if (line.rfind("level   all", 0) == 0) {
            ++blocks;
            EXPECT_EQ(line.size(), 11 + 6 * 18u) << line;
        } else if (blocks == 0 && std::regex_match(line, m, character)) {
            EXPECT_EQ(std::stoi(m[1]), ++characters);
        } else if (blocks > 0 && std::regex_match(line, m, level_row)) {
            ++rows;
            int level = std::stoi(m[1]);
            ForestEncounter e = forest_encounter(static_cast<int16_t>(level));
            std::string cells = m[3];
            ASSERT_EQ(cells.size() % 18, 0u) << line;
            for (int band = 1; band <= 6; ++band) {
                std::string c = band <= int(cells.size() / 18) ? cells.substr((band - 1) * 18, 18) : empty;
                bool met = band >= e.first_band && band <= e.last_band;
                if (met)
                    EXPECT_TRUE(std::regex_match(c, std::regex(cell))) << "level " << level << " band " << band;
                else
                    EXPECT_EQ(c, empty) << "level " << level << " band " << band;
            }
        }
    }
    EXPECT_EQ(characters, 12);
    EXPECT_EQ(blocks, 4);
    EXPECT_EQ(rows, 4 * 12);
    EXPECT_EQ(board_rows, 12) << "the board's block, last: a row a level";
    for (const char* title : {"Forest monsters (FOREST.MON)", "Undead (UNDEAD.MON)", "Player-made monsters",
                              "Summoned monsters"})
        EXPECT_NE(out.find(title), std::string::npos) << title;
}

TEST(Balance, ADirectoryWithoutMonstersIsNamed)
{
    fixture::TempDir tmp;
    int status = -1;
    std::string out = run("balance " + tmp.dir(), status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("FOREST.MON does not exist"), std::string::npos) << out;
}

}  // namespace

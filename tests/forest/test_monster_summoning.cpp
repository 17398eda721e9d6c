// Monster summoning: the monster's strength from the gold paid, its band's file, the editor and the colour help.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "forest/forest_board.h"
#include "forest/locations.h"
#include "forest/monster_editor.h"
#include "forest/monster_summoning.h"
#include "forest/place_visit.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/dice.h"

namespace {

using forest_board::returned;
using forest_board::shown;

// Reads a band's count from the header as a signed 16-bit number, low byte first: the bytes FE FF
// give -2. A file too short to hold it, an empty one included, gives -1, so a check for a real
// count fails instead of reading past the end.
int16_t count_at(const std::string& file, int band)
{
    std::size_t at = monster_band_count_offset(band);
    if (file.size() < at + 2) return -1;
    return static_cast<int16_t>(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8);
}

// The index counts records from 0 behind the header, whatever band they belong to. A file that is
// too short fails the test and gives back an empty record, so nothing is read outside the string.
MonsterRecord record_at(const std::string& file, std::size_t index)
{
    MonsterRecord m;
    std::size_t at = monster_record_offset(index);
    EXPECT_GE(file.size(), at + MONSTER_RECORD_SIZE);
    if (file.size() >= at + MONSTER_RECORD_SIZE) {
        EXPECT_TRUE(decode_monster_record(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()) + at, MONSTER_RECORD_SIZE), m));
    }
    return m;
}

TEST(SummonedStatistics, BandAndStrengthFollowTheGoldPaid)
{
    // The level is the whole thousands paid, at most 12, and the band is half of it, but at least
    // 1. So 1999 counts as level 1 and gives the same monster as 1000 with the same draw, while
    // 4000 is level 4 and the first to reach band 2. For level 1, t runs from 0.8 with a draw of 0
    // to 1.2 with a draw of 40.
    struct Case {
        int32_t amount;
        int32_t strength_draw;  // g_rand(40): t = level - 0.2 + draw / 100
        int16_t band, hit_points, defence;
        int32_t gold, experience;
    } cases[] = {
        {1000, 0, 1, 9, 7, 108, 4},
        {1000, 40, 1, 12, 9, 145, 6},
        {1999, 40, 1, 12, 9, 145, 6},
        {3999, 20, 1, 33, 22, 533, 30},  // level 3 halves to band 1
        {4000, 0, 2, 52, 34, 949, 60},
        {7000, 13, 3, 314, 164, 9099, 946},
        {12000, 40, 6, 6311, 2331, 408549, 95992},
        {12001, 40, 6, 6311, 2331, 408549, 95992},  // above 12000 the same as 12000
        {2000000, 0, 6, 5026, 1906, 306082, 67601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        MonsterRecord m;
        // The order matters: the strength is drawn first and the gems second. The gems are held at
        // 1 here, so the rest of the record depends only on the amount and the first draw.
        force_draws({c.strength_draw, 1});
        summoned_statistics(c.amount, m);
        clear_forced_draws();
        EXPECT_EQ(m.monster_level, c.band);
        EXPECT_EQ(m.monster_hit_max, c.hit_points);
        EXPECT_EQ(m.monster_hit_points, c.hit_points);
        EXPECT_EQ(m.monster_defence, c.defence);
        EXPECT_EQ(m.monster_strength, c.defence);
        EXPECT_EQ(m.monster_gold, c.gold);
        EXPECT_EQ(m.monster_experience, c.experience);
        EXPECT_EQ(m.monster_gems, 1);
    }
}

TEST(SummonedStatistics, GemsAreADrawOfTheBand)
{
    for (int16_t band : {1, 3, 6}) {
        // Both ends of the draw are tried, as the bound itself can come up: band 3 may give
        // anything from 0 to 3 gems.
        for (int16_t gems : {int16_t(0), band}) {
            MonsterRecord m;
            start_draw_log();
            force_draws({0, gems});
            // Twice a thousand gold per band gives exactly that band: 2000, 6000 and 12000 buy
            // bands 1, 3 and 6.
            summoned_statistics(band * 2000, m);
            EXPECT_EQ(draw_log(), (std::vector<int32_t>{40, band}));
            EXPECT_EQ(m.monster_gems, gems);
        }
    }
}

// These tests call append_user_monster directly on files in a temporary directory, without the
// prompts or the payment. path() names a band's file, and file() reads it from disk anew at each
// call, so a string taken earlier does not show a later append.
class UserMadeFile : public ::testing::Test {
protected:
    fixture::TempDir dir;
    std::string path(int band) const { return dir.dir() + "USERMADE.MO" + std::to_string(band); }
    std::string file(int band) const { return fixture::read_file(path(band)); }

    void SetUp() override { kit_use_headless(""); }

    // The level is the part that matters to the append: it names the band whose count goes up. The
    // 33 hit points are there to be found again in the decoded record.
    static MonsterRecord named(const char* name, int16_t band)
    {
        MonsterRecord m;
        m.monster_name = name;
        m.monster_level = band;
        m.monster_hit_max = m.monster_hit_points = 33;
        return m;
    }

    // A file of band b holding the monsters m0, m1... in that order.
    static std::string band_file(int band, int held)
    {
        std::string bytes(MONSTER_HEADER_SIZE, '\0');
        // Only the low byte of the count is written, which is enough for the handful of monsters
        // used here; the high byte stays 0 from the line above.
        bytes[monster_band_count_offset(band)] = char(held);
        for (int i = 0; i < held; ++i) {
            uint8_t r[MONSTER_RECORD_SIZE];
            encode_monster_record(named(("m" + std::to_string(i)).c_str(), static_cast<int16_t>(band)), r);
            bytes.append(reinterpret_cast<char*>(r), sizeof r);
        }
        return bytes;
    }
};

TEST_F(UserMadeFile, TheFirstMonsterOfABandCreatesItsFile)
{
    ASSERT_TRUE(append_user_monster(path(3).c_str(), named("Mire Hag", 3)));
    std::string f = file(3);
    ASSERT_EQ(f.size(), MONSTER_HEADER_SIZE + MONSTER_RECORD_SIZE);
    // The new header has to hold zero for the other five bands, or a reader would look for records
    // that are not there.
    for (int band = 1; band <= MONSTER_BANDS; ++band) EXPECT_EQ(count_at(f, band), band == 3 ? 1 : 0) << band;
    EXPECT_EQ(record_at(f, 0).monster_name, "Mire Hag");
    EXPECT_EQ(record_at(f, 0).monster_hit_max, 33);
}

// A file cut inside its header is made again around the new monster; a creation that
// fails leaves no file at all, never a header without its record.
TEST_F(UserMadeFile, AFileCutInItsHeaderIsMadeAgainAndAFailedOneIsNotThere)
{
    od_control.logfile_name = dir.dir() + "thrn001.LOG";
    // Five bytes cannot hold the six counts. They are set to 1, not 0, so any of them carried over
    // into the new header would show up as a wrong count.
    fixture::write_file(path(3), std::string(5, '\x01'));
    ASSERT_TRUE(append_user_monster(path(3).c_str(), named("Mire Hag", 3)));
    std::string f = file(3);
    ASSERT_EQ(f.size(), MONSTER_HEADER_SIZE + MONSTER_RECORD_SIZE);
    for (int band = 1; band <= MONSTER_BANDS; ++band) EXPECT_EQ(count_at(f, band), band == 3 ? 1 : 0) << band;
    EXPECT_NE(fixture::read_file(dir.dir() + "thrn001.LOG").find("held 5 bytes, less than its header; made again"),
              std::string::npos);

    // Each fault stops the creation at a different call: the write, the sync or the link. The file
    // must be absent after each one, which also lets the next fault start from no file at all.
    for (const char* fault : {"write:1:ENOSPC", "fsync:1:EIO", "link:1:EIO"}) {
        dos_set_fault(fault);
        EXPECT_FALSE(append_user_monster(path(4).c_str(), named("First", 4))) << fault;
        dos_set_fault("");
        EXPECT_FALSE(std::filesystem::exists(path(4))) << fault;
    }
}

TEST_F(UserMadeFile, LaterMonstersFollowAndOnlyTheirBandsCountChanges)
{
    // A file whose other counts hold something keeps them.
    std::string header(MONSTER_HEADER_SIZE, '\0');
    // A count takes two bytes, so band b starts at byte 2 * (b - 1): byte 0 is band 1, byte 2 is
    // band 2 and byte 10 is band 6. Bands 1 and 6 claim monsters that have no records here, only
    // to show that an append leaves their counts as they were.
    header[0] = 7;
    header[10] = 9;
    header[2] = 1;
    uint8_t first[MONSTER_RECORD_SIZE];
    encode_monster_record(named("Old One", 2), first);
    fixture::write_file(path(2), header + std::string(reinterpret_cast<char*>(first), sizeof first));

    ASSERT_TRUE(append_user_monster(path(2).c_str(), named("Second", 2)));
    ASSERT_TRUE(append_user_monster(path(2).c_str(), named("Third", 2)));
    std::string f = file(2);
    // The old record and the two new ones lie one behind the other in the order they were added,
    // with no gap for the counts claimed by the other bands.
    EXPECT_EQ(f.size(), MONSTER_HEADER_SIZE + 3 * MONSTER_RECORD_SIZE);
    EXPECT_EQ(count_at(f, 1), 7);
    EXPECT_EQ(count_at(f, 2), 3);
    EXPECT_EQ(count_at(f, 6), 9);
    EXPECT_EQ(record_at(f, 0).monster_name, "Old One");
    EXPECT_EQ(record_at(f, 1).monster_name, "Second");
    EXPECT_EQ(record_at(f, 2).monster_name, "Third");
}

TEST_F(UserMadeFile, ANegativeCountNeverPutsTheRecordOverTheHeader)
{
    std::string header(MONSTER_HEADER_SIZE, '\0');
    // A count of -2 taken as a position would point in front of the first record. The append
    // treats it as an empty band instead: the record goes to position 0 and the count becomes 1.
    header[2] = char(0xFE);
    header[3] = char(0xFF);  // band 2: -2
    fixture::write_file(path(2), header);
    ASSERT_TRUE(append_user_monster(path(2).c_str(), named("Fresh", 2)));
    std::string f = file(2);
    EXPECT_EQ(count_at(f, 2), 1);
    EXPECT_EQ(record_at(f, 0).monster_name, "Fresh");
}

TEST_F(UserMadeFile, ABandOutsideOneToSixIsRefused)
{
    // These are the values just below and just above the valid bands. The refusal has to come
    // before the file is created, since no file may be left behind.
    for (int16_t band : {0, 7}) {
        EXPECT_FALSE(append_user_monster(path(band).c_str(), named("Nowhere", band))) << band;
        EXPECT_FALSE(std::filesystem::exists(path(band))) << band;
    }
}

TEST_F(UserMadeFile, AFileHeldByAnotherNodeIsLeftAlone)
{
    ASSERT_TRUE(append_user_monster(path(4).c_str(), named("First", 4)));
    int error = 0;
    // The handle stays open across the append, because closing it would give up the hold on the
    // file. The refused append must change neither the count nor the size.
    int held = dos_open(path(4), O_RDWR, Share::DenyReadWrite, &error);  // another node in its own summoning
    ASSERT_GE(held, 0);
    EXPECT_FALSE(append_user_monster(path(4).c_str(), named("Second", 4)));
    close(held);
    EXPECT_EQ(count_at(file(4), 4), 1);
    EXPECT_EQ(file(4).size(), MONSTER_HEADER_SIZE + MONSTER_RECORD_SIZE);
}

// Two nodes summoning into the same band at once: every counted record is there, once.
TEST_F(UserMadeFile, TwoNodesAppendingAtOnceLoseNothing)
{
    // The child reports its number of successes as its exit status, which carries only 8 bits, so
    // this must stay at 255 or below.
    constexpr int EACH = 40;
    // Counts only the appends that report success, as one may be refused while the other process
    // has the file. The checks below therefore compare with the sum of both counts and not with
    // 80.
    auto summon = [this](const char* who) {
        int done = 0;
        for (int i = 0; i < EACH; ++i) {
            std::string name = std::string(who) + std::to_string(i);
            if (append_user_monster(path(5).c_str(), named(name.c_str(), 5))) ++done;
        }
        return done;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child sets up its own headless kit and then leaves through _exit. That skips
        // destructors and exit handlers, so it does not clean up the directory the parent is still
        // using or go on with the test run.
        kit_use_headless("");
        _exit(summon("child "));
    }
    int mine = summon("parent ");
    int status = 0;
    // The file is read only after the child has ended; before that, its count could still be
    // growing.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    int theirs = WEXITSTATUS(status);

    std::string f = file(5);
    ASSERT_EQ(count_at(f, 5), mine + theirs);
    EXPECT_EQ(f.size(), MONSTER_HEADER_SIZE + std::size_t(mine + theirs) * MONSTER_RECORD_SIZE);
    // Every name is used once, "child 0" and "parent 0" being different, so a record that was
    // overwritten or stored twice would make the set smaller than the count.
    std::set<std::string> names;
    for (int i = 0; i < mine + theirs; ++i) names.insert(record_at(f, std::size_t(i)).monster_name.str());
    EXPECT_EQ(names.size(), std::size_t(mine + theirs));
}

TEST_F(UserMadeFile, AFullFileKeepsItsNewestMonstersAndItsSize)
{
    // A full file keeps its newest limit - 1 monsters and puts the new one last. With a limit of 3
    // and 5 held, m0 to m2 go, m3 and m4 move to the front and New follows. The file shrinks to
    // match, so no dropped record is left behind the last counted one.
    struct Case {
        int16_t limit;                   // UserMonsters
        int held;                        // monsters in the file before the summoning
        std::vector<std::string> after;  // oldest first
    } cases[] = {
        {3, 2, {"m0", "m1", "New"}},  // room left
        {3, 3, {"m1", "m2", "New"}},  // full: the oldest goes
        {3, 5, {"m3", "m4", "New"}},  // fuller than allowed (made under a higher limit)
        {2, 2, {"m1", "New"}},        // one kept besides the new one
        {1, 1, {"New"}},              // none kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.held);
        // The limit is a global that outlives the test, so it is set back to the default after the
        // loop.
        user_monsters = c.limit;
        fixture::write_file(path(4), band_file(4, c.held));
        ASSERT_TRUE(append_user_monster(path(4).c_str(), named("New", 4)));
        std::string f = file(4);
        EXPECT_EQ(count_at(f, 4), c.limit);
        EXPECT_EQ(f.size(), MONSTER_HEADER_SIZE + std::size_t(c.limit) * MONSTER_RECORD_SIZE);
        for (std::size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(record_at(f, i).monster_name, c.after[i]) << i;
    }
    user_monsters = USER_MONSTERS_DEFAULT;
}

// A file that also counts monsters of another band (the first or the last) is never cut
// behind the summoned band's records: the other band's record stays.
TEST_F(UserMadeFile, AFileThatAlsoCountsAnotherBandIsNotCut)
{
    user_monsters = 3;
    for (int other : {1, 6}) {
        SCOPED_TRACE(other);
        // Three records of band 4 fill the limit of 3, and a fourth record belongs to the other
        // band. The size must stay at four records with "Other" still last, so the new monster has
        // to take one of the first three places.
        std::string bytes = band_file(4, 3);
        bytes[monster_band_count_offset(other)] = 1;
        uint8_t r[MONSTER_RECORD_SIZE];
        encode_monster_record(named("Other", static_cast<int16_t>(other)), r);
        bytes.append(reinterpret_cast<char*>(r), sizeof r);
        fixture::write_file(path(4), bytes);
        ASSERT_TRUE(append_user_monster(path(4).c_str(), named("New", 4)));
        EXPECT_EQ(file(4).size(), MONSTER_HEADER_SIZE + 4 * MONSTER_RECORD_SIZE);
        EXPECT_EQ(record_at(file(4), 3).monster_name, "Other");
    }
    user_monsters = USER_MONSTERS_DEFAULT;
}

TEST(UserMonstersKeyword, TakesACountThatFitsTheHeaderElseTheDefault)
{
    // 32767 is the largest number a signed 16-bit count can hold, so 32768 is already refused.
    // Zero, negative numbers and words also give the default, and so the limit is always at least
    // 1.
    struct Case {
        const char* value;
        int kept;
    } cases[] = {{"1", 1}, {"250", 250}, {"32767", 32767}, {"32768", USER_MONSTERS_DEFAULT},
                 {"0", USER_MONSTERS_DEFAULT}, {"-5", USER_MONSTERS_DEFAULT}, {"many", USER_MONSTERS_DEFAULT}};
    for (const Case& c : cases) {
        set_user_monsters(c.value);
        EXPECT_EQ(user_monsters, c.kept) << c.value;
    }
    user_monsters = USER_MONSTERS_DEFAULT;
}

// The whole summoning on a board, the caller's gold written back by the amount prompt.
class Summoning : public forest_board::Forest {
protected:
    // A missing file reads as an empty string, for which count_at gives -1, so a test can ask for
    // any band without checking first that its file exists.
    std::string usermade(int band) const
    {
        std::string name = board.door() + "USERMADE.MO" + std::to_string(band);
        return std::filesystem::exists(name) ? fixture::read_file(name) : std::string();
    }
    // A file of no bytes counts as none, the same as a missing one.
    bool any_usermade() const
    {
        for (int band = 1; band <= MONSTER_BANDS; ++band)
            if (!usermade(band).empty()) return true;
        return false;
    }
};

// The line editor's answers: name, six lines, death, kill, weapon, armour, then the sex.
const std::string GRUE = "Grue\r" "Dark\r\r\r\r\r\r" "It fades\r" "It eats you\r" "Teeth\r" "Shadow\r" "F";

TEST_F(Summoning, APaidMonsterJoinsItsBandAsAMale)
{
    player.gold = 5000;
    // After the editor's answers, Y agrees to the summoning, 4000 is the amount and x closes the
    // last box. The 4000 gold buys band 2, and with a strength draw of 0 the hit points are 52.
    keys(GRUE + "Y" "4000\r" "x");
    force_draws({0, 2});
    EXPECT_TRUE(returned(SummonMonster));
    EXPECT_EQ(player.gold, 1000);
    // Reads the stored record and not the one in memory: the payment must have reached the disk.
    EXPECT_EQ(board.record(0).gold, 1000);
    std::string f = usermade(2);
    ASSERT_EQ(count_at(f, 2), 1);
    MonsterRecord m = record_at(f, 0);
    EXPECT_EQ(m.monster_name, "Grue");
    EXPECT_EQ(m.monster_description[0], "Dark");
    EXPECT_EQ(m.monster_description[1], "");
    EXPECT_EQ(m.monster_death_text, "It fades");
    EXPECT_EQ(m.monster_kill_text, "It eats you");
    EXPECT_EQ(m.monster_weapon, "Teeth");
    EXPECT_EQ(m.monster_armour, "Shadow");
    EXPECT_EQ(m.monster_sex, 0);  // whatever the editor was told
    EXPECT_EQ(m.monster_picture, 0);
    EXPECT_EQ(m.monster_level, 2);
    EXPECT_EQ(m.monster_hit_max, 52);
    EXPECT_EQ(m.monster_gems, 2);
    EXPECT_TRUE(shown("Your monster now inhabits this forest!"));
}

// Each band at the least and the most gold that buys it, and the record as its file holds it,
// every field: the summoner's own values over whatever the record held before.
TEST_F(Summoning, EveryBandAtItsGoldBoundsAndEveryFieldOfItsRecord)
{
    // For each band the least gold goes with the lowest draw and the most gold with the highest,
    // so the pair marks the weakest and the strongest monster of that band. 5999 is still level 5
    // and band 2; one gold more is level 6 and band 3.
    struct Case {
        int32_t amount;
        int32_t draw;  // g_rand(40)
        int16_t band, hit_points, defence;
        int32_t gold, experience;
    } cases[] = {
        {1000, 0, 1, 9, 7, 108, 4},
        {3999, 40, 1, 37, 25, 616, 35},
        {4000, 0, 2, 52, 34, 949, 60},
        {5999, 40, 2, 117, 69, 2610, 207},
        {6000, 0, 3, 165, 93, 4024, 351},
        {7999, 40, 3, 366, 188, 11057, 1198},
        {8000, 0, 4, 515, 255, 17052, 2028},
        {9999, 40, 4, 1144, 515, 46849, 6920},
        {10000, 0, 5, 1610, 697, 72245, 11710},
        {11999, 40, 5, 3572, 1410, 198486, 39952},
        {12000, 0, 6, 5026, 1906, 306082, 67601},
        {12001, 40, 6, 6311, 2331, 408549, 95992},
    };
    // The files stay in place from case to case, so the second case of a band adds to the file of
    // the first. This keeps the number expected in each band; index 0 is unused because bands
    // start at 1.
    int16_t in_band[MONSTER_BANDS + 1] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        player.gold = 20000;
        // These values are left in the shared record on purpose. The summoning has to clear all
        // three, or the remains of an earlier monster would be stored with the new one.
        monster.monster_reserved = 77;
        monster.monster_picture = 5;
        monster.monster_sex = 5;
        keys(GRUE + "Y" + std::to_string(c.amount) + "\r" "x");
        // The lowest strength goes with no gems and the highest with as many as the band allows,
        // so the gem draw is tried at both ends too.
        int16_t gems = c.draw == 0 ? 0 : c.band;
        force_draws({c.draw, gems});
        start_draw_log();
        EXPECT_TRUE(returned(SummonMonster));
        EXPECT_EQ(draw_log(), (std::vector<int32_t>{40, c.band}));
        // The whole amount is taken, even above 12000: the last case costs 12001 and leaves 7999,
        // although the gold over 12000 buys no more strength.
        EXPECT_EQ(player.gold, 20000 - c.amount);
        EXPECT_TRUE(shown("Your monster now inhabits this forest!"));
        std::string f = usermade(c.band);
        ++in_band[c.band];
        ASSERT_EQ(f.size(), MONSTER_HEADER_SIZE + std::size_t(in_band[c.band]) * MONSTER_RECORD_SIZE);
        for (int band = 1; band <= MONSTER_BANDS; ++band) EXPECT_EQ(count_at(f, band), band == c.band ? in_band[c.band] : 0);
        for (int earlier = 0; earlier + 1 < in_band[c.band]; ++earlier) {  // untouched by the append
            EXPECT_EQ(record_at(f, std::size_t(earlier)).monster_name, "Grue");
            EXPECT_EQ(record_at(f, std::size_t(earlier)).monster_level, c.band);
        }
        MonsterRecord m = record_at(f, std::size_t(in_band[c.band] - 1));
        EXPECT_EQ(m.monster_name, "Grue");
        EXPECT_EQ(m.monster_description[0], "Dark");
        for (int line = 1; line < DESCRIPTION_LINES; ++line) EXPECT_EQ(m.monster_description[line], "");
        EXPECT_EQ(m.monster_death_text, "It fades");
        EXPECT_EQ(m.monster_kill_text, "It eats you");
        EXPECT_EQ(m.monster_weapon, "Teeth");
        EXPECT_EQ(m.monster_armour, "Shadow");
        EXPECT_EQ(m.monster_sex, 0);
        EXPECT_EQ(m.monster_picture, 0);
        EXPECT_EQ(m.monster_reserved, 0);
        EXPECT_EQ(m.monster_level, c.band);
        EXPECT_EQ(m.monster_hit_points, c.hit_points);
        EXPECT_EQ(m.monster_hit_max, c.hit_points);
        EXPECT_EQ(m.monster_defence, c.defence);
        EXPECT_EQ(m.monster_strength, c.defence);
        EXPECT_EQ(m.monster_gold, c.gold);
        EXPECT_EQ(m.monster_gems, gems);
        EXPECT_EQ(m.monster_experience, c.experience);
        clear_forced_draws();
    }
}

TEST_F(Summoning, WhatIsPaidOrRefusedWhenNothingIsSummoned)
{
    // An empty answers means the offer is declined. 999 gold is under one thousand: it is accepted
    // and taken, but no monster comes of it. 5001 is more than the caller has and gets the same
    // reply as 0, with the gold left alone.
    struct Case {
        const char* answers;  // after the editor
        int32_t gold_left;
        const char* said;
    } cases[] = {
        {"999\r", 4001, nullptr},  // taken, and nothing for it
        {"0\r" "x", 5000, "the amount can not be zero"},
        {"5001\r" "x", 5000, "the amount can not be zero"},
        {"", 5000, "Very well, come back when you are ready."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        player.gold = 5000;
        // The two neighbouring literals are joined before the choice is made, so this gives either
        // "Y" or "Nx", where the x closes the box of the refusal.
        std::string decision = *c.answers ? "Y" : "N" "x";
        keys(GRUE + decision + c.answers);
        EXPECT_TRUE(returned(SummonMonster));
        EXPECT_EQ(player.gold, c.gold_left);
        EXPECT_FALSE(any_usermade());
        EXPECT_FALSE(shown("Your monster now inhabits"));
        if (c.said) {
            EXPECT_TRUE(shown(c.said));
        }
    }
}

// On a caller's ANSI screen every box of the summoning stands in the middle.
TEST_F(Summoning, TheBoxesStandInTheMiddle)
{
    player.gold = 5000;
    // /S in the first field ends the editor at once, which leads straight to the question whether
    // to summon.
    keys("/S\r" "N" "x", true);
    EXPECT_TRUE(returned(SummonMonster));
    EXPECT_EQ(PlaceVisit::row_of("Do you wish me to summon this monster?"), 11);
    EXPECT_EQ(PlaceVisit::row_of("Very well, come back when you are ready."), 11);

    // The refusal above cost nothing, so there is gold for this second run, and 1000 is the least
    // that brings a monster. It must be the only one in band 1.
    keys("/S\r" "Y" "1000\r" "x", true);
    EXPECT_TRUE(returned(SummonMonster));
    EXPECT_EQ(PlaceVisit::row_of("Your monster now inhabits this forest!"), 11);
    EXPECT_EQ(count_at(usermade(1), 1), 1);
}

TEST_F(Summoning, AFileThatCannotBeOpenedKeepsTheGoldPaid)
{
    // A directory of that name makes the open fail. The gold is already paid by then, so 4000
    // remains and the caller sees the error with the full path.
    std::filesystem::create_directory(board.door() + "USERMADE.MO1");  // not a file
    player.gold = 5000;
    keys(GRUE + "Y" "1000\r" "x");
    EXPECT_TRUE(returned(SummonMonster));
    EXPECT_EQ(player.gold, 4000);
    EXPECT_TRUE(shown("ERROR OPENING " + board.door() + "USERMADE.MO1"));
    EXPECT_FALSE(shown("Your monster now inhabits"));
}

// The full-screen editor, driven field by field.
class Editor : public forest_board::Forest {
protected:
    // The editor is run with ANSI on, and the record is emptied first so that what it holds
    // afterwards comes from this script alone. False means the keys ran out while the editor was
    // still waiting for one.
    bool edit(const std::string& script)
    {
        keys(script, true);
        monster = MonsterRecord{};
        return returned(ForestMakeMonsterDesc);
    }
};

const std::string NEXT = "\r";
const std::string UP = "\x1b[A";

std::string forward(int fields)
{
    // Enter moves one field on. The order is name, six description lines, death, kill, weapon and
    // armour, so from the name nine presses reach the weapon and ten the armour. One more, from
    // the armour, opens the help menu.
    return std::string(std::size_t(fields), '\r');
}

TEST_F(Editor, SlashSStopsAndLeavesTheFieldEmpty)
{
    // The command is typed into the name field, so the name is what ends up empty. Fields that
    // were never entered keep the text they are first shown with.
    ASSERT_TRUE(edit("/S\r"));
    EXPECT_EQ(monster.monster_name, "");
    EXPECT_EQ(monster.monster_description[0], "Describe the monster here, in detail.");
    EXPECT_EQ(monster.monster_armour, "Unknown");
    EXPECT_EQ(monster.monster_sex, 0);
    EXPECT_EQ(kit_screen_row(8).substr(21, 20), std::string(20, ' '));  // the form shows it empty too

    ASSERT_TRUE(edit(NEXT + "/X\r" "/S\r"));  // a command emptied a description line, then another
    EXPECT_EQ(monster.monster_description[0], "");
    EXPECT_EQ(kit_screen_row(10).substr(2, 70), std::string(70, ' '));
}

TEST_F(Editor, FieldsMoveForwardBackAndTheCommandsStayInRange)
{
    // The command text replaces what the field held, so the field where it was typed ends up
    // empty. In the last case nine Enters reach the weapon, /? empties it, D moves on to the
    // armour and "Club" lands there.
    struct Case {
        std::string script;
        const char* name;
        const char* line1;
        const char* weapon;
        const char* armour;
    } cases[] = {
        // typing replaces; Enter goes on; the help menu after the last field stops, once confirmed
        {"Wyrm" + NEXT + "Scaly" + forward(10) + "S" "Y", "Wyrm", "Scaly", "Unknown", "Unknown"},
        // Enter in the menu picks its stop, and Enter at the question goes on editing; a typed /S asks nothing
        {"Wyrm" + NEXT + "Scaly" + forward(10) + "\r\r" "/S\r", "Wyrm", "Scaly", "Unknown", ""},
        // D on the armour stays there: the next text lands in the armour
        {forward(10) + "/D\r" "Mail\r" "SY", "Unknown", "Describe the monster here, in detail.", "Unknown", "Mail"},
        // U on the name stays on the name
        {"/U\r" "Imp\r" "/s\r", "Imp", "", "Unknown", "Unknown"},
        // up arrow goes back a field
        {NEXT + UP + "Ogre" + NEXT + "/S\r", "Ogre", "", "Unknown", "Unknown"},
        // Esc keeps the text as it was and the field
        {NEXT + "Bob\x1b" + UP + "/S\r", "", "Describe the monster here, in detail.", "Unknown", "Unknown"},
        // "/?" asks the menu, whose Stop Editing stops
        {"/?\r" "SY", "", "Describe the monster here, in detail.", "Unknown", "Unknown"},
        // the menu's Next Line is the D command
        {forward(9) + "/?\r" "D" "Club\r" "SY", "Unknown", "Describe the monster here, in detail.", "", "Club"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(edit(c.script));
        EXPECT_EQ(monster.monster_name, c.name);
        EXPECT_EQ(monster.monster_description[0], c.line1);
        EXPECT_EQ(monster.monster_weapon, c.weapon);
        EXPECT_EQ(monster.monster_armour, c.armour);
    }
}

TEST_F(Editor, TheFormShowsEachFieldWhereItIsEdited)
{
    EXPECT_FALSE(edit(""));  // the script runs dry in the name field
    std::string row8 = kit_screen_row(8);
    EXPECT_EQ(row8.substr(0, 19), "\"Name the monster:\"");
    // The form uses single-byte characters, so one byte is one column and substr can cut by screen
    // position. The byte after "Unknown" is the filler for the unused part of the field.
    EXPECT_EQ(row8.substr(19, 10), "[ Unknown\xb0");
    EXPECT_EQ(kit_screen_row(10).substr(0, 39), "\xda Describe the monster here, in detail.");
    // The description takes rows 10 to 15, one for each of its six lines, with a corner on the
    // first row and another on the last.
    EXPECT_EQ(kit_screen_row(15).substr(0, 1), "\xc0");
    EXPECT_EQ(kit_screen_row(18).substr(0, 36), "[ Explain how the monster dies here.");
    EXPECT_EQ(kit_screen_row(20).substr(0, 46), "[ Explain how the monster kills a player here.");
    EXPECT_EQ(kit_screen_row(22).substr(0, 28), "\"Name the Armor:\"  [ Unknown");
    EXPECT_NE(kit_screen_row(6).find("Hurry up, I don't have all day to wait on you."), std::string::npos);
    EXPECT_NE(kit_screen_row(7).find("Use /? on a blank line for Help Menu, or /S to stop editing"), std::string::npos);
}

TEST_F(Editor, CommandsThatShowAnotherScreenBringTheFormBack)
{
    // Each command is typed in the name field, x leaves the screen it opened, and /S then ends the
    // editor. The two rows checked lie further down the form, so the whole form must have been
    // drawn again and not just the current field.
    for (const char* command : {"/C\r" "x", "/Y\r" "x", "/L\r" "x"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(edit(std::string(command) + "/S\r"));
        EXPECT_EQ(kit_screen_row(17).substr(0, 57), "\"You have one line to describe how it dies, if defeated:\"");
        EXPECT_EQ(kit_screen_row(10).substr(0, 39), "\xda Describe the monster here, in detail.");
    }
}

TEST(EditorHelp, TheItemChosenGivesItsCommandLetter)
{
    // The two modes have different lists. Two steps down reach the third item: L in mode 0, which
    // starts S, C, L, and C in mode 1, which starts A, S, C. A small letter works like its
    // capital, Enter alone takes the first item, and Esc gives 0.
    struct Case {
        int16_t mode;
        const char* keys;
        char letter;
    } cases[] = {
        {0, "S", 'S'}, {0, "C", 'C'}, {0, "l", 'L'}, {0, "Y", 'Y'}, {0, "D", 'D'}, {0, "U", 'U'}, {0, "?", '?'},
        {0, "\x1b[B\x1b[B\r", 'L'}, {0, "\r", 'S'}, {0, "\x1b", 0},
        {1, "A", 'A'}, {1, "S", 'S'}, {1, "\x1b[B\x1b[B\r", 'C'}, {1, "?", '?'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        kit_use_headless(c.keys);
        od_control.user_ansi = true;
        EXPECT_EQ(EditorHelp(c.mode), c.letter);
    }
    // A key is waiting here, yet the answer is 0, the same as for Esc. A caller has to take 0 as
    // "nothing chosen".
    kit_use_headless("S");
    od_control.user_ansi = false;
    EXPECT_EQ(EditorHelp(0), 0);  // no pop-up without graphics
}

TEST(ColorHelp, BackQuotedNamesShowAsTyped)
{
    kit_use_headless("");
    od_control.user_ansi = true;
    EXPECT_THROW(ColorHelp(), DoorExit);  // the script runs dry at the key wait: the page is still up
    // The colour delimiter makes od_printf read back-quoted names as colours. It must be back in
    // place even when the page is left by an exception, or later text would show its colour names
    // as plain words.
    EXPECT_EQ(od_control.od_colour_delimiter, '`');
    EXPECT_NE(kit_screen_row(2).find("Color Help Screen"), std::string::npos);
    EXPECT_EQ(kit_screen_row(4).substr(5, 70),
              "following color names in back-quotes (e.g. `red`) within your message.");
    EXPECT_EQ(kit_screen_row(15).substr(39, 35), "`Blue on grey` `Bright red on blue`");
    // The attribute's high half is the background and its low half the text: 0x71 is blue (1) on
    // grey (7). Columns count from 1 here but from 0 in substr, so column 40 is the first
    // character of the text checked above.
    EXPECT_EQ(kit_screen_attr(15, 40), 0x71);  // blue on grey
    EXPECT_EQ(kit_screen_attr(15, 56), 0x1C);  // bright red on blue
    EXPECT_EQ(kit_screen_row(10).substr(4, 30), "  Black   " "  Blue    " "  Green   ");
    EXPECT_EQ(kit_screen_attr(10, 7), 0x08);   // bright black
    EXPECT_EQ(kit_screen_attr(11, 41), 0x37);  // white on cyan
    // The top bit of the attribute means blinking, so 0x82 is colour 2, green, with that bit set.
    EXPECT_EQ(kit_screen_attr(15, 25), 0x82);  // "Green on Flashing": green, blinking
    EXPECT_NE(kit_screen_row(18).find("< Press any key to continue >"), std::string::npos);
}

TEST(ColorHelp, TheScreenBelowComesBack)
{
    for (bool ansi : {true, false}) {
        SCOPED_TRACE(ansi);
        kit_use_headless("x");
        od_control.user_ansi = ansi;
        // Twenty-two lines fit on the 25-row screen without scrolling, so row n still holds line n
        // when the help page covers it.
        for (int row = 1; row <= 22; ++row) od_printf("`bright cyan`row %d of what was there\n\r", row);
        std::vector<std::string> before;
        // All 25 rows are saved, the empty ones at the bottom included, so anything the help page
        // leaves behind there is found as well.
        for (int row = 1; row <= 25; ++row) before.push_back(kit_screen_row(row));
        ColorHelp();
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(kit_screen_row(row), before[std::size_t(row - 1)]) << row;
        if (ansi) {
            EXPECT_EQ(kit_screen_attr(3, 1), 0x0B);
        }
        EXPECT_EQ(od_control.od_colour_delimiter, '`');
        // Shows that the page really was sent. Without this, a ColorHelp that did nothing would
        // pass the comparison of the rows.
        EXPECT_NE(kit_output().find("(e.g. `red`)"), std::string::npos);
    }
}

}  // namespace

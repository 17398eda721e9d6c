// Triana's errands: the item and reward of each level, the scale count, one payment per level, ERRANDS.DAT.
#include <gtest/gtest.h>

#include <fstream>

#include "common/board.h"
#include "forest/castle.h"
#include "forest/errands.h"
#include "forest/place_visit.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/player_record.h"

namespace {

// Reads one account's two-byte level back out of a file image. A result of -1 means the image ends
// before that entry, which keeps a missing entry apart from one that holds zero. Account 200, for
// instance, lies at bytes 400 and 401, so it needs an image of at least 402 bytes.
int16_t entry(const std::string& file, int account)
{
    int16_t level = -1;
    std::size_t at = errand_entry_offset(account);
    // Without this length check the decoder would read past the end of the string for an account
    // that the file does not reach.
    if (file.size() >= at + ERRAND_ENTRY_SIZE)
        decode_errand_entry(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()) + at, 2), level);
    return level;
}

// Builds a whole ERRANDS.DAT in memory: zero entries for accounts 0 up to accounts - 1, then the
// listed levels written over them. The default of 151 gives 302 bytes, the size of a file the game
// makes itself. A listed account must be below the accounts argument, because the replace is meant
// to overwrite bytes that already exist.
std::string errands_file(std::initializer_list<std::pair<int, int16_t>> entries, std::size_t accounts = 151)
{
    std::string bytes(accounts * ERRAND_ENTRY_SIZE, '\0');
    for (auto [account, level] : entries) {
        uint8_t b[ERRAND_ENTRY_SIZE];
        encode_errand_entry(level, b);
        bytes.replace(errand_entry_offset(account), 2, reinterpret_cast<const char*>(b), 2);
    }
    return bytes;
}

// The twelve visits share one PlaceVisit and so one ERRANDS.DAT. Each level uses its own account
// number, so the entry written by one visit cannot close the errand for the next. The keys are Y
// to hand the item over and T to leave.
TEST(Errands, EachLevelWantsItsItemAndPaysItsReward)
{
    struct Case {
        int16_t level;
        const char* item_name;
        int16_t item;
        int32_t reward;
        int lines;
    } cases[] = {
        {1, "A Forest Map", -16, 1000, 3},       {2, "A Torch", -1, 2000, 3},
        {3, "Flowers", -14, 4000, 4},            {4, "Water Reeds", -12, 8000, 4},
        {5, "Love Potion", -8, 12000, 4},        {6, "Snake Scales", -13, 24000, 4},
        {7, "Silverware", -15, 48000, 4},        {8, "Talisman", -26, 96000, 4},
        {9, "Nightshade", -27, 192000, 3},       {10, "Druid Ankh", -33, 384000, 4},
        {11, "Reed Flute", -11, 768000, 4},      {12, "Shaw of Redemption", -5, 1536000, 5},
    };
    PlaceVisit v;
    std::vector<PlayerRecord> accounts;
    // Thirteen records, 0 to 12, let a level serve as the index here, as the account number and as
    // the record read back from PLAYER.DAT below.
    for (int i = 0; i <= 12; ++i) accounts.push_back(board::make_character("Caller" + std::to_string(i), "Real " + std::to_string(i)));
    board::write_records(v.dir.dir() + "PLAYER.DAT", accounts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        v.start("YT");
        od_control.info_path = v.dir.dir();
        player = accounts[c.level];
        player.level = c.level;
        player.account = c.level;
        // Starting from an odd sum shows that the reward is added and does not replace his gold:
        // level 1 must end at 1077, not 1000.
        player.gold = 77;
        player.inv_item[7] = c.item;
        // Scales are refused below ten, so that case carries twelve; for the other items a count
        // of one is enough.
        player.inv_data[7] = c.item == ITEM_SNAKE_SCALES ? 12 : 1;
        EXPECT_TRUE(v.run(SmallQuests));
        std::string seen = PlaceVisit::seen();
        EXPECT_NE(seen.find(std::string("I really need you to find ") + c.item_name + "\""), std::string::npos);
        const Errand* e = errand_for_level(c.level);
        ASSERT_NE(e, nullptr);
        // This has to stop the test on a mismatch, because the next line uses the count as an
        // index into the text.
        ASSERT_EQ(e->text_lines, c.lines);
        EXPECT_TRUE(std::string(e->text[c.lines - 1]).ends_with("\"\n\r\n\r"));
        EXPECT_NE(seen.find(std::to_string(c.reward) + " gold?\" Y)es or n)o?"), std::string::npos);
        EXPECT_EQ(PlaceVisit::row_of("\"I see you have found what I desire, will you give it to me for"), 21);  // low
        EXPECT_EQ(player.gold, 77 + c.reward);
        // Reading the record back from disk shows that the payment did not stay in memory alone.
        PlayerRecord stored;
        ASSERT_EQ(GetPlayerInfo(stored, c.level, SOURCE_PLAYERS), 0);
        EXPECT_EQ(stored.gold, 77 + c.reward);  // stored at once, as the errand's completion is
        EXPECT_EQ(player.inv_item[7], 0);
        EXPECT_EQ(player.inv_data[7], 0);
        EXPECT_EQ(entry(v.read("ERRANDS.DAT"), c.level), c.level);
    }
    // The table runs from 1 to 12, and the levels on either side must give a null pointer, not a
    // neighbouring errand.
    EXPECT_EQ(errand_for_level(0), nullptr);
    EXPECT_EQ(errand_for_level(13), nullptr);
}

// Her words for each level: the first line as she says it, every line up to the closing
// quote, and nothing after it but the way out. Enter leaves, another key shows them again.
TEST(Errands, HerWordsForEveryLevelFromTheFirstLineToTheLast)
{
    struct Case {
        int16_t level;
        const char* first;
        int lines;
    } cases[] = {
        {1, "\"This will be a simple task to get you started.  If you can bring\n\r", 3},
        {2, "\"Here's another simple task for you.  Find me a new torch.\n\r", 3},
        {3, "\"This place is starting to look to gloomy.  Find me a bouquet of \n\r", 4},
        {4, "\"I've got a friend that wants to try and make a flute.  Find me \n\r", 4},
        {5, "\"Giving that man reeds didn't help me much, find me a love potion\n\r", 4},
        {6, "\"You'll have to work to get these for me.  I need at least 10 of\n\r", 4},
        {7, "\"The thieves are starting to annoy me.  They have succeeded in \n\r", 4},
        {8, "\"This should be an easy task for a warrior like you, find me another \n\r", 4},
        {9, "\"I am about out of my favorite reagent, nightshade.  If you can \n\r", 3},
        {10, "\"If you are lucky you have already met one of the druids in the \n\r", 4},
        {11, "\"The mage I am trying to get to notice me has a fascination with\n\r", 4},
        {12, "\"You will have to search the caves thoroughly to find it.\n\r", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlaceVisit v;
        // The x brings her words up a second time and Enter then leaves, which is why the
        // introduction is counted twice below.
        v.start("x\r");
        player.level = c.level;
        EXPECT_TRUE(v.run(SmallQuests));
        std::string seen = PlaceVisit::seen();
        EXPECT_EQ(PlaceVisit::count(seen, "Each time you gain a level, you can run an errand for me."), 2);
        // The search starts at the quote and blank line that close her introduction, so the
        // errand's first line must follow directly. Those five characters, one quote and two line
        // breaks of two characters, are skipped when the words are cut out.
        std::size_t from = seen.find(std::string("\"\n\r\n\r") + c.first);
        ASSERT_NE(from, std::string::npos);
        std::size_t to = seen.find("T)ake your leave", from);
        ASSERT_NE(to, std::string::npos);
        std::string words = seen.substr(from + 5, to - from - 5);
        // For level 1 the sum is three line ends, one more for the blank line inside the last text
        // line, and one more before the menu: five in all. A missing or extra text line changes
        // the count.
        EXPECT_EQ(PlaceVisit::count(words, "\n\r"), c.lines + 2) << words;  // the last line ends in a blank one
        EXPECT_TRUE(words.ends_with("\"\n\r\n\r\n\r")) << words;
        EXPECT_EQ(PlaceVisit::count(words, "\""), 2) << words;  // the opening quote and the closing one
    }
}

// Ten is the boundary: nine brings the refusal and leaves the scales and gold alone, ten brings
// the offer. Fifteen shows that the whole stack goes for the same 24000, since the count falls to
// 0 and not to 5.
TEST(Errands, SnakeScalesAreTakenOnlyTenOrMoreAndThenAllOfThem)
{
    struct Case {
        int16_t scales;
        bool offered;
    } cases[] = {{9, false}, {10, true}, {15, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scales);
        PlaceVisit v;
        v.start("YT");
        player.level = 6;
        player.inv_item[2] = ITEM_SNAKE_SCALES;
        player.inv_data[2] = c.scales;
        v.run(SmallQuests);
        std::string seen = PlaceVisit::seen();
        // Together these two checks demand exactly one of the two answers: the refusal or the
        // offer, never both and never neither.
        EXPECT_EQ(seen.find("You've found some scales, but I need at least 10 of them!") != std::string::npos, !c.offered);
        EXPECT_EQ(seen.find("I see you have found what I desire") != std::string::npos, c.offered);
        EXPECT_EQ(player.gold, c.offered ? 24000 : 0);
        EXPECT_EQ(player.inv_data[2], c.offered ? 0 : c.scales);
    }
}

// The stored level is compared for equality. With 3 on file, a caller at level 3 is turned away,
// while level 4 and also level 2 get an errand. A test for "at least the stored level" or "at
// most" would fail one of these cases.
TEST(Errands, TurnedAwayOnlyWhileStillAtTheLevelOfTheLastErrand)
{
    struct Case {
        int16_t level;
        bool turned_away;
    } cases[] = {{3, true}, {4, false}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlaceVisit v;
        // The entry belongs to account 5, so player.account must be set to 5 below for it to be
        // found.
        v.write("ERRANDS.DAT", errands_file({{5, 3}}));
        v.start("xT");
        player.account = 5;
        player.level = c.level;
        EXPECT_TRUE(v.run(SmallQuests));
        std::string seen = PlaceVisit::seen();
        EXPECT_EQ(seen.find("\"You have already completed my errand, see me when you") != std::string::npos,
                  c.turned_away);
        if (c.turned_away) {
            EXPECT_EQ(PlaceVisit::row_of("\"You have already completed my errand, see me when you"), 11);
        }
        EXPECT_EQ(seen.find("Each time you gain a level, you can run an errand for me.") != std::string::npos,
                  !c.turned_away);
    }
}

// The first Y sells the copy in slot 0, x draws her screen again, and the second Y must find no
// offer to accept. The visit itself has to notice that the errand is now done: the gold stays at
// 4000 instead of reaching 8000, and slot 1 keeps its copy.
TEST(Errands, ASecondCopyOnTheSameScreenIsNotPaidAgain)
{
    PlaceVisit v;
    v.start("Y" "x" "Y" "T");
    player.level = 3;
    player.inv_item[0] = -14;
    player.inv_data[0] = 1;
    player.inv_item[1] = -14;
    player.inv_data[1] = 1;
    EXPECT_TRUE(v.run(SmallQuests));
    EXPECT_EQ(player.gold, 4000);
    EXPECT_EQ(player.inv_item[0], 0);
    EXPECT_EQ(player.inv_item[1], -14);
    EXPECT_EQ(PlaceVisit::count(PlaceVisit::seen(), "I see you have found what I desire"), 1);
}

// Refusing must change nothing the caller owns, down to the count of 4. The entry reads 0 and not
// -1, so the file exists but records no finished errand, and he may still sell the torch later.
TEST(Errands, DecliningKeepsTheItemAndLeavesTheErrandOpen)
{
    PlaceVisit v;
    v.start("NT");
    player.level = 2;
    player.inv_item[5] = ITEM_TORCH;
    player.inv_data[5] = 4;
    EXPECT_TRUE(v.run(SmallQuests));
    EXPECT_EQ(player.gold, 0);
    EXPECT_EQ(player.inv_item[5], ITEM_TORCH);
    EXPECT_EQ(player.inv_data[5], 4);
    EXPECT_EQ(entry(v.read("ERRANDS.DAT"), 0), 0);
}

// A visit that does no errand still creates the file. Accounts 0 to 150 make 151 entries of two
// bytes, hence 302.
TEST(ErrandsFile, ANewFileHoldsZeroEntriesForAccountsUpTo150)
{
    PlaceVisit v;
    v.start("T");
    player.account = 42;
    EXPECT_TRUE(v.run(SmallQuests));
    EXPECT_EQ(v.read("ERRANDS.DAT"), std::string(302, '\0'));
}

// The first account, the last of a new file and the first past its end each have their own two bytes.
TEST(ErrandsFile, TheFirstAndLastAccountsAndTheFirstPastTheEnd)
{
    // Account 150 occupies bytes 300 and 301, the last of the file. Account 151 would begin at
    // byte 302, right at the end, so it reads as 0 and its write makes the file grow to 304.
    struct Case {
        int16_t account;
        int16_t stored;  // what the file holds for him
        std::size_t size_after;
    } cases[] = {{0, 4, 302}, {1, 6, 302}, {150, 11, 302}, {151, 0, 304}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        PlaceVisit v;
        // The neighbours 0 and 1, and 149 and 150, hold different levels, so an offset that is
        // wrong by one entry reads a wrong value.
        std::string before = errands_file({{0, 4}, {1, 6}, {149, 2}, {150, 11}});
        v.write("ERRANDS.DAT", before);
        v.start("");
        player.account = c.account;
        int16_t last = 0;
        GetLastQuest(&last);
        EXPECT_EQ(last, c.stored);
        int16_t level = 12;
        WriteLastQuest(&level);
        std::string after = v.read("ERRANDS.DAT");
        ASSERT_EQ(after.size(), c.size_after);
        EXPECT_EQ(entry(after, c.account), 12);
        before.resize(c.size_after, '\0');
        // The expected image takes just this account's two bytes from the new file. Any other byte
        // that changed, or a gap not filled with zeros, makes the comparison fail.
        before.replace(errand_entry_offset(c.account), 2, after.substr(errand_entry_offset(c.account), 2));
        EXPECT_EQ(after, before);  // no other entry touched
    }
}

// Four entries are 8 bytes, while account 200 starts at byte 400. The write therefore has to
// extend the file to 402 bytes, keep the level 9 of account 1 and leave zeros between, as the read
// of account 100 shows.
TEST(ErrandsFile, EntriesPastTheEndReadAsZeroAndAreAppended)
{
    PlaceVisit v;
    v.write("ERRANDS.DAT", errands_file({{1, 9}}, 4));
    v.start("");
    player.account = 200;
    int16_t last = 0;
    GetLastQuest(&last);
    EXPECT_EQ(last, 0);
    int16_t level = 7;
    WriteLastQuest(&level);
    std::string file = v.read("ERRANDS.DAT");
    EXPECT_EQ(file.size(), 402u);
    EXPECT_EQ(entry(file, 200), 7);
    EXPECT_EQ(entry(file, 1), 9);
    EXPECT_EQ(entry(file, 100), 0);
}

// An account past the end of the file has done no errand: his first is paid and recorded.
TEST(ErrandsFile, AnAccountPastTheEndIsPaidForItsFirstErrand)
{
    PlaceVisit v;
    v.write("ERRANDS.DAT", errands_file({}, 4));
    v.start("YT");
    // Entry 200 lies far beyond the four on file, so the whole visit, and not just the two file
    // functions, must treat it as no errand done.
    player.account = 200;
    player.level = 1;
    player.inv_item[0] = ITEM_MAP;
    player.inv_data[0] = 1;
    EXPECT_TRUE(v.run(SmallQuests));
    EXPECT_EQ(player.gold, 1000);
    EXPECT_EQ(player.inv_item[0], 0);
    EXPECT_EQ(entry(v.read("ERRANDS.DAT"), 200), 1);
}

// An errand that cannot be marked done is not paid either: it could be paid again.
TEST(ErrandsFile, AnUnopenableFileIsReportedAndNothingPaid)
{
    PlaceVisit v;
    // One report comes before the offer is answered and two after it, so the spaces must stand on
    // these sides of the Y or the answer would be used up by a report.
    v.start(" Y  T");  // each of the three reports of the missing file waits for a key
    // The path is changed after start and names a directory that does not exist, so the file can
    // be neither opened nor created there. The log is still read from the visit's own directory.
    std::snprintf(doorpath, sizeof doorpath, "%s", (v.dir.dir() + "gone/").c_str());
    player.level = 1;
    player.inv_item[0] = ITEM_MAP;
    player.inv_data[0] = 1;
    EXPECT_TRUE(v.run(SmallQuests));
    std::string seen = PlaceVisit::seen();
    EXPECT_NE(seen.find("ERROR OPENING " + v.dir.dir() + "gone/ERRANDS.DAT"), std::string::npos) << seen;
    EXPECT_EQ(player.gold, 0);
    EXPECT_EQ(player.inv_item[0], ITEM_MAP);
    EXPECT_NE(v.read("thrn001.LOG").find("ERROR Opening: ERRANDS.DAT file"), std::string::npos);
}

}  // namespace

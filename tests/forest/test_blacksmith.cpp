// Verne's wagon: the weapon table, his prices and moods, buying, upgrading and selling.
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forest/blacksmith.h"
#include "forest/locations.h"
#include "forest/place_visit.h"
#include "igm_sdk/dice.h"
#include "support/fixture.h"

namespace {

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Letters A to V go in pairs that share a class, price and strength, and W to Z have a class each.
// The characters just before A and after Z, Enter and lower case must give class 0 with an empty
// name rather than a null one.
TEST(WeaponTable, LettersClassesAndStoredNames)
{
    struct Case {
        char letter;
        int16_t number;
        int32_t price;
        int16_t strength;
        const char* name;
    } cases[] = {
        {'A', 1, 200, 5, "Dart"},
        {'B', 1, 200, 5, "Bo Stick"},
        {'C', 2, 1000, 10, "Stone Sling"},
        {'D', 2, 1000, 10, "Spiked Club"},
        {'E', 3, 3000, 20, "Fauchard"},
        {'F', 3, 3000, 20, "Javelin"},
        {'G', 4, 10000, 30, "Awl Pick"},
        {'H', 4, 10000, 30, "Mace"},
        {'I', 5, 30000, 40, "Scimitar"},  // asked 30,000 whatever the painted menu says
        {'J', 5, 30000, 40, "Ranseur"},
        {'K', 6, 100000, 60, "Quarter Staff"},
        {'L', 6, 100000, 60, "Short Sowrd"},
        {'M', 7, 150000, 80, "Trident"},
        {'N', 7, 150000, 80, "Morning Star"},
        {'O', 8, 200000, 120, "Halberd"},
        {'P', 8, 200000, 120, "Broad Sword"},
        {'Q', 9, 400000, 180, "Glaive"},
        {'R', 9, 400000, 180, "Footman's Flail"},
        {'S', 10, 1000000, 250, "Voulge"},
        {'T', 10, 1000000, 250, "War Hammer"},
        {'U', 11, 4000000, 350, "Long Bow"},
        {'V', 11, 4000000, 350, "Heavy Lance"},
        {'W', 12, 10000000, 500, "Two-Handed Sword"},
        {'X', 13, 40000000, 800, "Pole Arm"},
        {'Y', 14, 100000000, 1200, "Twin Blades"},
        {'Z', 15, 400000000, 1800, "Dragon Lance"},
        {'@', 0, 0, 0, ""},
        {'[', 0, 0, 0, ""},
        {'\r', 0, 0, 0, ""},
        {'a', 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        Weapon w = weapon_for_letter(c.letter);
        EXPECT_EQ(w.number, c.number) << c.letter;
        EXPECT_EQ(w.price, c.price) << c.letter;
        EXPECT_EQ(w.strength, c.strength) << c.letter;
        EXPECT_STREQ(w.name, c.name) << c.letter;
    }
}

// Selling works from the class number alone, since that is what the player record keeps. The
// strength taken off equals what the purchase added, and numbers outside 1 to 15 give 0 for both.
// Classes 14 and 15 are valued at a tenth of their price.
TEST(WeaponTable, SaleValuesAndStrengthTakenOff)
{
    struct Case {
        int16_t number;
        int32_t value;
        int16_t strength;
    } cases[] = {
        {1, 200, 5},
        {2, 1000, 10},
        {3, 3000, 20},
        {4, 10000, 30},
        {5, 30000, 40},
        {6, 100000, 60},
        {7, 150000, 80},
        {8, 200000, 120},
        {9, 400000, 180},
        {10, 1000000, 250},
        {11, 4000000, 350},
        {12, 10000000, 500},
        {13, 40000000, 800},
        {14, 10000000, 1200},  // not its price
        {15, 40000000, 1800},
        {0, 0, 0}, {16, 0, 0}, {-3, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weapon_sale_value(c.number), c.value) << c.number;
        EXPECT_EQ(weapon_class_strength(c.number), c.strength) << c.number;
    }
}

TEST(WeaponTable, MoodsUpgradesAndNames)
{
    // Percentages are cut down to whole gold, so 80 percent of 3 is 2.
    EXPECT_EQ(percent_of(200, 80), 160);
    EXPECT_EQ(percent_of(200, 120), 240);
    // The product 400000000 * 120 is 48 billion, far past 32 bits, so the multiplication must be
    // done in a wider type before dividing by 100.
    EXPECT_EQ(percent_of(400000000, 120), 480000000);
    EXPECT_EQ(percent_of(1000, 80), 800);
    EXPECT_EQ(percent_of(3, 80), 2);
    // The bonus is 80 percent of the gems, rounded down: 0.8 becomes 0 for a single gem, and 32767
    // gems give 26213.
    EXPECT_EQ(upgrade_bonus(1), 0);
    EXPECT_EQ(upgrade_bonus(10), 8);
    EXPECT_EQ(upgrade_bonus(32767), 26213);
    EXPECT_EQ(upgraded_name("Dart", 0), "Dart +0");
    // A second upgrade adds its suffix after the first one; the two are not summed.
    EXPECT_EQ(upgraded_name("Mace +8", 4), "Mace +8 +4");
    // The result is held to 20 characters by shortening the name, never the new suffix: 13
    // characters of name and the 7 of " +26213". In the next case the old suffix is lost in that
    // cut.
    EXPECT_EQ(upgraded_name("Two-Handed Sword", 26213), "Two-Handed Sw +26213");
    EXPECT_EQ(upgraded_name("Two-Handed Sword +26213", 26213), "Two-Handed Sw +26213");
}

class Wagon : public ::testing::Test {
protected:
    // The table tests also call this by hand at the top of each row, because the framework runs it
    // once per test and a row would otherwise inherit the weapon, gold and draws of the one
    // before.
    void SetUp() override
    {
        player = PlayerRecord{};
        player.name = player.plain_name = "Rowan";
        player.hit_points = player.hit_max = 50;
        player.strength = 30;
        player.weapon_name = "Fists";
        for (int16_t& s : spell) s = 0;
        clear_forced_draws();
    }
    // Walks into the wagon with these keys and these draws; leaves when the keys run out.
    void visit(const std::string& keys, std::initializer_list<int32_t> draws)
    {
        board.enter(keys);
        force_draws(draws);
        try {
            BlackSmith();
        } catch (const DoorExit&) {
            ADD_FAILURE() << "the wagon ran out of keys";
        }
    }
    bool said(const char* text) const { return kit_output().find(text) != std::string::npos; }
    fixture::Board board{1};
};

// A first draw of 0 or 1 sells at 80 percent and asks for no second; otherwise a second draw of 0
// or 1 raises the price to 120 percent. The Dart at 200 thus costs 160, 240 or 200. Gold is tried
// at the exact price and one below it, and a purchase adds the class strength: 30 + 5 = 35.
TEST_F(Wagon, Buying)
{
    struct Case {
        const char* keys;
        std::initializer_list<int32_t> draws;  // the mood: g_rand(10) once or twice
        int32_t gold;
        // The weapon already owned; anything but 0 blocks a purchase, even a number such as 99
        // that is not in the table.
        int16_t weapon;
        int32_t want_gold;
        int16_t want_weapon;
        int16_t want_strength;
        const char* want_name;
        const char* text;
    } cases[] = {
        {"BAyR", {5, 5}, 200, 0, 0, 1, 35, "Dart", "It will cost you 200 gold for the Dart."},
        {"BA\rR", {5, 5}, 200, 0, 0, 1, 35, "Dart", "Buy the weapon"},      // Enter buys
        {"BA R", {5, 5}, 199, 0, 199, 0, 30, "Fists", "Come back when you have more money!"},
        {"BBnR", {5, 5}, 500, 0, 500, 0, 30, "Fists", "Buy the weapon"},
        {"BB\nR", {0}, 160, 0, 0, 1, 35, "Bo Stick", "I'll give you a deal on the Bo Stick, only 160 gold!"},
        {"BA R", {5, 1}, 239, 0, 239, 0, 30, "Fists", "240"},               // his last one: dearer
        {"BA\rR", {5, 1}, 240, 0, 0, 1, 35, "Dart", "240"},
        {"BL\rR", {5, 5}, 100000, 0, 0, 6, 90, "Short Sowrd", "100000 gold for the Short Sowrd"},
        {"BA R", {5, 5}, 5000, 3, 5000, 3, 30, "Fists", "You need to sell your weapon before you buy this one!"},
        {"BA R", {5, 5}, 100, 3, 100, 3, 30, "Fists", "Come back when you have more money!"},
        {"BA R", {5, 5}, 5000, 99, 5000, 99, 30, "Fists", "You need to sell your weapon"},  // a damaged record
        {"B\rR", {}, 5000, 0, 5000, 0, 30, "Fists", "Choose a weapon"},
    };
    for (const Case& c : cases) {
        // Gives the row a fresh player and drops forced draws the last row did not use, such as
        // when no weapon was chosen.
        SetUp();
        player.gold = c.gold;
        player.weapon_number = c.weapon;
        visit(c.keys, c.draws);
        EXPECT_EQ(player.gold, c.want_gold) << c.keys << " " << c.gold;
        EXPECT_EQ(player.weapon_number, c.want_weapon) << c.keys << " " << c.gold;
        EXPECT_EQ(player.strength, c.want_strength) << c.keys << " " << c.gold;
        EXPECT_EQ(player.weapon_name.str(), c.want_name) << c.keys << " " << c.gold;
        EXPECT_TRUE(said(c.text)) << c.keys << " " << c.text;
    }
}

// Both visits write to the same log, and the sale must stand after the purchase.
TEST_F(Wagon, PurchasesAndSalesAreLoggedWithTheirGold)
{
    player.gold = 200;
    visit("BAyR", {5, 5});
    player.strength = 2000;
    visit("SyR", {5, 5});
    std::string log = fixture::read_file(board.door() + "thrn001.LOG");
    std::size_t bought = log.find("] buys the Dart from the blacksmith for 200 gold\n");
    EXPECT_NE(bought, std::string::npos) << log;
    // The search starts where the purchase was found, which proves the order. The amount is left
    // out of the match, so this test does not depend on the sale price.
    EXPECT_NE(log.find("] sells the Dart to the blacksmith for ", bought), std::string::npos) << log;
}

// Gold is checked before the weapon in hand. A caller who fails both tests must get one refusal,
// so the second message is checked for absence as well.
TEST_F(Wagon, OwnerOfAWeaponWhoCannotPayHearsOnlyAboutMoney)
{
    player.gold = 100;
    player.weapon_number = 3;
    visit("BA R", {5, 5});
    EXPECT_TRUE(said("Come back when you have more money!"));
    EXPECT_FALSE(said("sell your weapon"));
}

// The offer follows a purchase and takes all gems or none. Ten gems turn 30 + 5 into 35 + 8 = 43
// strength.
TEST_F(Wagon, UpgradeTakesEveryGem)
{
    struct Case {
        const char* keys;
        int16_t gems;
        int16_t want_gems;
        int16_t want_strength;
        const char* want_name;
    } cases[] = {
        {"BAyyR", 1, 0, 35, "Dart +0"},  // nothing added, the gem still goes
        {"BAy\rR", 10, 0, 43, "Dart +8"},
        {"BAynR", 10, 10, 35, "Dart"},
        {"BAyR", 0, 0, 35, "Dart"},      // no gems, no offer
    };
    for (const Case& c : cases) {
        SetUp();
        // Exactly the price of the Dart, so no gold is left when the upgrade is offered and it can
        // only be paid for in gems.
        player.gold = 200;
        player.gems = c.gems;
        visit(c.keys, {5, 5});
        EXPECT_EQ(player.gems, c.want_gems) << c.keys;
        EXPECT_EQ(player.strength, c.want_strength) << c.keys;
        EXPECT_EQ(player.weapon_name.str(), c.want_name) << c.keys;
        // The question must appear exactly when there are gems, even in the row where it is then
        // declined.
        EXPECT_EQ(said("Pay for the upgrade"), c.gems > 0) << c.keys;
    }
}

// The offer starts at half the sale value and then takes the mood. Class 14 is valued at 10000000,
// so the plain offer is 5000000, a low one 80 percent of that, 4000000, and a high one 120
// percent, 6000000.
TEST_F(Wagon, Selling)
{
    struct Case {
        const char* keys;
        std::initializer_list<int32_t> draws;
        int16_t weapon;
        // The name is free text beside the class number: "Mace +8" is paid for as a plain class 4
        // weapon.
        const char* name;
        int32_t want_gold;
        const char* text;
    } cases[] = {
        {"SyR", {0}, 14, "Twin Blades", 4000000, "I have several Twin Bladess, how about 4000000 gold?"},
        {"S\rR", {5, 0}, 14, "Twin Blades", 6000000, "I need a Twin Blades, how about 6000000 gold?"},
        {"SyR", {5, 5}, 14, "Twin Blades", 5000000, "I will give you 5000000 for your Twin Blades\"."},
        {"SyR", {5, 5}, 15, "Dragon Lance", 20000000, "20000000"},
        {"SyR", {5, 5}, 4, "Mace +8", 5000, "for your Mace +8"},
    };
    for (const Case& c : cases) {
        SetUp();
        player.weapon_number = c.weapon;
        player.weapon_name = c.name;
        // High enough to stay positive after the largest deduction: 2000 - 1800 = 200 for class
        // 15.
        player.strength = 2000;
        visit(c.keys, c.draws);
        EXPECT_EQ(player.gold, c.want_gold) << c.name;
        EXPECT_EQ(player.weapon_number, 0) << c.name;
        EXPECT_EQ(player.weapon_name.str(), "Fists") << c.name;
        EXPECT_EQ(player.strength, 2000 - weapon_class_strength(c.weapon)) << c.name;  // an upgrade's bonus stays
        EXPECT_TRUE(said(c.text)) << c.text;
    }
}

// Buying and selling do not share the same limit. When buying, a draw of 1 still changes the price
// and 2 does not; when selling, 2 still changes it and 3 does not. A Dart sells from a base of
// 200/2 = 100, giving 80, 120 or 100.
TEST_F(Wagon, MoodsTurnOnTheirBoundaries)
{
    struct Case {
        const char* keys;
        std::vector<int32_t> draws;  // each a g_rand(10)
        int32_t gold_change;
        const char* text;
    } cases[] = {
        {"BA\rR", {1}, -160, "I'll give you a deal on the Dart, only 160 gold!"},
        {"BA\rR", {2, 1}, -240, "240"},
        {"BA\rR", {2, 2}, -200, "It will cost you 200 gold for the Dart."},
        {"SyR", {2}, 80, "I have several Darts, how about 80 gold?"},
        {"SyR", {3, 2}, 120, "I need a Dart, how about 120 gold?"},
        {"SyR", {3, 3}, 100, "I will give you 100 for your Dart\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << testing::PrintToString(c.draws));
        SetUp();
        player.gold = 1000;
        // The first key tells the selling rows from the buying ones; a seller needs a weapon,
        // while a buyer must have none.
        if (c.keys[0] == 'S') {
            player.weapon_number = 1;
            player.weapon_name = "Dart";
        }
        board.enter(c.keys);
        for (int32_t d : c.draws) force_draws({d});
        // The log is needed here, so the visit is written out instead of going through the
        // fixture's helper.
        start_draw_log();
        try {
            BlackSmith();
        } catch (const DoorExit&) {
            ADD_FAILURE() << "the wagon ran out of keys";
        }
        // One entry of 10 per forced draw checks both the range and the count: after a draw that
        // settles the mood, a second one must not be asked for.
        EXPECT_EQ(draw_log(), std::vector<int32_t>(c.draws.size(), 10));
        EXPECT_EQ(player.gold, 1000 + c.gold_change);
        EXPECT_TRUE(said(c.text));
    }
}

// Class 0 and numbers just outside the table are treated alike: nothing is paid and the stored
// number is left as it was, not reset to 0.
TEST_F(Wagon, NothingToSell)
{
    for (int16_t weapon : {0, 16, -1}) {
        SetUp();
        player.weapon_number = weapon;
        player.gold = 10;
        visit("S R", {});
        EXPECT_TRUE(said("You do not have a weapon to sell!")) << weapon;
        EXPECT_EQ(player.gold, 10);
        EXPECT_EQ(player.weapon_number, weapon);
    }
    SetUp();
    player.weapon_number = 2;
    player.gold = 10;
    // Declining the offer must leave both the gold and the weapon alone.
    visit("SnR", {5, 5});
    EXPECT_EQ(player.gold, 10);
    EXPECT_EQ(player.weapon_number, 2);
}

// Every box of the wagon stands in the middle of the screen.
TEST_F(Wagon, EveryBoxInTheMiddle)
{
    // Each row drives the wagon to one box and names a text inside it, with the row that text must
    // land on.
    struct Case {
        const char* keys;
        int32_t gold;
        int16_t weapon, gems;
        const char* text;
        int row;  // 11 for a box's first line, 12 for its second
    } cases[] = {
        {"BA R", 100, 0, 0, "Come back when you have more money!", 12},
        {"BA R", 500, 2, 0, "You need to sell your weapon before you buy this one!", 11},
        {"BAnR", 500, 0, 0, "Buy the weapon (", 12},
        {"BAynR", 500, 0, 5, "Pay for the upgrade (", 12},
        {"SnR", 0, 2, 0, "Sell the weapon (", 12},
        {"S R", 0, 0, 0, "You do not have a weapon to sell!", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        player.gold = c.gold;
        player.weapon_number = c.weapon;
        player.gems = c.gems;
        board.enter(c.keys);
        od_control.user_ansi = true;
        // Two draws of 5 give the plain price. A box reached without using them leaves them
        // queued, and SetUp clears them before the next row.
        force_draws({5, 5});
        EXPECT_NO_THROW(BlackSmith());
        EXPECT_EQ(PlaceVisit::row_of(c.text), c.row);
    }
}

TEST_F(Wagon, TheWagonAndTheSmithsBoard)
{
    // X is not a choice, so the wagon is drawn again, and Enter then leaves; that is why the
    // heading is counted twice below.
    visit("X\r", {});
    // Copied now, because the second half of the test draws the smith's board over it.
    std::string wagon = kit_screen_text();
    EXPECT_NE(wagon.find("Verne is working on some armor at the back of the wagon, but"), std::string::npos) << wagon;
    EXPECT_NE(wagon.find("R)eturn to the path"), std::string::npos);
    EXPECT_EQ(count_of(kit_output(), "The black smith's wagon"), 2);

    board.enter("");
    od_control.user_ansi = true;
    // With no keys queued the wait for a letter ends in DoorExit, which leaves the finished board
    // on the screen to be examined.
    EXPECT_THROW(BuyWeapon(), DoorExit);  // looked at while he waits for a letter
    // Finding the text at position 0 makes this a test that the row begins with it.
    EXPECT_EQ(kit_screen_row(1).rfind("\"What are you interested in buying today?\"", 0), 0u) << kit_screen_text();
    // The painted board is checked as text of its own, not built from weapon_for_letter, so
    // changing a name or price in the table does not change these rows.
    const std::string rows[] = {
        "  A) Dart               B) Bo Stick                 200",
        "  C) Stone Sling        D) Spiked Club            1,000",
        "  E) Fauchard           F) Javelin                3,000",
        "  G) Awl Pick           H) Mace                  10,000",
        "  I) Scimitar           J) Ranseur               40,000",
        "  K) Quarter Staff      L) Short Sword          100,000",
        "  M) Trident            N) Morning Star         150,000",
        "  O) Halberd            P) Broad Sword          200,000",
        "  Q) Glaive             R) Footman's Flail      400,000",
        "  S) Voulge             T) War Hammer         1,000,000",
        "  U) Long Bow           V) Heavy Lance        4,000,000",
        "  W) Two-Handed Sword                        10,000,000",
        "  X) Pole Arm                                40,000,000",
        "  Y) Twin Blades                            100,000,000",
        "  Z) Dragon Lance                           400,000,000",
    };
    for (int i = 0; i < 15; ++i) {
        int row = 3 + i;
        // Each row is padded to the full 80 columns, so stray characters to the right of the price
        // fail too.
        EXPECT_EQ(kit_screen_row(row), rows[i] + std::string(80 - rows[i].size(), ' ')) << row;
        EXPECT_EQ(kit_screen_attr(row, 3), 0x0F) << row;   // the letters in bright white
        EXPECT_EQ(kit_screen_attr(row, 6), 0x07) << row;   // the names in grey
        // Prices are aligned to the right, so column 55 holds the last digit in every row, whether
        // it reads 200 or 400,000,000.
        EXPECT_EQ(kit_screen_attr(row, 55), 0x0F) << row;  // the price in bright white
        // Only the first eleven rows, A to V, have a second weapon, whose letter stands in column
        // 25.
        if (i < 11) {
            EXPECT_EQ(kit_screen_attr(row, 25), 0x0F) << row;
        }
    }
    EXPECT_NE(kit_screen_row(19).find("Choose a weapon (A-Z, Enter leaves):"), std::string::npos);
}

}  // namespace

// The hermit's hut: his goods at their records' prices and uses, his teleport chants and his temper.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forest/hermits_hut.h"
#include "forest/locations.h"
#include "forest/place_visit.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/player_record.h"

namespace {

// A special-item library of our own: item -k is "Good k", 100 k gold, k % 5 + 1 uses.
std::string special_items()
{
    // The highest number bought here is 25, for the last reagent key, so 26 records cover the
    // reagents and the map, number 16.
    constexpr int ITEMS = 26;
    uint8_t head[ITEM_FILE_HEADER_SIZE];
    encode_item_file_count(ITEMS, head);
    std::string bytes(reinterpret_cast<char*>(head), sizeof head);
    for (int k = 1; k <= ITEMS; ++k) {
        ItemRecord r;
        r.item_name = "Good " + std::to_string(k);
        r.item_price = 100 * k;
        // Uses run from 1 to 5 and are never 0, so each good arrives in the pack with something
        // left to use: number 17 gets 17 % 5 + 1 = 3, number 16 gets 2.
        r.item_uses = static_cast<int16_t>(k % 5 + 1);
        uint8_t record[ITEM_RECORD_SIZE];
        encode_item_record(r, record);
        bytes.append(reinterpret_cast<char*>(record), sizeof record);
    }
    return bytes;
}

// Each test gets a new fixture, with the item library written before its body runs. A test scripts
// the keys and the gold with start(), runs a place, then checks player, map_number and the text
// sent. A loop over cases calls start() once per case.
class Hut : public ::testing::Test {
protected:
    PlaceVisit v;

    void SetUp() override { v.write("SPECIAL.DAT", special_items()); }

    // The keys are the whole script of the visit, so they must also close each box and leave the
    // place. map_number goes back to 0, so a later value other than 0 comes from a chant paid for
    // in this visit.
    void start(const std::string& keys, int32_t gold, bool ansi = true)
    {
        v.start(keys, ansi);
        player.gold = gold;
        map_number = 0;
    }
    static bool said(const std::string& text) { return PlaceVisit::seen().find(text) != std::string::npos; }
};

TEST_F(Hut, EachReagentKeyBuysItsGoodWithTheRecordsPriceAndUses)
{
    const std::string keys = "BDEFGINQW";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Keys and item numbers run in step: B is number 17 and W, the ninth key, is 25. The pack
        // holds the number negated. For B that means -17, 3 uses, a price of 1700 and 8300 gold
        // left of 10000.
        int k = 17 + static_cast<int>(i);
        SCOPED_TRACE(keys[i]);
        // Y accepts the price and T leaves the shop. The good is looked for in slot 0 on each
        // pass, so this relies on start() giving an empty pack.
        start(std::string(1, keys[i]) + "Y" "T", 10000);
        EXPECT_TRUE(v.run(BuyReagents));
        EXPECT_EQ(player.inv_item[0], -k);
        EXPECT_EQ(player.inv_data[0], k % 5 + 1);
        EXPECT_EQ(player.gold, 10000 - 100 * k);
        EXPECT_TRUE(said("\"A Good " + std::to_string(k) + " will cost you " + std::to_string(100 * k) + " gold.\""));
    }
}

// The shop's C shows the pack to look at: there is no forest cell to drop anything on.
TEST_F(Hut, TheShopShowsThePackWithoutADropChoice)
{
    start("C\rT", 0);
    EXPECT_TRUE(v.run(BuyReagents));
    EXPECT_TRUE(said("You carefully open your pack to examine your belongings."));
    EXPECT_TRUE(said("1) Use an item"));
    EXPECT_FALSE(said("Drop an item"));
    EXPECT_EQ(PlaceVisit::count(PlaceVisit::seen(), "You see the following items:"), 2);  // the shop again after the pack
}

TEST_F(Hut, APurchaseNeedsTheGoldAndARoomySack)
{
    // Every case asks for number 17 at 1700 gold. A null heard means that no refusal is looked
    // for; the x in the refused cases closes the box that explains why.
    struct Case {
        const char* keys;
        int32_t gold;
        bool full_pack;
        bool bought;
        const char* heard;
    } cases[] = {
        {"BY", 1700, false, true, nullptr},  // exactly the price is enough
        {"B\r", 5000, false, true, nullptr},
        {"BN", 5000, false, false, nullptr},
        {"BYx", 1699, false, false, "\"You do not have enough gold!  Come back when you do.\""},
        {"BYx", 5000, true, false, "You do not have any room to carry another item!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " " + std::to_string(c.gold));
        start(std::string(c.keys) + "T", c.gold);
        // All slots are taken by another item, -2, so number 17 can neither find a free slot nor
        // join one of its own kind.
        if (c.full_pack)
            for (int slot = 0; slot < INVENTORY_SLOTS; ++slot) player.inv_item[slot] = -2, player.inv_data[slot] = 1;
        EXPECT_TRUE(v.run(BuyReagents));
        EXPECT_EQ(player.gold, c.bought ? c.gold - 1700 : c.gold);
        // A result of 0 or more is the slot that holds the item; a negative one means it is not in
        // the pack.
        EXPECT_EQ(CheckInventoryItem(-17) >= 0, c.bought);
        if (c.heard) {
            EXPECT_TRUE(said(c.heard));
            EXPECT_EQ(PlaceVisit::row_of(c.heard), 11);  // the box in the middle
        }
        EXPECT_EQ(PlaceVisit::row_of(" will cost you "), 11);
        EXPECT_FALSE(said("You carefully open your pack"));  // a full sack is not opened to make room
    }
}

TEST_F(Hut, TheMapIsSoldInTheHutItself)
{
    // P picks the map, Y agrees and R leaves the hut. The map is number 16: 1600 of the 2000 gold
    // goes, 400 stays, and it has 16 % 5 + 1 = 2 uses.
    start("PYR", 2000);
    EXPECT_EQ(HermitsHut(), 0);
    EXPECT_EQ(player.inv_item[0], ITEM_MAP);
    EXPECT_EQ(player.inv_data[0], 2);
    EXPECT_EQ(player.gold, 400);
}

// A purchase is kept when it is made, gold and item together, and logged once kept; one
// that cannot be kept is not made: the gold and the pack stay, and nothing is logged.
TEST_F(Hut, APurchaseIsKeptWhenMadeAndLoggedOnlyThen)
{
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        start(kept ? "PYR" : "PY  R", 2000);  // the report waits for a key
        dos_set_fault(kept ? "" : "fsync:1:ENOSPC");  // the journal's sync
        EXPECT_TRUE(v.run(HermitsHut)) << PlaceVisit::seen();
        // The fault is lifted before anything is read back, so it can touch only the purchase.
        dos_set_fault("");
        PlayerRecord stored;
        ASSERT_EQ(GetPlayerInfo(stored, 0, SOURCE_PLAYERS), 0);
        // The 2000 gold was set in memory only. After a failed save the stored record therefore
        // still shows 0, while player keeps the 2000.
        EXPECT_EQ(stored.gold, kept ? 400 : 0);
        EXPECT_EQ(stored.inv_item[0], kept ? ITEM_MAP : 0);
        EXPECT_EQ(player.gold, kept ? 400 : 2000);
        EXPECT_EQ(player.inv_item[0], kept ? ITEM_MAP : 0);
        std::string log = v.exists("thrn001.LOG") ? v.read("thrn001.LOG") : "";
        EXPECT_EQ(log.find("buys Good 16 from the hermit for 1600 gold") != std::string::npos, kept) << log;
        EXPECT_EQ(said("could not be saved: the disk is full."), !kept);
        // The first pass leaves a stored map and a log line. Without this removal the second pass
        // would find both and seem to have kept its purchase.
        for (const char* name : {"PLAYER.DAT", "PLAYERS.INV", "thrn001.LOG"}) std::filesystem::remove(v.dir.path() / name);
    }
}

TEST_F(Hut, WithoutTheItemLibraryNothingIsSold)
{
    // SetUp has already written the library, so it is taken away again before the visit starts.
    std::filesystem::remove(v.dir.path() / "SPECIAL.DAT");
    start("BYxT", 5000, false);
    EXPECT_TRUE(v.run(BuyReagents));
    EXPECT_EQ(player.gold, 5000);
    EXPECT_EQ(player.inv_item[0], 0);
    EXPECT_TRUE(said("SPECIAL.DAT DOES NOT EXIST"));
}

TEST_F(Hut, TheHutIsLeftOnRAndEnter)
{
    // An unknown key such as x is passed over, and T comes back from the reagent shop to the hut,
    // where R is still needed to leave.
    for (const char* keys : {"R", "\r", "xR", "BTR"}) {
        start(keys, 0);
        int16_t result = -1;
        EXPECT_TRUE(v.run([&] { result = HermitsHut(); })) << keys;
        EXPECT_EQ(result, 0) << keys;
    }
}

TEST_F(Hut, TheMenuLeadsToTheWagerAndTheSummoning)
{
    // L opens the wager and N declines it. S opens the summoning, where /S ends the editor, N
    // declines and x closes the box; R then leaves the hut.
    start("LN" "S/S\rNx" "R", 0);
    EXPECT_EQ(HermitsHut(), 0);
    EXPECT_TRUE(said("\"So you know of my challenge, I'll give you the talisman if"));
    EXPECT_TRUE(said("\"Very well, come back when you are ready.\""));
}

TEST_F(Hut, TheHiddenKickHurtsTheKicker)
{
    // What is left is the hit points less half of them, rounded down, less the draw: 101 - 50 - 50
    // = 1, and 7 - 3 - 3 = 1. Even with 1 hit point the kicker keeps it, since half of 1 rounds to
    // 0.
    struct Case {
        int16_t hit_points;
        int32_t draw;
        int16_t left;
    } cases[] = {{100, 0, 50}, {101, 50, 1}, {7, 3, 1}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit_points);
        start("KxR", 0);
        player.hit_points = c.hit_points;
        force_draws({c.draw});
        EXPECT_EQ(HermitsHut(), 0);
        EXPECT_EQ(player.hit_points, c.left);
        EXPECT_TRUE(said("You try to kick the old hermit, but he get's you first. OWE!"));
    }
}

TEST(ChantPrices, LevelTimesTheDestinationsRate)
{
    // The rate for one level is 100 for B and T, 200 for F and 500 for C. Level 70 at 500 makes
    // 35000, more than the 32767 a 16-bit number can hold, so the price needs 32 bits.
    struct Case {
        char key;
        int16_t level;
        int32_t price;
        int16_t map;
    } cases[] = {{'B', 1, 100, 6}, {'C', 1, 500, 7}, {'F', 1, 200, 9}, {'T', 1, 100, 5},
                 {'B', 12, 1200, 6}, {'C', 12, 6000, 7}, {'F', 7, 1400, 9}, {'T', 9, 900, 5},
                 {'C', 70, 35000, 7}};  // a level past LORD's never wraps the price negative
    for (const Case& c : cases) {
        const PlaceEntry* d = chant_destination(c.key);
        ASSERT_NE(d, nullptr) << c.key;
        EXPECT_EQ(chant_price(*d, c.level), c.price) << c.key << c.level;
        EXPECT_EQ(d->map, c.map) << c.key;
    }
    // The lookup takes capital letters only, and keys without a destination, N among them, give a
    // null pointer that the caller must test.
    for (char key : {'N', 'b', 'X', '\r'}) EXPECT_EQ(chant_destination(key), nullptr) << key;
}

TEST_F(Hut, AChantIsPaidOnlyWithGoldToSpare)
{
    // The gold must exceed the price, not just equal it: at level 1, B costs 100, so 100 gold is
    // refused and 101 leaves 1. F at level 12 costs 2400 and leaves 2600 of 5000.
    struct Case {
        const char* keys;
        int16_t level;
        int32_t gold;
        int16_t result;
        int32_t gold_left;
        int16_t map;
        const char* heard;
    } cases[] = {
        {"BYx\r", 1, 100, 0, 100, 0, "\"Come back when you can pay me for my services.\""},
        {"BY", 1, 101, 1, 1, 6, "How about 100 pieces?"},
        {"C\r", 3, 1501, 1, 1, 7, "How about 1500 pieces?"},  // Enter agrees
        {"FY", 12, 5000, 1, 2600, 9, nullptr},
        {"TY", 2, 201, 1, 1, 5, nullptr},
        {"C\nNx", 2, 5000, 0, 5000, 0, "\"Maybe a few hours of aimless wandering will change your mind.\""},
        {"Nx", 2, 5000, 0, 5000, 0, "\"OK.  Maybe next time.\""},
        {"Z\r", 2, 5000, 0, 5000, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        start(c.keys, c.gold, false);
        player.level = c.level;
        int16_t result = -1;
        EXPECT_TRUE(v.run([&] { result = ForestTeleport(); }));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(player.gold, c.gold_left);
        EXPECT_EQ(map_number, c.map);
        if (c.heard) {
            EXPECT_TRUE(said(c.heard));
        }
    }
}

// One who cannot pay is shown the destinations again; every refusal is a box in the middle.
TEST_F(Hut, TheChantsRefusalsAndTheMenuAgain)
{
    start("BY" "x" "\r", 100);
    player.level = 1;
    EXPECT_EQ(ForestTeleport(), 0);
    EXPECT_EQ(PlaceVisit::count(PlaceVisit::seen(), "Where would you like to go?"), 2);
    EXPECT_EQ(PlaceVisit::row_of("Come back when you can pay me for my services."), 11);

    // The refusals are checked one visit at a time, because each start() gives a new script and
    // row_of looks for the box of that visit.
    start("BN" "x", 5000);
    EXPECT_EQ(ForestTeleport(), 0);
    EXPECT_EQ(PlaceVisit::row_of("Maybe a few hours of aimless wandering will change your mind."), 11);

    start("N" "x", 5000);
    EXPECT_EQ(AskHermit(), 0);
    EXPECT_EQ(PlaceVisit::row_of("OK.  Maybe next time."), 11);
}

TEST_F(Hut, AskingTheHermitLeadsToTheChants)
{
    // The first key answers the hermit's offer, where Enter and line feed count as yes. T and Y
    // then choose and pay for map 5. A no at either question returns 0 and leaves the map alone.
    struct Case {
        const char* keys;
        int16_t result;
    } cases[] = {{"YTY", 1}, {"\rTY", 1}, {"\nTY", 1}, {"Nx", 0}, {"YN" "x", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        start(c.keys, 1000, false);
        EXPECT_EQ(AskHermit(), c.result);
        EXPECT_EQ(map_number, c.result ? 5 : 0);
    }
    start("AYFY", 1000);  // from the hut, straight out on the chosen map
    EXPECT_EQ(HermitsHut(), 1);
    EXPECT_EQ(map_number, 9);
    EXPECT_EQ(player.gold, 800);
}

// What was sent after the price question.
std::string after_question()
{
    std::string seen = PlaceVisit::seen();
    // The search runs from the end, so it finds the last question asked, then moves to the end of
    // that line. Otherwise characters of the question or the menu could be counted as sparkles.
    // The result is empty if the question was never sent.
    std::size_t at = seen.rfind("Do you you agree");
    at = at == std::string::npos ? at : seen.find('\n', at);
    return at == std::string::npos ? std::string() : seen.substr(at);
}

TEST_F(Hut, TheChantSparklesOnlyForAnsiCallers)
{
    start("BY", 500);
    force_draws({21, 74, 0});  // the far corner: row 22, column 75, a bright white star
    // Each sparkle takes three draws: row less 1, column less 1 and the character. The other 500
    // all fall on row 1, column 1 as the sixth character, &, so they leave the single star in the
    // far corner standing.
    for (int i = 1; i < 501; ++i) force_draws({0, 0, 5});
    start_draw_log();
    EXPECT_EQ(ForestTeleport(), 1);
    std::vector<int32_t> ranges;
    // The draws include their upper bound: 0 to 21 gives rows 1 to 22, 0 to 74 gives columns 1 to
    // 75, and 0 to 5 picks one of six characters.
    for (int i = 0; i < 501; ++i) ranges.insert(ranges.end(), {21, 74, 5});
    EXPECT_EQ(draw_log(), ranges);
    EXPECT_EQ(kit_screen_char(22, 75), '*');
    EXPECT_EQ(kit_screen_attr(22, 75), 0x0F);
    EXPECT_EQ(kit_screen_char(1, 1), '&');
    EXPECT_EQ(kit_screen_attr(1, 1), 0x0E);
    std::string sparkles = after_question();
    EXPECT_EQ(PlaceVisit::count(sparkles, "&"), 500);
    EXPECT_EQ(PlaceVisit::count(sparkles, "*"), 1);
    clear_forced_draws();

    // Without ANSI the chant still takes the gold and sets the map; only the sparkles are left
    // out.
    start("BY", 500, false);
    EXPECT_EQ(ForestTeleport(), 1);
    EXPECT_EQ(after_question().find_first_of("*#+@%&"), std::string::npos);
    EXPECT_EQ(map_number, 6);
}

}  // namespace

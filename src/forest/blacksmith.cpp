// Verne's wagon: buying, upgrading and selling the module's weapons.
#include "forest/blacksmith.h"

#include <cstdio>
#include <cstring>

#include "forest/place.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/event_log.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"

namespace {

// Runs a weapon shop on the shared player record: a menu loop sends the caller to buy or sell.
// Buying turns a letter into a Weapon through the CLASS and NAME tables, rolls one quote, checks
// the gold and the empty hand before it touches the record, and then may trade the caller's gems
// for strength. Selling starts from the class row of the weapon held and rolls an offer below its
// sale value. Each change copies player first, edits it in place and hands the copy to
// commit_player_change; the event is logged once that succeeds.
constexpr int CLASSES = 15;

// Quotes start from price and offers from sale_value. The strength is added at the purchase and
// looked up again by class number at the sale, so editing a row also changes what happens to
// weapons already held.
struct WeaponClass {
    int32_t price;
    int16_t strength;
    int32_t sale_value;
};

// Row n - 1 is class n. The player record stores n, so inserting or reordering rows would turn a
// held weapon into another class.
constexpr WeaponClass CLASS[CLASSES] = {
    {200, 5, 200},
    {1000, 10, 1000},
    {3000, 20, 3000},
    {10000, 30, 10000},
    {30000, 40, 30000},
    {100000, 60, 100000},
    {150000, 80, 150000},
    {200000, 120, 200000},
    {400000, 180, 400000},
    {1000000, 250, 1000000},
    {4000000, 350, 4000000},
    {10000000, 500, 10000000},
    {40000000, 800, 40000000},
    {100000000, 1200, 10000000},
    {400000000, 1800, 40000000},
};

// Indexed by letter with A as 0. The first 22 names go in pairs, two for each of classes 1 to 11;
// the last four have classes 12 to 15 to themselves.
constexpr const char* NAME[26] = {
    "Dart",     "Bo Stick",      "Stone Sling", "Spiked Club",     "Fauchard",         "Javelin",
    "Awl Pick", "Mace",          "Scimitar",    "Ranseur",         "Quarter Staff",    "Short Sowrd",
    "Trident",  "Morning Star",  "Halberd",     "Broad Sword",     "Glaive",           "Footman's Flail",
    "Voulge",   "War Hammer",    "Long Bow",    "Heavy Lance",     "Two-Handed Sword", "Pole Arm",
    "Twin Blades", "Dragon Lance",
};

// The buying screen as the smith has it painted: its names and prices are his own.
struct MenuLine {
    const char* left;
    const char* right;  // nullptr: a letter alone
    const char* price;
};

// Line i stands for class i + 1. The letters are worked out from the position, so the order here
// must follow the class rows.
constexpr MenuLine MENU[CLASSES] = {
    {"Dart", "Bo Stick", "200"},
    {"Stone Sling", "Spiked Club", "1,000"},
    {"Fauchard", "Javelin", "3,000"},
    {"Awl Pick", "Mace", "10,000"},
    {"Scimitar", "Ranseur", "40,000"},
    {"Quarter Staff", "Short Sword", "100,000"},
    {"Trident", "Morning Star", "150,000"},
    {"Halberd", "Broad Sword", "200,000"},
    {"Glaive", "Footman's Flail", "400,000"},
    {"Voulge", "War Hammer", "1,000,000"},
    {"Long Bow", "Heavy Lance", "4,000,000"},
    {"Two-Handed Sword", nullptr, "10,000,000"},
    {"Pole Arm", nullptr, "40,000,000"},
    {"Twin Blades", nullptr, "100,000,000"},
    {"Dragon Lance", nullptr, "400,000,000"},
};

constexpr int WEAPON_NAME_WIDTH = 20;

// Class 0 is the empty hand and fails here; the callers below depend on that to keep number - 1
// inside the table.
bool valid_class(int16_t number)
{
    return number >= 1 && number <= CLASSES;
}

// The letter of a menu line's left-hand weapon.
char first_letter(int line)
{
    return static_cast<char>(line < 11 ? 'A' + 2 * line : 'W' + (line - 11));
}

void print_menu()
{
    for (int i = 0; i < CLASSES; ++i) {
        const MenuLine& m = MENU[i];
        char a = first_letter(i);
        // The name is padded by what the price leaves over, so prices end in one column: "200"
        // leaves 25 of 28 for a right-hand name. A line with a single weapon uses 50, which is the
        // 19 of the left name, 3 for the second letter with its bracket and space, and 28.
        int price_width = static_cast<int>(std::strlen(m.price));
        if (m.right)
            od_printf("`bright white`  %c`grey`) %-19s`bright white`%c`grey`) %-*s`bright white`%s\n\r", a, m.left,
                      a + 1, 28 - price_width, m.right, m.price);
        else
            od_printf("`bright white`  %c`grey`) %-*s`bright white`%s\n\r", a, 50 - price_width, m.left, m.price);
    }
}

// What the smith asks or offers, and how he says it.
struct Quote {
    int32_t price;
    std::string message;
};

// The smith names his price for the weapon, in one of his moods.
Quote quote_price(const Weapon& w)
{
    int32_t price = w.price;
    // One roll decides the deal, here 80 percent: a 3000 gold weapon is offered at 2400.
    if (g_rand(10) < 2) {
        price = percent_of(price, 80);
        return {price, text_of("`grey`\"I'll give you a deal on the `bright white`%s`grey`, only `bright grey`%ld"
                               "`grey` gold!\"",
                               w.name, static_cast<long>(price))};
    }
    // A fresh roll, reached when the first gave no deal; here 3000 gold becomes 3600. If this
    // fails too, the table price stands.
    if (g_rand(10) < 2) {
        price = percent_of(price, 120);
        return {price, text_of("`grey`\"My last `bright white`%s`grey`: it costs `bright grey`%ld`grey` gold!\"",
                               w.name, static_cast<long>(price))};
    }
    return {price, text_of("`grey`\"It will cost you `bright grey`%ld`grey` gold for the `bright grey`%s`grey`.\"",
                           static_cast<long>(price), w.name)};
}

// Called by BuyWeapon after the purchase is saved, so declining or failing here leaves the new
// weapon as bought.
void offer_upgrade()
{
    if (player.gems < 1) return;
    // It is all the gems or none: the bonus is worked out from the whole purse, and the purse is
    // emptied below.
    int16_t bonus = upgrade_bonus(player.gems);
    std::string offer =
        text_of("`grey`I can add `bright white`%d`grey` strength to your weapon for `bright white`%d`grey` gems.",
                bonus, player.gems);
    const char* question = "Pay for the upgrade (`bright cyan`Y`cyan`/`bright cyan`n`cyan`)?";
    // Only N declines; any other accepted answer, Enter included, pays.
    if (PromptBox(offer.c_str(), question, "NY\r\n", 0) == 'N') return;
    // The copy must be taken before the first field changes: it is what commit_player_change
    // compares or falls back on, and the log line reads the gems from it because player.gems is 0
    // by then.
    PlayerRecord unpaid = player;
    player.strength = clamp16(player.strength + bonus);
    player.weapon_name = upgraded_name(player.weapon_name.c_str(), bonus);
    player.gems = 0;
    if (!commit_player_change(unpaid)) return;
    log_event("pays the blacksmith %d gems for %d strength more", unpaid.gems, bonus);
}

// The smith's offer for the weapon in hand.
Quote sale_offer()
{
    // The value depends on the class number alone, so a bonus in the weapon's name does not raise
    // the offer.
    int32_t value = weapon_sale_value(player.weapon_number);
    const char* name = player.weapon_name.c_str();
    // The rolls run in turn and the first hit wins. For a value of 30000 the offers are 12000
    // here, 18000 at the second roll and 15000 when both miss.
    if (g_rand(10) < 3) {
        int32_t offer = percent_of(value, 40);
        return {offer, text_of("`grey`\"I have several `bright white`%ss`grey`, how about `bright white`%ld`grey` "
                               "gold?",
                               name, static_cast<long>(offer))};
    }
    if (g_rand(10) < 3) {
        int32_t offer = percent_of(value, 60);
        return {offer, text_of("`grey`\"I need a `bright white`%s`grey`, how about `bright white`%ld`grey` gold?",
                               name, static_cast<long>(offer))};
    }
    int32_t offer = percent_of(value, 50);
    return {offer, text_of("`grey`\"I will give you `bright white`%ld`grey` for your `bright white`%s`grey`\".",
                           static_cast<long>(offer), name)};
}

}  // namespace

Weapon weapon_for_letter(char letter)
{
    // A default Weapon has number 0, which BuyWeapon takes as the wish to leave; Enter comes back
    // this way.
    Weapon w;
    if (letter < 'A' || letter > 'Z') return w;
    int i = letter - 'A';
    // A and B give 0 / 2 + 1 = 1, and V (i = 21) gives 11. From W (i = 22) each letter is its own
    // class, 12 up to 15 for Z.
    w.number = static_cast<int16_t>(i < 22 ? i / 2 + 1 : i - 22 + 12);
    w.price = CLASS[w.number - 1].price;
    w.strength = CLASS[w.number - 1].strength;
    w.name = NAME[i];
    return w;
}

int32_t weapon_sale_value(int16_t number)
{
    return valid_class(number) ? CLASS[number - 1].sale_value : 0;
}

int16_t weapon_class_strength(int16_t number)
{
    return valid_class(number) ? CLASS[number - 1].strength : 0;
}

int32_t percent_of(int32_t amount, int percent)
{
    // The product needs 64 bits: 400000000 x 120 is far beyond an int32_t, though the result,
    // 480000000, fits again.
    return static_cast<int32_t>(static_cast<int64_t>(amount) * percent / 100);
}

int16_t upgrade_bonus(int16_t gems)
{
    // Multiplying first keeps the fraction until the end: 7 gems give 28 / 5 = 5, where 7 / 5 x 4
    // would give 4. The product is an int, so even the largest int16_t does not overflow.
    return static_cast<int16_t>(gems * 4 / 5);
}

std::string upgraded_name(const char* name, int16_t bonus)
{
    std::string suffix = " +" + std::to_string(bonus);
    std::string base(name);
    // The name gives way and the suffix stays. "Two-Handed Sword" has 16 characters and fits with
    // " +80", but " +100" leaves room for 15, giving "Two-Handed Swor +100".
    std::size_t room = WEAPON_NAME_WIDTH > suffix.size() ? WEAPON_NAME_WIDTH - suffix.size() : 0;
    if (base.size() > room) base.resize(room);
    return (base + suffix).substr(0, WEAPON_NAME_WIDTH);
}

void BuyWeapon()
{
    place_show("THRN0023");
    od_printf("`grey`\"What are you interested in buying today?\"\n\r\n\r");
    print_menu();
    od_printf("\n\r`green`Choose a weapon (`bright green`A`green`-`bright green`Z`green`, `bright green`Enter`green` "
              "leaves): ");
    char key = od_get_answer("ABCDEFGHIJKLMNOPQRSTUVWXYZ\n\r");
    Weapon w = weapon_for_letter(key);
    // Nothing has been quoted or changed yet, so leaving here costs nothing.
    if (w.number == 0) return;

    // Rolled once and kept: the gold check, the question and the charge must all use this price,
    // since another call could land on a different mood.
    auto [price, message] = quote_price(w);
    // Tested before the weapon in hand, so a caller short of gold still hears the price, with the
    // refusal in place of the question.
    if (player.gold < price) {
        PromptBox(message.c_str(), "`grey`\"Come back when you have more money!\"", "ANY", 0);
        return;
    }
    // The record holds one weapon number and one name, so a purchase over a held weapon would
    // overwrite it while its strength stayed in the total.
    if (player.weapon_number != 0) {
        PromptBox("`grey`\"You need to sell your weapon before you buy this one!\"", "Press a key", "ANY", 0);
        return;
    }
    if (PromptBox(message.c_str(), "Buy the weapon (`bright cyan`Y`cyan`/`bright cyan`n`cyan`)?", "NY\r\n", 0) == 'N')
        return;
    PlayerRecord unpaid = player;
    player.gold -= price;
    player.weapon_number = w.number;
    player.strength = clamp16(player.strength + w.strength);
    player.weapon_name = w.name;
    // Without a saved purchase there is no log entry and no upgrade offer.
    if (!commit_player_change(unpaid)) return;
    log_event("buys the %s from the blacksmith for %ld gold", w.name, static_cast<long>(price));
    offer_upgrade();
}

void SellWeapon()
{
    if (!valid_class(player.weapon_number)) {
        PromptBox("`grey`\"You do not have a weapon to sell!\"", "Press a key to continue", "ANY", 0);
        return;
    }
    // Looked up before the sale sets weapon_number to 0, which would give a strength of 0.
    int16_t strength = weapon_class_strength(player.weapon_number);
    // The message is a finished string holding the weapon's name, so changing player.weapon_name
    // later does not affect it.
    auto [offer, message] = sale_offer();
    if (PromptBox(message.c_str(), "Sell the weapon (`bright cyan`Y`cyan`/`bright cyan`n`cyan`)?", "NY\r\n", 0) == 'N')
        return;
    PlayerRecord unsold = player;
    player.gold = add32(player.gold, offer);
    player.weapon_number = 0;
    player.strength = clamp16(player.strength - strength);
    player.weapon_name = "Fists";
    if (!commit_player_change(unsold)) return;
    // The name comes from the copy, because player already says "Fists".
    log_event("sells the %s to the blacksmith for %ld gold", unsold.weapon_name.c_str(), static_cast<long>(offer));
}

void BlackSmith()
{
    int key;
    // The screen is painted anew after every visit or unknown key; R or Enter ends the loop.
    do {
        place_enter("THRN0007");
        od_printf("`Dark green`The black smith's wagon is a small and very cluttered contraption.  It's\n\r");
        od_printf("`Dark green`amazing that things don't just fall out the back whenever it moves.\n\r");
        od_printf("`Dark green``grey`Verne`green` is working on some armor at the back of the wagon, but\n\r");
        od_printf("`Dark green`he is obviously interested in you.  `grey`\"What can I do for you?\"  \n\r\n\r");
        od_printf("`bright green`B`Dark green`)uy a weapon \n\r");
        od_printf("`bright green`S`Dark green`)ell a weapon \n\r\n\r");
        od_printf("`bright green`R`Dark green`)eturn to the path \n\r");
        key = GetMenu();
        if (key == 'B')
            BuyWeapon();
        else if (key == 'S')
            SellWeapon();
    } while (key != 'R' && key != '\r');
}

// The hermit's hut beside the path: his reagent shop, his forest map, his teleport chants and his temper.
#include "forest/hermits_hut.h"

#include <cstdio>
#include <cstring>

#include "forest/monster_summoning.h"
#include "forest/place.h"
#include "forest/talisman.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/event_log.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"
#include "igm_sdk/treasure.h"

namespace {

// The shop's goods in the order of its keys B, D, E, F, G, I, N, Q, W.
constexpr char REAGENT_KEYS[] = "BDEFGINQW";
// The hermit's goods run downwards from this number in the order of the shop keys: B at index 0 is
// -17, D is -18, and W at index 8 is -25. Moving a key in the string changes which item it sells.
constexpr int16_t FIRST_REAGENT = -17;
constexpr int SPARKLES = 501;

// One item of the hermit's stock, priced from its special-item record.
void purchase(int16_t number, const char* question, const char* keys)
{
    // Without the record there is no name or price to sell by.
    if (!GetTreasureData(number)) {
        // Waits for a key before the menu loop that called this draws the hut or shop again.
        pause_prompt();
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "`red`\"A `bright red`%s`red` will cost you `bright red`%ld`red` gold.\"",
                  current_treasure.item_name.c_str(), static_cast<long>(current_treasure.item_price));
    // Only an 'N' ends the sale here; whatever else the box gives back goes on to the gold check.
    if (PromptBox(line, question, keys, 0) == 'N') return;
    // Gold equal to the price is enough here, unlike for a chant, where one piece must be left
    // over.
    if (player.gold < current_treasure.item_price) {
        PromptBox("`red`\"You do not have enough gold!  Come back when you do.\"", "`green`Press any key to continue.",
                  "ANY", 0);
        return;
    }
    // Copied before the item is added and the gold taken, so that commit_player_change gets the
    // player as he was before both.
    PlayerRecord unpaid = player;
    // The gold goes only once AddInventory has answered 1, so a caller without room for the item
    // pays nothing.
    if (AddInventory(0, 0, number, current_treasure.item_uses) == 1) {
        player.gold -= current_treasure.item_price;
        // A change that could not be committed leaves without the log line, so the log records
        // committed sales only.
        if (!commit_player_change(unpaid)) return;
        log_event("buys %s from the hermit for %ld gold", current_treasure.item_name.c_str(),
                  static_cast<long>(current_treasure.item_price));
        return;
    }
    PromptBox("`green`You do not have any room to carry another item!", "`green`Press any key to continue", "ANY", 0);
}

// The letters are fixed text, so a new choice needs both a line here and a case in HermitsHut. K
// is answered there but not listed here.
void print_hut()
{
    od_printf("`Dark green`You enter the small hut.  Inside, it looks like someone lived here a \n\r");
    od_printf("`Dark green`long time ago.  Bundles of dried herbs hang from the rafters, jars of\n\r");
    od_printf("`Dark green`powders and roots crowd every shelf, and an old hermit sits hunched by\n\r");
    od_printf("`Dark green`the fire.  From the dust on the only other chair, he hasn't \n\r");
    od_printf("`Dark green`had company in a long time, but he doesn't seem to mind.\n\r");
    od_printf("`red`\"What can I do for you traveler?\" \n\r\n\r");
    od_printf("`bright green`A`Dark green`)sk about the forests \n\r");
    od_printf("`bright green`B`Dark green`)uy reagents \n\r");
    od_printf("`bright green`L`Dark green`)ook for a Talisman \n\r");
    od_printf("`bright green`P`Dark green`)urchase a map of the forest\n\r");
    od_printf("`bright green`S`Dark green`)ummon a monster (1000 gold/level)\n\r\n\r");
    od_printf("`bright green`R`Dark green`)eturn to the path \n\r");
}

// The nine goods shown must match REAGENT_KEYS, while C and T are handled by BuyReagents itself.
// The names here are only the menu's; the sale takes name and price from the item's record.
void print_shop()
{
    od_printf("`red`\"Reagents, huh?  I collect many things from the forest, and I suppose\n\r");
    od_printf("`red`a spell caster like you could use some of them.  I don't give them\n\r");
    od_printf("`red`away, mind you.  A hermit has to eat like anybody else, and out here\n\r");
    od_printf("`red`everything has it's price.\"`green`  You see the following items:\n\r\n\r");
    od_printf("`bright green`B`Dark green`)elladona, sprig\n\r");
    od_printf("`bright green`D`Dark green`)ragon claw, powdered\n\r");
    od_printf("`bright green`E`Dark green`)ye of Newt, whole\n\r");
    od_printf("`bright green`F`Dark green`)airy wing, whole\n\r");
    od_printf("`bright green`G`Dark green`)arlic, bulb\n\r");
    od_printf("`bright green`I`Dark green`)ncense, stick\n\r");
    od_printf("`bright green`N`Dark green`)ight mushroom, dried\n\r");
    od_printf("`bright green`Q`Dark green`)uartz, dust\n\r");
    od_printf("`bright green`W`Dark green`)olfsbane, sprig\n\r");
    od_printf("\n\r`bright green`C`Dark green`)heck your inventory\n\r");
    od_printf("`bright green`T`Dark green`)ell the hermit nevermind\n\r");
}

void print_advice()
{
    od_printf("`Dark green`You slowly walk over to the hermit and ask him about the forests that \n\r");
    od_printf("`Dark green`surround his hut.  He strokes his long grey beard for a while, then\n\r");
    od_printf("`Dark green`looks up at you with a twinkle in his eye.\n\r");
    od_printf("`red`\"The forests of Brisgal are wide, and a traveler can wander them for\n\r");
    od_printf("`red`days without finding what he is looking for.  A bear's cave, a castle,\n\r");
    od_printf("`red`a cave full of fairies and a training ground all lie hidden among the\n\r");
    od_printf("`red`trees.  I know the old chants that lead to them, and can send you to those\n\r");
    od_printf("`red`more interesting places if you want my help.\n\r\n\r");
    od_printf("`Dark green`Are you interested ( `bright green`Y`green`/`bright green`n`green`)? \n\r");
}

// The list is built from forest_places(), so it shows the registry's places without a second table
// to keep in step.
void print_chants()
{
    od_printf("`red`\"I learned many teleport chants from the enchantress while I was  \n\r");
    od_printf("`red`learning my craft.  If you take my help, then you will end up at\n\r");
    od_printf("`red`your destination.  Where would you like to go?\" \n\r\n\r");
    // The chant letter stands in for the name's first letter, so the name is printed from its
    // second character. That reads correctly only while a place's chant is its initial.
    for (const PlaceEntry& place : forest_places())
        od_printf("`bright green`%c`Dark green`)%s \n\r", place.chant, place.name + 1);
    od_printf("\n\r");
    od_printf("`bright green`N`Dark green`)o where \n\r");
}

void maybe_next_time()
{
    PromptBox("`red`\"OK.  Maybe next time.\"", "Press any key to continue", "ANY", 0);
}

// Draws by cursor position over whatever is on the screen and restores nothing, so offer_chant
// calls it for ANSI callers only.
void sparkle()
{
    static const char* const SYMBOL[] = {"`bright white`*", "`bright cyan`#", "`bright red`+",
                                         "`bright green`@", "`bright blue`%", "`bright yellow`&"};
    for (int i = 0; i < SPARKLES; ++i) {
        int row = 1 + g_rand(21);
        int col = 1 + g_rand(74);
        od_set_cursor(row, col);
        od_printf("%s", SYMBOL[g_rand(5)]);
    }
}

// 1 after the chant was paid for, 0 when declined, -1 when he cannot pay.
int offer_chant(const PlaceEntry& destination)
{
    // Worked out once, so the sum named, checked, taken and logged is the same.
    int32_t price = chant_price(destination, player.level);
    g_clr_scr();
    g_send_file("THRN0020");  // the text follows the picture this time
    od_printf("`red`\"Now let's see... that chant was NABAD CLKIZ SERA TYMPH.  No, no,\n\r");
    od_printf("`red`no!  That's not it.  I'm having trouble remembering that \n\r");
    od_printf("`red`particular chant.  It was such a long time ago.  Perhaps some gold \n\r");
    od_printf("`red`would refresh my memory.  How about `bright red`%ld `red`pieces?\" \n\r", static_cast<long>(price));
    od_printf("`Dark green`Do you you agree ( `bright green`Y`green`/`bright green`n`green`)? \n\r");
    // Enter counts as agreement, as the capital Y in the question shows; only 'N' declines.
    if (od_get_answer("YN\r") == 'N') {
        PromptBox("`red`\"Maybe a few hours of aimless wandering will change your mind.\"", "Press any key to continue",
                  "ANY", 0);
        return 0;
    }
    // He must keep at least one piece for himself.
    if (static_cast<int64_t>(player.gold) - price <= 0) {
        // With 500 gold a price of 500 is refused, because nothing would be left; with 501 it can
        // be paid.
        PromptBox("`red`\"Come back when you can pay me for my services.\"", "Press any key to continue", "ANY", 0);
        // Unlike the 0 for a refusal, -1 makes ForestTeleport list the chants again, so he can
        // pick another place.
        return -1;
    }
    PlayerRecord unpaid = player;
    player.gold -= price;
    // When the payment cannot be committed the map stays as it was: nobody travels on gold that
    // was not taken.
    if (!commit_player_change(unpaid)) return 0;
    if (od_control.user_ansi) sparkle();
    log_event("pays the hermit %ld gold for a chant to map %d", static_cast<long>(price), destination.map);
    // This assignment is what moves the caller. The 1 that follows passes up through
    // ForestTeleport and AskHermit to HermitsHut, and each of them ends on it.
    map_number = destination.map;
    return 1;
}

}  // namespace

const PlaceEntry* chant_destination(char key)
{
    return place_chanted(key);
}

// The place's base price times the level: a base of 200 costs a level 3 caller 600 gold.
int32_t chant_price(const PlaceEntry& destination, int16_t level)
{
    return destination.chant_price * level;
}

// Draws the hut again after each choice until the caller leaves. The result tells a plain
// departure (0) from a move to another map (1).
int16_t HermitsHut()
{
    for (;;) {
        place_enter("THRN0016");
        print_hut();
        switch (GetMenu()) {
        case 'A':
            // After a paid chant map_number already names another map, so the hut must not be
            // shown again; a refusal only returns to its menu.
            if (AskHermit() == 1) return 1;
            break;
        case 'B': BuyReagents(); break;
        case 'L': LookForTalisman(); break;
        case 'S': SummonMonster(); break;
        case 'P':
            // The map sells through the same steps as a reagent, but under its own item number,
            // outside the run that starts at FIRST_REAGENT.
            purchase(ITEM_MAP, "`green`Do you want one (`bright green`Y`green`/`bright green`n`green`)", "NY\r");
            break;
        case 'K': place_mishap("You try to kick the old hermit, but he get's you first. OWE!"); break;
        case 'R':
        case '\r': return 0;
        default: break;
        }
    }
}

// Stays in the shop after a sale, a refusal or an unknown key; only T or Enter goes back to the
// hut.
void BuyReagents()
{
    for (;;) {
        place_enter("THRN0018");
        print_shop();
        int key = GetMenu();
        // T and C are taken before the goods are looked up, so neither letter can serve as a
        // reagent key.
        if (key == 'T' || key == '\r') return;
        if (key == 'C') {
            DropInventory(0, 0);
            continue;
        }
        // strchr also matches the string's closing zero, and a key of 256 would be cut down to
        // that zero, so the range is checked first and the character found must not be the zero.
        // 'E' is found at index 2 and sells item -17 - 2 = -19.
        const char* good = key > 0 && key < 256 ? std::strchr(REAGENT_KEYS, key) : nullptr;
        if (good && *good)
            purchase(static_cast<int16_t>(FIRST_REAGENT - (good - REAGENT_KEYS)),
                     "`red`Do you want one (`bright red`Y`red`/`bright red`n`red`)", "NY\r");
    }
}

int16_t AskHermit()
{
    place_enter("THRN0019");
    print_advice();
    // Enter goes on to the chants just as Y does.
    if (od_get_answer("YN\r\n") == 'N') {
        maybe_next_time();
        return 0;
    }
    return ForestTeleport();
}

int16_t ForestTeleport()
{
    for (;;) {
        place_enter("THRN0020");
        print_chants();
        int key = GetMenu();
        // Tested before the places are searched, so a place whose chant is N could not be reached
        // from this menu.
        if (key == 'N') {
            maybe_next_time();
            return 0;
        }
        if (key == '\r') return 0;
        // Keeps the key within one byte, so the cast below cannot turn a larger code into some
        // place's letter.
        if (key <= 0 || key > 255) continue;
        const PlaceEntry* destination = chant_destination(static_cast<char>(key));
        if (!destination) continue;
        int paid = offer_chant(*destination);
        // Both a paid chant (1) and a refused or uncommitted one (0) end the menu; only -1, too
        // little gold, goes round again.
        if (paid >= 0) return static_cast<int16_t>(paid);
    }
}

// The hermit's talisman wager: five guesses at the tile of his floor that hides it.
#include "forest/talisman.h"

#include <cstdio>
#include <cstdlib>

#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"
#include "igm_sdk/treasure.h"

namespace {

// At most 67 characters: the rules window keeps a blank column inside either border.
constexpr const char* RULES[] = {
    "The challenge is simple really, there are 180 tiles on my floor and",
    "under one of them lies my talisman.  The floor is 18 tiles across",
    "and 10 deep: you name a tile by its top coordinate (1-18) and its",
    "side coordinate (1-10).  You have five guesses.  After each wrong",
    "guess I tell you how many tiles away you were, counting the steps",
    "along rows and columns, never across corners.  So 9 away could be 3",
    "tiles up and 6 across, or 9 in a straight line or 4 down 5 across.",
};
// The window's left border is column 5, so column 6 stays blank. A line of 67 characters then
// fills 7 to 73 and leaves 74 blank before the border at 75.
constexpr int RULES_COL = 7;
// Seven lines fill rows 8 to 14 of the window; the key prompt sits on its bottom border, row 15.
// Another rule line needs a taller frame and a lower prompt.
constexpr int RULE_LINES = sizeof RULES / sizeof RULES[0];

// The buffer holds two digits and the terminator, so the value is at most 99 and fits the byte. An
// empty answer becomes 0, which on_floor refuses.
uint8_t read_coordinate()
{
    char answer[3] = "";
    od_input_str(answer, 2, '0', '9');
    return static_cast<uint8_t>(std::atoi(answer));
}

// The plain form starts each guess on a line of its own: the answers are not followed
// by a line break, and the floor line before the first guess has none either.
void ask_guess(uint8_t guess[2], int number)
{
    Dialog asked("Which coodinates do you choose?", DialogFrame{5, 19, 75, 22}, PlainForm::InPlace);
    const char* line_break = asked.windowed() ? "" : "\n\r";
    if (asked.windowed()) od_set_attrib(3);
    asked.at(20, 7);
    od_printf("%s`cyan`Guess `bright cyan`%d`cyan`: Enter Top Coordinate  : `bright cyan`", line_break, number);
    guess[0] = read_coordinate();
    asked.at(21, 7);
    od_printf("%s`cyan`       : Enter Side Coordinate : `bright cyan`", line_break);
    guess[1] = read_coordinate();
}

bool on_floor(const uint8_t guess[2])
{
    return guess[0] >= 1 && guess[0] <= FLOOR_ACROSS && guess[1] >= 1 && guess[1] <= FLOOR_DEEP;
}

void show_floor()
{
    g_clr_scr();
    g_send_file("THRN0001");
    // Row 23 lies below the lowest row of tiles, which Display_Talisman_Num puts at 21.
    if (kit_caller_has_ansi()) od_set_cursor(23, 1);
    od_printf("`green`The floor is arranged as shown above (18x10 grid).");
}

void win_talisman()
{
    g_send_file("THRN0017");
    PromptBox("`red`\"I can't believe it!!!  How did you find it?!?!", "`red`Take it, and go!\"", "ANY", 0);
    // An unreadable item file has been reported on the screen; no item of unknown uses is given.
    if (!GetTreasureData(ITEM_TALISMAN)) return;
    // A full inventory loses the talisman but not the wager: play_wager still returns true, so no
    // gems are taken.
    if (!AddInventory(0, 0, ITEM_TALISMAN, current_treasure.item_uses))
        PromptBox("`red`\"You do not have any room to carry another item!",
                  "`red`Guess I get to keep it! :) \"`cyan` Press any key.", "ANY", 0);
}

// Only tells the result; the gems themselves are taken in LookForTalisman.
void report_miss(int distance, int number)
{
    char line[160];
    std::snprintf(line, sizeof line, "`red`\"That wasn't it, you were `bright red`%d`red` tiles away!", distance);
    if (number < TALISMAN_GUESSES)
        PromptBox(line, "`red`Guess again! \"`cyan` Press any key to continue.", "ANY", 0);
    else
        PromptBox(line, "`red`That was your last guess! I get your gems! :)\"", "ANY", 0);
}

// The wager itself, once accepted: true when the talisman was found.
bool play_wager()
{
    // Both draws are made once, before the first guess, so every distance refers to the same tile.
    // Adding 1 makes them count from 1, as the guesses do.
    uint8_t hidden_top = static_cast<uint8_t>(1 + g_rand(FLOOR_ACROSS - 1));
    uint8_t hidden_side = static_cast<uint8_t>(1 + g_rand(FLOOR_DEEP - 1));
    show_floor();
    for (int number = 1; number <= TALISMAN_GUESSES; ++number) {
        uint8_t guess[2] = {0, 0};
        // Returns only with a tile on the floor, so a mistyped coordinate does not use up one of
        // the guesses.
        Get_Talisman_Coord(guess, number);
        if (guess[0] == hidden_top && guess[1] == hidden_side) {
            win_talisman();
            return true;
        }
        int distance = talisman_distance(guess[0], guess[1], hidden_top, hidden_side);
        Display_Talisman_Num(guess[0], guess[1], distance);
        report_miss(distance, number);
    }
    return false;
}

}  // namespace

// The bytes are widened to int before subtracting, so a negative difference does not wrap.
// Guessing 4,5 when the talisman is at 10,2 gives 6 + 3 = 9.
int talisman_distance(uint8_t top, uint8_t side, uint8_t hidden_top, uint8_t hidden_side)
{
    return std::abs(top - hidden_top) + std::abs(side - hidden_side);
}

void Get_Talisman_Coord(uint8_t guess[2], int number)
{
    for (;;) {
        ask_guess(guess, number);
        if (on_floor(guess)) return;
        PromptBox("The top coordinate must be 1-18, and the side must be 1-10", "Press any key to try again", "ANY", 1);
    }
}

void Display_Talisman_Num(uint8_t top, uint8_t side, int distance)
{
    // Callers without ANSI have no floor to mark; report_miss tells them the distance in words.
    if (!kit_caller_has_ansi()) return;
    // Tiles are two rows and four columns apart, the first at row 3, column 4. Top 18, side 10
    // lands on row 21, column 72, and the three-character number ends in column 74.
    od_set_cursor(3 + 2 * (side - 1), 4 + 4 * (top - 1));
    od_printf("`red`%3d", distance);
}

void TalismanInstructions()
{
    Dialog rules("Talisman Challenge Instructions", DialogFrame{5, 7, 75, 15}, PlainForm::Cleared);
    if (!rules.windowed()) {
        for (int n = 0; n < RULE_LINES; ++n) od_printf(n + 1 < RULE_LINES ? "%s\n\r" : "%s\n\r\n\r", RULES[n]);
        pause_prompt();
        return;
    }
    od_printf("`red`");
    for (int n = 0; n < RULE_LINES; ++n) {
        rules.at(8 + n, RULES_COL);
        od_printf("%s", RULES[n]);
    }
    rules.at(15, 26);
    od_printf("`bright blue`< `bright cyan`Press any key to continue`bright blue` >");
    od_get_key(true);
}

void LookForTalisman()
{
    int agree = PromptBox("`red`\"So you know of my challenge, I'll give you the talisman if",
                          "`red`you find it, but if you fail I get 5 gems.  Agree (`bright red`Y`red`/`bright red`n`red`)?\"",
                          "NY\r", 0);
    // Only N declines, so an Enter handed back as such counts as agreement. The question about the
    // rules tests for Y instead, and there it counts as no.
    if (agree == 'N') return;
    // The gems are only tested here. They stay with the caller until the wager is lost.
    if (player.gems < TALISMAN_WAGER) {
        PromptBox("`red`\"Hey!  You don't have `bright red`5`red` gems to wager!  Come back when you do!\"",
                  "`cyan`Press any key", "ANY", 0);
        return;
    }
    if (talisman_plays >= TALISMAN_PLAY_LIMIT) {
        PromptBox("`red`\"Sorry, but you have bored me with this game.  Come back tomorrow.\"", "Press any key to continue",
                  "ANY", 0);
        return;
    }
    // Counted before the rules and the first guess, so a win uses up a play too, while the
    // refusals above cost none.
    ++talisman_plays;
    int explain = PromptBox("`red`\"Do you need me to explain the challenge in detail (`bright red`y`red`/`bright red`N`red`)?\"",
                            "", "NY\r", 0);
    if (explain == 'Y') TalismanInstructions();
    if (!play_wager()) player.gems = static_cast<int16_t>(player.gems - TALISMAN_WAGER);
}

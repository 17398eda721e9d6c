// The walk through the dark fairy cave past unseen mages, or the guess for callers without ANSI.
#include <cstdio>
#include <cstring>

#include "forest/cave_walk.h"
#include "forest/fairy_cave.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"

namespace {

// Plays a hidden minefield on the screen: mages are scattered on unseen squares, and the caller
// steers a figure from the start to the centre with just a count of nearby mages to go by. All
// state lives in one Walk, which the main loop passes to look_out after each step and which
// spotted changes when a mage is hit. Drawing depends on the cursor resting just right of the last
// figure, so a figure is blanked before anything else moves the cursor. Callers without ANSI get a
// number to guess instead.
constexpr unsigned char PLAYER_GLYPH = 1;
constexpr unsigned char MAGE_GLYPH = 12;
// Where code 12 would reach the caller as a form feed and clear the field, the dark
// face stands in for the mage.
constexpr unsigned char MAGE_STAND_IN = 2;
constexpr unsigned char ENTRANCE_GLYPH = 239;

// A chance is spent at each send-back, and near is the count last taken by look_out for the square
// in at.
struct Walk {
    CaveSquare mages[CAVE_MAGES];
    CaveSquare at = CAVE_START;
    int chances = CAVE_CHANCES;
    int near = 0;
};

// Quit is the caller's own choice at the prompt, while Caught means the chances had run out; both
// end the walk.
enum class Pass { GoesOn, Quit, Caught };

void print_near(int near)
{
    od_set_cursor(1, 2);
    od_printf(" `bright cyan`Near `cyan`%2d`bright cyan` Mages ", near);
}

void print_chances(int chances)
{
    od_set_cursor(1, 48);
    od_printf(" `bright cyan`Chances Left `cyan`%2d ", chances);
}

void draw(CaveSquare s, const char* colour, unsigned char glyph)
{
    od_set_cursor(s.row, s.col);
    od_printf("%s%c", colour, glyph);
}

// Asked at each drawing, so the choice follows what the caller's terminal can show.
unsigned char mage_face()
{
    return od_shows_glyph(MAGE_GLYPH) ? MAGE_GLYPH : MAGE_STAND_IN;
}

// Blanks the character before the cursor: the figure drawn last.
void blank_last()
{
    // The backspace and the space cancel out, so the cursor ends where it was and the next figure
    // can be drawn or the same square blanked again.
    od_printf("\b ");
}

void place_mages(Walk& w)
{
    for (int i = 0; i < CAVE_MAGES; ++i) {
        // Draws again until the square is neither the start nor one already used. A mage on the
        // start would catch the caller on every send-back, and distinct squares mean that one step
        // meets at most one mage.
        for (bool taken = true; taken;) {
            int col = 2 + g_rand(62);
            int row = 2 + g_rand(22);
            w.mages[i] = CaveSquare{row, col};
            taken = w.mages[i] == CAVE_START;
            for (int j = 0; j < i && !taken; ++j) taken = w.mages[j] == w.mages[i];
        }
    }
}

bool outside(CaveSquare s)
{
    return s.row < CAVE_TOP || s.row > CAVE_BOTTOM || s.col < CAVE_LEFT || s.col > CAVE_RIGHT;
}

// A number-pad digit, typed or sent as a cursor key.
char keypad_key()
{
    for (;;) {
        int key = direction_digit(od_get_key(true));
        // The lower bound matters because strchr would find the end of the string for 0; the upper
        // one keeps wider key codes from being cut down to a digit.
        if (key > 0 && key < 256 && std::strchr("82461793", key)) return static_cast<char>(key);
    }
}

CaveSquare step(CaveSquare s, char key)
{
    switch (key) {
    case '8': return {s.row - 1, s.col};
    case '2': return {s.row + 1, s.col};
    case '4': return {s.row, s.col - 1};
    case '6': return {s.row, s.col + 1};
    case '7': return {s.row - 1, s.col - 1};
    case '9': return {s.row - 1, s.col + 1};
    case '1': return {s.row + 1, s.col - 1};
    default: return {s.row + 1, s.col + 1};
    }
}

void enter_centre(const Walk& w)
{
    // Removes the figure from the square he came from; the loop has already moved w.at to the
    // centre.
    blank_last();
    draw(w.at, "`bright white`", PLAYER_GLYPH);
    for (const CaveSquare& m : w.mages) draw(m, "`bright blue`", mage_face());
    PromptBox("You have found the center cavern! Mage locations", "are now shown.  Press any key to enter this cave.",
              "ANY", 1);
    CenterCave();
}

// The mage on the caller's square has seen him: he gives up, or goes back to the start.
Pass spotted(Walk& w)
{
    blank_last();
    draw(w.at, "`bright blue`", mage_face());
    // Checked before the count goes down, so three chances allow three send-backs and the fourth
    // sighting ends the walk.
    if (w.chances == 0) {
        PromptBox("You failed to find your way to the exit!", "Press any key", "ANY", 0);
        return Pass::Caught;
    }
    --w.chances;
    if (PromptBox("You were spotted by a mage!", "Press <enter> to continue or Q)uit", "\r\nQ", 1) == 'Q')
        return Pass::Quit;
    blank_last();
    print_chances(w.chances);
    // The start has no mage, so look_out can carry on through its list without a second sighting.
    w.at = CAVE_START;
    draw(w.at, "`bright white`", PLAYER_GLYPH);
    return Pass::GoesOn;
}

Pass look_out(Walk& w)
{
    Pass pass = Pass::GoesOn;
    // At most one mage matches, so a Quit is not overwritten by a later pass of the loop.
    for (const CaveSquare& m : w.mages) {
        if (m == w.at) pass = spotted(w);
        if (pass == Pass::Caught) break;
    }
    // Counted for the square he stands on now, the start after a send-back.
    w.near = mages_near(w.mages, CAVE_MAGES, w.at);
    return pass;
}

void walk_in_the_dark()
{
    Walk w;
    g_clr_scr();
    g_send_file("THRN0002");
    print_near(0);
    print_chances(w.chances);
    draw(CAVE_CENTRE, "`grey`", ENTRANCE_GLYPH);
    place_mages(w);
    draw(w.at, "`bright white`", PLAYER_GLYPH);
    for (;;) {
        // Kept so that a step into the wall can be undone.
        CaveSquare from = w.at;
        w.at = step(w.at, keypad_key());
        // Comes before the mage check, so a mage that was placed on the centre square cannot stop
        // him there.
        if (w.at == CAVE_CENTRE) {
            enter_centre(w);
            return;
        }
        // A step into the wall costs no chance: he is put back on a square already known to be
        // free of mages.
        if (outside(w.at)) {
            w.at = from;
            PromptBox("You can't walk through walls!", "Press any key to continue", "ANY", 1);
        }
        Pass pass = look_out(w);
        if (pass == Pass::Caught) return;
        // Must come before print_near, which moves the cursor away from the old figure.
        blank_last();
        print_near(w.near);
        draw(w.at, "`bright white`", PLAYER_GLYPH);
        if (pass == Pass::Quit) return;
    }
}

void guess_the_way()
{
    PromptBox("This part of the game requires ANSI animation.", "Press a key to continue", "ANY", 0);
    int guess = PromptBox("If you guess correctly, you can enter the center", "cavern.  Pick a number between 1 and 5",
                          "12345", 0) - '0';
    if (guess == 1 + g_rand(4))
        CenterCave();
    else
        PromptBox("You did not choose the correct number.", "Press a key to continue", "ANY", 0);
}

}  // namespace

int mages_near(const CaveSquare* mages, int count, CaveSquare at)
{
    int near = 0;
    // Counts a mage whose row and column both differ by at most 1. From (3, 5) a mage at (4, 6)
    // counts and one at (3, 7) does not.
    for (int i = 0; i < count; ++i)
        if (mages[i].row >= at.row - 1 && mages[i].row <= at.row + 1 && mages[i].col >= at.col - 1 &&
            mages[i].col <= at.col + 1)
            ++near;
    return near;
}

void CaveWandering()
{
    if (od_control.user_ansi)
        walk_in_the_dark();
    else
        guess_the_way();
}

// The summoner's monster editor: a full-screen form for ANSI callers, a line editor for the rest, and its help.
#include "forest/monster_editor.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/online_list.h"
#include "igm_sdk/player_info.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"

namespace {

// Fills the shared `monster` with its texts, through a full-screen form or a single pass of
// questions. The form works by field number: 0 is the name, 1 to 6 the description, then death,
// kill, weapon and armour. FORM says where a field stands, and field_text and set_field_text tie
// its number to a member of `monster`. Each accepted edit is stored at once, so stopping keeps
// what was entered. Commands typed after a slash and those picked from the help menu both end in
// run_command.
constexpr int NAME_FIELD = 0, DEATH_FIELD = 7, KILL_FIELD = 8, WEAPON_FIELD = 9, LAST_FIELD = 10;
constexpr int FIELDS = LAST_FIELD + 1;
constexpr int NORMAL_COLOUR = 3, HIGHLIGHT_COLOUR = 33;
constexpr char BLANK = static_cast<char>(176);

// Screen position and widths of one field. mask_width limits what can be typed; shown_width is
// only the padding used by reprint.
struct FormField {
    int row;
    int col;
    int mask_width;
    int shown_width;  // printed this wide once it is left
};

// Indexed by field number, so the order must follow field_text and set_field_text. The positions
// must follow draw_form, which puts a mark and a space before each text: a bracket at column 20
// puts the weapon's text at 22.
constexpr FormField FORM[FIELDS] = {
    {8, 22, 20, 20}, {10, 3, 71, 70}, {11, 3, 71, 70}, {12, 3, 71, 70}, {13, 3, 71, 70},  {14, 3, 71, 70},
    {15, 3, 71, 70}, {18, 3, 71, 70}, {20, 3, 71, 70}, {21, 22, 30, 30}, {22, 22, 30, 30},
};

std::string field_text(int field)
{
    if (field == NAME_FIELD) return monster.monster_name.str();
    if (field < DEATH_FIELD) return monster.monster_description[field - 1].str();
    if (field == DEATH_FIELD) return monster.monster_death_text.str();
    if (field == KILL_FIELD) return monster.monster_kill_text.str();
    return field == WEAPON_FIELD ? monster.monster_weapon.str() : monster.monster_armour.str();
}

// The counterpart of field_text; a field added or moved must change in both, and in FORM.
void set_field_text(int field, const char* text)
{
    if (field == NAME_FIELD) monster.monster_name = text;
    else if (field < DEATH_FIELD) monster.monster_description[field - 1] = text;
    else if (field == DEATH_FIELD) monster.monster_death_text = text;
    else if (field == KILL_FIELD) monster.monster_kill_text = text;
    else if (field == WEAPON_FIELD) monster.monster_weapon = text;
    else monster.monster_armour = text;
}

// Overwrites every text, so nothing of a monster described earlier in the visit shows in the form.
void set_defaults()
{
    monster.monster_name = "Unknown";
    monster.monster_description[0] = "Describe the monster here, in detail.";
    for (int line = 1; line < DESCRIPTION_LINES; ++line) monster.monster_description[line] = "";
    monster.monster_death_text = "Explain how the monster dies here.";
    monster.monster_kill_text = "Explain how the monster kills a player here.";
    monster.monster_weapon = "Unknown";
    monster.monster_armour = "Unknown";
    monster.monster_sex = 0;
}

void introduce()
{
    g_clr_scr();
    od_printf("\n\r`green` You are told that you need to describe the type of monster\n\r");
    od_printf("`green` you want summoned.  Once it is called forth it will roam the forests,\n\r");
    od_printf("`green` and any traveler who wanders the trails, you included, may have to\n\r");
    od_printf("fight it at some point in your travels.\n\r");
    od_printf("`red`\"Hurry up, I don't have all day to wait on you.\"\n\r\n\r");
}

void draw_form()
{
    od_set_cursor(8, 1);
    od_printf("`grey`\"Name the monster:\" `bright green`\n\r");
    od_set_cursor(8, 20);
    od_printf("`brown`[ `cyan`%-30s ", monster.monster_name.c_str());
    od_printf("\n\r`grey`\"You have six lines to describe what the monster looks like:\"`bright green`\n\r");
    for (int line = 0; line < DESCRIPTION_LINES; ++line) {
        // The first and last description lines get the end pieces of a bracket down the left side,
        // and the lines between get its bar, as codes of the DOS character set.
        const char* corner = line == 0 ? "\xda" : line == DESCRIPTION_LINES - 1 ? "\xc0" : "\xb3";
        od_set_cursor(10 + line, 1);
        od_printf("`brown`%s `cyan`%-70s ", corner, monster.monster_description[line].c_str());
    }
    od_set_cursor(17, 1);
    od_printf("`grey`\"You have one line to describe how it dies, if defeated:\"`bright green`\n\r");
    od_printf("`brown`[ `cyan`%-70s ", monster.monster_death_text.c_str());
    od_set_cursor(19, 1);
    od_printf("`grey`\"You have one line to describe how it kills another player:\"`bright green`\n\r");
    od_printf("`brown`[ `cyan`%-70s ", monster.monster_kill_text.c_str());
    od_set_cursor(21, 1);
    od_printf("`grey`\"Name the Weapon:\" ");
    od_set_cursor(21, 20);
    od_printf("`brown`[ `cyan`%-30s\n\r", monster.monster_weapon.c_str());
    od_set_cursor(22, 1);
    od_printf("`grey`\"Name the Armor:\" ");
    od_set_cursor(22, 20);
    od_printf("`brown`[ `cyan`%-30s\n\r", monster.monster_armour.c_str());
}

void reprint(int field)
{
    const FormField& f = FORM[field];
    od_set_cursor(f.row, f.col);
    // Clears what the edit field left on the line before the stored text is printed over it.
    od_clr_line();
    // The width pads but does not cut, so a text of 71 characters still prints whole in a field
    // shown 70 wide.
    od_printf("`cyan`%-*s", f.shown_width, field_text(field).c_str());
}

// Edits one field in place; returns how it was left.
int edit_field(int field)
{
    const FormField& f = FORM[field];
    // Room for the widest mask, 71 characters, and the closing zero.
    char text[81];
    std::snprintf(text, sizeof text, "%s", field_text(field).c_str());
    std::string mask(std::size_t(f.mask_width), '?');
    int how = od_edit_str(text, mask.c_str(), f.row, f.col, NORMAL_COLOUR, HIGHLIGHT_COLOUR, BLANK,
                          EDIT_FLAG_FIELD_MODE | EDIT_FLAG_EDIT_STRING | EDIT_FLAG_ALLOW_CANCEL |
                              EDIT_FLAG_FIRST_KEY_REPLACES);
    // A cancelled or failed edit stores nothing; the reprint below then puts the old text back in
    // view.
    if (how != EDIT_RETURN_CANCEL && how != EDIT_RETURN_ERROR) set_field_text(field, text);
    reprint(field);
    return how;
}

// Runs a command on the form; false when it stops the editing.
bool run_command(char command, int& field)
{
    // Commands work in either case. The cast matters because toupper is undefined for a negative
    // char.
    switch (std::toupper(static_cast<unsigned char>(command))) {
    case 'C': ColorHelp(); break;
    case 'D':
        reprint(field);
        // Stops at the last field: /D there stays put, while Enter there opens the help menu.
        if (field < LAST_FIELD) ++field;
        break;
    case 'U':
        reprint(field);
        if (field > 0) --field;
        break;
    case 'S': return false;
    case 'L': {
        // Saved before the list is printed over the form, and put back once the caller has read
        // it.
        SavedScreen form;
        ListOnLine();
        pause_prompt();
        form.restore();
        break;
    }
    case 'Y': {
        SavedScreen form;
        PlayersInfo(player);
        form.restore();
        break;
    }
    // Command 0, meaning none was given, also ends up here, so the form's loop can call this after
    // every edit.
    default: break;
    }
    return true;
}

// The help's first item is the stop, and Enter picks it: the stop chosen there is
// asked again, and Enter then goes on editing.
bool stop_confirmed()
{
    return PromptBox("Stop editing this monster?",
                     "`bright cyan`y`cyan`)es, or `bright cyan`N`cyan`)o and go on editing", "YN\r", 1) == 'Y';
}

void edit_on_form()
{
    draw_form();
    for (int field = 0;;) {
        int how = edit_field(field);
        if (how == EDIT_RETURN_ERROR) return;  // a field the kit cannot edit would never let go
        char command = 0;
        bool from_help = false;
        std::string text = field_text(field);
        // Read from the stored field, after edit_field has saved it. Typing "/s" gives the command
        // 's' and leaves the field empty; a lone "/" gives 0, which clears the field and does
        // nothing more.
        if (!text.empty() && text[0] == '/') {
            command = text[1];
            set_field_text(field, "");
            reprint(field);  // the typed command must not stay on the form
        } else if (how == EDIT_RETURN_NEXT || how == EDIT_RETURN_ACCEPT) {
            // There is no field after the last one, so going on from it offers the help menu,
            // where the editing can be stopped.
            if (field == LAST_FIELD) {
                command = EditorHelp(0);
                from_help = true;
            } else {
                ++field;
            }
        } else if (how == EDIT_RETURN_PREVIOUS && field > 0) {
            --field;
        }
        // Choosing help within the help opens it again until another item or none is picked. Any
        // pass through here marks the command as coming from the menu.
        for (; command == '?'; from_help = true) command = EditorHelp(0);
        // Only a stop picked in the menu is confirmed; a typed /S stops at once. A refusal edits
        // the same field again.
        if (from_help && std::toupper(static_cast<unsigned char>(command)) == 'S' && !stop_confirmed()) continue;
        if (!run_command(command, field)) return;
    }
}

// Reads one line and replaces the text even when nothing was typed, so an empty answer removes the
// default. max_len must not pass 80, or the buffer has no room for the closing zero; the longest
// call here asks for 75.
template <std::size_t N>
void read_line(FixedString<N>& text, int max_len)
{
    char buffer[81] = "";
    od_input_str(buffer, max_len, 32, 127);
    text = buffer;
}

// Asks each text once, in a fixed order, with no way back to an earlier one and no slash commands.
void edit_by_lines()
{
    od_printf("\n\r`grey`\"Name the monster:\" `bright green`\n\r");
    read_line(monster.monster_name, 20);
    od_printf("\n\r");
    od_printf("\n\r`grey`\"You have six lines to describe what the monster looks like:\"`bright green`\n\r");
    for (auto& line : monster.monster_description) {
        read_line(line, 70);
        od_printf("\n\r");
    }
    od_printf("\n\r`green`You have one line to describe how the monster dies:`bright green`\n\r");
    read_line(monster.monster_death_text, 75);
    od_printf("\n\r`green`You have one line to describe how the monster kills another player:`bright green`\n\r");
    read_line(monster.monster_kill_text, 75);
    od_printf("\n\r`green`Name the weapon:`bright green` ");
    read_line(monster.monster_weapon, 30);
    od_printf("\n\r`green`Name the armor:`bright green` ");
    read_line(monster.monster_armour, 30);
    od_printf("\n\r`green`Is it a `bright green`M`green`)ale or `bright green`F`green`)emale ?: ");
    monster.monster_sex = od_get_answer("MF") == 'F' ? 5 : 0;
}

// The colour help's texts, where they stand in its window; the plain form prints them in this order.
struct HelpText {
    int row;
    int col;
    bool tilde;  // printed with "~" as the colour delimiter, so that back-quotes show
    const char* format;
    const char* arg1;
    const char* arg2;
    const char* arg3;
};

// The window places each text by its row and column; the plain form ignores both and prints one
// text per line, so there the order of the entries is the reading order.
constexpr HelpText COLOR_HELP[] = {
    {3, 5, true,
     "   ~Bright Green~If you want to use ~Red~C~Blue~O~Bright White~L~Yellow~O~Cyan~R~MAGENTA~S~Bright Green~ in your "
     "messages, just enclose the ",
     nullptr, nullptr, nullptr},
    {4, 5, true, " ~bright green~following color names in back-quotes (e.g. `red`) within your message.", nullptr,
     nullptr, nullptr},
    {5, 5, true, "  ~bright green~To use the background colors or modifiers, use the following format", nullptr,
     nullptr, nullptr},
    {6, 5, true, "          ~Bright green~`[Modifier] [Foreground] on [Modifier] [Background]`.", nullptr, nullptr,
     nullptr},
    {9, 12, false, "`bright green`%-25s", "Foreground Colors", nullptr, nullptr},
    {9, 47, false, "`bright green`%-25s", "Background Colors", nullptr, nullptr},
    {10, 5, false, "`bright Black`%-10s`Blue`%-10s`Green`%-10s``", "  Black", "  Blue", "  Green"},
    {11, 5, false, "`Cyan`%-10s`red`%-10s`Magenta`%-10s``", "  Cyan", "  Red", "  Magenta"},
    {12, 5, false, "`brown`%-10s`white`%-10s`yellow`%-10s``", "  Brown", "  White", "  Yellow"},
    {10, 40, false, "`white on black`%-10s`white on blue`%-10s`white on green`%-10s``", "  Black", "  Blue",
     "  Green"},
    {11, 40, false, "`white on Cyan`%-10s`white on red`%-10s`white on Magenta`%-10s``", "  Cyan", "  Red",
     "  Magenta"},
    {12, 40, false, "`white on brown`%-10s`black on white`%-10s``", "  Brown", "  White", nullptr},
    {14, 12, false, "`bright green`Color Modifiers", nullptr, nullptr, nullptr},
    {15, 5, false, "  `Bright green`Bright    `Dark green`Dark    `Green on Flashing`Flashing``", nullptr, nullptr,
     nullptr},
    {14, 49, true, "~bright green~%-20s", "Some Examples", nullptr, nullptr},
    {15, 40, true, "~blue on grey~`Blue on grey`~~ ~bright red on blue~`Bright red on blue`~~", nullptr, nullptr,
     nullptr},
    {16, 40, true, "  ~bright white on flashing red~`Bright white on flashing red`~~", nullptr, nullptr, nullptr},
};

// Formats one text by its own format (never the caller's), then prints it through the colour codes.
void print_help_text(const HelpText& t)
{
    char line[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Missing arguments become empty strings, because a null pointer for %s is undefined. A format
    // with fewer than three places ignores the rest.
    std::snprintf(line, sizeof line, t.format, t.arg1 ? t.arg1 : "", t.arg2 ? t.arg2 : "", t.arg3 ? t.arg3 : "");
#pragma GCC diagnostic pop
    // The delimiter is shared by all printing, so it is changed for this one text and set back at
    // once; otherwise later back-quoted colours would appear as plain text.
    od_control.od_colour_delimiter = t.tilde ? '~' : '`';
    od_printf("%s", line);
    od_control.od_colour_delimiter = '`';
}

void color_help_window(const Dialog& help)
{
    for (const HelpText& t : COLOR_HELP) {
        help.at(t.row, t.col);
        print_help_text(t);
    }
    help.at(18, 25);
    od_printf("`dark green`< `bright green`Press any key to continue`dark green` >");
    // Holds the window open until a key is pressed, since the dialog ends soon after this returns.
    od_get_key(true);
}

void color_help_lines()
{
    od_printf("`Bright Green`Color Help Screen\n\r `Dark Green`(Note: you may not be able to see colors, but others "
              "will)\n\r");
    for (const HelpText& t : COLOR_HELP) {
        print_help_text(t);
        od_printf("\n\r");
    }
    pause_prompt();
}

}  // namespace

void ForestMakeMonsterDesc()
{
    introduce();
    // Must come before the editor starts, because the form draws and edits whatever `monster`
    // holds.
    set_defaults();
    // The introduction ends on row 6 and the form begins on row 8, so the hint fits between them
    // and stays visible during the editing.
    od_set_cursor(7, 1);
    od_printf("`green`    < Use `bright green`/?`green` on a blank line for Help Menu, or "
              "`bright green`/S`green` to stop editing >\n\r");
    if (od_control.user_ansi)
        edit_on_form();
    else
        edit_by_lines();
    od_printf("``");
}

char EditorHelp(int16_t mode)
{
    const char* items =
        mode == 1 ? " /^S Save Message | /^A Abort Message | /^C Color Help | /^L List Players On-Line | "
                    "/^Y Your Information | ^Down Arrow or <Tab> Next Line | ^Up Arrow or <Shift-Tab> "
                    "Previous Line | /^? Display Help"
                  : " /^S Stop Editing | /^C Color Help | /^L List Players On-Line | /^Y Your "
                    "Information | ^Down Arrow or <Tab> Next Line | ^Up Arrow or <Shift-Tab> Previous "
                    "Line | /^? Display Help";
    // One letter per menu item, in the order of the items above: in mode 0 the third item, the
    // player list, gives letters[2], 'L'. An item added or moved needs the same change here.
    const char* letters = mode == 1 ? "SACLYDU?" : "SCLYDU?";
    int chosen = od_popup_menu("Editor Help (Use NumPad or Arrow Keys)", items, 1, 1, 1, 0);
    // A menu left without a choice gives 0, which run_command takes as nothing to do.
    if (chosen < 1 || chosen > static_cast<int>(std::strlen(letters))) return 0;
    return letters[chosen - 1];
}

void ColorHelp()
{
    // The inner block ends the dialog's life before the restore, so the form is the last thing
    // drawn.
    SavedScreen form;  // both forms give the editor's form back whole
    {
        Dialog help("Color Help Screen",
                    DialogFrame{3, 2, 77, 19, DIALOG_GREEN_BORDER, DIALOG_GREEN_TITLE, DIALOG_GREEN_INSIDE, true},
                    PlainForm::InPlace);
        if (help.windowed())
            color_help_window(help);
        else
            color_help_lines();
    }
    form.restore();
}

// Prompts, pauses and the menu key wait that keeps the node in touch with the others.
#include "igm_sdk/prompts.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/screens.h"

namespace {

// A plain prompt is printed where the cursor stands: never glued to the line before.
void fresh_line()
{
    if (od_cursor_col() != 1) od_disp_str("\n\r");
}

// Only the three named values of time_op do anything here. With any other value, TIME_OP_NONE
// included, the polling loop yields no more than its own mswait gives.
void give_up_slice()
{
    if (time_op == TIME_OP_WINDOWS)
        mswait(0);
    else if (time_op == TIME_OP_DESQVIEW || time_op == TIME_OP_OS2)
        od_release_slice();
}

// toupper is defined only for unsigned char values and EOF, so 0, negative keys and keys above 255
// pass through unchanged.
int upper(int key)
{
    return key > 0 && key < 256 ? toupper(key) : key;
}

// The default target of both hooks, so that the menu wait can call them without a null test.
void nothing_to_check() {}

}  // namespace

void (*menu_action_check)() = nothing_to_check;
void (*menu_death_check)() = nothing_to_check;


namespace {

// The poll's passes, each woken by what it looks for rather than by the clock: the
// queue is looked at on the first pass and whenever it changed, death on every pass.
int wait_for_a_reason()
{
    // Starts true so that actions queued before the wait began are handled at once, without
    // needing a change to wake it.
    bool look = true;
    for (;;) {
        int key = od_get_key(false);
        // The key is read first but returned only after the checks, so even a pass that finds a
        // key looks for death.
        if (look) menu_action_check();
        menu_death_check();
        if (key) return key;
        // 0 stands for no key: when the directory is no longer watched, GetMenuAsTyped goes on
        // with its timed loop.
        if (!od_directory_watched()) return 0;
        look = od_wait_for_change() == Wake::Change;
    }
}

}  // namespace

int GetMenuAsTyped()
{
    // Drops keys typed ahead, so that only a key pressed after the menu is shown can answer it.
    od_clear_keybuffer();
    // Without a poll time the wait blocks on the key, and both checks run once, after it.
    if (polltime == 0) {
        int key = od_get_key(true);
        menu_action_check();
        menu_death_check();
        return key;
    }
    if (od_directory_watched())
        if (int key = wait_for_a_reason()) return key;
    int key = 0;
    for (int pass = 0; key == 0; ++pass) {
        key = od_get_key(false);
        // Passes 0, 3, 6 and so on look at the queue.
        if (pass % 3 == 0) menu_action_check();
        menu_death_check();
        mswait(static_cast<uint16_t>(polltime));
        give_up_slice();
    }
    return key;
}

int GetMenu() { return upper(GetMenuAsTyped()); }

std::string text_of(const char* format, ...)
{
    // Longer text is cut to 511 characters; vsnprintf ends it with a NUL either way.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

void SavedScreen::save() { od_save_screen(cells_.data()); }

void SavedScreen::restore() { od_restore_screen(cells_.data()); }

Dialog::Dialog(const char* title, const DialogFrame& frame, PlainForm plain) : windowed_(kit_caller_has_ansi())
{
    if (windowed_) {
        if (frame.cleared_below) g_clr_scr();
        window_ = od_window_create(frame.left, frame.top, frame.right, frame.bottom, title, frame.border, frame.title,
                                   frame.inside, 0);
        first_row_ = frame.top + 1;
        return;
    }
    // Making the SavedScreen takes the copy, so this must come before the clearing below or a
    // blank screen would be given back.
    if (plain == PlainForm::Saved || plain == PlainForm::SavedCleared) below_.emplace();
    if (plain == PlainForm::SavedCleared || plain == PlainForm::Cleared) g_clr_scr();
}

Dialog::Dialog(const char* title, int position)
    : Dialog(title, DialogFrame{5, position == 0 ? 10 : 20, 75, position == 0 ? 13 : 23}, PlainForm::Saved)
{
}

// Clearing both members makes a second call do nothing, which the destructor relies on after an
// early close.
void Dialog::close()
{
    if (window_) od_window_remove(window_);
    if (below_) below_->restore();
    window_ = nullptr;
    below_.reset();
}

void Dialog::at(int row, int col) const
{
    if (windowed_) od_set_cursor(row, col);
}

void Dialog::lines(const char* line1, const char* line2) const
{
    if (!windowed_) {
        fresh_line();
        if (line2)
            od_printf("%s\n\r%s", line1, line2);
        else
            od_printf("%s", line1);
        return;
    }
    line_at(0, line1);
    if (line2) line_at(1, line2);
}

void Dialog::line_at(int index, const char* text) const
{
    // Index 0 is the row under the top border: a box at position 0 has its top at 10, so its lines
    // stand on rows 11 and 12.
    od_set_cursor(first_row_ + index, 7);
    od_set_attrib(0x03);
    od_printf("%s", text);
}

// The window form compares keys already raised by GetMenu, so letters in the set must be upper
// case. The range test comes before strchr because strchr would find key 0 at the string's end and
// would cut a key above 255 down to a char.
int Dialog::ask(const char* keys) const
{
    bool any = dos_same_name(keys, "ANY");
    if (!windowed_) return any ? od_get_key(true) : od_get_answer(keys);
    int key;
    do key = GetMenu();
    while (!any && (key <= 0 || key > 255 || !strchr(keys, key)));
    return key;
}

int Dialog::ask_as_typed() const { return windowed_ ? GetMenuAsTyped() : od_get_key(true); }

void Dialog::read(char* buffer, int max_len, unsigned char low, unsigned char high) const
{
    at(first_row_ + 1, 7);
    od_input_str(buffer, max_len, low, high);
}

int32_t Dialog::read_amount() const
{
    // Nine digits reach at most 999999999, which fits int32_t, and the tenth byte holds the NUL.
    // An empty entry converts to 0.
    char digits[10] = "";
    od_input_str(digits, 9, '0', '9');
    return static_cast<int32_t>(atol(digits));
}

int PromptBox(const char* line1, const char* line2, const char* keys, int position)
{
    Dialog box("Make your choice", position);
    box.lines(line1, line2);
    return box.ask(keys);
}

int PromptBoxAsTyped(const char* line1, const char* line2, int position)
{
    Dialog box("Make your choice", position);
    box.lines(line1, line2);
    return box.ask_as_typed();
}

void PromptString(const char* line, char* buffer, int max_len, unsigned char low, unsigned char high, int position)
{
    Dialog box("Answer", position);
    box.lines(line);
    box.read(buffer, max_len, low, high);
}

int32_t GetAmount(const char* line1, const char* line2, int kind)
{
    // The inner block ends the entry box before the refusal opens its own, so the two never
    // overlap.
    int32_t amount;
    {
        Dialog box("Enter an Amount", 0);
        box.lines(line1, line2);
        amount = box.read_amount();
    }
    if (kind != 0 && kind != 1) return amount;
    int32_t on_hand = kind == 1 ? player.gold : player.gems;
    // With 500 gold on hand, typing 600 shows the notice and gives 0, while 500 is accepted. A
    // balance below zero refuses every amount.
    if (amount == 0 || amount > on_hand) {
        PromptBox(kind == 1 ? "You must have enough gold on hand, and the amount can not be zero."
                            : "You must have enough gems on hand, and the amount can not be zero.",
                  "Press any key to continue", "ANY", 0);
        return 0;
    }
    return amount;
}

void pause_prompt()
{
    // The empty string padded to 25 columns indents the prompt.
    od_printf("%25s`dark green`< `bright green`Press any key to continue`dark green` >", "");
    od_get_key(true);
    od_printf("\n\r");
}

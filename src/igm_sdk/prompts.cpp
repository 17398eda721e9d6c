// Prompts, pauses and the menu key wait that keeps the node in touch with the others.
#include "igm_sdk/prompts.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "igm_sdk/death.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/player_record.h"

namespace {

// A plain prompt is printed where the cursor stands: never glued to the line before.
void fresh_line()
{
    if (od_cursor_col() != 1) od_disp_str("\n\r");
}


bool graphics()
{
    return od_control.user_ansi || od_control.user_rip;
}

void give_up_slice()
{
    if (time_op == TIME_OP_WINDOWS)
        mswait(0);
    else if (time_op == TIME_OP_DESQVIEW || time_op == TIME_OP_OS2)
        od_release_slice();
}

int upper(int key)
{
    return key > 0 && key < 256 ? toupper(key) : key;
}

// The prompt window of the two box rows; the line rows follow from the position.
struct PromptWindow {
    void* handle = nullptr;
    int first_row = 11;

    PromptWindow(const char* title, int position)
    {
        int top = position == 0 ? 10 : 20;
        first_row = top + 1;
        handle = od_window_create(5, top, 75, top + 3, title, 0x09, 0x0B, 0x00, 0);
    }
    ~PromptWindow()
    {
        if (handle) od_window_remove(handle);
    }
    void line(int index, const char* text) const
    {
        od_set_cursor(first_row + index, 7);
        od_set_attrib(0x03);
        od_printf("%s", text);
    }
};

void read_digits(char* buffer, int max_len)
{
    od_input_str(buffer, max_len, '0', '9');
}

void check_own_queue()
{
    ProcessIGMAction(0);
}

}  // namespace

void (*menu_action_check)() = check_own_queue;
void (*menu_death_check)() = Alive;

namespace {

// The poll's passes, each woken by what it looks for rather than by the clock: the
// queue is looked at on the first pass and whenever it changed, death on every pass.
int wait_for_a_reason()
{
    bool look = true;
    for (;;) {
        int key = od_get_key(false);
        if (look) menu_action_check();
        menu_death_check();
        if (key) return key;
        if (!od_directory_watched()) return 0;
        look = od_wait_for_change() == Wake::Change;
    }
}

}  // namespace

int GetMenuAsTyped()
{
    od_clear_keybuffer();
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
        if (pass % 3 == 0) menu_action_check();
        menu_death_check();
        mswait(static_cast<uint16_t>(polltime));
        give_up_slice();
    }
    return key;
}

int GetMenu() { return upper(GetMenuAsTyped()); }

namespace {

int prompt_box(const char* line1, const char* line2, const char* keys, int position, bool as_typed)
{
    bool any = dos_same_name(keys, "ANY");
    int key;
    if (graphics()) {
        PromptWindow window("Make your choice", position);
        window.line(0, line1);
        window.line(1, line2);
        do key = as_typed ? GetMenuAsTyped() : GetMenu();
        while (!any && (key <= 0 || key > 255 || !strchr(keys, key)));
        return key;
    }
    od_save_screen(screen);
    fresh_line();
    od_printf("%s\n\r%s", line1, line2);
    key = any ? od_get_key(true) : od_get_answer(keys);
    od_restore_screen(screen);
    return key;
}

}  // namespace

int PromptBox(const char* line1, const char* line2, const char* keys, int position)
{
    return prompt_box(line1, line2, keys, position, false);
}

int PromptBoxAsTyped(const char* line1, const char* line2, int position)
{
    return prompt_box(line1, line2, "ANY", position, true);
}

void PromptString(const char* line, char* buffer, int max_len, unsigned char low, unsigned char high, int position)
{
    if (graphics()) {
        PromptWindow window("Answer", position);
        window.line(0, line);
        od_set_cursor(window.first_row + 1, 7);
        od_input_str(buffer, max_len, low, high);
        return;
    }
    od_save_screen(screen);
    fresh_line();
    od_printf("%s", line);
    od_input_str(buffer, max_len, low, high);
    od_restore_screen(screen);
}

int32_t GetAmount(const char* line1, const char* line2, int kind)
{
    char digits[10] = "";
    if (graphics()) {
        PromptWindow window("Enter an Amount", 0);
        window.line(0, line1);
        window.line(1, line2);
        read_digits(digits, 9);
    } else {
        od_save_screen(screen);
        fresh_line();
        od_printf("%s\n\r%s", line1, line2);
        read_digits(digits, 9);
        od_restore_screen(screen);
    }
    int32_t amount = static_cast<int32_t>(atol(digits));
    if (kind != 0 && kind != 1) return amount;
    int32_t on_hand = kind == 1 ? player.gold : player.gems;
    if (amount == 0 || amount > on_hand) {
        PromptBox(kind == 1 ? "You must have enough gold on hand, and the amount can not be zero."
                            : "You must have enough gems on hand, and the amount can not be zero.",
                  "Press any key to continue", "ANY", 0);
        return 0;
    }
    if (kind == 1)
        player.gold -= amount;
    else
        player.gems = static_cast<int16_t>(player.gems - amount);
    WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
    return amount;
}

void pause()
{
    od_printf("%25s`dark green`< `bright green`Press any key to continue`dark green` >", "");
    od_get_key(true);
    od_printf("\n\r");
}

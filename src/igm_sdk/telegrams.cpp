// Telegrams: choosing the recipient by node or name, taking three lines, queueing them.
#include "igm_sdk/telegrams.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "igm_sdk/event_log.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/online_list.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/shared_open.h"

namespace {

// Finds a player who is on-line, takes up to three lines of text and hands them to IGMAction for
// that player's node. CheckInput turns the answer into the globals opponent and opponent_node,
// which SendTelegram reads afterwards, so it must succeed before the title, the sending and the
// log entry. GetChatLines then fills the three line buffers, through a window editor or plain
// prompts. Until a recipient is accepted, SendTelegram keeps asking, and it puts back the saved
// screens around the list and the refusals.
constexpr int TYPED_LINE = 53;

int take_recipient(int n, int16_t account)
{
    GetPlayerInfo(opponent, account, SOURCE_PLAYERS);
    opponent_node = static_cast<int16_t>(n);
    return 0;
}

// The node must be on-line and its presence record readable; that record supplies the account to
// load. On refusal opponent and opponent_node keep their old values.
int check_node_number(const char* text, int n)
{
    PresenceRecord r;
    if (!node_online(n) || !read_presence(n, r)) {
        od_printf("`Bright Red`%s is an Invalid Node Number!  `dark green`List on-line players for valid nodes.\n\r",
                  text);
        return -1;
    }
    return take_recipient(n, r.presence_account);
}

int check_name(const char* text)
{
    // Nodes are tried in number order, so a partial match on a low node is asked about before an
    // exact one further up: for "Ann", "Joanna" on node 1 comes before "Ann" on node 3.
    for (int n = 1; n <= nodes; ++n) {
        PresenceRecord r;
        if (!node_online(n) || !read_presence(n, r)) continue;
        if (dos_same_name(r.presence_name, text)) return take_recipient(n, r.presence_account);
        if (!g_strstr(r.presence_name, text)) continue;
        od_printf("`Dark green`Do you mean `bright green`%s`dark green` (`bright green`Y`dark green`/`bright "
                  "green`n`dark green`) ?\n\r",
                  r.presence_name);
        // Enter counts as yes; only N moves on to the next node.
        if (od_get_answer("YN\r") != 'N') return take_recipient(n, r.presence_account);
    }
    od_printf("`Bright Red`%s is an Invalid Name!  `dark green`List on-line players for valid nodes.\n\r", text);
    return -1;
}

// Every line stands beside "Name : " or under it, in the receiver's window: a field
// takes only what that row holds, so nothing typed is cut off there.
int typed_width(const char* sender)
{
    // The 3 is the length of " : ". The length is cast to int first, as an unsigned subtraction
    // would wrap for a long name instead of going below 1 and being clamped.
    return std::clamp(ACTION_TEXT_WIDTH - static_cast<int>(std::strlen(sender)) - 3, 1, TYPED_LINE);
}

void format_line(char* out, int index, const char* typed, const char* sender)
{
    if (index == 0) {
        std::snprintf(out, ACTION_LINE, "`Bright Green`%s`Dark Green` : %s\n\r", sender, typed);
        return;
    }
    // Later lines start under the text of the first: the sender "Ann" gives 3 + 3 = 6 blanks.
    // Colour codes take no room on the screen and are not counted.
    int indent = static_cast<int>(std::strlen(sender)) + 3;
    std::snprintf(out, ACTION_LINE, "%*s%s`Dark Green`\n\r", indent, "", typed);
}

void chat_lines_in_window(char* out[3], char first_char, const char* sender)
{
    int width = typed_width(sender);
    char format[TYPED_LINE + 1] = {};
    // One '?' per column sets the length of the edit field; the zeroed array supplies the end of
    // the string.
    std::memset(format, '?', static_cast<std::size_t>(width));
    for (int i = 0; i < 3; ++i) {
        char typed[TYPED_LINE + 1] = {};
        if (i == 0 && first_char) typed[0] = first_char;
        int result = od_edit_str(typed, format, 20 + i, 12, 3, 0x21, static_cast<char>(0xB1),
                                 EDIT_FLAG_EDIT_STRING | EDIT_FLAG_ALLOW_CANCEL | EDIT_FLAG_AUTO_ENTER);
        // The editor pads with blanks; the line ends where the typing did.
        for (int k = width - 1; k >= 0 && (typed[k] == ' ' || typed[k] == '\0'); --k) typed[k] = '\0';
        // A cancelled or blank line ends the entry, and the lines after it stay empty as
        // GetChatLines cleared them.
        if (result != EDIT_RETURN_ACCEPT || typed[0] == '\0') break;
        format_line(out[i], i, typed, sender);
    }
}

void chat_lines_plain(char* out[3], const char* sender)
{
    od_printf("`Bright Green`You may enter three lines of chat at a time.\n\rSimply press enter if you don't "
              "want to enter a line.\n\r");
    for (int i = 0; i < 3; ++i) {
        od_printf(" %d - ", i + 1);
        char typed[TYPED_LINE + 1] = {};
        // The width is at most TYPED_LINE, so the text and its NUL fit the buffer.
        od_input_str(typed, typed_width(sender), 32, 127);
        if (typed[0] == '\0') break;
        format_line(out[i], i, typed, sender);
    }
}

}  // namespace

int node_number_of(const char* text)
{
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // The range is tested while the value is still a long, before the cast could change it.
    if (errno != 0 || value == 0 || value < INT_MIN || value > INT_MAX) return 0;
    char printed[16];
    std::snprintf(printed, sizeof printed, "%d", static_cast<int>(value));
    // Printing the number back accepts only its plain spelling: "12" and "-3" pass, while "007",
    // "+5", " 5" and "5x" return 0 and are treated as names by CheckInput.
    return std::strcmp(printed, text) == 0 ? static_cast<int>(value) : 0;
}

int CheckInput(const char* text, int /*online*/, int /*arena*/)
{
    int n = node_number_of(text);
    // A number is looked up as a node only; it is not tried as a name when that node is refused.
    return n != 0 ? check_node_number(text, n) : check_name(text);
}

void GetChatLines(char* line1, char* line2, char* line3, char first_char, const char* sender, const char* title)
{
    char* out[3] = {line1, line2, line3};
    // Each buffer must hold ACTION_LINE bytes. Clearing them all first makes every line that is
    // not entered an empty string.
    for (char* line : out) std::memset(line, 0, ACTION_LINE);
    Dialog chat(title, DialogFrame{11, 19, 69, 23, DIALOG_GREEN_BORDER, DIALOG_GREEN_TITLE, DIALOG_GREEN_INSIDE},
                PlainForm::InPlace);
    if (chat.windowed())
        chat_lines_in_window(out, first_char, sender);
    else
        chat_lines_plain(out, sender);
}

void SendTelegram()
{
    // Leaving after the list brings back the screen from before it. A plain question gives
    // back the screen it found, so there it is the screen of the last question.
    SavedScreen back;
    bool listed = false;
    for (;;) {
        if (listed && !kit_caller_has_ansi()) back.save();
        char answer[22] = {};
        PromptString("`Dark Green`Send a Telegram to which node (`bright green`#`dark green`), (`bright "
                     "green`L`dark green`)ist or (`bright green`Q`dark green`)uit?",
                     answer, 21, 32, 127, 1);
        // The command words are tested before CheckInput, so "L", "LIST", "Q" and "QUIT" cannot be
        // used to search for a name.
        if (dos_same_name(answer, "LIST") || dos_same_name(answer, "L")) {
            back.save();
            ListOnLine();
            listed = true;
            continue;
        }
        if (answer[0] == '\0' || dos_same_name(answer, "QUIT") || dos_same_name(answer, "Q")) break;
        // A refusal is printed over the screen below the question: after its key that
        // screen comes back, so that nothing of it stays behind the next question.
        SavedScreen below;
        if (CheckInput(answer, 1, 0) != 0) {
            od_printf("\n\r");
            pause_prompt();
            od_printf("\n\r");
            below.restore();
            continue;
        }
        char title[60];
        std::snprintf(title, sizeof title, "Telegram to Node %d. Blank line to quit.", opponent_node);
        char line1[ACTION_LINE], line2[ACTION_LINE], line3[ACTION_LINE];
        GetChatLines(line1, line2, line3, 0, player.plain_name.c_str(), title);
        IGMAction(line1, line2, line3, ActionDeltas{}, opponent_node, 0);
        log_event("sends a telegram to %s on node %d", opponent.plain_name.c_str(), opponent_node);
        break;
    }
    // Without a list nothing was saved in back, so there is nothing to restore.
    if (listed) back.restore();
}

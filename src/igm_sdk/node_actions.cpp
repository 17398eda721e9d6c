// Presence files and the action queue between nodes: sending, picking up and the quick heal offer.
#include "igm_sdk/node_actions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "igm_sdk/action_queue.h"
#include "igm_sdk/death.h"
#include "igm_sdk/paths.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/presence.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/quick_heal.h"
#include "igm_sdk/screens.h"
#include "igm_sdk/shared_open.h"

namespace {

// Reads up to n bytes from the start; returns how many were read.
std::size_t read_head(const std::string& path, uint8_t* buffer, std::size_t n)
{
    FILE* f = gopen_existing(path.c_str());
    if (!f) return 0;
    std::size_t got = std::fread(buffer, 1, n, f);
    std::fclose(f);
    return got;
}

// Names, titles and handles in another node's files are outside text like its action lines.
void clean_field(char* text, std::size_t size)
{
    std::string clean = clean_remote_line(text);
    std::snprintf(text, size, "%s", clean.c_str());
}

// Callers pass short literals as well as whole 120-byte buffers: never read past the
// terminator, and leave room for one (a line from another program need not have it).
void copy_line(char* dst, const char* src)
{
    std::size_t n = strnlen(src, ACTION_LINE - 1);
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, ACTION_LINE - n);
}

}  // namespace

bool node_online(int n)
{
    return node_present(n);
}

bool read_presence(int n, PresenceRecord& out)
{
    uint8_t bytes[PRESENCE_RECORD_SIZE];
    std::size_t got = read_head(node_file("QOR_IGMS", n), bytes, sizeof bytes);
    if (!decode_presence_record(std::span<const uint8_t>(bytes, got), out)) return false;
    out.presence_name[sizeof out.presence_name - 1] = '\0';
    out.presence_title[sizeof out.presence_title - 1] = '\0';
    clean_field(out.presence_name, sizeof out.presence_name);
    clean_field(out.presence_title, sizeof out.presence_title);
    return true;
}

bool read_arena_handle(int n, char handle[21])
{
    uint8_t bytes[21] = {};
    if (read_head(node_file("INCHAT", n), bytes, sizeof bytes) == 0) return false;
    std::memcpy(handle, bytes, 21);
    handle[20] = '\0';
    clean_field(handle, 21);
    return true;
}

// ---------------------------------------------------------------------------
// Sending
// ---------------------------------------------------------------------------

void IGMAction(const char* line1, const char* line2, const char* line3, const ActionDeltas& d, int target,
               int include_own_node)
{
    ActionRecord r;
    copy_line(r.action_line1, line1);
    copy_line(r.action_line2, line2);
    copy_line(r.action_line3, line3);
    r.d_hit_points = d.hit_points, r.d_hit_max = d.hit_max, r.d_charm = d.charm;
    r.d_experience = d.experience, r.d_gold = d.gold, r.d_bank = d.bank;
    r.d_lays = d.lays, r.d_kids = d.kids, r.d_strength = d.strength, r.d_defence = d.defence;
    r.d_forest_fights = d.forest_fights, r.d_player_fights = d.player_fights, r.d_gems = d.gems;

    if (target != ALL_NODES) {
        if (node_online(target)) append_action(node_file("ACTION", target), r);
        return;
    }
    int own = own_node_number();
    for (int n = 1; n <= nodes; ++n) {
        if (n == own && include_own_node == 0) continue;
        if (node_online(n)) append_action(node_file("ACTION", n), r);
    }
}

// ---------------------------------------------------------------------------
// Receiving
// ---------------------------------------------------------------------------

namespace {

bool ask_quick_heal_answer()
{
    od_printf("`Dark Green`Do you want to Quick Heal (`Bright Green`Y`dark green`/`bright green`n`dark green`)? : ");
    od_clear_type_ahead();
    char answer = od_get_answer("YN\r");
    od_printf("`Bright Green`%c\n\r", answer);
    return answer != 'N';
}

// The window stands over the middle of the screen, in green.
constexpr DialogFrame NOTICE_FRAME{9, 10, 71, 14, DIALOG_GREEN_BORDER, DIALOG_GREEN_TITLE, DIALOG_GREEN_INSIDE};

void low_hit_points_warning()
{
    Dialog warning("Warning", NOTICE_FRAME, PlainForm::SavedCleared);
    if (warning.windowed()) {
        warning.at(11, 10);
        od_printf("`Bright Red flashing`Warning!`Dark Green` Incoming action and your hit points are low. \n\r");
        warning.at(12, 10);
        od_printf("(`Bright green`%d `dark green`of `Bright green` %d`dark green`)\n\r", player.hit_points,
                  player.hit_max);
        warning.at(13, 10);
    } else {
        od_printf("`Bright Red flashing`Warning!`Dark Green` Incoming action and your hit points are low. "
                  "(`Bright green`%d `dark green`of `Bright green` %d`dark green`)\n\r",
                  player.hit_points, player.hit_max);
    }
    bool heal = ask_quick_heal_answer();
    // The window goes before the healing's report; the plain screen comes back after it.
    if (warning.windowed()) warning.close();
    if (heal) QuickHeal(0);
}

// The window's inside runs from column 10 to 70, between the borders at 9 and 71.
constexpr int ACTION_TEXT_COL = 10;

void show_action()
{
    const char* lines[3] = {act1, act2, act3};
    Dialog notice("Incoming Inter-IGM Announcement", NOTICE_FRAME, PlainForm::SavedCleared);
    if (notice.windowed()) {
        // Each line keeps to its row: a long one is cut, never wrapped over the border.
        for (int i = 0; i < 3; ++i) {
            notice.at(11 + i, ACTION_TEXT_COL);
            od_print_clipped(clean_remote_line(lines[i]), ACTION_TEXT_WIDTH);
        }
        notice.at(14, 26);
        od_printf("`dark green`< `bright green`Press any key to continue`dark green` >");
        // Only a key pressed once the window is on his screen takes it away.
        od_clear_type_ahead();
        od_get_key(true);
        return;
    }
    od_printf("`Bright green`INCOMING INTER-IGM ACTION!\n\r\n\r");
    // Whole lines here (the screen comes back whole), but no control byte of the sender's.
    for (const char* line : lines) {
        bool ended = false;
        std::string text = clean_remote_line(line, &ended);
        od_printf("%s%s", text.c_str(), ended ? "\n\r" : "");
    }
    od_clear_type_ahead();
    pause_prompt();
}

}  // namespace

std::string clean_remote_line(const char* line, bool* ended)
{
    std::string_view in(line);
    std::size_t end = in.find_last_not_of("\r\n");
    end = end == std::string_view::npos ? 0 : end + 1;
    if (ended) *ended = end < in.size();
    std::string out;
    for (char c : in.substr(0, end)) {
        auto byte = static_cast<unsigned char>(c);
        if (byte == '\t') out += ' ';
        else if (byte >= 0x20 && byte != 0x7F) out += c;
    }
    return out;
}

bool hit_points_low(const PlayerRecord& p)
{
    int divisor = p.level + 2;
    return divisor > 0 && p.hit_points < p.hit_max / divisor;
}

namespace {

// Every delta is in the record before the first key wait, so a line that drops while
// the lines are shown loses none of them.
void apply_and_show(const std::vector<ActionRecord>& batch)
{
    if (batch.empty()) return;
    if (hit_points_low(player)) low_hit_points_warning();
    for (const ActionRecord& r : batch) {
        apply_action(player, r);
        if (r.d_hit_points < 0) harmed_by("an action from another node");
    }
    WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
    for (const ActionRecord& r : batch) {
        copy_line(act1, r.action_line1);
        copy_line(act2, r.action_line2);
        copy_line(act3, r.action_line3);
        show_action();
    }
}

}  // namespace

void ProcessIGMAction(int /*form*/)
{
    std::snprintf(filename, sizeof filename, "%s", own_node_file("ACTION").c_str());
    std::snprintf(tempfile, sizeof tempfile, "%s", own_node_file("ACTTEMP").c_str());
    if (dos_exists(filename)) {
        if (dos_exists(tempfile)) dos_remove(tempfile);
        bool taken = false;
        std::vector<ActionRecord> batch = take_action_queue(filename, tempfile, taken);
        if (!taken) return;
        apply_and_show(batch);
    }
    od_set_attrib(2);
}

// Announcements to the other nodes: arrival, departure, death, revival and new NPCs.
#include "igm_sdk/announcements.h"

#include <cstdio>
#include <cstring>

#include "igm_sdk/node_actions.h"

namespace {

struct Announcement {
    const char* keyword;
    const char* line1;  // the name's %s, then the module title's when titled
    bool titled;
    const char* line2;
};

constexpr Announcement ANNOUNCEMENTS[] = {
    {"LOGONNOW!", "`Bright Green`%s `Dark Green`has arrived at `Bright green`%s!\n\r", true, ""},
    {"LOGOFFNOW!", "`Bright Green`%s `Dark Green`has departed `Bright green`%s!\n\r", true, ""},
    {"NEW!NPC!", "`Bright Green`%s `Dark Green`has entered `magenta`Brisgal`dark green`!\n\r", false,
     "`Bright Green`You might want to find your way to the `bright green`Hall of Blades!\n\r"},
    {"DEAD!USER", "`Bright Green`%s `Dark Green`has been `bright red`killed!!\n\r", false, ""},
    {"FAIRYALIVE", "`Bright Green`%s `Dark Green`has been saved by a `bright yellow`fairy`green`!\n\r", false, ""},
    {"REVIVEUSER", "`Bright green`%s `Dark Green`has been resurrected by Minerva!\n\r", false, ""},
};

// Fills act1 (and act2) for a keyword; false for a keyword nobody knows. The formats are
// the table's own; the name and title only ever fill their %s.
bool format_announcement(const char* name, const char* keyword)
{
    for (const Announcement& a : ANNOUNCEMENTS) {
        if (!dos_same_name(keyword, a.keyword)) continue;
        if (a.titled)
            std::snprintf(act1, ACTION_LINE, a.line1, name, od_control.od_prog_name.c_str());
        else
            std::snprintf(act1, ACTION_LINE, a.line1, name);
        std::snprintf(act2, ACTION_LINE, "%s", a.line2);
        return true;
    }
    return false;
}

}  // namespace

void ChatAction(const char* name, const char* keyword, int target, int include_own_node, int /*selector*/)
{
    std::memset(act1, 0, ACTION_LINE);
    std::memset(act2, 0, ACTION_LINE);
    std::memset(act3, 0, ACTION_LINE);
    if (!format_announcement(name, keyword)) return;
    IGMAction(act1, act2, act3, ActionDeltas{}, target, include_own_node);
}

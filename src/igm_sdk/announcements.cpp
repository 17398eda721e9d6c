// Announcements to the other nodes: arrival, departure, death, revival and new NPCs.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "igm_sdk/node_actions.h"

namespace {

bool same_any_case(const char* a, const char* b)
{
    while (*a && std::toupper(static_cast<unsigned char>(*a)) == std::toupper(static_cast<unsigned char>(*b)))
        ++a, ++b;
    return *a == *b;
}

// Fills act1 (and act2) for a keyword; false for a keyword nobody knows.
bool format_announcement(const char* name, const char* keyword)
{
    const char* title = od_control.od_prog_name.c_str();
    switch (std::toupper(static_cast<unsigned char>(keyword[0]))) {
    case 'L':
        if (same_any_case(keyword, "LOGONNOW!")) {
            std::snprintf(act1, ACTION_LINE, "`Bright Green`%s `Dark Green`has arrived at `Bright green`%s!\n\r",
                          name, title);
            return true;
        }
        if (same_any_case(keyword, "LOGOFFNOW!")) {
            std::snprintf(act1, ACTION_LINE, "`Bright Green`%s `Dark Green`has departed `Bright green`%s!\n\r",
                          name, title);
            return true;
        }
        return false;
    case 'N':
        if (!same_any_case(keyword, "NEW!NPC!")) return false;
        std::snprintf(act1, ACTION_LINE, "`Bright Green`%s `Dark Green`has entered `magenta`Brisgal`dark green`!\n\r",
                      name);
        std::snprintf(act2, ACTION_LINE,
                      "`Bright Green`You might want to find your way to the `bright green`Hall of Blades!\n\r");
        return true;
    case 'D':
        if (!same_any_case(keyword, "DEAD!USER")) return false;
        std::snprintf(act1, ACTION_LINE, "`Bright Green`%s `Dark Green`has been `bright red`killed!!\n\r", name);
        return true;
    case 'F':
        if (!same_any_case(keyword, "FAIRYALIVE")) return false;
        std::snprintf(act1, ACTION_LINE,
                      "`Bright Green`%s `Dark Green`has been saved by a `bright yellow`fairy`green`!\n\r", name);
        return true;
    case 'R':
        if (!same_any_case(keyword, "REVIVEUSER")) return false;
        std::snprintf(act1, ACTION_LINE, "`Bright green`%s `Dark Green`has been resurrected by Minerva!\n\r", name);
        return true;
    default:
        return false;
    }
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

// Announcements to the other nodes: arrival, departure, death, revival and new NPCs.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "igm_sdk/node_actions.h"

namespace {

// Fills act1 (and act2) for a keyword; false for a keyword nobody knows.
bool format_announcement(const char* name, const char* keyword)
{
    const char* title = od_control.od_prog_name.c_str();
    switch (std::toupper(static_cast<unsigned char>(keyword[0]))) {
    case 'L':
        if (strcasecmp(keyword, "LOGONNOW!") == 0) {
            std::snprintf(act1, ACTION_LINE, "`Bright Green`%s `Dark Green`has arrived at `Bright green`%s!\n\r",
                          name, title);
            return true;
        }
        if (strcasecmp(keyword, "LOGOFFNOW!") == 0) {
            std::snprintf(act1, ACTION_LINE, "`Bright Green`%s `Dark Green`has departed `Bright green`%s!\n\r",
                          name, title);
            return true;
        }
        return false;
    case 'N':
        if (strcasecmp(keyword, "NEW!NPC!") != 0) return false;
        std::snprintf(act1, ACTION_LINE, "`Bright Green`%s `Dark Green`has entered `magenta`Brisgal`dark green`!\n\r",
                      name);
        std::snprintf(act2, ACTION_LINE,
                      "`Bright Green`You might want to find your way to the `bright green`Hall of Blades!\n\r");
        return true;
    case 'D':
        if (strcasecmp(keyword, "DEAD!USER") != 0) return false;
        std::snprintf(act1, ACTION_LINE, "`Bright Green`%s `Dark Green`has been `bright red`killed!!\n\r", name);
        return true;
    case 'F':
        if (strcasecmp(keyword, "FAIRYALIVE") != 0) return false;
        std::snprintf(act1, ACTION_LINE,
                      "`Bright Green`%s `Dark Green`has been saved by a `bright yellow`fairy`green`!\n\r", name);
        return true;
    case 'R':
        if (strcasecmp(keyword, "REVIVEUSER") != 0) return false;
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

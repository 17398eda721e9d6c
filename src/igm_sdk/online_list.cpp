// The on-line list: every node's player and module, his arena handle, then the living NPCs.
#include "igm_sdk/online_list.h"

#include "igm_sdk/node_actions.h"
#include "igm_sdk/paths.h"
#include "igm_sdk/player_directory.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"

namespace {

// Prints the nodes first and the living NPCs after them, pausing for a new page as the lines add
// up. Node lines come from the presence files, while NPCs are found through the shared directory
// list and then read one by one from NPC.DAT.
constexpr int ENTRIES_PER_PAGE = 18;

void separator()
{
    od_printf("`dark green`");
    bool boxes = od_control.user_ansi || od_control.user_avatar;
    od_repeat(boxes ? static_cast<char>(0xC4) : '-', 79);
    od_printf("\n\r");
}

void next_page(const char* heading)
{
    pause_prompt();
    g_clr_scr();
    od_printf("%s", heading);
    separator();
}

void show_node(int n)
{
    PresenceRecord r;
    // A node that is present but whose record cannot be read is shown as empty too.
    if (!node_online(n) || !read_presence(n, r)) {
        od_printf("     `Dark Green`Node `Bright Green`%3d`Dark Green` : `Bright Red`Nobody\n\r", n);
        return;
    }
    od_printf("     `Dark Green`Node `Bright green`%3d`Dark Green` : `Bright Green`%s `Dark Green`at`Bright Green` "
              "%s\n\r",
              n, r.presence_name, r.presence_title);
    char handle[21];
    if (dos_exists(node_file("INCHAT", n)) && read_arena_handle(n, handle))
        od_printf("                 `Dark Green`(In the Arena as `Bright Green`%s`Dark Green`)\n\r", handle);
}

}  // namespace

void ListOnLine()
{
    g_clr_scr();
    od_printf("`Bright white`List of Players and NPCs On-line : \n\r");
    separator();
    for (int n = 1; n <= nodes; ++n) {
        show_node(n);
        if (n % ENTRIES_PER_PAGE == 0) next_page("`Bright Green`List of Players On-line: \n\r");
    }
    GetPlayersList(1);
    // Carries the page count on from the node lines. With 4 nodes it starts at 5 and the first
    // pause follows the 13th NPC, at 18.
    int count = nodes + 1;
    for (const DirectoryEntry& entry : list) {
        if (!entry.entry_is_npc) continue;
        PlayerRecord npc_record;
        // The directory entry does not tell who is dead, so the full record is needed. Dead NPCs
        // print nothing but still add to count.
        GetPlayerInfo(npc_record, entry.entry_account, SOURCE_NPCS);
        if (npc_record.dead != LORD_YES)
            od_printf("     `Bright green`Brisgalan`Dark Green` : `Bright Green`%s `Dark Green`at `magenta`Brisgal's "
                      "Hall of Blades`dark green`.\n\r",
                      npc_record.plain_name.c_str());
        ++count;
        if (count % ENTRIES_PER_PAGE == 0) next_page("`bright white`List of Players On-line.\n\r");
    }
}

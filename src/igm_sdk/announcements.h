// Announcements to the other nodes: arrival, departure, death, revival and new NPCs.
#pragma once

void ChatAction(const char* name, const char* keyword, int target, int include_own_node, int selector);

// The on-line list: who is on which node, in which module, and the module's NPCs.
#pragma once

void ListOnLine();

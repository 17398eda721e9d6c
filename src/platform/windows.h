// Boxes, windows and screen save/restore, all redrawn from the screen model.
#pragma once

// Forgets every window still open, without redrawing what lay below: the visit is over.
void kit_close_windows();

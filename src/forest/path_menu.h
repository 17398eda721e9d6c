// The path at the edge of the forest: the hub of a visit.
#pragma once

void Title();

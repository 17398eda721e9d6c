// PLACEHOLDER until the place is built (the lead removes every placeholder before landing).
#include "forest/locations.h"

void TrainingGrounds() {}

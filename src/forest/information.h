// The module's information box, also the opening box of every visit.
#pragma once

void Information();

// Land generation stand-in: nothing is drawn into the land yet.
#include "terrain/land_gen.h"

bool LandBorderActive = false;
uint32_t MapHogLimit = 0;
bool MapHasGirders = false;

void GenerateLand() {}

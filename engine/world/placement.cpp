// Placement stand-in: no hedgehogs or objects exist to be placed yet.
#include "world/placement.h"

void PlaceHedgehogsOnLand() {}
void PlaceStartingGears() {}
void PickRandomHogIdleFrames() {}

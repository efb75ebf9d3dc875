// Placement stand-in: no hedgehogs or objects exist to be placed yet.
#include "world/placement.h"

bool HogPlacementPhase = false, KingPlacementPhase = false;

void PlaceHedgehogsOnLand() {}
void PlaceStartingGears() {}
void PickRandomHogIdleFrames() {}

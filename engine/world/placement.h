// Game start placement, crates and gear lookup. (A stand-in until the game world lands: nothing
// is placed yet.)
#pragma once

void PlaceHedgehogsOnLand();
void PlaceStartingGears();
void PickRandomHogIdleFrames();

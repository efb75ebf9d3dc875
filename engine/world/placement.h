// Game start placement, crates and gear lookup. (A stand-in until the game world lands: nothing
// is placed yet.)
#pragma once

// The two placement phases at the start of a game (hedgehogs, then kings).
extern bool HogPlacementPhase, KingPlacementPhase;

void PlaceHedgehogsOnLand();
void PlaceStartingGears();
void PickRandomHogIdleFrames();

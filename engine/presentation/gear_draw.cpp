// Gear drawing: minimal until the module lands, nothing is drawn.
#include "presentation/gear_draw.h"

void DrawGears() {}
void DrawHedgehogs() {}
void DrawGearOverlays() {}
void DrawFingerPointer() {}

// Hand-drawn maps: minimal until the module lands.
#include "terrain/drawn_land.h"

void InitDrawnLand() {}
void FreeDrawnLand() {}

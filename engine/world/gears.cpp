// Gear list. Until the game world lands there are no gears to create or free.
#include "world/gears.h"

void InitGearsModule() {}
void FreeGearsModule() {}

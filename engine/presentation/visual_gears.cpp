#include "presentation/visual_gears.h"

PVisualGear AddVisualGear(int32_t, int32_t, TVisualGearType, uint32_t, bool, int32_t) { return nullptr; }

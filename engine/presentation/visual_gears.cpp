// Visual gears: minimal until the module lands (no effect is made).
#include "presentation/visual_gears.h"

void InitVisualGearsModule() {}
void FreeVisualGearsModule() {}
PVisualGear AddVisualGear(int32_t, int32_t, TVisualGearType, uint32_t, bool, int32_t) { return nullptr; }
void DeleteVisualGear(PVisualGear Gear) { delete Gear; }
void StepVisualGears(uint32_t) {}
void AddClouds() {}
void AddFlakes() {}
void AddSuddenDeathClouds() {}
void AddSuddenDeathFlakes() {}
void PushFlakesAway(int32_t, int32_t, int32_t) {}

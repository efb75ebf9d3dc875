// World frame: minimal until the module lands.
#include "presentation/world_frame.h"

#include "core/variables.h"

int32_t FadeEffectLevel = 0, FadeEffectRate = 0;
bool AmmoMenuRebuild = false, AmmoMenuClick = false, HogPointerShown = false;
int32_t CameraOffsetX = 0, CameraOffsetY = 0;

void InitWorldModule() {
    FadeEffectLevel = FadeEffectRate = 0;
    AmmoMenuRebuild = AmmoMenuClick = HogPointerShown = false;
}
void FreeWorldModule() {}
void InitWorld() {}
void RenderWorld(int32_t) {}
void UpdateHudMetrics() {}
void HideMissionPanel() { MissionPanelShown = false; }

// World frame: minimal until the module lands.
#include "presentation/world_frame.h"

#include "core/variables.h"
#include "presentation/camera.h"
#include "presentation/hud.h"
#include "presentation/textures.h"

int32_t FadeEffectLevel = 0, FadeEffectRate = 0;
bool AmmoMenuRebuild = false, AmmoMenuClick = false, HogPointerShown = false;
int32_t CameraOffsetX = 0, CameraOffsetY = 0;

void InitWorldModule() {
    FadeEffectLevel = FadeEffectRate = 0;
    AmmoMenuRebuild = AmmoMenuClick = HogPointerShown = false;
    InitCameraModule();
    InitHudModule();
}
void FreeWorldModule() {
    ReleaseTexture(MissionPanelTexture);
    FreeHudTextures();
}
void InitWorld() {
    SetUpWorldView();
}
void RenderWorld(int32_t) {}
void UpdateHudMetrics() {
    UpdateCameraMargin();
}
void HideMissionPanel() {
    MissionPanelTimer = 0;
    MissionPanelShown = false;
}

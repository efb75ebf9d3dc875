// The world frame: the world set-up at game start, drawing of the world and the HUD, zoom and
// the visible part of the world. Minimal until the module lands: nothing is drawn.
#pragma once

#include <cstdint>

#include "presentation/render.h"  // the visible limits the world is culled against

// Full-screen fade (kind 5 is the white flash of a screenshot and of sudden death).
extern int32_t FadeEffectLevel, FadeEffectRate;
extern bool AmmoMenuRebuild, AmmoMenuClick, HogPointerShown;
// Screen position = world position + these offsets.
extern int32_t CameraOffsetX, CameraOffsetY;

void InitWorldModule();
void FreeWorldModule();
// Team order, mission panel, HUD metrics, camera and fade-in at game start.
void InitWorld();
void RenderWorld(int32_t Lag);
void UpdateHudMetrics();
// Hides the mission panel ("-mission").
void HideMissionPanel();

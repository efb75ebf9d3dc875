// The world frame: the world set-up at game start, drawing of the world and the HUD, zoom and
// the visible part of the world. Minimal until the module lands: nothing is drawn.
#pragma once

#include <cstdint>

// Full-screen fade (kind 5 is the white flash of a screenshot and of sudden death).
extern int32_t FadeEffectLevel, FadeEffectRate;
extern bool AmmoMenuRebuild, AmmoMenuClick, HogPointerShown;
// Limits of the visible part of the world.
extern int32_t VisibleLeftX, VisibleRightX, VisibleBottomY, VisibleTopY;

void InitWorldModule();
void FreeWorldModule();
// Team order, mission panel, HUD metrics, camera and fade-in at game start.
void InitWorld();
void RenderWorld(int32_t Lag);
void UpdateHudMetrics();
void ApplyZoom(float Zoom);
// Hides the mission panel ("-mission").
void HideMissionPanel();

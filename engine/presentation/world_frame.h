// The world frame: the world set-up at game start and one frame of the game drawn in a fixed
// order, from the sky and the land through the gears and the water to the HUD, the screen-wide
// effects and the cursor; the zoom easing and the visible part of the world.
#pragma once

#include <cstdint>

#include "core/effects.h"
#include "core/records.h"
#include "presentation/render.h"  // the visible limits the world is culled against
#include "presentation/store.h"

// Offset of the horizon strip, computed each frame with the sky's.
extern int32_t HorizontOffset;
// True from the module's init until the end of the first drawn frame.
extern bool IsFirstFrame;

void InitWorldModule();
void FreeWorldModule();
// Releases the world's own textures (panel, clocks, recording mark, menu); a video mode change
// does this before the context goes.
void FreeWorldTextures();
// The view at game start: mission panel, HUD metrics, camera and fade-in.
void BeginWorldView();
// Eases the zoom, moves the camera and draws one frame (both eyes in stereo); Lag is the real
// milliseconds since the previous frame.
void RenderWorld(int32_t Lag);
// The whole frame once; Eye 0 mono, 1 left, 2 right.
void RenderWorldPass(int32_t Lag, int32_t Eye);
// One background strip repeated across the view, its bottom OffsetY below the land's bottom.
void DrawSkyStrip(TSprite Sprite, TSprite LeftSprite, TSprite RightSprite, int32_t Dx, int32_t OffsetY);
// Darkens what lies beyond the play area's sides (with a line on bouncing edges).
void DrawWorldEdgeShade();
void UpdateHudMetrics();

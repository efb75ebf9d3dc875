// Pieces of the head-up display drawn at fixed places of the frame, in HUD coordinates (pixels,
// x from the screen centre, y from the top edge): the turn timer, the wind bar, the lag and
// recording indicators, and the throw-power dots in the world.
#pragma once

#include <SDL_rect.h>

#include <cstdint>

#include "core/variables.h"

extern PTexture RecTexture;
// The ammo menu: 0 closed, 1 opening, 2 open, 3 closing; its place and size on the screen.
extern int32_t AmmoMenuAnimState;
extern SDL_Rect AmmoMenuRect;

void InitHudModule();
void FreeHudTextures();

// The seconds left of the ready time or the turn, between its two frame pieces; nothing when
// neither runs (or the turn is endless).
void DrawTurnTimer();
// The wind bar and its arrows, which scroll one pixel every 64 ms.
void DrawWindBar();
// The spinning lag sign while waiting for the other players' input.
void DrawLagIndicator();
// "rec" and a pulsing red dot while a demo copy is being kept for video.
void DrawRecordingIndicator();
// The power dots of an aimed throw from the hedgehog at (X, Y) in world pixels: AimAngle in
// 4096ths of a turn (0 up), Power 0 to 1500, FacingLeft when the hedgehog looks left.
void DrawPowerMeterDots(int32_t X, int32_t Y, bool FacingLeft, uint32_t AimAngle, uint32_t Power);

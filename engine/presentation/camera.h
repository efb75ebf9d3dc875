// The camera: following a gear with a look-ahead, scrolling at the screen edges while aiming,
// free look with the mouse, the limits that keep the view near the world and above the water,
// and the shake of large explosions. All of it is cosmetic: it never draws from the game's
// generator and changes nothing a replay depends on.
#pragma once

#include <cstdint>

// The cursor after the previous camera move (screen pixels, y counting up from the bottom).
extern int32_t PrevCursorX, PrevCursorY;
// The game time of the last cursor position sent to the front end.
extern uint32_t LastCursorSendTime;

void InitCameraModule();
// Once per frame from the world frame.
void MoveCamera();
// Jolts the view by up to Amount pixels at the current zoom; nothing while a target is chosen.
void ShakeCamera(int32_t Amount);

// Input: keyboard, mouse and game-controller events turned into bound commands, and the cursor.
// Minimal until the module lands: "dbind" exists, events do nothing.
#pragma once

#include <cstdint>

union SDL_Event;

// Registers "dbind".
void InitInputModule();
void FreeInputModule();
void InitControllers();

void HandleKey(int32_t Code, bool Pressed);
void HandleMouseMotion(int32_t dX, int32_t dY);
void HandleMouseButton(const SDL_Event& Event, bool Pressed);
void HandleMouseWheel(int32_t dY);
void ReleaseWheelKeys();
void HandleControllerAxis(int32_t Controller, int32_t Axis, int16_t Value);
void HandleControllerHat(int32_t Controller, int32_t Hat, int32_t Directions);
void HandleControllerButton(int32_t Controller, int32_t Button, bool Pressed);
void HandleFocusChange();
void ReleaseAllKeys();
void MoveCursorBy(int32_t dX, int32_t dY);
void UpdateCursorMode();

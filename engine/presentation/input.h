// Input: keyboard, mouse, wheel and game-controller events turned into the commands their keys
// are bound to, and the cursor moved by relative mouse motion.
#pragma once

#include <array>
#include <cstdint>

#include "core/effects.h"
#include "core/records.h"
#include "presentation/keys.h"

union SDL_Event;

inline constexpr int32_t MaxControllers = 6;
inline constexpr int32_t MaxControllerInputs = 20;  // axes, hats and buttons each
inline constexpr int32_t AxisPressThreshold = 20000;

extern std::array<uint8_t, KeyCodeCount> KeyStates;
extern int32_t WheelUpCode, WheelDownCode;
extern int32_t ControllerCount, ControllersEnabled;
extern std::array<int32_t, MaxControllers> ControllerAxes, ControllerHats, ControllerButtons;
extern int32_t MouseDeltaX, MouseDeltaY;

// Number of keyboard codes: the first controller code.
int32_t KeyboardCodeCount();
// First code of controller C's block; -1 outside the opened controllers.
int32_t ControllerBaseCode(int32_t Controller);

// The key bindings of a team (the mission team's included); nil for no team or one outside the
// team slots.
TBinds* BindsOfTeam(PTeam Team);

// Registers "dbind" and "bind"; takes the cursor-mode updates and the teams' key bindings
// (core/effects.h) from here on.
void InitInputModule();
void FreeInputModule();
void InitControllers();

void HandleKey(int32_t Code, bool Pressed);
void HandleMouseMotion(int32_t dX, int32_t dY);
void HandleMouseButton(const SDL_Event& Event, bool Pressed);
void HandleMouseButtonNumber(int32_t Button, bool Pressed);
void HandleMouseWheel(int32_t dY);
void ReleaseWheelKeys();
void HandleControllerAxis(int32_t Controller, int32_t Axis, int16_t Value);
void HandleControllerHat(int32_t Controller, int32_t Hat, int32_t Directions);
void HandleControllerButton(int32_t Controller, int32_t Button, bool Pressed);
void HandleFocusChange();
void ReleaseAllKeys();
void SuppressChatKeys();
void CaptureMouse();
void CenterMouse();
void ResetMouseDelta();
void AccumulateMouseDelta(int32_t dX, int32_t dY);
void ApplyMouseDelta();
void MoveCursorBy(int32_t dX, int32_t dY);
void WarpMouseInGameWindow(uint16_t X, uint16_t Y);

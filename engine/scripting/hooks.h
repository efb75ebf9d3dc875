// Hooks and exchanged globals: the calls of a script's global functions at game events, the
// per-tick globals published around them, and the game-start and preview exchanges.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/script_hooks.h"

// Turn and ready times a script asked for; applied when the running hook returns.
extern int32_t PendingTurnTimeLeft, PendingReadyTimeLeft;
extern bool PendingTurnTimeSet, PendingReadyTimeSet;

// What the script hooks of core/script_hooks.h do once the Lua host has started.
bool HookIsDefined(std::string_view Name);
void RaiseHook(std::string_view Name);
int32_t RaiseHook4(std::string_view Name, int32_t A, int32_t B, int32_t C, int32_t D);
void PublishLandGlobals();

void PushTickGlobals();
void PullTickGlobals();
// Game start: the scheme published, "onGameInit", read back, ammo stores, team counts.
void RunGameInit();
void RunPreviewInit();
void RunScreenResize();

// Resets the pending times and the last published cursor (with the state).
void ResetHookState();

// Whether a gear a script has done with may be freed at once: no gear step runs and no hook
// raised by a routine that goes on using gears after it (adding, deleting, damaging, hiding one)
// is running. Elsewhere the gear is only marked and the tick loop frees it. FindPlace and the
// crate functions follow this one rule.
bool ScriptMayFreeGearsNow();

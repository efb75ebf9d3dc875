// The computer player's driver on the game thread: the per-tick step, the start of a decision on
// the "think" thread, and stopping it. The thread decides on a plan from its own view of the
// world while the game thread goes on stepping the world; only the game thread plays the plan,
// as the same commands a player's keys produce, and only the game thread changes gears.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/bot_control.h"
#include "world/gears.h"

// Set by the game thread; every loop of the search ends at its next check.
extern std::atomic<bool> AbortThinking;
// GameTime when the current decision began.
extern uint32_t ThinkStartTime;

// Also sets the bot's controls (RunBotTick and FreeActionsList of core/bot_control.h): the bot's
// step once per game tick while a local bot plays (while it thinks the world goes on; only a Lua
// test waits there for the thread's work between its waits in game time, so that its games repeat
// exactly) and dropping its plan.
void InitAI();
void FreeAI();
// Starts a decision for the bot's gear; true when a think thread was started.
bool BeginThinking(PGear Gear);
// Tells a running decision to stop and collects its thread (the plan stays); safe when no AI runs.
void StopThinking();
// What FreeActionsList (core/bot_control.h) does: stops any thinking, releases held keys and drops
// the plan; safe when no AI runs.
void DropBotPlan();
// True while a think thread runs or waits to be collected.
bool BotIsThinking();
// Lets the game thread run; called by the search between targets.
void YieldThinking();

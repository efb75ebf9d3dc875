// The computer player's driver on the game thread: the per-tick step, the start of a decision on
// the "think" thread, and stopping it. The thread decides on a plan from its own view of the
// world while the game thread goes on stepping the world; only the game thread plays the plan,
// as the same commands a player's keys produce, and only the game thread changes gears.
#pragma once

#include <atomic>
#include <cstdint>

#include "world/gears.h"

// Set by the game thread; every loop of the search ends at its next check.
extern std::atomic<bool> AbortThinking;
// GameTime when the current decision began.
extern uint32_t ThinkStartTime;

void InitAI();
void FreeAI();
// The bot's step, once per game tick while a local bot plays. While the bot thinks the world
// goes on; only a Lua test waits here for the thread's work between its waits in game time, so
// that its games repeat exactly.
void RunBotTick();
// Starts a decision for the bot's gear; true when a think thread was started.
bool BeginThinking(PGear Gear);
// Tells a running decision to stop and collects its thread (the plan stays); safe when no AI runs.
void StopThinking();
// Stops any thinking, releases held keys and drops the plan; safe when no AI runs.
void FreeActionsList();
// True while a think thread runs or waits to be collected.
bool BotIsThinking();
// Lets the game thread run; called by the search between targets.
void YieldThinking();

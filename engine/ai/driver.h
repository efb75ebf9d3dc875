// The computer player's driver on the game thread: the per-tick step, the start of a decision on
// the "think" thread, and stopping it. The thread decides on a plan; only the game thread plays
// it, as the same commands a player's keys produce, and only the game thread changes gears.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/bot_control.h"
#include "world/gears.h"

// Set by the game thread; every loop of the search ends at its next check.
extern std::atomic<bool> AbortThinking;
// GameTime when the current decision began.
extern uint32_t ThinkStartTime;

// Also sets the bot's controls (RunBotTick, BotHoldsTheWorld, FreeActionsList of
// core/bot_control.h); outside Lua tests a search that takes longer than the think time limit in
// real time is told to stop.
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

// The computer player's driver on the game thread: the per-tick step, the start of a decision on
// the "think" thread, and stopping it. The thread decides on a plan; only the game thread plays
// it, as the same commands a player's keys produce, and only the game thread changes gears.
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
// The bot's step, once per game tick while a local bot plays. False while the bot thinks: the
// world then stands still, so the thread sees exactly the world of the decision's start.
bool RunBotTick();
// Starts a decision for the bot's gear; true when a think thread was started.
bool BeginThinking(PGear Gear);
// Tells a running decision to stop and collects its thread (the plan stays); safe when no AI runs.
void StopThinking();
// Stops any thinking, releases held keys and drops the plan; safe when no AI runs.
void FreeActionsList();
// True while a think thread runs or waits to be collected.
bool BotIsThinking();
// True while a think thread is still at work: the game thread then changes nothing. Outside Lua
// tests a search that takes longer than the think time limit in real time is told to stop.
bool BotHoldsTheWorld();
// Lets the game thread run; called by the search between targets.
void YieldThinking();

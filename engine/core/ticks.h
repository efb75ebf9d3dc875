// Tick driver: turns the real time of one frame into game ticks, feeds the queued link commands
// in at their stamped ticks, ends demos and hands replayed saved games over to local play.
#pragma once

#include <cstdint>

inline constexpr uint32_t HousekeepingIntervalMs = 50;
inline constexpr int32_t MaxTicksPerFrame = 100;
inline constexpr int32_t CatchUpTicksPerFrame = 2500;
inline constexpr uint32_t HeadlessDemoTimeLimit = 10800000;
inline constexpr int32_t HeadlessDemoTicksPerFrame = 10860000;
inline constexpr int32_t LuaTestTicksPerFrame = 2147483647;

extern uint32_t TickSliceAccum;

// Demo fast-forward factor for a "+speedup" held for Held real milliseconds.
int32_t FastForwardFactor(uint32_t Held);
// How many ticks a frame of Lag milliseconds may run in the current run mode (before the Lua
// test override); sets EngineState to 4 and returns 0 at the headless demo limit.
int32_t FrameTickBudget(int32_t Lag);

void AdvanceGameTicks(int32_t Lag);

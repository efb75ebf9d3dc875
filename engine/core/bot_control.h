// The computer player as the rest of the engine sees it: its step once per game tick, whether it
// holds the world still while it thinks, dropping its plan, and the explosions it notes for its
// next decision. The AI fills BotControl when it starts; without it no bot acts: its tick lets
// the world go on and nothing is noted.
#pragma once

#include <cstdint>

struct TBotControl {
    bool (*RunTick)() = nullptr;
    bool (*HoldsTheWorld)() = nullptr;
    void (*FreeActionsList)() = nullptr;
    void (*RememberExplosion)(int32_t X, int32_t Y, int32_t Radius) = nullptr;
};
extern TBotControl BotControl;

// The bot's step, once per game tick while a local bot plays. False while the bot thinks: the
// world then stands still, so the thread sees exactly the world of the decision's start.
bool RunBotTick();
// True while a think thread is still at work: the game thread then changes nothing.
bool BotHoldsTheWorld();
// Stops any thinking, releases held keys and drops the plan.
void FreeActionsList();
// The last explosion, which the bot's next decision takes into account.
void RememberExplosion(int32_t X, int32_t Y, int32_t Radius);

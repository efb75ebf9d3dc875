// The computer player as the rest of the engine sees it: its step once per game tick, dropping its
// plan, and the explosions it notes for its next decision. The AI fills BotControl when it starts;
// without it no bot acts and nothing is noted.
#pragma once

#include <cstdint>

struct TBotControl {
    void (*RunTick)() = nullptr;
    void (*FreeActionsList)() = nullptr;
    void (*RememberExplosion)(int32_t X, int32_t Y, int32_t Radius) = nullptr;
};
extern TBotControl BotControl;

// The bot's step, once per game tick while a local bot plays; while the bot thinks the world goes
// on.
void RunBotTick();
// Stops any thinking, releases held keys and drops the plan.
void FreeActionsList();
// The last explosion, which the bot's next decision takes into account.
void RememberExplosion(int32_t X, int32_t Y, int32_t Radius);

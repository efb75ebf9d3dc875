// The computer player's driver on the main thread: its semaphore, the per-tick step and the stop
// of its thinking. Minimal until the module lands: no bot plans or plays anything yet.
#pragma once

void InitAI();
void FreeAI();
// The bot's step, once per game tick while a local bot plays.
void RunBotTick();
// Stops the thinking and drops the plan; safe when no AI runs.
void FreeActionsList();

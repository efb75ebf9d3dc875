// The computer player's helper state: defaults, its land grid and the last explosion to avoid.
// Minimal until the module lands.
#pragma once

#include <cstdint>

void InitAIMisc();
// Sizes the AI's land grid to a quarter of the land in each direction.
void InitAIGrid();
void FreeAIGrid();
// The module's release: the grid and the remembered explosion.
void FreeAIMisc();
// Remembers an explosion for the next collection of places to avoid; (0, 0, 0) forgets it.
void RememberExplosion(int32_t X, int32_t Y, int32_t Radius);

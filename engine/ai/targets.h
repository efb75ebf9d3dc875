// The computer player's helper state: defaults and the last explosion to avoid.
#pragma once

#include <cstdint>

#include "ai/marks.h"

struct TNotedExplosion {
    int32_t X = 0, Y = 0, Radius = 0;
};

extern int32_t AllyDamageWeight;
extern TNotedExplosion NotedExplosion;

void InitAIMisc();
// Remembers an explosion for the next collection of places to avoid; (0, 0, 0) forgets it.
void RememberExplosion(int32_t X, int32_t Y, int32_t Radius);

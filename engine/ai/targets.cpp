// Targets and bonuses of the AI.
#include "ai/targets.h"

int32_t AllyDamageWeight = 300;
TNotedExplosion NotedExplosion;

void InitAIMisc() {
    AllyDamageWeight = 300;
    NotedExplosion = TNotedExplosion{};
}

void RememberExplosion(int32_t X, int32_t Y, int32_t Radius) {
    NotedExplosion = {X, Y, Radius};
}

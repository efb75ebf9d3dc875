// AI helper state: minimal until the module lands.
#include "ai/targets.h"

namespace {
int32_t ExplosionX, ExplosionY, ExplosionRadius;
}  // namespace

void InitAIMisc() { ExplosionX = ExplosionY = ExplosionRadius = 0; }
void InitAIGrid() {}
void FreeAIGrid() {}
void FreeAIMisc() {
    FreeAIGrid();
    ExplosionX = ExplosionY = ExplosionRadius = 0;
}
void RememberExplosion(int32_t X, int32_t Y, int32_t Radius) {
    ExplosionX = X;
    ExplosionY = Y;
    ExplosionRadius = Radius;
}

// The world as the think thread sees it. When a decision starts, the game thread copies what the
// search reads (the land's collision words, the gear records, the game variables, the hedgehog on
// turn) into a frozen view; the thread reads only that while the game thread goes on stepping and
// changing the live world. The clock is the one live value: the game thread publishes it each
// tick. Outside a decision (on the game thread, in tests) the view is the live world itself.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/targets.h"
#include "core/variables.h"
#include "core/zbfloat.h"
#include "terrain/land.h"
#include "world/gears.h"

struct TAIWorld {
    const TCollisionArray* Land = &LandCollision;
    // The gear records of the view; null: the live gear list.
    const std::vector<TGear>* Gears = nullptr;
    zbFloat WindSpeed, Gravity, DamageFactor;
    double GravityDbl = 0;
    int32_t WaterLine = 0, LeftX = 0, RightX = 0;
    int32_t ClansCount = 0;
    uint32_t MineDudPercent = 0, GameFlags = 0;
    TWorldEdge WorldEdge = weNone;
    bool VampiricOn = false;
    // The hedgehog on turn: its shots this turn and its artillery effect.
    uint32_t CurrentShots = 0;
    int32_t CurrentArtillery = 0;
    // Health of the thinking gear; its own rating counts it.
    int32_t ThinkingHealth = 0;
    TNotedExplosion NotedExplosion;
};

// The view the search reads: frozen during a decision, else taken from the live world.
const TAIWorld& AIWorld();
const TCollisionArray& AILand();
// The game clock and the turn time left: during a decision the values the game thread last
// published, else the live ones.
uint32_t AIGameTime();
int32_t AITurnTimeLeft();

// Game thread only, while no think thread reads the view.
// Copies the live world into the view and makes the search read it; a later call refreshes it,
// without the land's copy when WithLand is false.
void FreezeAIWorld(bool WithLand = true);
// Makes the search read the live world again.
void ThawAIWorld();
bool AIWorldFrozen();
// Game thread, every tick of a decision: the clock the thread sees.
void PublishAIClock();

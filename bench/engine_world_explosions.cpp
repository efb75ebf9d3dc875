// Explosions: a blast of radius 100 among 50 gears on a 4096 x 2048 land, with its hole carved
// into solid land and without (the gear pass alone), and place finding for a crate on that land.
// Log lines go to a log file in a scratch user folder, as in a game.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "core/data_layer.h"
#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/find_place.h"
#include "world/gears.h"

namespace {

// Solid land below row 1024 under a wavy surface, and 50 gears of the kinds a blast hurts, half
// of them within its reach of 204 px around (2000, 1000).
void MakeWorld() {
    MakeWavyLand();
    TopY = 0;
    WaterLine = LAND_HEIGHT;
    SeedRandom("explosions", false);
    const TGearType Kinds[] = {gtMine, gtExplosives, gtCase, gtGrenade, gtSMine};
    for (int32_t i = 0; i < 50; ++i) {
        const int32_t Spread = i < 25 ? 150 : 1500;
        const int32_t X = 2000 + ((i * 97) % (2 * Spread)) - Spread;
        const int32_t Y = 1000 + ((i * 31) % 60) - 30;
        AddGear(X, Y, Kinds[i % 5], 0, zb_0, zb_0, 1);
    }
}

void ExplodeAmongGears(benchmark::State& State, uint32_t Mask) {
    const TScratchLog Log;
    MakeWorld();
    for (auto _ : State) Explode(2000, 1000, 100, nullptr, Mask);
    FreeGearList();
    FreeLand();
}

void BM_ExplodeRadius100Among50Gears(benchmark::State& State) {
    ExplodeAmongGears(State, 0);
    State.SetLabel("hole carved, 25 of 50 gears hurt and thrown");
}
BENCHMARK(BM_ExplodeRadius100Among50Gears);

void BM_ExplodeRadius100GearPassOnly(benchmark::State& State) {
    ExplodeAmongGears(State, EXPLDontDraw);
    State.SetLabel("no hole: the gear pass of 50 gears");
}
BENCHMARK(BM_ExplodeRadius100GearPassOnly);

void BM_FindPlaceForCrate(benchmark::State& State) {
    const TScratchLog Log;
    MakeWorld();
    for (auto _ : State) {
        PGear Crate = AddGear(0, 0, gtCase, 0, zb_0, zb_0, 0);
        FindPlace(Crate, true, 0, LAND_WIDTH, false);
        if (Crate != nullptr) DeleteGear(Crate);
    }
    State.SetLabel("falling crate on a 4096-wide land among 50 gears");
    FreeGearList();
    FreeLand();
}
BENCHMARK(BM_FindPlaceForCrate);

}  // namespace

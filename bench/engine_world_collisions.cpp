// Gear collisions and the gear list: edge tests of a hedgehog-sized circle against solid land,
// touch queries among 200 stamped gears, and making and deleting gears (with their log lines
// written to a log file, as in a game).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/data_layer.h"
#include "core/log.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/gears.h"
#include "world/land_collision.h"

namespace {

// Positions along the surface: free, touching and buried circles mixed.
std::vector<TGear> SurfaceGears(int Count, int32_t Radius) {
    std::vector<TGear> Gears(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        TGear& G = Gears[static_cast<size_t>(i)];
        G.GearType = gtHedgehog;
        G.Radius = Radius;
        // The remainder is taken before 100 is added, so X stays within 100 to 3999 and Y within
        // 1000 to 1039: gear 41 has 3977 % 3900 = 77 and lands at (177, 1013). 97 and 3900 share
        // no factor, so no two gears of one set have the same X.
        G.X = zbFloatFromInt(100 + i * 97 % 3900);
        G.Y = zbFloatFromInt(1000 + (i * 13) % 40);
    }
    return Gears;
}

void BM_CircleAgainstSolidLand(benchmark::State& State) {
    MakeWavyLand();
    std::vector<TGear> Gears = SurfaceGears(256, 9);
    size_t I = 0;
    for (auto _ : State) {
        // The mask wraps the index only because the set holds 256 gears, a power of two; another
        // count would need a remainder.
        TGear& G = Gears[I++ & 255];
        uint32_t Hits = LandContactX(&G, 1) | LandContactX(&G, -1);
        Hits |= LandContactY(&G, 1) | LandContactY(&G, -1);
        benchmark::DoNotOptimize(Hits);
    }
    State.SetLabel("four edge tests, radius 9");
    FreeLand();
}
BENCHMARK(BM_CircleAgainstSolidLand);

void BM_PushTestAmongStampedGears(benchmark::State& State) {
    MakeWavyLand();
    std::vector<TGear> Stamped = SurfaceGears(200, 2);
    // Both sets come from the same formula, so mover i shares its X with mine i for the first 200
    // and sits 5 px above it. The last 56 movers have no mine in their own column.
    for (TGear& G : Stamped) {
        G.GearType = gtMine;
        G.Y = zbFloatFromInt(990);
        AddCollisionCircle(&G);
    }
    std::vector<TGear> Movers = SurfaceGears(256, 9);
    for (TGear& G : Movers) {
        G.Y = zbFloatFromInt(985);
        G.dX = zb_0_005;  // too slow to shove: every probe runs and the stamp is returned
        G.dY = zb_0_005;
    }
    size_t I = 0;
    for (auto _ : State) {
        TGear& G = Movers[I++ & 255];
        benchmark::DoNotOptimize(LandContactXPush(&G, 1) | LandContactYPush(&G, 1));
    }
    // The stamped gears live in a local vector, so the collision table is reset before the vector
    // goes and its entries would dangle.
    InitCollisionModule();
    FreeLand();
}
BENCHMARK(BM_PushTestAmongStampedGears);

// Times one touch query against a full table, each gear asking in turn. The circles are close but
// do not overlap: gears 41 and 81 are both at height 1013 and 20 px apart, while their radii add
// up to 18.
void BM_GearsTouching200(benchmark::State& State) {
    MakeWavyLand();
    std::vector<TGear> Gears = SurfaceGears(200, 9);
    for (TGear& G : Gears) AddCollisionCircle(&G);
    size_t I = 0;
    for (auto _ : State) benchmark::DoNotOptimize(GearsTouching(&Gears[I++ % 200])->Count);
    State.SetLabel("200 circles in the table");
    InitCollisionModule();
    FreeLand();
}
BENCHMARK(BM_GearsTouching200);

void BM_GearsTouchingAnyGear200(benchmark::State& State) {
    MakeWavyLand();
    std::vector<TGear> Gears = SurfaceGears(200, 9);
    for (TGear& G : Gears) InsertGearByZ(&G);
    size_t I = 0;
    for (auto _ : State) benchmark::DoNotOptimize(GearsTouchingAnyGear(&Gears[I++ % 200])->Count);
    State.SetLabel("200 gears in the list");
    // The listed gears belong to the vector and were not made by AddGear, so the list is dropped
    // by its head instead of being freed gear by gear. Without this the global head would point
    // into dead storage.
    GearListHead = nullptr;
    FreeLand();
}
BENCHMARK(BM_GearsTouchingAnyGear200);

void BM_GearsAlongSegment200(benchmark::State& State) {
    MakeWavyLand();
    std::vector<TGear> Gears = SurfaceGears(200, 9);
    for (TGear& G : Gears) InsertGearByZ(&G);
    TGear Shot;
    Shot.Radius = 1;
    int32_t X = 0;
    for (auto _ : State) {
        X = (X + 37) % 3900;
        // The segment is 200 px long and falls from 1010 to 1030, inside the 1000 to 1039 band of
        // the gears, so its path runs among them wherever X starts.
        benchmark::DoNotOptimize(GearsAlongSegment(&Shot, zbFloatFromInt(X), zbFloatFromInt(1010),
                                                   zbFloatFromInt(X + 200), zbFloatFromInt(1030))
                                     ->Count);
    }
    GearListHead = nullptr;
    FreeLand();
}
BENCHMARK(BM_GearsAlongSegment200);

// Each iteration deletes the gear it made, so the list is back at 200 before the next insertion
// and the cost does not drift with the iteration count. The scratch log is opened before the first
// AddGear and outlives the last call that may write to it.
void BM_AddDeleteGearChurn(benchmark::State& State) {
    MakeWavyLand();
    const TScratchLog Log;
    // A list of 200 gears of mixed orders that every new gear is sorted into.
    const TGearType Kinds[] = {gtMine, gtExplosives, gtCase, gtHedgehog, gtGrave};
    std::vector<PGear> Standing;
    for (int i = 0; i < 200; ++i) Standing.push_back(AddGear(i * 20, 900, Kinds[i % 5], 0, zb_0, zb_0, 1));
    int32_t X = 0;
    for (auto _ : State) {
        X = (X + 13) % 4000;
        const PGear G = AddGear(X, 1000, gtGrenade, 0, zb_0_5, zb_0, 0);
        DeleteGear(G);
    }
    State.SetLabel("grenade made and deleted among 200 gears");
    FreeGearList();
    FreeLand();
}
BENCHMARK(BM_AddDeleteGearChurn);

}  // namespace

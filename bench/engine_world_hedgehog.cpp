// A driven hedgehog walking right for 1000 ticks over a gently rolling surface: the full step of
// the hedgehog on turn, with its climbs, step-downs and collision stamps, as every game tick runs
// it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_support.h"
#include "core/variables.h"
#include "gears/step_table.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/hedgehog.h"
#include "world/teams.h"

namespace {

PGear MakeWorld() {
    PreInitVariables();
    InitVariables();
    SetLandSize(2048, 1024);
    LeftX = 0;
    RightX = LAND_WIDTH - 1;
    TopY = 0;
    WaterLine = 100000;
    // One pixel up or down every few columns, so the walk climbs and steps down.
    for (int32_t X = 0; X < LAND_WIDTH; ++X) {
        const int32_t Phase = (X / 4) % 16;
        const int32_t Surface = 600 - (Phase < 8 ? Phase : 16 - Phase);
        // Every cell is written: the benchmark library calls this more than once, and the
        // collision stamps of an earlier call must not stay in the land.
        for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) LandCollision[Y][X] = Y < Surface ? 0 : lfBasic;
    }
    ResetAmmoProps();
    InitGearsModule();
    InitGearStepTable();
    InitCollisionModule();
    InitHedgehogModule();
    MakeBenchTeam();
    THedgehog& Hog = BenchTeam.Hedgehogs[0];
    const PGear G = AddGear(100, 583, gtHedgehog, 0, zb_0, zb_0, 0);
    G->Hedgehog = &Hog;
    Hog.Gear = G;
    CurrentHedgehog = &Hog;
    ActiveTeam = &BenchTeam;
    PlayerInputMask = 0xFFFFFFFF;
    return G;
}

void BM_DrivenHedgehogWalks1000Ticks(benchmark::State& State) {
    const PGear G = MakeWorld();
    int64_t Walked = 0;
    for (auto _ : State) {
        RemoveCollisionCircle(G);
        G->X = zbFloatFromInt(100);
        G->Y = zbFloatFromInt(583);
        G->dX = zb_0;
        G->dY = zb_0;
        G->State = gstHHDriven;
        G->Health = 100;
        G->Message = gmRight;
        HogStepDelay = 0;
        TurnTimeLeft = 1000000;
        for (uint32_t T = 0; T < 1000; ++T) {
            GameTime = T + 1;
            doStepHedgehog(G);
        }
        Walked += zbFloatRound(G->X) - 100;
        benchmark::DoNotOptimize(G->Y);
    }
    State.counters["px_per_run"] = benchmark::Counter(static_cast<double>(Walked), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrivenHedgehogWalks1000Ticks);

}  // namespace

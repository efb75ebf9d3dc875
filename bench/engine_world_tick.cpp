// One quiet game tick: 200 resting gears in the list, a turn in progress, nothing moving.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/random.h"
#include "core/variables.h"
#include "gears/step_table.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/placement.h"

namespace {

void BM_QuietGameTick(benchmark::State& State) {
    PreInitVariables();
    InitVariables();
    SetLandSize(4096, 2048);
    LeftX = 0;
    RightX = LAND_WIDTH - 1;
    ResetAmmoProps();
    InitGearsModule();
    InitGearStepTable();
    InitCollisionModule();
    ResetGameTickState();
    HeadlessMode = true;
    CurrentHedgehog = nullptr;
    SeedRandom("quiet tick", false);
    constexpr TGearType Kinds[] = {gtMine, gtExplosives, gtCase, gtGrave};
    for (int i = 0; i < 200; ++i) {
        const PGear G = AddGear(100 + i * 19, 1000, Kinds[i % 4], 0, zb_0, zb_0, 0);
        G->Awake = false;
    }
    GameTime = 1;
    for (auto _ : State) {
        // A stage that waits: the machine only counts down.
        EndTurnStage = 1;
        EndTurnStageDelay = 1000000;
        StepGameWorld();
        if ((GameTime & 0x1FFF) == 0) ++GameTime;  // keep away from the faller scatter
    }
    State.SetLabel("200 resting gears");
    FreeGearList();
    FreeLand();
}
BENCHMARK(BM_QuietGameTick);

}  // namespace

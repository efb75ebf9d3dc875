// Gear steps: one minigun burst of 70 bullets from a hedgehog on a hill, fired through a ridge of
// land and a row of hedgehogs, until the gun and its last bullet are gone.
#include <benchmark/benchmark.h>

#include "../tests/support/gear_harness.h"
#include "bench_support.h"

namespace {

uint32_t MakeMinigunWorld() {
    gearharness::MakeWorld(2048, 1024, "bench minigun");
    MakeBenchTeam();
    // Rolling ground, and a ridge the bullets must bore through or stop in.
    for (int32_t X = 0; X < LAND_WIDTH; ++X) {
        const int32_t Surface = 700 + ((X * 37) % 41) - 20;
        for (int32_t Y = Surface; Y < LAND_HEIGHT; ++Y) LandCollision[Y][X] = lfBasic;
    }
    gearharness::FillLand(600, 560, 640, 700, lfBasic);
    const uint32_t HogCount = static_cast<uint32_t>(BenchTeam.Hedgehogs.size());
    for (uint32_t i = 0; i < HogCount; ++i) {
        const PGear G = AddGear(200 + static_cast<int32_t>(i) * 150, 620, gtHedgehog, 0, zb_0, zb_0, 0);
        G->Hedgehog = &BenchTeam.Hedgehogs[i];
        G->Awake = false;  // the hedgehogs stand as targets; the bullets' work is measured
        BenchTeam.Hedgehogs[i].Gear = G;
    }
    const PGear Shooter = BenchTeam.Hedgehogs[0].Gear;
    Shooter->State |= gstHHDriven;
    Shooter->AimAngle = 1000;
    CurrentHedgehog = &BenchTeam.Hedgehogs[0];
    const PGear Gun = AddGear(200, 620, gtMinigun, 0, zb_0, zb_0, 1);
    Gun->Hedgehog = CurrentHedgehog;
    return Gun->Uid;
}

void FreeMinigunWorld() {
    for (THedgehog& Hog : BenchTeam.Hedgehogs) Hog.Gear = nullptr;
    gearharness::FreeWorld();
}

void BM_MinigunBurst(benchmark::State& State) {
    int64_t Bullets = 0;
    for (auto _ : State) {
        State.PauseTiming();
        const uint32_t GunUid = MakeMinigunWorld();
        State.ResumeTiming();
        // 1 tick of spin-up, 3451 of firing, then the last bullet's flight and its closing pause.
        gearharness::Run(3452 + 200);
        State.PauseTiming();
        if (gearharness::FindByUid(GunUid) != nullptr) State.SkipWithError("the minigun did not finish");
        Bullets += 70;
        FreeMinigunWorld();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(Bullets);
}
BENCHMARK(BM_MinigunBurst)->Unit(benchmark::kMillisecond);

}  // namespace

// Gear steps: a hedgehog swinging on a rope for 10000 ticks through a field of posts, pumping
// from side to side and paying out, so that the rope keeps wrapping around posts and unwrapping.
#include <benchmark/benchmark.h>

#include "../tests/support/gear_harness.h"
#include "bench_support.h"
#include "gears/rope.h"

namespace {

PGear MakeRopeWorld() {
    gearharness::MakeWorld(1024, 512, "bench rope");
    MakeBenchTeam();
    ActiveTeam = &BenchTeam;
    // A ceiling to hang from and a grid of 4 x 4 posts below it.
    gearharness::FillLand(0, 0, LAND_WIDTH - 1, 20, lfBasic);
    for (int32_t Y = 80; Y < 420; Y += 36)
        for (int32_t X = 212 + (Y / 36 % 2) * 18; X < 812; X += 36) gearharness::FillLand(X, Y, X + 3, Y + 3, lfBasic);
    const PGear HH = AddGear(760, 200, gtHedgehog, 0, zb_0, zb_0, 0);
    HH->Hedgehog = &BenchTeam.Hedgehogs[0];
    HH->State |= gstHHDriven;
    HH->Awake = false;  // the rope moves it; its own step is not measured
    BenchTeam.Hedgehogs[0].Gear = HH;
    CurrentHedgehog = &BenchTeam.Hedgehogs[0];
    RemoveCollisionCircle(HH);
    const PGear Rope = AddGear(512, 18, gtRope, 0, zb_0, zb_0, 0);
    Rope->StepHandler = doStepRopeWork;
    Rope->Elasticity = VectorLengthInt(760 - 512, 200 - 18);
    Rope->Friction = zbFloatFromInt(2000);
    Rope->State |= gstAttacked;
    ActiveWeaponGear = Rope;
    return Rope;
}

void FreeRopeWorld() {
    for (THedgehog& Hog : BenchTeam.Hedgehogs) Hog.Gear = nullptr;
    gearharness::FreeWorld();
}

void BM_RopeSwingThroughPosts(benchmark::State& State) {
    uint64_t Bends = 0, Ticks = 0;
    for (auto _ : State) {
        State.PauseTiming();
        const PGear Rope = MakeRopeWorld();
        const uint32_t Uid = Rope->Uid;
        uint32_t Previous = 0;
        State.ResumeTiming();
        for (uint32_t Tick = 0; Tick < 10000; ++Tick) {
            Rope->Message = ((Tick / 1500) % 2 == 0 ? gmLeft : gmRight) | ((Tick / 700) % 3 == 0 ? gmUp : gmDown);
            gearharness::Tick();
            if (RopeNodeCount > Previous) Bends += RopeNodeCount - Previous;
            Previous = RopeNodeCount;
        }
        State.PauseTiming();
        if (gearharness::FindByUid(Uid) == nullptr || Rope->StepHandler != doStepRopeWork)
            State.SkipWithError("the rope let go");
        Ticks += 10000;
        FreeRopeWorld();
        State.ResumeTiming();
    }
    State.counters["bends"] = benchmark::Counter(static_cast<double>(Bends), benchmark::Counter::kAvgIterations);
    State.SetItemsProcessed(static_cast<int64_t>(Ticks));
}
BENCHMARK(BM_RopeSwingThroughPosts)->Unit(benchmark::kMillisecond);

}  // namespace

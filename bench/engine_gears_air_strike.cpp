// Gear steps: a whole air strike (the plane's crossing and its six bombs blasting the ground),
// and a sudden-death flood of 100 rows over a land filled with ground.
#include <benchmark/benchmark.h>

#include "../tests/support/gear_harness.h"

namespace {

void MakeGround() {
    gearharness::MakeWorld(2048, 1024, "bench air strike");
    for (int32_t X = 0; X < LAND_WIDTH; ++X) {
        const int32_t Surface = 600 + ((X * 37) % 41) - 20;
        for (int32_t Y = Surface; Y < LAND_HEIGHT; ++Y) LandCollision[Y][X] = lfBasic;
    }
}

void BM_AirStrikeSixBombs(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        MakeGround();
        const PGear Plane = AddGear(0, 0, gtAirAttack, 0, zb_0, zb_0, 0);
        Plane->Target = {1000, 600};
        const uint32_t Uid = Plane->Uid;
        State.ResumeTiming();
        // From 2048 left of the land to 2048 right of a 4096-wide one, at 0.7 a tick.
        int64_t Ticks = 0;
        while (gearharness::FindByUid(Uid) != nullptr && Ticks < 20000) {
            gearharness::Tick();
            ++Ticks;
        }
        State.PauseTiming();
        if (Ticks >= 20000) State.SkipWithError("the plane did not leave");
        if (!gearharness::GearsOfKind(gtAirBomb).empty()) State.SkipWithError("a bomb is still falling");
        gearharness::FreeWorld();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_AirStrikeSixBombs)->Unit(benchmark::kMillisecond);

void BM_WaterRiseHundredRows(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        MakeGround();
        WaterLine = LAND_HEIGHT;
        const PGear Flood = AddGear(0, 0, gtWaterUp, 0, zb_0, zb_0, 0);
        Flood->Tag = 100;
        const uint32_t Uid = Flood->Uid;
        State.ResumeTiming();
        const int64_t Took = gearharness::RunUntilGone(Uid, 2000);
        State.PauseTiming();
        if (Took != 1701 || WaterLine != LAND_HEIGHT - 100) State.SkipWithError("the flood did not rise 100 rows");
        gearharness::FreeWorld();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_WaterRiseHundredRows)->Unit(benchmark::kMillisecond);

}  // namespace

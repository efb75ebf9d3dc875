// Gear steps: 200 grenades bouncing over a 4096 x 2048 land for 1000 ticks, with a fuse long
// enough that none goes off, stepped by the same tick loop as the unit tests.
#include <benchmark/benchmark.h>

#include "../tests/support/gear_harness.h"

namespace {

void MakeBouncyWorld() {
    gearharness::MakeWorld(4096, 2048, "bench bounce");
    for (int32_t X = 0; X < LAND_WIDTH; ++X) {
        const int32_t Surface = 1400 + ((X * 37) % 61) - 30;
        for (int32_t Y = Surface; Y < LAND_HEIGHT; ++Y) LandCollision[Y][X] = lfBasic;
    }
    for (int i = 0; i < 200; ++i) {
        const zbFloat dX = zbFloatRaw(static_cast<uint64_t>(i % 17) << 28, i % 2 == 0);
        AddGear(40 + i * 20, 200 + (i % 7) * 50, gtGrenade, 0, dX, zb_0, 100000);
    }
}

void BM_BouncingGrenades(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        MakeBouncyWorld();
        State.ResumeTiming();
        gearharness::Run(1000);
        State.PauseTiming();
        gearharness::FreeWorld();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * 200 * 1000);
}
BENCHMARK(BM_BouncingGrenades)->Unit(benchmark::kMillisecond);

}  // namespace

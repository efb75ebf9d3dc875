// One whole decision of the strongest computer player on a 4096 x 2048 land of rolling hills with
// eight hedgehogs: targets, the move search with its walks and jumps, and every weapon test at
// every place it tries, on the think thread, while the game thread runs the driver's ticks. Searched for the
// bot alone, and with switches in stock (every hedgehog of its team searched) and a row of 30
// barrels whose chain reactions every nearby blast sets off.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "ai/driver.h"
#include "ai/plan.h"
#include "ai/targets.h"
#include "ai/weapon_tests.h"
#include "ai/world_view.h"
#include "bench_support.h"
#include "core/commands.h"
#include "core/variables.h"
#include "gears/step_table.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

constexpr int HogsPerTeam = 4;

std::array<TClan, 2> BenchClans;
std::array<TTeam, 2> BenchTeams;
THHAmmo BenchStore{};

int32_t SurfaceAt(int32_t X) {
    // Hills 300 px wide and up to 120 px high over a base line.
    const int32_t Phase = X % 600;
    const int32_t Rise = Phase < 300 ? Phase : 600 - Phase;
    return 1500 - Rise * 2 / 5;
}

PGear MakeWorld(bool Switches, int32_t Barrels) {
    PreInitVariables();
    InitVariables();
    InitCommandModule();
    gearharness::SetWholeLandInPlay(4096, 2048);
    WaterLine = 1900;
    for (int32_t X = 0; X < LAND_WIDTH; ++X) {
        const int32_t Surface = SurfaceAt(X);
        for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) LandCollision[Y][X] = Y < Surface ? 0 : lfBasic;
    }
    ResetAmmoProps();
    InitGearsModule();
    InitGearStepTable();
    InitCollisionModule();
    InitAI();
    InitAIMisc();
    std::array<TAmmo, amCount> Ammos{};
    for (size_t A = 1; A < amCount; ++A) {
        if (AIWeaponTests[A].Test == nullptr && A != amSkip && !(Switches && A == amSwitch)) continue;
        Ammos[A].AmmoType = static_cast<TAmmoType>(A);
        Ammos[A].Count = AMMO_INFINITE;
    }
    PackAmmoIntoStore(BenchStore, Ammos);
    ClansCount = 2;
    TeamsCount = 2;
    PGear Bot = nullptr;
    for (int T = 0; T < 2; ++T) {
        BenchClans[T].Teams[0] = &BenchTeams[T];
        BenchClans[T].TeamCount = 1;
        BenchClans[T].TurnsTaken = 1;
        BenchClans[T].ClanIndex = T;
        BenchTeams[T].Clan = &BenchClans[T];
        BenchTeams[T].HedgehogCount = HogsPerTeam;
        for (int I = 0; I < HogsPerTeam; ++I) {
            THedgehog& Hog = BenchTeams[T].Hedgehogs[I];
            Hog.Team = &BenchTeams[T];
            Hog.AmmoSlots = &BenchStore;
            Hog.BotLevel = 1;
            Hog.CurAmmoType = amBazooka;
            const int32_t X = 300 + (I * 2 + T) * 430;
            const PGear G = AddGear(X, SurfaceAt(X) - 10, gtHedgehog, 0, zb_0, zb_0, 0);
            G->Hedgehog = &Hog;
            G->Health = 100;
            G->Radius = 9;
            Hog.Gear = G;
            if (T == 0 && I == 0) Bot = G;
        }
    }
    // In a row on the land between the hedgehogs, close enough for each blast to reach the next.
    for (int32_t I = 0; I < Barrels; ++I) {
        const int32_t X = 520 + I * 40;
        AddGear(X, SurfaceAt(X) - 17, gtExplosives, 0, zb_0, zb_0, 0);
    }
    CurrentHedgehog = Bot->Hedgehog;
    ActiveTeam = &BenchTeams[0];
    TurnTime = 45000;
    TurnTimeLeft = 40000;
    GameTime = 10000;
    // The search is the same every run: no clock limit, the seed the game decides.
    LuaTestMode = true;
    return Bot;
}

void BM_StrongestBotDecision(benchmark::State& State) {
    const PGear Bot = MakeWorld(State.range(0) != 0, static_cast<int32_t>(State.range(1)));
    int64_t Planned = 0;
    for (auto _ : State) {
        Bot->State = gstHHDriven;
        Bot->Message = 0;
        if (!BeginThinking(Bot)) State.SkipWithError("no decision started");
        // The driver's ticks without the world's: the thread's waits in game time pass at once,
        // and a gear no longer driven plays nothing of the plan.
        Bot->State &= ~gstHHDriven;
        const uint32_t Start = GameTime;
        while (BotIsThinking()) {
            RunBotTick();
            ++GameTime;
        }
        GameTime = Start;
        Planned += BotPlan.Count;
        FreeActionsList();
    }
    State.counters["actions"] = benchmark::Counter(static_cast<double>(Planned), benchmark::Counter::kAvgIterations);
}
// {switches in stock, barrels}
BENCHMARK(BM_StrongestBotDecision)->Args({0, 0})->Args({1, 30})->Unit(benchmark::kMillisecond)->UseRealTime();

// What the game thread pays when a decision starts: the copy of the collision land, the gear
// records and the game variables that the think thread reads.
void BM_ThinkingViewOfTheWorld(benchmark::State& State) {
    MakeWorld(false, 30);
    for (auto _ : State) {
        FreezeAIWorld();
        ThawAIWorld();
    }
}
BENCHMARK(BM_ThinkingViewOfTheWorld)->Unit(benchmark::kMillisecond);

}  // namespace

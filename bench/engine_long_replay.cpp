// A long game replayed headless, whole and in process, as "--stats-only" replays a demo: eight
// teams of eight hedgehogs, about half an hour of game time through most of the arsenal. It
// reports how many times faster than real time the game runs (game time over wall time, start-up
// included) and, in a second run with the gear-step hook set, where the time goes: the share of
// the wall time each gear kind's step procedures take, and the costliest procedures by name.
//
// The record is played into the bench build folder by the zb_long_game target, which this
// benchmark depends on; it is left out of the default build because making it replays the game
// once per turn.
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/entry.h"
#include "core/utils.h"
#include "core/variables.h"
#include "world/game_tick.h"
#include "world/gears.h"

// Every heap allocation of the program is counted, so the profiled run can tell how many the
// gear steps make: a step that allocates is a waste on the hottest path of a replay.
#include "counted_heap.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TStepCost {
    uint64_t Nanos = 0;
    uint64_t Steps = 0;
    uint64_t Allocations = 0;
};
std::array<TStepCost, gtCount> KindCosts{};

// Costs by step procedure: a gear changes its procedure as it goes (a hedgehog walking, jumping,
// falling), and there are only a few dozen of them, so a short list searched in order will do.
struct TProcCost {
    TGearStepProcedure Proc = nullptr;
    TStepCost Cost;
};
std::array<TProcCost, 256> ProcCosts{};
size_t ProcCount = 0;
Clock::time_point FirstStep;
bool Stepped = false;

void ObserveStep(PGear Gear) {
    // The gear may be deleted by its own step: everything needed afterwards is read first.
    const TGearType Kind = Gear->GearType;
    const TGearStepProcedure Proc = Gear->StepHandler;
    const Clock::time_point Start = Clock::now();
    if (!Stepped) {
        FirstStep = Start;
        Stepped = true;
    }
    const uint64_t AllocationsBefore = HeapAllocations.load(std::memory_order_relaxed);
    Proc(Gear);
    const uint64_t Nanos = static_cast<uint64_t>(std::chrono::nanoseconds(Clock::now() - Start).count());
    const uint64_t Allocations = HeapAllocations.load(std::memory_order_relaxed) - AllocationsBefore;
    KindCosts[Kind].Nanos += Nanos;
    ++KindCosts[Kind].Steps;
    KindCosts[Kind].Allocations += Allocations;
    size_t i = 0;
    while (i < ProcCount && ProcCosts[i].Proc != Proc) ++i;
    if (i == ProcCount) {
        if (ProcCount == ProcCosts.size()) return;
        ProcCosts[ProcCount++].Proc = Proc;
    }
    ProcCosts[i].Cost.Nanos += Nanos;
    ++ProcCosts[i].Cost.Steps;
    ProcCosts[i].Cost.Allocations += Allocations;
}

std::string ProcName(TGearStepProcedure Proc) {
    Dl_info Info{};
    if (dladdr(reinterpret_cast<void*>(Proc), &Info) != 0 && Info.dli_sname != nullptr) {
        int Status = 0;
        char* Plain = abi::__cxa_demangle(Info.dli_sname, nullptr, nullptr, &Status);
        std::string Name = Status == 0 && Plain != nullptr ? Plain : Info.dli_sname;
        std::free(Plain);
        return Name.substr(0, Name.find('('));
    }
    char Text[32];
    std::snprintf(Text, sizeof Text, "%p", reinterpret_cast<void*>(Proc));
    return Text;
}

// One whole headless replay; returns the game time it reached, in ticks (milliseconds).
uint32_t ReplayOnce() {
    const std::filesystem::path User =
        std::filesystem::temp_directory_path() / ("zb_bench_long_replay_" + std::to_string(getpid()));
    std::filesystem::remove_all(User);
    std::filesystem::create_directories(User);
    std::vector<std::string> Args = {"zbengine",    "--prefix",     ZB_BENCH_DATA_DIR,  "--user-prefix",
                                     User.string(), "--stats-only", ZB_LONG_GAME_RECORD};
    std::vector<char*> Argv;
    for (std::string& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    // The run's console lines would bury the benchmark's table.
    std::fflush(stdout);
    std::fflush(stderr);
    const int SavedOut = dup(1), SavedErr = dup(2);
    const int Null = open("/dev/null", O_WRONLY);
    if (Null >= 0) {
        dup2(Null, 1);
        dup2(Null, 2);
    }
    const int Code = EngineMain(static_cast<int>(Args.size()), Argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    if (SavedOut >= 0) {
        dup2(SavedOut, 1);
        close(SavedOut);
    }
    if (SavedErr >= 0) {
        dup2(SavedErr, 2);
        close(SavedErr);
    }
    if (Null >= 0) close(Null);
    std::filesystem::remove_all(User);
    return Code == 0 ? GameTime : 0;
}

bool RecordReady(benchmark::State& State) {
    if (std::filesystem::exists(ZB_LONG_GAME_RECORD)) return true;
    State.SkipWithError("no " ZB_LONG_GAME_RECORD ": build the zb_long_game target");
    return false;
}

void BM_LongGameReplay(benchmark::State& State) {
    if (!RecordReady(State)) return;
    uint32_t Ticks = 0;
    double Seconds = 0;
    for (auto _ : State) {
        const Clock::time_point Start = Clock::now();
        Ticks = ReplayOnce();
        Seconds += std::chrono::duration<double>(Clock::now() - Start).count();
        if (Ticks == 0) {
            State.SkipWithError("the replay failed");
            return;
        }
    }
    const double GameSeconds = Ticks / 1000.0;
    State.counters["game_s"] = GameSeconds;
    State.counters["game_per_wall"] = GameSeconds * static_cast<double>(State.iterations()) / Seconds;
}
BENCHMARK(BM_LongGameReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the observer's clock reads add to each step's measured time (the part of a read that falls
// between the two); taken off every figure, so the times are estimates of steps run without it.
double MeasureTimerInside() {
    constexpr int Rounds = 1000000;
    uint64_t Sum = 0;
    for (int i = 0; i < Rounds; ++i) {
        const Clock::time_point A = Clock::now();
        Sum += static_cast<uint64_t>(std::chrono::nanoseconds(Clock::now() - A).count());
    }
    return static_cast<double>(Sum) / Rounds;
}

double NetNanos(const TStepCost& C, double Overhead) {
    return std::max(0.0, static_cast<double>(C.Nanos) - Overhead * static_cast<double>(C.Steps));
}

void BM_LongGameStepCosts(benchmark::State& State) {
    if (!RecordReady(State)) return;
    KindCosts = {};
    ProcCosts = {};
    ProcCount = 0;
    // Each iteration replays once without the observer, for the wall time of a normal run the
    // shares are taken of, and once with it.
    double Seconds = 0, StartUp = 0;
    uint32_t Ticks = 0;
    for (auto _ : State) {
        Clock::time_point Start = Clock::now();
        Ticks = ReplayOnce();
        Seconds += std::chrono::duration<double>(Clock::now() - Start).count();
        Stepped = false;
        GearStepObserver = ObserveStep;
        Start = Clock::now();
        const uint32_t Observed = ReplayOnce();
        GearStepObserver = nullptr;
        if (Stepped) StartUp += std::chrono::duration<double>(FirstStep - Start).count();
        if (Ticks == 0 || Observed != Ticks) {
            State.SkipWithError("the replay failed");
            return;
        }
    }
    // The step counts and times are those of every iteration together.
    const double Overhead = MeasureTimerInside();
    double StepNanos = 0;
    uint64_t StepAllocations = 0;
    for (const TStepCost& C : KindCosts) {
        StepNanos += NetNanos(C, Overhead);
        StepAllocations += C.Allocations;
    }
    const double Wall = Seconds * 1e9;
    State.counters["timer_ns"] = Overhead;
    State.counters["step_allocs_per_game_s"] =
        static_cast<double>(StepAllocations) / (Ticks / 1000.0 * static_cast<double>(State.iterations()));
    State.counters["steps_share"] = StepNanos / Wall;
    State.counters["startup_share"] = StartUp * 1e9 / Wall;

    std::vector<size_t> Kinds;
    for (size_t k = 0; k < KindCosts.size(); ++k)
        if (KindCosts[k].Steps != 0) Kinds.push_back(k);
    std::sort(Kinds.begin(), Kinds.end(),
              [&](size_t A, size_t B) { return NetNanos(KindCosts[A], Overhead) > NetNanos(KindCosts[B], Overhead); });
    std::printf("\nShare of a normal run's wall time by gear kind (%u s of game, %.3f s of wall per replay):\n",
                Ticks / 1000, Wall / 1e9 / static_cast<double>(State.iterations()));
    for (size_t k : Kinds)
        std::printf("  %-18s %6.2f %%  %10llu steps  %7.1f ns/step  %8llu allocations\n",
                    GearTypeName(static_cast<int32_t>(k)).c_str(), 100.0 * NetNanos(KindCosts[k], Overhead) / Wall,
                    static_cast<unsigned long long>(KindCosts[k].Steps),
                    NetNanos(KindCosts[k], Overhead) / static_cast<double>(KindCosts[k].Steps),
                    static_cast<unsigned long long>(KindCosts[k].Allocations));
    std::sort(ProcCosts.begin(), ProcCosts.begin() + static_cast<std::ptrdiff_t>(ProcCount),
              [&](const TProcCost& A, const TProcCost& B) {
                  return NetNanos(A.Cost, Overhead) > NetNanos(B.Cost, Overhead);
              });
    std::printf("Costliest step procedures (net of the timer):\n");
    for (size_t i = 0; i < std::min<size_t>(ProcCount, 12); ++i)
        std::printf("  %-28s %6.2f %%  %10llu steps  %7.1f ns/step  %8llu allocations\n",
                    ProcName(ProcCosts[i].Proc).c_str(), 100.0 * NetNanos(ProcCosts[i].Cost, Overhead) / Wall,
                    static_cast<unsigned long long>(ProcCosts[i].Cost.Steps),
                    NetNanos(ProcCosts[i].Cost, Overhead) / static_cast<double>(ProcCosts[i].Cost.Steps),
                    static_cast<unsigned long long>(ProcCosts[i].Cost.Allocations));
    std::printf("\n");
}
BENCHMARK(BM_LongGameStepCosts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

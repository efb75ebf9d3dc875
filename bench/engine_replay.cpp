// Replay throughput: a synthetic record of one million stamped moves cut from the byte stream,
// queued and run at their ticks through the real queue, with the log written to a file as in a
// real replay.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/log.h"
#include "core/variables.h"
#include "world/teams.h"

// Every heap allocation of the program is counted, so the replay can show that it allocates
// nothing per message once the queue has its nodes.
#include "counted_heap.h"

namespace {

constexpr uint32_t MoveCount = 1000000;

void Ignore(std::string&) {}

// "L" and "l" on alternate ticks, with the "#" the peer sends at every 65536-tick boundary.
std::string SyntheticRecord() {
    std::string Bytes;
    Bytes.reserve(MoveCount * 4 + 64);
    uint32_t High = 0;
    for (uint32_t i = 0; i < MoveCount; ++i) {
        const uint32_t Tick = i * 2 + 1;
        while ((Tick >> 16) > High) {
            Bytes += std::string("\x03#\xFF\xFF", 4);
            ++High;
        }
        Bytes += '\x03';
        Bytes += (i % 2 == 0) ? 'L' : 'l';
        Bytes += static_cast<char>((Tick >> 8) & 0xFF);
        Bytes += static_cast<char>(Tick & 0xFF);
    }
    return Bytes;
}

struct ReplayWorld {
    ReplayWorld() {
        Folder = std::filesystem::temp_directory_path() / ("zb_bench_replay_" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        PreInitVariables();
        RunMode = rmDemo;
        DataPrefix = Folder.c_str();
        UserPrefix = Folder.c_str();
        InitModules({modDataLayer, modLog, modVariables, modCommands, modLink, modTeams});
        RegisterCommand("+left", Ignore, true);
        RegisterCommand("-left", Ignore, true);
        // Two clans, as a game that goes on needs.
        AddTeam(0)->RemoteDriven = true;
        AddTeam(0xFF0000)->RemoteDriven = true;
        SetUpTeamsForGame();
    }
    ~ReplayWorld() {
        FreeModules({modDataLayer, modLog, modCommands, modLink, modTeams});
        std::filesystem::remove_all(Folder);
    }
    std::filesystem::path Folder;
};

void BM_ReplayMillionMessages(benchmark::State& State) {
    static ReplayWorld World;
    const std::string Record = SyntheticRecord();
    uint64_t Allocations = 0;
    for (auto _ : State) {
        const uint64_t Before = HeapAllocations.load();
        ResetIpcInput();
        GameTime = 0;
        std::string Buffer;
        CutIpcMessages(Buffer, reinterpret_cast<const uint8_t*>(Record.data()), Record.size(), "bench");
        // One tick at a time, as the tick driver runs a remote team.
        while (IpcQueueHead != nullptr) {
            RunQueuedCommands();
            ++GameTime;
        }
        benchmark::DoNotOptimize(GameTime);
        Allocations = HeapAllocations.load() - Before;  // the last pass: the queue's nodes exist by then
    }
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * MoveCount);
    State.counters["allocs_per_msg"] = static_cast<double>(Allocations) / MoveCount;
}
BENCHMARK(BM_ReplayMillionMessages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Core numerics: zbFloat arithmetic, the sine-table helpers and the deterministic generator.
#include <benchmark/benchmark.h>

#include <array>

#include "core/random.h"
#include "core/utils.h"
#include "core/zbfloat.h"

namespace {

// Operands of mixed sizes and signs, cycled so the compiler cannot fold the work away.
std::array<zbFloat, 256> MakeOperands() {
    std::array<zbFloat, 256> Ops;
    // The xorshift steps below turn zero into zero for ever, so the start value must not be zero;
    // being fixed, it gives every run the same operands.
    uint64_t S = 0x9E3779B97F4A7C15ull;
    for (std::size_t I = 0; I < Ops.size(); ++I) {
        S ^= S << 13;
        S ^= S >> 7;
        S ^= S << 17;
        // The shift runs from 20 to 43, leaving between 44 and 21 bits, and the set low bit keeps
        // each magnitude from being zero.
        Ops[I] = zbFloatRaw((S >> (20 + I % 24)) | 1, (S & 1) != 0);
    }
    return Ops;
}
const std::array<zbFloat, 256> Ops = MakeOperands();

// Times Op on neighbouring operands; whatever a caller's lambda does besides the named operation
// is part of the figure.
template <typename F>
void RunBinary(benchmark::State& State, F Op) {
    std::size_t I = 0;
    for (auto _ : State) {
        // The mask wraps the index only because there are 256 operands, a power of two: at I = 255
        // the pair is Ops[255] and Ops[0].
        zbFloat R = Op(Ops[I & 255], Ops[(I + 1) & 255]);
        benchmark::DoNotOptimize(R);
        ++I;
    }
}

void BM_zbFloatAdd(benchmark::State& S) {
    RunBinary(S, zbFloatAdd);
}
void BM_zbFloatMul(benchmark::State& S) {
    RunBinary(S, zbFloatMul);
}
void BM_zbFloatDiv(benchmark::State& S) {
    // Divisors at least 1 keep every quotient's integer part inside 32 bits.
    RunBinary(S, [](zbFloat A, zbFloat B) { return zbFloatDiv(A, zbFloatAdd(zbFloatAbs(B), zb_1)); });
}
void BM_zbFloatMulInt(benchmark::State& S) {
    RunBinary(S, [](zbFloat A, zbFloat) { return zbFloatMulInt(A, -37); });
}
void BM_zbFloatDivInt(benchmark::State& S) {
    RunBinary(S, [](zbFloat A, zbFloat) { return zbFloatDivInt(A, 7); });
}
void BM_zbFloatSqrt(benchmark::State& S) {
    RunBinary(S, [](zbFloat A, zbFloat) { return zbFloatSqrt(A); });
}
void BM_VectorLength(benchmark::State& S) {
    RunBinary(S, VectorLength);
}

// The comparison gives a bool where RunBinary keeps a zbFloat, so the loop is written out here.
void BM_zbFloatLess(benchmark::State& State) {
    std::size_t I = 0;
    for (auto _ : State) {
        bool R = Ops[I & 255] < Ops[(I + 1) & 255];
        benchmark::DoNotOptimize(R);
        ++I;
    }
}

void BM_TableSineCosine(benchmark::State& State) {
    int32_t A = 0;
    for (auto _ : State) {
        zbFloat R = zbFloatAdd(TableSine(A), TableCosine(A));
        benchmark::DoNotOptimize(R);
        // Keeps the angle within 0 to 2048, for example 2035 + 37 = 2072 becomes 23; 37 shares no
        // factor with 2049, so all 2049 angles come up before one repeats.
        A = (A + 37) % 2049;
    }
}

void BM_AngleOfVector(benchmark::State& State) {
    std::size_t I = 0;
    for (auto _ : State) {
        const int32_t A = static_cast<int32_t>((I * 37) % 2049);
        // The vector is built from the tables inside the timed loop, so two lookups and two
        // multiplications are counted too.
        int32_t R = AngleOfVector(zbFloatMulInt(TableCosine(A), 40), zbFloatMulInt(TableSine(A), 40));
        benchmark::DoNotOptimize(R);
        ++I;
    }
}

void BM_AttackAngle(benchmark::State& State) {
    // The angle is an integer, turned into a zbFloat only to fit RunBinary.
    RunBinary(State, [](zbFloat A, zbFloat B) { return zbFloatFromInt(AttackAngle(A, B)); });
}

void BM_RandomBelow(benchmark::State& State) {
    // Seeded before the loop, so the seeding is not timed and each run starts from the same seed.
    SeedRandom("benchmark", false);
    for (auto _ : State) benchmark::DoNotOptimize(RandomBelow(1000));
}

void BM_RandomFraction(benchmark::State& State) {
    SeedRandom("benchmark", false);
    for (auto _ : State) benchmark::DoNotOptimize(RandomFraction());
}

void BM_MixIntoRandom(benchmark::State& State) {
    uint32_t V = 1;
    for (auto _ : State) {
        MixIntoRandom(V);
        // Gives the next call a different word; the unsigned arithmetic wraps at 32 bits by
        // definition. From 1 it goes to 1015568748.
        V = V * 1664525u + 1013904223u;
    }
}

void BM_SeedRandom(benchmark::State& State) {
    const std::string Seed = "{a1b2c3d4-e5f6-7890-abcd-ef1234567890}";
    for (auto _ : State) SeedRandom(Seed, false);
}

void BM_CosmeticRandom(benchmark::State& State) {
    for (auto _ : State) benchmark::DoNotOptimize(CosmeticRandom(360));
}

void BM_Adler32(benchmark::State& State) {
    std::vector<uint8_t> Data(static_cast<std::size_t>(State.range(0)));
    // The cast keeps the low byte, so index 9 gives 279 - 256 = 23, and every 256 bytes in a row
    // hold each byte value once.
    for (std::size_t I = 0; I < Data.size(); ++I) Data[I] = static_cast<uint8_t>(I * 31);
    // An Adler-32 sum starts from 1, so each iteration computes the whole checksum afresh.
    for (auto _ : State) benchmark::DoNotOptimize(Adler32Update(1, Data.data(), static_cast<int32_t>(Data.size())));
    State.SetBytesProcessed(State.iterations() * State.range(0));
}

}  // namespace

// A benchmark runs only if it is registered, so a new function above needs its own line here.
BENCHMARK(BM_zbFloatAdd);
BENCHMARK(BM_zbFloatMul);
BENCHMARK(BM_zbFloatDiv);
BENCHMARK(BM_zbFloatMulInt);
BENCHMARK(BM_zbFloatDivInt);
BENCHMARK(BM_zbFloatSqrt);
BENCHMARK(BM_VectorLength);
BENCHMARK(BM_zbFloatLess);
BENCHMARK(BM_TableSineCosine);
BENCHMARK(BM_AngleOfVector);
BENCHMARK(BM_AttackAngle);
BENCHMARK(BM_RandomBelow);
BENCHMARK(BM_RandomFraction);
BENCHMARK(BM_MixIntoRandom);
BENCHMARK(BM_SeedRandom);
BENCHMARK(BM_CosmeticRandom);
BENCHMARK(BM_Adler32)->Arg(4096)->Arg(1 << 20);

// Fixed-point operations and the generator's draws: the arithmetic of the hedgehog physics and
// planner, and the words every land generation consumes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "fpnum/fpnum.h"
#include "random/lfprng.h"

using fpnum::FPNum;
using lfprng::LaggedFibonacciPRNG;

namespace {

// Operands spread over signs and magnitudes, so no branch is trivially predicted.
std::vector<FPNum> operands() {
    // The fixed seed text yields the same operands on every run, so timings can be compared
    // between runs.
    LaggedFibonacciPRNG g("bench operands");
    std::vector<FPNum> v(1024);
    // The shift is 0 to 39, so a 64-bit draw keeps its top 25 to 64 bits: magnitudes range from
    // the full word down to below 2^25.
    for (auto& x : v) x = FPNum::from_parts(g.next_u32() & 1, g.next_u64() >> (g.next_u32() % 40));
    return v;
}

// Operands are drawn before the timed loop, so their cost stays out of the result. The op is a
// template parameter, which lets the compiler inline the lambda into the loop.
template <typename Op>
void binary(benchmark::State& state, Op op) {
    const auto v = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division and relies on operands() returning exactly
        // 1024 values: at i = 1023 the pair is v[1023] and v[0].
        FPNum r = op(v[i & 1023], v[(i + 1) & 1023]);
        benchmark::DoNotOptimize(r);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Plus(benchmark::State& s) {
    binary(s, [](FPNum a, FPNum b) { return a + b; });
}
void BM_Mul(benchmark::State& s) {
    binary(s, [](FPNum a, FPNum b) { return a * b; });
}
void BM_Div(benchmark::State& s) {
    // A zero divisor is swapped for the smallest positive value; the zero test is part of the
    // measured time.
    binary(s, [](FPNum a, FPNum b) { return a / (b.is_zero() ? FPNum::min_positive() : b); });
}
void BM_Compare(benchmark::State& s) {
    binary(s, [](FPNum a, FPNum b) { return a < b ? a : b; });
}
void BM_Sqrt(benchmark::State& s) {
    binary(s, [](FPNum a, FPNum) { return a.sqrt(); });
}
void BM_Distance(benchmark::State& s) {
    binary(s, [](FPNum a, FPNum b) { return fpnum::distance(a, b); });
}
BENCHMARK(BM_Plus);
BENCHMARK(BM_Mul);
BENCHMARK(BM_Div);
BENCHMARK(BM_Compare);
BENCHMARK(BM_Sqrt);
BENCHMARK(BM_Distance);

void BM_ToString(benchmark::State& state) {
    const auto v = operands();
    std::size_t i = 0;
    // Each pass also pays for destroying the returned temporary.
    for (auto _ : state) benchmark::DoNotOptimize(v[i++ & 1023].to_string());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToString);

void BM_Seed(benchmark::State& state) {
    for (auto _ : state) {
        // Constructed inside the loop because seeding itself is what is timed.
        LaggedFibonacciPRNG g("a seed text of moderate length");
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK(BM_Seed);

void BM_NextU32(benchmark::State& state) {
    LaggedFibonacciPRNG g("bench");
    for (auto _ : state) benchmark::DoNotOptimize(g.next_u32());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextU32);

void BM_RangeU32(benchmark::State& state) {
    LaggedFibonacciPRNG g("bench");
    const uint32_t span = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(g.random_range_u32(0, span));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RangeU32)->Arg(3)->Arg(1000)->Arg(0x7FFFFFFF);

void BM_FillBytes(benchmark::State& state) {
    LaggedFibonacciPRNG g("bench");
    std::vector<uint8_t> buffer(4096);
    for (auto _ : state) {
        g.fill_bytes(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    // The factor must stay equal to the buffer size, or the reported byte rate is wrong.
    state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_FillBytes);

void BM_Weighted(benchmark::State& state) {
    std::vector<uint32_t> weights(static_cast<std::size_t>(state.range(0)));
    // Weights cycle through 1 to 7 and are never zero: four entries give 1, 2, 3, 4, and the
    // eighth entry is 1 again.
    for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = static_cast<uint32_t>(i % 7 + 1);
    // Built once outside the loop, so only sampling is timed.
    const auto w = *lfprng::WeightedIndex::create(weights);
    LaggedFibonacciPRNG g("bench");
    for (auto _ : state) benchmark::DoNotOptimize(w.sample(g));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Weighted)->Arg(4)->Arg(64)->Arg(1024);

}  // namespace

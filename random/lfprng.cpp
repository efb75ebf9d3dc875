// Seeding, byte filling and the sampling rules of the lagged-Fibonacci generator.
#include "lfprng.h"

#include <algorithm>
#include <bit>

#include "base/base.h"

namespace lfprng {

namespace {

__extension__ typedef unsigned __int128 u128;

// The quick rejection zone of the range draws: (r << lz(r)) - 1, wrapping. Callers never draw
// from an empty range; one that slips through stops cleanly instead of shifting by the width.
uint32_t quick_zone32(uint32_t r) {
    if (r == 0) zbf_fail("uniform draw from an empty range");
    return (r << std::countl_zero(r)) - 1;
}
uint64_t quick_zone64(uint64_t r) {
    if (r == 0) zbf_fail("uniform draw from an empty range");
    return (r << std::countl_zero(r)) - 1;
}

// Offset in 0 .. r - 1 for a non-zero span r.
uint32_t sample_span32(LaggedFibonacciPRNG& rng, uint32_t r) {
    const uint32_t zone = quick_zone32(r);
    for (;;) {
        uint64_t p = static_cast<uint64_t>(rng.next_u32()) * r;
        if (static_cast<uint32_t>(p) <= zone) return static_cast<uint32_t>(p >> 32);
    }
}

uint64_t sample_span64(LaggedFibonacciPRNG& rng, uint64_t r) {
    const uint64_t zone = quick_zone64(r);
    for (;;) {
        u128 p = static_cast<u128>(rng.next_u64()) * r;
        if (static_cast<uint64_t>(p) <= zone) return static_cast<uint64_t>(p >> 64);
    }
}

}  // namespace

LaggedFibonacciPRNG::LaggedFibonacciPRNG(std::span<const uint8_t> seed) {
    state_.fill(kFill);
    const std::size_t used = std::min(seed.size(), kSeedBytesUsed);
    for (std::size_t i = 0; i < used; ++i) state_[i] = seed[i];
    index_ = 0;
    for (int i = 0; i < kWarmUpSteps; ++i) step();
}

LaggedFibonacciPRNG::LaggedFibonacciPRNG(std::string_view seed)
    : LaggedFibonacciPRNG(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(seed.data()), seed.size())) {}

LaggedFibonacciPRNG LaggedFibonacciPRNG::from_seed(const std::array<uint8_t, 32>& seed) {
    return LaggedFibonacciPRNG(std::span<const uint8_t>(seed));
}

void LaggedFibonacciPRNG::fill_bytes(std::span<uint8_t> dest) {
    std::size_t i = 0;
    for (; i + 4 <= dest.size(); i += 4) {
        uint32_t v = step();
        for (int k = 0; k < 4; ++k) dest[i + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    if (i < dest.size()) {
        step();
        uint32_t v = step();
        for (int k = 0; i < dest.size(); ++i, ++k) dest[i] = static_cast<uint8_t>(v >> (8 * k));
    }
}

uint32_t LaggedFibonacciPRNG::random_range_u32(uint32_t low, uint32_t high) {
    return low + sample_span32(*this, high - low);
}

int32_t LaggedFibonacciPRNG::random_range_i32(int32_t low, int32_t high) {
    const uint32_t r = static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
    return static_cast<int32_t>(static_cast<uint32_t>(low) + sample_span32(*this, r));
}

int32_t LaggedFibonacciPRNG::random_range_inclusive_i32(int32_t low, int32_t high) {
    const uint32_t r = static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1;
    if (r == 0) return static_cast<int32_t>(next_u32());  // the whole 32-bit span
    return static_cast<int32_t>(static_cast<uint32_t>(low) + sample_span32(*this, r));
}

uint64_t LaggedFibonacciPRNG::random_range_u64(uint64_t low, uint64_t high) {
    return low + sample_span64(*this, high - low);
}

std::optional<std::size_t> LaggedFibonacciPRNG::choose_index(std::size_t n) {
    if (n == 0) return std::nullopt;
    if (n <= 0xFFFFFFFFu) return random_range_u32(0, static_cast<uint32_t>(n));
    return static_cast<std::size_t>(random_range_u64(0, n));
}

std::optional<WeightedIndex> WeightedIndex::create(std::span<const uint32_t> weights) {
    if (weights.empty()) return std::nullopt;
    WeightedIndex w;
    w.cumulative_.reserve(weights.size() - 1);
    uint32_t sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const uint32_t before = sum;
        sum += weights[i];
        if (sum < before) w.monotonic_ = false;
        if (i + 1 < weights.size()) w.cumulative_.push_back(sum);
    }
    if (sum == 0) return std::nullopt;
    w.total_ = sum;
    w.zone_ = 0xFFFFFFFFu - ((0u - sum) % sum);
    return w;
}

std::size_t WeightedIndex::sample(LaggedFibonacciPRNG& rng) const {
    uint32_t u;
    for (;;) {
        uint64_t p = static_cast<uint64_t>(rng.next_u32()) * total_;
        if (static_cast<uint32_t>(p) <= zone_) {
            u = static_cast<uint32_t>(p >> 32);
            break;
        }
    }
    if (monotonic_)
        return static_cast<std::size_t>(std::upper_bound(cumulative_.begin(), cumulative_.end(), u) -
                                        cumulative_.begin());
    return static_cast<std::size_t>(
        std::count_if(cumulative_.begin(), cumulative_.end(), [u](uint32_t c) { return c <= u; }));
}

}  // namespace lfprng

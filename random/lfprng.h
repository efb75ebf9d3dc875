// The library's only source of randomness: an additive lagged-Fibonacci generator (lags 10 and 41
// over a ring of 64 words) seeded from a seed text, with the uniform, choice and weighted draws
// built on it. How many words each draw consumes is part of its contract: every generated land
// depends on it, so equal seeds must give equal lands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lfprng {

class LaggedFibonacciPRNG {
  public:
    static constexpr std::size_t kRingSize = 64;
    static constexpr std::size_t kSeedBytesUsed = 54;
    static constexpr uint32_t kFill = 0x00A98765;
    static constexpr int kWarmUpSteps = 2048;

    // `new`: seeds from the bytes (only the first 54 count) and warms up.
    explicit LaggedFibonacciPRNG(std::span<const uint8_t> seed);
    explicit LaggedFibonacciPRNG(std::string_view seed);
    static LaggedFibonacciPRNG from_seed(const std::array<uint8_t, 32>& seed);

    // Two steps; the value of the second.
    uint32_t next_u32() {
        step();
        return step();
    }
    // Two steps; first value in the high half, second in the low half.
    uint64_t next_u64() {
        uint64_t high = step();
        return (high << 32) | step();
    }
    // One step per whole group of 4 bytes (little-endian); a 1..3 byte tail takes two steps and
    // uses the second.
    void fill_bytes(std::span<uint8_t> dest);
    // The fallible form of fill_bytes; it never fails.
    bool try_fill_bytes(std::span<uint8_t> dest) {
        fill_bytes(dest);
        return true;
    }

    // Uniform integer in low .. high - 1 (caller guarantees low < high); one next_u32 per attempt.
    uint32_t random_range_u32(uint32_t low, uint32_t high);
    int32_t random_range_i32(int32_t low, int32_t high);
    // Uniform integer in low .. high inclusive (caller guarantees low <= high).
    int32_t random_range_inclusive_i32(int32_t low, int32_t high);
    // Uniform machine-word integer in low .. high - 1; one next_u64 per attempt.
    uint64_t random_range_u64(uint64_t low, uint64_t high);
    // Uniform index into a list of n elements; none (and no draw) when n = 0.
    std::optional<std::size_t> choose_index(std::size_t n);
    template <typename T>
    T* choose(std::span<T> items) {
        auto i = choose_index(items.size());
        return i ? &items[*i] : nullptr;
    }

    uint32_t index() const { return index_; }
    const std::array<uint32_t, kRingSize>& state() const { return state_; }

  private:
    uint32_t step() {
        uint32_t j = (index_ + 1) % kRingSize;
        state_[j] = state_[(index_ + 10) % kRingSize] + state_[(index_ + 41) % kRingSize];
        index_ = j;
        return state_[j];
    }

    std::array<uint32_t, kRingSize> state_;
    uint32_t index_ = 0;
};

// Weighted choice over 32-bit weights: cumulative sums built once, one next_u32 per attempt with
// the exact rejection bound.
class WeightedIndex {
  public:
    // None when there are no weights or their total (modulo 2^32) is zero.
    static std::optional<WeightedIndex> create(std::span<const uint32_t> weights);
    std::size_t sample(LaggedFibonacciPRNG& rng) const;
    uint32_t total() const { return total_; }

  private:
    WeightedIndex() = default;
    std::vector<uint32_t> cumulative_;  // sums of the first 1 .. k-1 weights
    uint32_t total_ = 0;
    uint32_t zone_ = 0;      // 2^32 - 1 - ((2^32 - W) mod W)
    bool monotonic_ = true;  // false only when a partial sum wrapped
};

}  // namespace lfprng

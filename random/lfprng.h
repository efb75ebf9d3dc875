// The library's only source of randomness: an additive lagged-Fibonacci generator (lags 10 and 41
// over a ring of 64 words) seeded from a seed text, with the uniform, choice and weighted draws
// built on it. How many words each draw consumes is part of its contract: every generated land
// depends on it, so equal seeds must give equal lands.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lfprng {

// Stops the process: a uniform draw from an empty range.
[[noreturn]] void fail_empty_range();

// Offset in 0 .. r - 1 for a non-zero span r, with the quick rejection zone (r << lz(r)) - 1
// (wrapping): one next_u32 of the words per attempt. Callers never draw from an empty range;
// one that slips through stops cleanly instead of shifting by the width.
template <class Words>
uint32_t sample_span32(Words& words, uint32_t r) {
    if (r == 0) fail_empty_range();
    const uint32_t zone = (r << std::countl_zero(r)) - 1;
    for (;;) {
        const uint64_t p = static_cast<uint64_t>(words.next_u32()) * r;
        if (static_cast<uint32_t>(p) <= zone) return static_cast<uint32_t>(p >> 32);
    }
}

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

    // Two steps; the value of the second. The second step reads neither word the first writes
    // (lags 10 and 41 from a ring of 64), so both are done from one reading of the index.
    uint32_t next_u32() {
        const uint32_t i = index_;
        state_[(i + 1) % kRingSize] = state_[(i + 10) % kRingSize] + state_[(i + 41) % kRingSize];
        const uint32_t j = (i + 2) % kRingSize;
        const uint32_t v = state_[(i + 11) % kRingSize] + state_[(i + 42) % kRingSize];
        state_[j] = v;
        index_ = j;
        return v;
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
    uint32_t random_range_u32(uint32_t low, uint32_t high) { return low + sample_span32(*this, high - low); }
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
    friend class WordRun;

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
    template <class Words>
    std::size_t sample(Words& rng) const {
        return index_of(cumulative_, monotonic_, draw(rng, total_, zone_));
    }
    uint32_t total() const { return total_; }

    // The steps of sample, for callers that keep many choices in flat arrays of their own
    // instead of one object (and one vector) each. zone_of gives the rejection bound of a
    // non-zero total; draw the value u in 0 .. total - 1, one next_u32 per attempt; index_of the
    // chosen index, the number of cumulative sums (of the first 1 .. k-1 weights, wrapping) at
    // or below u. monotonic tells that no sum wrapped, so the sums are sorted.
    static uint32_t zone_of(uint32_t total) { return 0xFFFFFFFFu - ((0u - total) % total); }
    template <class Words>
    static uint32_t draw(Words& rng, uint32_t total, uint32_t zone) {
        for (;;) {
            const uint64_t p = static_cast<uint64_t>(rng.next_u32()) * total;
            if (static_cast<uint32_t>(p) <= zone) return static_cast<uint32_t>(p >> 32);
        }
    }
    static std::size_t index_of(std::span<const uint32_t> cumulative, bool monotonic, uint32_t u);

  private:
    WeightedIndex() = default;
    std::vector<uint32_t> cumulative_;  // sums of the first 1 .. k-1 weights
    uint32_t total_ = 0;
    uint32_t zone_ = 0;      // 2^32 - 1 - ((2^32 - W) mod W)
    bool monotonic_ = true;  // false only when a partial sum wrapped
};

// Takes the words of next_u32 from a generator in long runs. The ring is laid out in a line, oldest
// word first, and stepped ahead a block at a time (each new word is the words 55 and 24 places
// back added up, so the line needs no wrapping and many words are made at once); a word then
// costs a load instead of a ring step. When the run ends, the generator is left exactly as as
// many next_u32 calls would have left it: words made ahead and not taken are dropped.
class WordRun {
  public:
    explicit WordRun(LaggedFibonacciPRNG& rng);
    ~WordRun();
    WordRun(const WordRun&) = delete;
    WordRun& operator=(const WordRun&) = delete;

    // Two steps; the value of the second, as LaggedFibonacciPRNG::next_u32. The generator itself
    // is not to be used while the run lasts.
    uint32_t next_u32() {
        if (last_ - newest_ < 2) make_block();
        newest_ += 2;
        return *newest_;
    }
    uint32_t random_range_u32(uint32_t low, uint32_t high) { return low + sample_span32(*this, high - low); }

  private:
    static constexpr std::size_t kBlock = 448;  // steps made at once
    void make_block();

    LaggedFibonacciPRNG& rng_;
    std::size_t index_;  // the ring index of the newest word of line_'s first 64
    // The ring after the steps taken so far is the 64 words up to newest_, oldest first; the
    // steps after them are made up to last_.
    std::array<uint32_t, LaggedFibonacciPRNG::kRingSize + kBlock> line_;
    uint32_t* newest_ = line_.data() + LaggedFibonacciPRNG::kRingSize - 1;
    uint32_t* last_ = newest_;
};

}  // namespace lfprng

// Seeding, byte filling and the sampling rules of the lagged-Fibonacci generator.
#include "lfprng.h"

#include <algorithm>
#include <bit>

#include "base/base.h"

namespace lfprng {

namespace {

// Fills a ring of 64 words from a seed and turns its words into bytes, bounded integers and
// weighted choices. A bounded draw multiplies a random word by the span, keeps the high half as
// the result and draws again while the low half lies above a rejection bound. Every step moves the
// shared ring on, so an added, dropped or reordered draw changes all later values. WordRun works
// on a copy of the ring and writes it back only in its destructor.
__extension__ typedef unsigned __int128 u128;

// The quick rejection zone of the machine-word draws: (r << lz(r)) - 1, wrapping, as for the
// 32-bit ones.
uint64_t quick_zone64(uint64_t r) {
    if (r == 0) zbf_fail("uniform draw from an empty range");
    // For r = 6 the shift is 61 and the zone 0xBFFFFFFFFFFFFFFF: each of the six results then
    // comes from exactly 2^61 accepted words. A zero r would shift by the full width, which is
    // undefined.
    return (r << std::countl_zero(r)) - 1;
}

uint64_t sample_span64(LaggedFibonacciPRNG& rng, uint64_t r) {
    const uint64_t zone = quick_zone64(r);
    for (;;) {
        u128 p = static_cast<u128>(rng.next_u64()) * r;
        if (static_cast<uint64_t>(p) <= zone) return static_cast<uint64_t>(p >> 64);
    }
}

}  // namespace

void fail_empty_range() {
    zbf_fail("uniform draw from an empty range");
}

LaggedFibonacciPRNG::LaggedFibonacciPRNG(std::span<const uint8_t> seed) {
    state_.fill(kFill);
    const std::size_t used = std::min(seed.size(), kSeedBytesUsed);
    // One byte goes into each word; words past the seed keep kFill, so a 32-byte seed leaves words
    // 32 to 63 at it.
    for (std::size_t i = 0; i < used; ++i) state_[i] = seed[i];
    index_ = 0;
    // 2048 steps go round the ring 32 times, so index_ ends at 0 again with every seeded word
    // overwritten.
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
        // This step's value is dropped: 5 bytes take three steps, and the last byte is the low
        // byte of the third.
        step();
        uint32_t v = step();
        for (int k = 0; i < dest.size(); ++i, ++k) dest[i] = static_cast<uint8_t>(v >> (8 * k));
    }
}

int32_t LaggedFibonacciPRNG::random_range_i32(int32_t low, int32_t high) {
    // Unsigned subtraction cannot overflow: -3 to 4 gives a span of 7, and an offset of 5 then
    // wraps round to 2.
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
    w.zone_ = zone_of(sum);
    return w;
}

// Weights 2, 0, 3 give the sums 2, 2: u = 0 or 1 yields index 0 and u = 2 to 4 yields index 2, so
// a zero weight is not chosen. Searching needs sorted sums, counting does not.
std::size_t WeightedIndex::index_of(std::span<const uint32_t> cumulative, bool monotonic, uint32_t u) {
    // A few sums are counted outright; many sorted ones are searched.
    if (cumulative.size() <= 16 || !monotonic) {
        std::size_t n = 0;
        for (uint32_t c : cumulative) n += c <= u;
        return n;
    }
    return static_cast<std::size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin());
}

WordRun::WordRun(LaggedFibonacciPRNG& rng) : rng_(rng), index_(rng.index_) {
    constexpr std::size_t n = LaggedFibonacciPRNG::kRingSize;
    for (std::size_t k = 0; k < n; ++k) line_[k] = rng.state_[(index_ + 1 + k) % n];
}

WordRun::~WordRun() {
    constexpr std::size_t n = LaggedFibonacciPRNG::kRingSize;
    const std::size_t taken = std::size_t(newest_ - (line_.data() + n - 1));
    rng_.index_ = uint32_t((index_ + taken) % n);
    // From index 5 after 10 steps, index_ becomes 15, line_[10] goes to state_[16] and the newest
    // word, line_[73], to state_[15].
    for (std::size_t k = 0; k < n; ++k) rng_.state_[(rng_.index_ + 1 + k) % n] = line_[taken + k];
}

void WordRun::make_block() {
    constexpr std::size_t n = LaggedFibonacciPRNG::kRingSize;
    // The ring as the steps taken left it moves to the front; the block after it is made anew.
    // Lags 55 and 24 read only words at least 24 places back, so the loop runs many at once.
    uint32_t* const line = line_.data();
    const std::size_t taken = std::size_t(newest_ - (line + n - 1));
    std::copy(line + taken, line + taken + n, line);
    index_ = (index_ + taken) % n;
    // Must run upwards: from t = 24 on, the sum reads words made earlier in this same loop.
    for (std::size_t t = 0; t < kBlock; ++t) line[n + t] = line[n + t - 55] + line[n + t - 24];
    newest_ = line + n - 1;
    last_ = newest_ + kBlock;
}

}  // namespace lfprng

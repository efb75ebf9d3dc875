// The deterministic game generator (a lagged-Fibonacci ring of 64 entries, lags 24 and 55), the
// turn checksum, Adler-32 and the cosmetic random source.
#include "core/random.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

#include "core/errors.h"

uint32_t DesyncChecksum = 0;

namespace {

// The ring and its index start as zero; they mean something only after the first SeedRandom.
uint32_t Ring[64];
uint8_t RingIndex = 0;

// The value every unfilled entry of a seeded ring starts with.
constexpr uint32_t SeedFill = 11110313;  // 0xA987A9
// Only this many characters of a seed take part.
constexpr std::size_t SeedLength = 54;

inline uint32_t Step() {
    RingIndex = (RingIndex + 1) & 63;
    Ring[RingIndex] = (Ring[(RingIndex + 40) & 63] + Ring[(RingIndex + 9) & 63]) & 0x7FFFFFFFu;
    return Ring[RingIndex];
}

}  // namespace

void SeedRandom(std::string_view Seed, bool StopAtBar) {
    std::size_t Used = Seed.size() < SeedLength ? Seed.size() : SeedLength;
    if (StopAtBar)
        for (std::size_t I = 0; I < Used; ++I)
            if (Seed[I] == '|') {
                Used = I;
                break;
            }
    const std::string_view Text = Seed.substr(0, Used);
    // The ring a seeding leaves depends on the seed's text alone. The script loader seeds again
    // (with the game's seed) before each block of a script it reads, so the last seeding is kept
    // and the same text again copies its ring instead of running the 2048 steps.
    static std::array<char, SeedLength> LastText{};
    static std::size_t LastLength = SeedLength + 1;  // none yet
    static std::array<uint32_t, 64> LastRing{};
    if (LastLength == Used && Text == std::string_view(LastText.data(), LastLength)) {
        std::copy(LastRing.begin(), LastRing.end(), Ring);
        RingIndex = 54;
        return;
    }
    RingIndex = 54;
    std::size_t I = 0;
    for (; I < Used; ++I) Ring[I] = static_cast<uint8_t>(Text[I]);
    for (; I <= 54; ++I) Ring[I] = SeedFill;
    // Entries 55..63 keep what they held: the first nine steps overwrite them before reading them.
    for (int N = 0; N < 2048; ++N) Step();
    std::copy(Text.begin(), Text.end(), LastText.begin());
    LastLength = Used;
    std::copy(Ring, Ring + 64, LastRing.begin());
}

uint32_t RandomBelow(uint32_t M) {
    Step();
    const uint32_t Value = Step();
    if (M == 0) {
        // A zero bound can only come from unchecked outside data; all peers take this same path, so
        // the game stays in step while the fault is reported.
        Warn("RandomBelow: bound below 1");
        return 0;
    }
    return Value % M;
}

zbFloat RandomFraction() {
    Step();
    return zbFloatRaw(Step(), false);
}

zbFloat RandomSign(zbFloat X) {
    X.IsNeg = (Step() & 1) != 0;
    return X;
}

void MixIntoRandom(uint32_t V) {
    RingIndex = (RingIndex + 1) & 63;
    Ring[RingIndex] ^= V;
}

uint32_t Adler32Update(uint32_t Adler, const void* Data, int32_t Len) {
    if (Len <= 0) return Adler;
    constexpr uint32_t Base = 65521;
    // The largest block after which S2 still fits a signed 32-bit integer.
    constexpr int32_t Block = 3854;
    uint32_t S1 = Adler & 0xFFFF, S2 = Adler >> 16;
    const auto* P = static_cast<const uint8_t*>(Data);
    while (Len > 0) {
        const int32_t N = Len < Block ? Len : Block;
        for (int32_t I = 0; I < N; ++I) {
            S1 += P[I];
            S2 += S1;
        }
        S1 %= Base;
        S2 %= Base;
        P += N;
        Len -= N;
    }
    return (S2 << 16) | S1;
}

uint8_t RandomRingIndex() {
    return RingIndex;
}
uint32_t RandomRingEntry(int Index) {
    return Ring[Index & 63];
}

// The cosmetic source: splitmix64 per thread (the main thread, the AI thread and the mixer may
// all draw), reseeded whenever SeedCosmeticRandom has been called since the thread last drew.
namespace {

// Seeded from the clock at start-up so looks differ between runs even when nobody seeds it.
uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 17);
}

std::atomic<uint64_t> CosmeticSeed{ClockSeed()};
std::atomic<uint32_t> CosmeticGeneration{1};
std::atomic<uint64_t> CosmeticThreadCounter{0};

struct TCosmeticState {
    uint64_t State = 0;
    uint32_t Generation = 0;
};
thread_local TCosmeticState CosmeticState;

uint64_t CosmeticNext() {
    const uint32_t Generation = CosmeticGeneration.load(std::memory_order_relaxed);
    if (CosmeticState.Generation != Generation) {
        CosmeticState.Generation = Generation;
        CosmeticState.State = CosmeticSeed.load(std::memory_order_relaxed) +
                              0xD1B54A32D192ED03ull * (CosmeticThreadCounter.fetch_add(1) + 1);
    }
    uint64_t Z = (CosmeticState.State += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
}

}  // namespace

uint32_t CosmeticRandom(uint32_t N) {
    if (N == 0) return 0;
    return static_cast<uint32_t>(((CosmeticNext() >> 32) * N) >> 32);
}

uint64_t CosmeticRandom64(uint64_t N) {
    if (N == 0) return 0;
    return CosmeticNext() % N;
}

void SeedCosmeticRandom(uint64_t Seed) {
    CosmeticSeed.store(Seed, std::memory_order_relaxed);
    CosmeticGeneration.fetch_add(1, std::memory_order_relaxed);
}

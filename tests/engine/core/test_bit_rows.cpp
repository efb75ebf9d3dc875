// Rows of cells as bit masks: every mask agrees with the cell-by-cell test, for whole words and
// for the short rows of small grids, the block transpose moves every bit to its mirror place, and
// the run fills change exactly their run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

#include "core/bit_rows.h"

namespace {

// Cells that hit the tested values often, in every lane of a vector.
template <size_t N = 64>
std::array<uint16_t, N> Words(uint32_t Seed) {
    std::mt19937 Gen(Seed);
    static constexpr uint16_t Picks[] = {0, 0x8000, 0x8000, 0x2000, 0x4000, 0x0001, 0x8001, 0xFFFF, 0x0100};
    std::array<uint16_t, N> W{};
    for (uint16_t& V : W) V = Picks[Gen() % std::size(Picks)];
    return W;
}

TEST(BitRows, WordMasksAgreeWithTheCellTests) {
    for (uint32_t Seed = 0; Seed < 50; ++Seed) {
        const std::array<uint16_t, 64> W = Words(Seed);
        for (int32_t Count : {64, 63, 17, 1, 0}) {
            uint64_t Equal = 0, Basic = 0, Any = 0;
            for (int32_t I = 0; I < Count; ++I) {
                Equal |= uint64_t(W[size_t(I)] == 0) << I;
                Basic |= uint64_t(W[size_t(I)] == 0x8000) << I;
                Any |= uint64_t((W[size_t(I)] & 0xFF00) != 0) << I;
            }
            EXPECT_EQ(MaskOfEqual(W.data(), Count, 0), Equal) << Seed << " " << Count;
            EXPECT_EQ(MaskOfEqual(W.data(), Count, 0x8000), Basic) << Seed << " " << Count;
            EXPECT_EQ(MaskOfAnyBits(W.data(), Count, 0xFF00), Any) << Seed << " " << Count;
            uint64_t OfBasic = 0, OfZero = 0;
            MasksOfEqual(W.data(), Count, 0x8000, 0, OfBasic, OfZero);
            EXPECT_EQ(OfBasic, Basic);
            EXPECT_EQ(OfZero, Equal);
        }
    }
}

// A whole row read at once gives every word's masks (equal words, any bits, clear alpha), for rows of whole words and
// with a short last word.
TEST(BitRows, RowMasksAgreeWithTheWordMasks) {
    const std::array<uint16_t, 320> Row = Words<320>(9);
    for (int32_t Count : {320, 256, 255, 70, 64, 5}) {
        std::array<uint64_t, 5> OfBasic{}, OfZero{};
        RowMasksOfEqual(Row.data(), Count, 0x8000, 0, OfBasic.data(), OfZero.data());
        for (int32_t J = 0; 64 * J < Count; ++J) {
            uint64_t Basic = 0, Zero = 0;
            MasksOfEqual(Row.data() + 64 * J, std::min(64, Count - 64 * J), 0x8000, 0, Basic, Zero);
            EXPECT_EQ(OfBasic[size_t(J)], Basic) << Count << " " << J;
            EXPECT_EQ(OfZero[size_t(J)], Zero) << Count << " " << J;
        }
        std::array<uint64_t, 5> Any{}, Clear{};
        RowMaskOfAnyBits(Row.data(), Count, 0xFF00, Any.data());
        std::array<uint32_t, 320> Colours{};
        for (size_t I = 0; I < Row.size(); ++I) Colours[I] = uint32_t(Row[I]) << 16 | 0x1234u;
        RowMaskOfClearAlpha(Colours.data(), Count, Clear.data());
        for (int32_t J = 0; 64 * J < Count; ++J) {
            const int32_t N = std::min(64, Count - 64 * J);
            EXPECT_EQ(Any[size_t(J)], MaskOfAnyBits(Row.data() + 64 * J, N, 0xFF00)) << Count << " " << J;
            EXPECT_EQ(Clear[size_t(J)], MaskOfClearAlpha(Colours.data() + 64 * J, N)) << Count << " " << J;
        }
    }
}

// The first cell that matches (or does not) from any start to any end, against the cell by cell
// search: one value or two, runs shorter and longer than a vector, and nothing found.
TEST(BitRows, FirstOfEqualFindsTheFirstCellOfTheRange) {
    std::array<uint16_t, 320> Row{};
    for (size_t I = 0; I < Row.size(); ++I) Row[I] = I % 37 == 5 ? 0x8000 : I % 53 == 7 ? 0x2000 : 0;
    for (const uint16_t B : {uint16_t(0x8000), uint16_t(0x2000)})
        for (const bool Want : {true, false})
            for (const int32_t From : {0, 1, 15, 16, 40, 300})
                for (const int32_t To : {From - 1, From, From + 14, From + 33, 319}) {
                    if (To >= int32_t(Row.size())) continue;
                    int32_t Expected = To + 1;
                    for (int32_t X = From; X <= To && Expected == To + 1; ++X)
                        if ((Row[size_t(X)] == 0x8000 || Row[size_t(X)] == B) == Want) Expected = X;
                    EXPECT_EQ(FirstOfEqual(Row.data(), From, To, 0x8000, B, Want), Expected)
                        << B << " " << Want << " " << From << " " << To;
                }
}

TEST(BitRows, AlphaMaskLooksOnlyAtTheTopByte) {
    std::array<uint32_t, 64> C{};
    uint64_t Clear = 0;
    for (int32_t I = 0; I < 64; ++I) {
        // Opaque, half transparent, transparent with colour, transparent black.
        static constexpr uint32_t Picks[] = {0xFF123456u, 0x01000000u, 0x00FFFFFFu, 0u, 0x80000001u};
        C[size_t(I)] = Picks[(I * 7 + I / 5) % 5];
        Clear |= uint64_t((C[size_t(I)] >> 24) == 0) << I;
    }
    EXPECT_EQ(MaskOfClearAlpha(C.data(), 64), Clear);
    EXPECT_EQ(MaskOfClearAlpha(C.data(), 10), Clear & 0x3FF);
}

// Whole vectors and the cells after them: every count from 0 to 19 from an odd start.
TEST(BitRows, FillReplaceAndSwapTouchExactlyTheirRun) {
    for (size_t Count = 0; Count < 20; ++Count) {
        std::array<uint16_t, 32> W = Words<32>(uint32_t(Count)), Want = W;
        FillWords(W.data() + 3, Count, 0x1234);
        for (size_t I = 0; I < Count; ++I) Want[3 + I] = 0x1234;
        EXPECT_EQ(W, Want) << Count;

        W = Want = Words<32>(uint32_t(Count) + 100);
        ReplaceWords(W.data() + 3, Count, 0x8000, 0);
        for (size_t I = 3; I < 3 + Count; ++I) Want[I] = Want[I] == 0x8000 ? 0 : Want[I];
        EXPECT_EQ(W, Want) << Count;

        W = Want = Words<32>(uint32_t(Count) + 200);
        SwapWords(W.data() + 3, Count, 0, 0x8000);
        for (size_t I = 3; I < 3 + Count; ++I) Want[I] = Want[I] == 0 ? 0x8000 : Want[I] == 0x8000 ? 0 : Want[I];
        EXPECT_EQ(W, Want) << Count;
    }
}

TEST(BitRows, TransposeMirrorsEveryBit) {
    std::mt19937_64 Gen(7);
    std::array<uint64_t, 64> Block{}, Original{};
    for (uint64_t& V : Original) V = Gen();
    Block = Original;
    TransposeBits64(Block.data());
    for (int32_t R = 0; R < 64; ++R)
        for (int32_t C = 0; C < 64; ++C)
            ASSERT_EQ((Block[size_t(C)] >> R) & 1, (Original[size_t(R)] >> C) & 1) << R << " " << C;
    TransposeBits64(Block.data());
    EXPECT_EQ(Block, Original);
}

}  // namespace

TEST(BitRows, CountBitsCountsEverySetBit) {
    static constexpr uint64_t Table[] = {0,
                                         ~uint64_t(0),
                                         1,
                                         uint64_t(1) << 63,
                                         0x8000000000000001,
                                         0x0123456789ABCDEF,
                                         0xF0F0F0F0F0F0F0F0,
                                         0x0000FFFF00000000};
    for (const uint64_t M : Table) EXPECT_EQ(CountBits(M), std::popcount(M)) << std::hex << M;
    std::mt19937_64 Gen(7);
    for (int I = 0; I < 1000; ++I) {
        const uint64_t M = Gen() & Gen();
        EXPECT_EQ(CountBits(M), std::popcount(M)) << std::hex << M;
    }
}

// Rows of cells as bit masks: whole rows read into masks and the run searches, with a path for
// the wider vectors of machines that have them (chosen when the program starts; both give the
// same bits), and the block transpose.
#include "core/bit_rows.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZB_BIT_ROWS_AVX2 1
#endif

namespace {

#if defined(ZB_BIT_ROWS_AVX2)
const bool RowsInWideVectors = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// The whole words of RowMasksOfEqual, 16 cells to a vector; returns how many cells it did.
__attribute__((target("avx2"))) int32_t RowMasksOfEqualAvx2(const uint16_t* P, int32_t Count, uint16_t A, uint16_t B,
                                                            uint64_t* OfA, uint64_t* OfB) {
    const __m256i VA = _mm256_set1_epi16(static_cast<short>(A)), VB = _mm256_set1_epi16(static_cast<short>(B));
    int32_t Done = 0;
    for (; Done + 64 <= Count; Done += 64) {
        uint64_t MA = 0, MB = 0;
        for (int32_t I = 0; I < 2; ++I) {
            const __m256i L = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + Done + 32 * I));
            const __m256i H = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + Done + 32 * I + 16));
            // The packs work within each half of the vector: the quarters are put back in order.
            const __m256i EA = _mm256_permute4x64_epi64(
                _mm256_packs_epi16(_mm256_cmpeq_epi16(L, VA), _mm256_cmpeq_epi16(H, VA)), 0xD8);
            const __m256i EB = _mm256_permute4x64_epi64(
                _mm256_packs_epi16(_mm256_cmpeq_epi16(L, VB), _mm256_cmpeq_epi16(H, VB)), 0xD8);
            MA |= uint64_t(static_cast<uint32_t>(_mm256_movemask_epi8(EA))) << (32 * I);
            MB |= uint64_t(static_cast<uint32_t>(_mm256_movemask_epi8(EB))) << (32 * I);
        }
        OfA[Done / 64] = MA;
        OfB[Done / 64] = MB;
    }
    return Done;
}

__attribute__((target("avx2"))) int32_t RowMaskOfAnyBitsAvx2(const uint16_t* P, int32_t Count, uint16_t Bits,
                                                             uint64_t* Out) {
    const __m256i V = _mm256_set1_epi16(static_cast<short>(Bits));
    const __m256i Zero = _mm256_setzero_si256();
    int32_t Done = 0;
    for (; Done + 64 <= Count; Done += 64) {
        uint64_t None = 0;
        for (int32_t I = 0; I < 2; ++I) {
            const __m256i L = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + Done + 32 * I));
            const __m256i H = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + Done + 32 * I + 16));
            const __m256i E =
                _mm256_permute4x64_epi64(_mm256_packs_epi16(_mm256_cmpeq_epi16(_mm256_and_si256(L, V), Zero),
                                                            _mm256_cmpeq_epi16(_mm256_and_si256(H, V), Zero)),
                                         0xD8);
            None |= uint64_t(static_cast<uint32_t>(_mm256_movemask_epi8(E))) << (32 * I);
        }
        Out[Done / 64] = ~None;
    }
    return Done;
}

__attribute__((target("avx2"))) int32_t RowMaskOfClearAlphaAvx2(const uint32_t* P, int32_t Count, uint64_t* Out) {
    const __m256i Alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i Zero = _mm256_setzero_si256();
    int32_t Done = 0;
    for (; Done + 64 <= Count; Done += 64) {
        uint64_t M = 0;
        // Each vector's eight lanes as eight bits, in order.
        for (int32_t I = 0; I < 8; ++I) {
            const __m256i C = _mm256_cmpeq_epi32(
                _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + Done + 8 * I)), Alpha), Zero);
            M |= uint64_t(static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(C)))) << (8 * I);
        }
        Out[Done / 64] = M;
    }
    return Done;
}

// FirstOfEqual over whole vectors of 16 cells from From; returns the cell found, or the first
// cell it did not look at (at most To + 1) with Found false.
__attribute__((target("avx2"))) int32_t FirstOfEqualAvx2(const uint16_t* P, int32_t From, int32_t To, uint16_t A,
                                                         uint16_t B, bool Want, bool& Found) {
    const __m256i VA = _mm256_set1_epi16(static_cast<short>(A)), VB = _mm256_set1_epi16(static_cast<short>(B));
    const uint32_t Flip = Want ? 0u : ~0u;
    Found = false;
    int32_t X = From;
    for (; X + 16 <= To + 1; X += 16) {
        const __m256i C = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + X));
        const __m256i E = _mm256_or_si256(_mm256_cmpeq_epi16(C, VA), _mm256_cmpeq_epi16(C, VB));
        // Two bits for each cell.
        const uint32_t M = static_cast<uint32_t>(_mm256_movemask_epi8(E)) ^ Flip;
        if (M != 0) {
            Found = true;
            return X + std::countr_zero(M) / 2;
        }
    }
    return X;
}
#endif

}  // namespace

int32_t FirstOfEqual(const uint16_t* P, int32_t From, int32_t To, uint16_t A, uint16_t B, bool Want) {
#if defined(ZB_BIT_ROWS_AVX2)
    if (RowsInWideVectors) {
        bool Found;
        From = FirstOfEqualAvx2(P, From, To, A, B, Want, Found);
        if (Found) return From;
    }
#endif
    for (int32_t X = From; X <= To; X += 64) {
        const int32_t Count = std::min(64, To - X + 1);
        uint64_t M = MaskOfEqual(P + X, Count, A);
        if (B != A) M |= MaskOfEqual(P + X, Count, B);
        if (!Want) M = ~M & (Count == 64 ? ~uint64_t(0) : (uint64_t(1) << Count) - 1);
        if (M != 0) return X + LowestBit(M);
    }
    return To + 1;
}

void RowMasksOfEqual(const uint16_t* P, int32_t Count, uint16_t A, uint16_t B, uint64_t* OfA, uint64_t* OfB) {
    int32_t Done = 0;
#if defined(ZB_BIT_ROWS_AVX2)
    if (RowsInWideVectors) Done = RowMasksOfEqualAvx2(P, Count, A, B, OfA, OfB);
#endif
    for (; Done < Count; Done += 64)
        MasksOfEqual(P + Done, std::min(64, Count - Done), A, B, OfA[Done / 64], OfB[Done / 64]);
}

void TransposeBits64(uint64_t* Block) {
    // Swap the off-diagonal halves of ever smaller squares: 32 x 32, then 16 x 16, ... 1 x 1.
    uint64_t Mask = 0x00000000FFFFFFFFull;
    for (int32_t J = 32; J != 0; J >>= 1, Mask ^= Mask << J)
        for (int32_t K = 0; K < 64; K = (K + J + 1) & ~J) {
            const uint64_t T = ((Block[K] >> J) ^ Block[K + J]) & Mask;
            Block[K + J] ^= T;
            Block[K] ^= T << J;
        }
}

void RowMaskOfAnyBits(const uint16_t* P, int32_t Count, uint16_t Bits, uint64_t* Out) {
    int32_t Done = 0;
#if defined(ZB_BIT_ROWS_AVX2)
    if (RowsInWideVectors) Done = RowMaskOfAnyBitsAvx2(P, Count, Bits, Out);
#endif
    for (; Done < Count; Done += 64) Out[Done / 64] = MaskOfAnyBits(P + Done, std::min(64, Count - Done), Bits);
}

void RowMaskOfClearAlpha(const uint32_t* P, int32_t Count, uint64_t* Out) {
    int32_t Done = 0;
#if defined(ZB_BIT_ROWS_AVX2)
    if (RowsInWideVectors) Done = RowMaskOfClearAlphaAvx2(P, Count, Out);
#endif
    for (; Done < Count; Done += 64) Out[Done / 64] = MaskOfClearAlpha(P + Done, std::min(64, Count - Done));
}

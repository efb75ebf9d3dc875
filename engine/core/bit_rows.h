// Rows of cells as bit masks: 64 cells of a grid row become one word (bit K for cell K) that says
// whether each cell meets a test. The land scans and searches walk these words instead of the
// cells, skip the words where nothing happens, and visit only the cells whose bit is set; the
// 64 x 64 transpose turns the row masks of a block into the column masks of the same block. Runs
// of cells are filled several words at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The 16 bytes of a vector compare (0xFF or 0x00 each) as 16 bits.
#if defined(__SSE2__)
inline uint64_t ByteMaskBits(__m128i Bytes) {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(Bytes)));
}
#endif

// Bits of the Count cells from P (Count at most 64; the bits above Count are 0) whose word
// equals Value.
inline uint64_t MaskOfEqual(const uint16_t* P, int32_t Count, uint16_t Value) {
#if defined(__SSE2__)
    if (Count == 64) {
        const __m128i V = _mm_set1_epi16(static_cast<short>(Value));
        uint64_t M = 0;
        for (int32_t I = 0; I < 4; ++I) {
            const __m128i A = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * I)), V);
            const __m128i B = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * I + 8)), V);
            M |= ByteMaskBits(_mm_packs_epi16(A, B)) << (16 * I);
        }
        return M;
    }
#endif
    uint64_t M = 0;
    for (int32_t I = 0; I < Count; ++I) M |= uint64_t(P[I] == Value) << I;
    return M;
}

// MaskOfEqual for two values at once, reading the cells once.
inline void MasksOfEqual(const uint16_t* P, int32_t Count, uint16_t A, uint16_t B, uint64_t& OfA, uint64_t& OfB) {
#if defined(__SSE2__)
    if (Count == 64) {
        const __m128i VA = _mm_set1_epi16(static_cast<short>(A)), VB = _mm_set1_epi16(static_cast<short>(B));
        OfA = OfB = 0;
        for (int32_t I = 0; I < 4; ++I) {
            const __m128i L = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * I));
            const __m128i H = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * I + 8));
            OfA |= ByteMaskBits(_mm_packs_epi16(_mm_cmpeq_epi16(L, VA), _mm_cmpeq_epi16(H, VA))) << (16 * I);
            OfB |= ByteMaskBits(_mm_packs_epi16(_mm_cmpeq_epi16(L, VB), _mm_cmpeq_epi16(H, VB))) << (16 * I);
        }
        return;
    }
#endif
    OfA = MaskOfEqual(P, Count, A);
    OfB = MaskOfEqual(P, Count, B);
}

// Bits of the Count cells from P (Count at most 64) whose word shares a bit with Bits.
inline uint64_t MaskOfAnyBits(const uint16_t* P, int32_t Count, uint16_t Bits) {
#if defined(__SSE2__)
    if (Count == 64) {
        const __m128i V = _mm_set1_epi16(static_cast<short>(Bits));
        const __m128i Zero = _mm_setzero_si128();
        uint64_t None = 0;
        for (int32_t I = 0; I < 4; ++I) {
            const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * I));
            const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * I + 8));
            const __m128i NA = _mm_cmpeq_epi16(_mm_and_si128(A, V), Zero);
            const __m128i NB = _mm_cmpeq_epi16(_mm_and_si128(B, V), Zero);
            None |= ByteMaskBits(_mm_packs_epi16(NA, NB)) << (16 * I);
        }
        return ~None;
    }
#endif
    uint64_t M = 0;
    for (int32_t I = 0; I < Count; ++I) M |= uint64_t((P[I] & Bits) != 0) << I;
    return M;
}

// Bits of the Count colours from P (Count at most 64) whose top byte (the alpha of 0xAABBGGRR)
// is 0.
inline uint64_t MaskOfClearAlpha(const uint32_t* P, int32_t Count) {
#if defined(__SSE2__)
    if (Count == 64) {
        const __m128i Alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const __m128i Zero = _mm_setzero_si128();
        uint64_t M = 0;
        for (int32_t I = 0; I < 4; ++I) {
            __m128i C[4];
            for (int32_t K = 0; K < 4; ++K)
                C[K] = _mm_cmpeq_epi32(
                    _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * I + 4 * K)), Alpha), Zero);
            const __m128i Lo = _mm_packs_epi32(C[0], C[1]), Hi = _mm_packs_epi32(C[2], C[3]);
            M |= ByteMaskBits(_mm_packs_epi16(Lo, Hi)) << (16 * I);
        }
        return M;
    }
#endif
    uint64_t M = 0;
    for (int32_t I = 0; I < Count; ++I) M |= uint64_t((P[I] >> 24) == 0) << I;
    return M;
}

// Writes Value into the Count words from P, 8 at a time.
inline void FillWords(uint16_t* P, std::size_t Count, uint16_t Value) {
    std::size_t Done = 0;
#if defined(__SSE2__)
    const __m128i V = _mm_set1_epi16(static_cast<short>(Value));
    Done = Count & ~std::size_t(7);
    for (std::size_t I = 0; I < Done; I += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(P + I), V);
#endif
    for (std::size_t I = Done; I < Count; ++I) P[I] = Value;
}

// Turns every From among the Count words from P into To, 8 at a time.
inline void ReplaceWords(uint16_t* P, std::size_t Count, uint16_t From, uint16_t To) {
    std::size_t Done = 0;
#if defined(__SSE2__)
    const __m128i VF = _mm_set1_epi16(static_cast<short>(From)), VT = _mm_set1_epi16(static_cast<short>(To));
    Done = Count & ~std::size_t(7);
    for (std::size_t I = 0; I < Done; I += 8) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I));
        const __m128i Is = _mm_cmpeq_epi16(V, VF);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(P + I),
                         _mm_or_si128(_mm_andnot_si128(Is, V), _mm_and_si128(Is, VT)));
    }
#endif
    for (std::size_t I = Done; I < Count; ++I) P[I] = P[I] == From ? To : P[I];
}

// Turns every A among the Count words from P into B and every B into A, 8 at a time.
inline void SwapWords(uint16_t* P, std::size_t Count, uint16_t A, uint16_t B) {
    std::size_t Done = 0;
#if defined(__SSE2__)
    const __m128i VA = _mm_set1_epi16(static_cast<short>(A)), VB = _mm_set1_epi16(static_cast<short>(B));
    Done = Count & ~std::size_t(7);
    for (std::size_t I = 0; I < Done; I += 8) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I));
        const __m128i IsA = _mm_cmpeq_epi16(V, VA), IsB = _mm_cmpeq_epi16(V, VB);
        const __m128i Swapped = _mm_or_si128(_mm_and_si128(IsA, VB), _mm_and_si128(IsB, VA));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(P + I),
                         _mm_or_si128(_mm_andnot_si128(_mm_or_si128(IsA, IsB), V), Swapped));
    }
#endif
    for (std::size_t I = Done; I < Count; ++I) P[I] = P[I] == A ? B : P[I] == B ? A : P[I];
}

// Index of the lowest set bit of a non-zero word.
inline int32_t LowestBit(uint64_t M) {
    return std::countr_zero(M);
}

// How many bits of a word are set. Without the machine's own instruction the compiler calls a
// library function for this; the searches count in their innermost loops, so the sum is done
// here in the word itself.
inline int32_t CountBits(uint64_t M) {
#if defined(__POPCNT__)
    return std::popcount(M);
#else
    M -= (M >> 1) & 0x5555555555555555ull;
    M = (M & 0x3333333333333333ull) + ((M >> 2) & 0x3333333333333333ull);
    M = (M + (M >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int32_t>((M * 0x0101010101010101ull) >> 56);
#endif
}

// MasksOfEqual over a whole row of Count cells: word J of OfA and OfB for cells 64 J … (the
// last word short when Count is not a multiple of 64). Eight cells more to a vector where the
// machine has such vectors.
void RowMasksOfEqual(const uint16_t* P, int32_t Count, uint16_t A, uint16_t B, uint64_t* OfA, uint64_t* OfB);

// MaskOfAnyBits and MaskOfClearAlpha over a whole row of Count cells, word J of Out for cells
// 64 J …, the same way.
void RowMaskOfAnyBits(const uint16_t* P, int32_t Count, uint16_t Bits, uint64_t* Out);
void RowMaskOfClearAlpha(const uint32_t* P, int32_t Count, uint64_t* Out);

// The first cell of P[From] … P[To] whose word equals A or B (Want) or equals neither (not
// Want); To + 1 when there is none.
int32_t FirstOfEqual(const uint16_t* P, int32_t From, int32_t To, uint16_t A, uint16_t B, bool Want);

// Transposes a 64 x 64 bit block in place: bit C of word R becomes bit R of word C.
void TransposeBits64(uint64_t* Block);

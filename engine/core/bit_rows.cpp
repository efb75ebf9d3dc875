// Rows of cells as bit masks: the block transpose.
#include "core/bit_rows.h"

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

// The Perlin-noise land generator.
#include "terrain/perlin_gen.h"

#include <algorithm>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZB_PERLIN_AVX2 1
#endif

#include "core/bit_rows.h"
#include "core/errors.h"
#include "core/random.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/outline.h"

std::array<uint32_t, 512> PerlinPerm{};

namespace {

// floor(4096 * f(I / 256)) with f(t) = 6t^5 - 15t^4 + 10t^3, in exact integers.
constexpr std::array<int32_t, 256> MakeFade() {
    std::array<int32_t, 256> T{};
    for (int64_t I = 0; I < 256; ++I) {
        const int64_t I3 = I * I * I;
        T[static_cast<size_t>(I)] = static_cast<int32_t>((6 * I3 * I * I - 3840 * I3 * I + 655360 * I3) >> 28);
    }
    return T;
}

// The rows above stay open sky; the generator writes only from here down.
constexpr int32_t PerlinFirstRow = 500;
constexpr int32_t PerlinWidth = 4096, PerlinHeight = 2048;
// Columns this close to either side are pushed down so the land falls away at the edges.
constexpr int32_t PerlinEdgeColumns = 200;
// Marks land cells until the fill from the bottom decides which of them stay.
constexpr uint16_t PerlinPendingLand = 127;

// The noise position of every column (the same for every row), its fraction and the fade of
// that fraction, and what the edge columns add to their level.
std::array<uint32_t, PerlinWidth> ColumnNoisePos;
std::array<int32_t, PerlinWidth> ColumnFraction, ColumnFade, ColumnEdgeLift;
// The first column past the lattice cell of column X (the columns of one cell are neighbours).
std::array<int32_t, PerlinWidth> ColumnCellEnd;

int32_t Fade(int32_t F) {
    const int32_t K = F >> 8;
    const int32_t T0 = PerlinFade[static_cast<size_t>(K)];
    const int32_t T1 = T0 == PerlinFade[255] ? T0 : PerlinFade[static_cast<size_t>(K + 1)];
    return T0 + (((F & 255) * (T1 - T0)) >> 8);
}

// (P * Q) / 4096 rounded towards minus infinity, the product taken in 64 bits.
int32_t MulShift12(int32_t P, int32_t Q) {
    return static_cast<int32_t>((static_cast<int64_t>(P) * Q) >> 12);
}

int32_t Lerp(int32_t A, int32_t B, int32_t T) {
    return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(MulShift12(B - A, T)));
}

// PerlinGradient (H, U0, V0) = GradientU[H and 15] * U0 + GradientV[H and 15] * V0: the
// gradient picks and signs the two offsets, so each corner of a lattice cell is a fixed sum.
constexpr std::array<int32_t, 16> MakeGradientCoefficients(bool OfV) {
    std::array<int32_t, 16> T{};
    for (int32_t H = 0; H < 16; ++H) {
        const int32_t SignU = (H & 1) ? -1 : 1, SignV = (H & 2) ? -1 : 1;
        T[static_cast<size_t>(H)] =
            OfV ? (H >= 8 ? SignU : 0) + (H < 4 ? SignV : 0) : (H < 8 ? SignU : 0) + (H == 12 || H == 14 ? SignV : 0);
    }
    return T;
}
constexpr std::array<int32_t, 16> GradientU = MakeGradientCoefficients(false);
constexpr std::array<int32_t, 16> GradientV = MakeGradientCoefficients(true);

}  // namespace

const std::array<int32_t, 256> PerlinFade = MakeFade();

void ShufflePerlinPermutation() {
    for (uint32_t I = 0; I < 255; ++I) PerlinPerm[I] = I + 1;
    PerlinPerm[255] = 0;
    for (uint32_t I = 0; I < 255; ++I) {
        const uint32_t J = RandomBelow(256 - I) + I;
        std::swap(PerlinPerm[I], PerlinPerm[J]);
    }
    for (uint32_t I = 0; I < 256; ++I) PerlinPerm[256 + I] = PerlinPerm[I];
}

int32_t PerlinGradient(uint32_t H, int32_t U0, int32_t V0) {
    H &= 15;
    const int32_t U = H < 8 ? U0 : V0;
    const int32_t V = H < 4 ? V0 : (H == 12 || H == 14) ? U0 : 0;
    return ((H & 1) ? -U : U) + ((H & 2) ? -V : V);
}

int32_t PerlinNoise2D(uint32_t R, uint32_t C) {
    int32_t N;
    PerlinNoiseRow(R, &C, &N, 1);
    return N;
}

void PerlinNoiseRow(uint32_t R, const uint32_t* Cs, int32_t* Out, int32_t Count) {
    const uint32_t RI = (R >> 16) & 255;
    const int32_t RF = static_cast<int32_t>(R & 65535);
    const int32_t UR = Fade(RF);
    const uint32_t PermA = PerlinPerm[RI], PermB = PerlinPerm[RI + 1];
    // The corner hashes change only when a column enters another lattice cell.
    uint32_t LastCI = 256, H00 = 0, H01 = 0, H10 = 0, H11 = 0;
    for (int32_t I = 0; I < Count; ++I) {
        const uint32_t C = Cs[I];
        const uint32_t CI = (C >> 16) & 255;
        const int32_t CF = static_cast<int32_t>(C & 65535);
        if (CI != LastCI) {
            const uint32_t A = PermA + CI, B = PermB + CI;
            H11 = PerlinPerm[PerlinPerm[B + 1]];
            H01 = PerlinPerm[PerlinPerm[A + 1]];
            H10 = PerlinPerm[PerlinPerm[B]];
            H00 = PerlinPerm[PerlinPerm[A]];
            LastCI = CI;
        }
        const int32_t UC = Fade(CF);
        const int32_t G11 = PerlinGradient(H11, RF - 65536, CF - 65536);
        const int32_t G01 = PerlinGradient(H01, RF, CF - 65536);
        const int32_t N1 = Lerp(G01, G11, UR);
        const int32_t G10 = PerlinGradient(H10, RF - 65536, CF);
        const int32_t G00 = PerlinGradient(H00, RF, CF);
        const int32_t N0 = Lerp(G00, G10, UR);
        Out[I] = Lerp(N0, N1, UC);
    }
}

namespace {

// Row Y of the land from the noise at row position R, every column at once: PerlinNoise2D and
// PerlinLevel of each cell, with the row's share and each column's share worked out once, and
// within a lattice cell the four corner gradients as fixed sums of the column's fraction.
#if defined(__SSE2__)
// MulShift12 in four lanes, for products within 32 bits: the low 32 bits of the unsigned
// products (two lanes at a time) are the signed product then, and the arithmetic shift rounds
// towards minus infinity as it does on the 64-bit product.
inline __m128i MulShift12x4(__m128i P, __m128i Q) {
    const __m128i Even = _mm_mul_epu32(P, Q);
    const __m128i Odd = _mm_mul_epu32(_mm_srli_epi64(P, 32), _mm_srli_epi64(Q, 32));
    const __m128i Low = _mm_unpacklo_epi32(_mm_shuffle_epi32(Even, _MM_SHUFFLE(0, 0, 2, 0)),
                                           _mm_shuffle_epi32(Odd, _MM_SHUFFLE(0, 0, 2, 0)));
    return _mm_srai_epi32(Low, 12);
}
#endif

// One lattice cell's share of a row: corner G = K + V * CF with V of -1, 0 or 1.
struct TPerlinCell {
    int32_t K00, K10, K01, K11, V00, V10, V01, V11;
    int32_t FadeR, Lift, Tilt, Threshold;
    uint16_t LandMark;
};

#if defined(ZB_PERLIN_AVX2)
// The columns X, X + 1 … of a lattice cell, 16 at a time while they last, with eight lanes:
// the same sums as the four-lane loop (the products fit in 32 bits, so the low half of each is
// the product and the shift rounds towards minus infinity). Returns the first column left.
__attribute__((target("avx2"))) int32_t PerlinCellAvx2(int32_t X, int32_t End, uint16_t* Row, const TPerlinCell& P) {
    const __m256i K00 = _mm256_set1_epi32(P.K00), K10 = _mm256_set1_epi32(P.K10);
    const __m256i K01 = _mm256_set1_epi32(P.K01), K11 = _mm256_set1_epi32(P.K11);
    const __m256i V00 = _mm256_set1_epi32(P.V00), V10 = _mm256_set1_epi32(P.V10);
    const __m256i V01 = _mm256_set1_epi32(P.V01), V11 = _mm256_set1_epi32(P.V11);
    const __m256i FadeR = _mm256_set1_epi32(P.FadeR), Lift = _mm256_set1_epi32(P.Lift);
    const __m256i Tilt = _mm256_set1_epi32(P.Tilt), Below = _mm256_set1_epi32(P.Threshold - 1);
    const __m256i Low16 = _mm256_set1_epi32(65535), Low8 = _mm256_set1_epi32(255);
    const __m256i Mark = _mm256_set1_epi16(static_cast<short>(P.LandMark));
    for (; X + 16 <= End; X += 16) {
        __m256i Lands[2];
        for (int32_t Half = 0; Half < 2; ++Half) {
            const int32_t At = X + 8 * Half;
            const __m256i CF = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ColumnFraction.data() + At));
            const __m256i G00 = _mm256_add_epi32(K00, _mm256_sign_epi32(CF, V00));
            const __m256i G10 = _mm256_add_epi32(K10, _mm256_sign_epi32(CF, V10));
            const __m256i G01 = _mm256_add_epi32(K01, _mm256_sign_epi32(CF, V01));
            const __m256i G11 = _mm256_add_epi32(K11, _mm256_sign_epi32(CF, V11));
            const __m256i N0 =
                _mm256_add_epi32(G00, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(G10, G00), FadeR), 12));
            const __m256i N1 =
                _mm256_add_epi32(G01, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(G11, G01), FadeR), 12));
            const __m256i UC = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ColumnFade.data() + At));
            const __m256i N =
                _mm256_add_epi32(N0, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(N1, N0), UC), 12));
            const __m256i V =
                _mm256_sub_epi32(_mm256_and_si256(_mm256_add_epi32(_mm256_abs_epi32(N), Lift), Low16), Tilt);
            // V / 256 towards zero: negative values are raised by 255 before the shift.
            const __m256i Q =
                _mm256_srai_epi32(_mm256_add_epi32(V, _mm256_and_si256(_mm256_srai_epi32(V, 31), Low8)), 8);
            const __m256i Level =
                _mm256_add_epi32(Q, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ColumnEdgeLift.data() + At)));
            Lands[Half] = _mm256_cmpgt_epi32(Level, Below);
        }
        // The packs work within each half of the vector: the quarters are put back in order.
        const __m256i Packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(Lands[0], Lands[1]), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Row + X), _mm256_and_si256(Packed, Mark));
    }
    return X;
}
#endif

}  // namespace

bool PerlinUseAvx2 =
#if defined(ZB_PERLIN_AVX2)
    (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#else
    false;
#endif

namespace {

// Row Y of the land from the noise at row position R, every column at once: PerlinNoise2D and
// PerlinLevel of each cell, with the row's share and each column's share worked out once, and
// within a lattice cell the four corner gradients as fixed sums of the column's fraction. The
// values stay far inside 32 bits (corner gradients within 2^17, their differences times a fade
// within 2^31), so the products need no 64 bits, and eight columns are worked at a time where
// the machine has the vectors for it.
void PerlinLandRow(uint32_t R, int32_t Y, int32_t Threshold, uint16_t LandMark) {
    const uint32_t RI = (R >> 16) & 255;
    const int32_t RF = static_cast<int32_t>(R & 65535);
    const int32_t UR = Fade(RF);
    const uint32_t PermA = PerlinPerm[RI], PermB = PerlinPerm[RI + 1];
    // PerlinLevel (X, Y, N) for a middle column: the noise lifted by the row, cut to 16 bits,
    // the tilt taken off.
    const int32_t Lift = 4 * Y, Tilt = 8 * (PerlinHeight - Y);
    uint16_t* Row = LandCollision[Y];
    for (int32_t X = 0; X < PerlinWidth;) {
        const uint32_t CI = (ColumnNoisePos[X] >> 16) & 255;
        const uint32_t A = PermA + CI, B = PermB + CI;
        const uint32_t H00 = PerlinPerm[PerlinPerm[A]] & 15, H10 = PerlinPerm[PerlinPerm[B]] & 15;
        const uint32_t H01 = PerlinPerm[PerlinPerm[A + 1]] & 15, H11 = PerlinPerm[PerlinPerm[B + 1]] & 15;
        // Corner G = K + V * CF: the row offset (RF or RF - 65536) and the column offset's
        // constant part (0 or -65536) folded into K.
        const int32_t V00 = GradientV[H00], V10 = GradientV[H10], V01 = GradientV[H01], V11 = GradientV[H11];
        const int32_t K00 = GradientU[H00] * RF, K10 = GradientU[H10] * (RF - 65536);
        const int32_t K01 = GradientU[H01] * RF - V01 * 65536, K11 = GradientU[H11] * (RF - 65536) - V11 * 65536;
        const int32_t End = ColumnCellEnd[static_cast<size_t>(X)];
#if defined(ZB_PERLIN_AVX2)
        if (PerlinUseAvx2)
            X = PerlinCellAvx2(
                X, End, Row, TPerlinCell{K00, K10, K01, K11, V00, V10, V01, V11, UR, Lift, Tilt, Threshold, LandMark});
#endif
#if defined(__SSE2__)
        // V * CF as (CF and M) with its sign flipped by S.
        struct TCorner {
            __m128i K, M, S;
        };
        auto Corner = [](int32_t K, int32_t V) {
            return TCorner{_mm_set1_epi32(K), _mm_set1_epi32(V != 0 ? -1 : 0), _mm_set1_epi32(V < 0 ? -1 : 0)};
        };
        const TCorner C00 = Corner(K00, V00), C10 = Corner(K10, V10), C01 = Corner(K01, V01), C11 = Corner(K11, V11);
        const __m128i FadeR = _mm_set1_epi32(UR), LiftV = _mm_set1_epi32(Lift), TiltV = _mm_set1_epi32(Tilt);
        const __m128i Low16 = _mm_set1_epi32(65535), Low8 = _mm_set1_epi32(255);
        const __m128i Below = _mm_set1_epi32(Threshold - 1);
        const __m128i Mark = _mm_set1_epi16(static_cast<short>(LandMark));
        for (; X + 8 <= End; X += 8) {
            __m128i Lands[2];
            for (int32_t Half = 0; Half < 2; ++Half) {
                const int32_t At = X + 4 * Half;
                const __m128i CF = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ColumnFraction.data() + At));
                auto G = [&CF](const TCorner& C) {
                    return _mm_add_epi32(C.K, _mm_sub_epi32(_mm_xor_si128(_mm_and_si128(CF, C.M), C.S), C.S));
                };
                const __m128i G00 = G(C00), G01 = G(C01);
                const __m128i N0 = _mm_add_epi32(G00, MulShift12x4(_mm_sub_epi32(G(C10), G00), FadeR));
                const __m128i N1 = _mm_add_epi32(G01, MulShift12x4(_mm_sub_epi32(G(C11), G01), FadeR));
                const __m128i UC = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ColumnFade.data() + At));
                const __m128i N = _mm_add_epi32(N0, MulShift12x4(_mm_sub_epi32(N1, N0), UC));
                const __m128i Sign = _mm_srai_epi32(N, 31);
                const __m128i Abs = _mm_sub_epi32(_mm_xor_si128(N, Sign), Sign);
                const __m128i V = _mm_sub_epi32(_mm_and_si128(_mm_add_epi32(Abs, LiftV), Low16), TiltV);
                // V / 256 towards zero: negative values are raised by 255 before the shift.
                const __m128i Q = _mm_srai_epi32(_mm_add_epi32(V, _mm_and_si128(_mm_srai_epi32(V, 31), Low8)), 8);
                const __m128i Level =
                    _mm_add_epi32(Q, _mm_loadu_si128(reinterpret_cast<const __m128i*>(ColumnEdgeLift.data() + At)));
                Lands[Half] = _mm_cmpgt_epi32(Level, Below);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Row + X),
                             _mm_and_si128(_mm_packs_epi32(Lands[0], Lands[1]), Mark));
        }
#endif
        for (; X < End; ++X) {
            const int32_t CF = ColumnFraction[static_cast<size_t>(X)];
            const int32_t N0 = Lerp(K00 + V00 * CF, K10 + V10 * CF, UR);
            const int32_t N1 = Lerp(K01 + V01 * CF, K11 + V11 * CF, UR);
            const int32_t N = Lerp(N0, N1, ColumnFade[static_cast<size_t>(X)]);
            const int32_t G = (((std::abs(N) + Lift) & 65535) - Tilt) / 256 + ColumnEdgeLift[static_cast<size_t>(X)];
            Row[X] = G < Threshold ? uint16_t{0} : LandMark;
        }
    }
}

}  // namespace

int32_t PerlinThreshold(int32_t FeatureSize) {
    return std::clamp((26 - FeatureSize) * 4, 15, 85);
}

int64_t PerlinScale(int32_t FeatureSize, uint32_t Filter) {
    const int64_t V = Filter % 3;
    return (6 - 2 * V) * ((26 - FeatureSize) * 16000 + 50000);
}

int32_t PerlinLevel(int32_t X, int32_t Y, int32_t N) {
    int32_t G = ((std::abs(N) + 4 * Y) % 65536 - 8 * (PerlinHeight - Y)) / 256;
    if (X < PerlinEdgeColumns || X > PerlinWidth - PerlinEdgeColumns) G = G - std::abs(X - 2048) + 1848;
    return G;
}

void GeneratePerlinLand() {
    if (!Ensure(cFeatureSize >= 1 && cFeatureSize <= 25,
                "Perlin land: feature size " + std::to_string(cFeatureSize) + " is outside 1 to 25"))
        return;
    if (!Ensure(LAND_WIDTH >= PerlinWidth && LAND_HEIGHT >= PerlinHeight,
                "Perlin land: the land is smaller than 4096 x 2048"))
        return;
    const uint32_t D = TemplateFilter / 3, V = TemplateFilter % 3;
    const int32_t Threshold = PerlinThreshold(cFeatureSize);
    const int64_t Scale = PerlinScale(cFeatureSize, TemplateFilter);

    if (D == 0) {
        uint32_t Limit = V == 0   ? static_cast<uint32_t>(cFeatureSize + 11)
                         : V == 1 ? static_cast<uint32_t>(std::max(cFeatureSize - 3, 0) + 14)
                                  : static_cast<uint32_t>(std::max(cFeatureSize - 5, 0) + 16);
        MapHogLimit = std::min(Limit, 24u);
    } else if (D == 1) {
        const int64_t K = static_cast<int64_t>(26 - cFeatureSize) * 1000000 / 24;
        const int64_t Per = V == 0 ? 32 : V == 1 ? 28 : 24;
        MapHogLimit = static_cast<uint32_t>(K * Per / 1000000 + Per);
    }
    if (MapHogLimit != 0 && (MapHogLimit & 1) != 0) --MapHogLimit;

    ShufflePerlinPermutation();
    const uint16_t LandMark = D == 0 ? PerlinPendingLand : lfBasic;
    for (int32_t X = 0; X < PerlinWidth; ++X) {
        const uint32_t C = ColumnNoisePos[X] = static_cast<uint32_t>(static_cast<uint64_t>(X * Scale / 4096));
        ColumnFraction[X] = static_cast<int32_t>(C & 65535);
        ColumnFade[X] = Fade(ColumnFraction[X]);
        ColumnEdgeLift[X] = PerlinLevel(X, 0, 0) - PerlinLevel(PerlinWidth / 2, 0, 0);
    }
    for (int32_t X = PerlinWidth - 1; X >= 0; --X)
        ColumnCellEnd[X] = X + 1 < PerlinWidth && ((ColumnNoisePos[X] ^ ColumnNoisePos[X + 1]) >> 16 & 255) == 0
                               ? ColumnCellEnd[X + 1]
                               : X + 1;
    for (int32_t Y = PerlinFirstRow; Y < PerlinHeight; ++Y)
        PerlinLandRow(static_cast<uint32_t>(static_cast<uint64_t>(Y * Scale / 2048)), Y, Threshold, LandMark);
    if (D == 0) {
        // Only land that reaches the bottom row stays.
        const int32_t Bottom = PerlinHeight - 1;
        for (int32_t X = 0; X < PerlinWidth; ++X)
            if (LandCollision[Bottom][X] == PerlinPendingLand) FillLand(X, Bottom, 0, lfBasic);
        for (int32_t Y = PerlinFirstRow; Y < LAND_HEIGHT; ++Y) {
            uint16_t* Row = LandCollision[Y];
            ReplaceWords(Row, static_cast<size_t>(LAND_WIDTH), PerlinPendingLand, 0);
        }
    }
    playWidth = PerlinWidth;
    playHeight = PerlinHeight;
    LeftX = 0;
    RightX = PerlinWidth - 1;
    TopY = 0;
    LandBorderActive = false;
}

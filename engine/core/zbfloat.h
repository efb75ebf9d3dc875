// zbFloat: the engine's 32.32 sign-magnitude fixed-point number.
//
// Every quantity that changes the game state (positions, speeds, gravity, wind, damage factors,
// sines and cosines) is a zbFloat, and every operation below is defined bit for bit, including its
// truncations, its wrap-arounds modulo 2^64 and the sign it gives to a zero result. Replays and
// network peers compare game states exactly, so none of this may be "improved": a product is
// truncated, a division's fraction is an approximation, and negative zero is kept as it arises.
//
// The hot operations are inline here; the looping ones (division, square roots, vector length,
// angle search, text) live in zbfloat.cpp.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>

static_assert(std::endian::native == std::endian::little,
              "zbFloat overlays IntPart/FracPart on Magnitude in little-endian order");

struct zbFloat {
    constexpr zbFloat() = default;
    // zbFloat{IsNeg, Magnitude}: the raw form, as the constants below are written.
    constexpr zbFloat(bool Negative, uint64_t RawMagnitude) : IsNeg(Negative), Magnitude(RawMagnitude) {}

    bool IsNeg = false;
    // The absolute value times 2^32. FracPart is the low word (units of 2^-32), IntPart the high
    // word. Code may read or write any of the three; writing them keeps the sign.
    union {
        uint64_t Magnitude = 0;
        struct {
            uint32_t FracPart;
            uint32_t IntPart;
        };
    };
};
static_assert(sizeof(zbFloat) == 16);

// A zbFloat from its raw magnitude; the way every named constant is written.
constexpr zbFloat zbFloatRaw(uint64_t Magnitude, bool IsNeg = false) {
    return zbFloat(IsNeg, Magnitude);
}

// sin(i * pi / 2048) * 2^32 rounded to nearest, i = 0 .. 1024 (a quarter turn).
extern const std::array<uint64_t, 1025> SineTable;

// ---------------------------------------------------------------------------------------------
// Named constants. Their magnitudes are fixed exactly; several are not the nearest value to the
// decimal they are named after (0.35 is 0x59999999, 1/3 is 0x55555556). Use these, never a
// conversion from a decimal.
inline constexpr zbFloat zb_1_over_1024 = zbFloatRaw(0x400000);
inline constexpr zbFloat zb_1_over_3 = zbFloatRaw(0x55555556);
inline constexpr zbFloat zb_0_000004 = zbFloatRaw(0x431B);
inline constexpr zbFloat zb_0_000064 = zbFloatRaw(0x431BE);
inline constexpr zbFloat zb_0_0002 = zbFloatRaw(0xD1B71);
inline constexpr zbFloat zb_0_001 = zbFloatRaw(0x418937);
inline constexpr zbFloat zb_0_003 = zbFloatRaw(0xC49BA6);
inline constexpr zbFloat zb_0_0032 = zbFloatRaw(0xD1B717);
inline constexpr zbFloat zb_0_004 = zbFloatRaw(0x10624DD);
inline constexpr zbFloat zb_0_005 = zbFloatRaw(0x147AE14);
inline constexpr zbFloat zb_0_01 = zbFloatRaw(0x28F5C29);
inline constexpr zbFloat zb_0_02 = zbFloatRaw(0x51EB851);
inline constexpr zbFloat zb_0_03 = zbFloatRaw(0x7AE147A);
inline constexpr zbFloat zb_0_08 = zbFloatRaw(0x147AE147);
inline constexpr zbFloat zb_0_1 = zbFloatRaw(0x1999999A);
inline constexpr zbFloat zb_0_15 = zbFloatRaw(0x26666666);
inline constexpr zbFloat zb_0_2 = zbFloatRaw(0x33333333);
inline constexpr zbFloat zb_0_25 = zbFloatRaw(0x40000000);
inline constexpr zbFloat zb_0_3 = zbFloatRaw(0x4CCCCCCD);
inline constexpr zbFloat zb_0_35 = zbFloatRaw(0x59999999);
inline constexpr zbFloat zb_0_375 = zbFloatRaw(0x60000000);
inline constexpr zbFloat zb_0_39 = zbFloatRaw(0x63D70A3D);
inline constexpr zbFloat zb_0_4 = zbFloatRaw(0x66666666);
inline constexpr zbFloat zb_0_45 = zbFloatRaw(0x73333333);
inline constexpr zbFloat zb_0_5 = zbFloatRaw(0x80000000);
inline constexpr zbFloat zb_0_55 = zbFloatRaw(0x8CCCCCCC);
inline constexpr zbFloat zb_0_6 = zbFloatRaw(0x99999999);
inline constexpr zbFloat zb_0_7 = zbFloatRaw(0xB3333333);
inline constexpr zbFloat zb_0_8 = zbFloatRaw(0xCCCCCCCD);
inline constexpr zbFloat zb_0_84 = zbFloatRaw(0xD70A3D70);
inline constexpr zbFloat zb_0_87 = zbFloatRaw(0xDEB851EB);
inline constexpr zbFloat zb_0_9 = zbFloatRaw(0xE6666666);
inline constexpr zbFloat zb_0_93 = zbFloatRaw(0xEE147AE1);
inline constexpr zbFloat zb_0_96 = zbFloatRaw(0xF5C28F5C);
inline constexpr zbFloat zb_0_995 = zbFloatRaw(0xFEB851EB);
inline constexpr zbFloat zb_0_999 = zbFloatRaw(0xFFBE76C8);
inline constexpr zbFloat zb_0 = zbFloatRaw(0x0);
inline constexpr zbFloat zb_1 = zbFloatRaw(0x100000000);
inline constexpr zbFloat zb_1_2 = zbFloatRaw(0x133333334);
inline constexpr zbFloat zb_1_5 = zbFloatRaw(0x180000000);
inline constexpr zbFloat zb_1_6 = zbFloatRaw(0x199999999);
inline constexpr zbFloat zb_1_9 = zbFloatRaw(0x1E6666666);
inline constexpr zbFloat zb_2 = zbFloatRaw(0x200000000);
inline constexpr zbFloat zb_3 = zbFloatRaw(0x300000000);
inline constexpr zbFloat zb_3_2 = zbFloatRaw(0x333333333);
inline constexpr zbFloat zb_4 = zbFloatRaw(0x400000000);
inline constexpr zbFloat zb_4_5 = zbFloatRaw(0x480000000);
inline constexpr zbFloat zb_5 = zbFloatRaw(0x500000000);
inline constexpr zbFloat zb_6 = zbFloatRaw(0x600000000);
inline constexpr zbFloat zb_10 = zbFloatRaw(0xA00000000);
inline constexpr zbFloat zb_12 = zbFloatRaw(0xC00000000);
inline constexpr zbFloat zb_19 = zbFloatRaw(0x1300000000);
inline constexpr zbFloat zb_20 = zbFloatRaw(0x1400000000);
inline constexpr zbFloat zb_25 = zbFloatRaw(0x1900000000);
inline constexpr zbFloat zb_30 = zbFloatRaw(0x1E00000000);
inline constexpr zbFloat zb_50 = zbFloatRaw(0x3200000000);
inline constexpr zbFloat zb_70 = zbFloatRaw(0x4600000000);
inline constexpr zbFloat zb_90 = zbFloatRaw(0x5A00000000);
inline constexpr zbFloat zb_128 = zbFloatRaw(0x8000000000);
inline constexpr zbFloat zb_256 = zbFloatRaw(0x10000000000);
inline constexpr zbFloat zb_360 = zbFloatRaw(0x16800000000);
inline constexpr zbFloat zb_450 = zbFloatRaw(0x1C200000000);
inline constexpr zbFloat zb_1000 = zbFloatRaw(0x3E800000000);
inline constexpr zbFloat zb_2048 = zbFloatRaw(0x80000000000);
inline constexpr zbFloat zb_10000 = zbFloatRaw(0x271000000000);
// 2^-32, the smallest step: a magnitude that keeps only a direction.
inline constexpr zbFloat zb_Smallest = zbFloatRaw(0x1);

// ---------------------------------------------------------------------------------------------
// Inline operations (the hot path of every gear step).

// |I| as an unsigned 32-bit number; -2^31 gives 2^31 without overflow.
constexpr uint32_t zbAbsInt32(int32_t I) {
    return I < 0 ? 0u - static_cast<uint32_t>(I) : static_cast<uint32_t>(I);
}

constexpr zbFloat zbFloatFromInt(int32_t I) {
    return zbFloatRaw(static_cast<uint64_t>(zbAbsInt32(I)) << 32, I < 0);
}

// Equal magnitudes of opposite signs give a zero with B's sign: 1 + (-1) is negative zero.
constexpr zbFloat zbFloatAdd(zbFloat A, zbFloat B) {
    if (A.IsNeg == B.IsNeg) return zbFloatRaw(A.Magnitude + B.Magnitude, A.IsNeg);
    if (A.Magnitude > B.Magnitude) return zbFloatRaw(A.Magnitude - B.Magnitude, A.IsNeg);
    return zbFloatRaw(B.Magnitude - A.Magnitude, B.IsNeg);
}

// Equal values give a zero with the opposite of B's sign: 1 - 1 is negative zero.
constexpr zbFloat zbFloatSub(zbFloat A, zbFloat B) {
    if (A.IsNeg != B.IsNeg) return zbFloatRaw(A.Magnitude + B.Magnitude, A.IsNeg);
    if (A.Magnitude > B.Magnitude) return zbFloatRaw(A.Magnitude - B.Magnitude, A.IsNeg);
    return zbFloatRaw(B.Magnitude - A.Magnitude, !B.IsNeg);
}

// The 128-bit product of the magnitudes shifted right by 32, truncated, modulo 2^64.
constexpr zbFloat zbFloatMul(zbFloat A, zbFloat B) {
    const uint64_t AI = A.Magnitude >> 32, AF = A.Magnitude & 0xFFFFFFFFu;
    const uint64_t BI = B.Magnitude >> 32, BF = B.Magnitude & 0xFFFFFFFFu;
    return zbFloatRaw(AI * BF + AF * BI + ((AF * BF) >> 32) + ((AI * BI) << 32), A.IsNeg != B.IsNeg);
}

// |I| must be below 2^31.
constexpr zbFloat zbFloatMulInt(zbFloat A, int32_t I) {
    return zbFloatRaw(A.Magnitude * zbAbsInt32(I), A.IsNeg != (I < 0));
}

// I must not be 0. The magnitude is divided as a signed 64-bit number, truncating.
constexpr zbFloat zbFloatDivInt(zbFloat A, int32_t I) {
    const int64_t Q = static_cast<int64_t>(A.Magnitude) / static_cast<int64_t>(zbAbsInt32(I));
    return zbFloatRaw(static_cast<uint64_t>(Q), A.IsNeg != (I < 0));
}

// Same bits as zbFloatMul(X, X), always positive.
constexpr zbFloat zbFloatSquare(zbFloat X) {
    const uint64_t H = X.Magnitude >> 32, L = X.Magnitude & 0xFFFFFFFFu;
    return zbFloatRaw(((H * H) << 32) + 2 * H * L + ((L * L) >> 32), false);
}

// Truncation toward zero; the top bit of the integer part is dropped.
constexpr int32_t zbFloatRound(zbFloat X) {
    const int32_t R = static_cast<int32_t>((X.Magnitude >> 32) & 0x7FFFFFFFu);
    return X.IsNeg ? -R : R;
}

// -1 for any negative value, negative zero included; 1 otherwise.
constexpr int32_t zbFloatSignInt(zbFloat X) {
    return X.IsNeg ? -1 : 1;
}

constexpr bool zbFloatIsZero(zbFloat X) {
    return X.Magnitude == 0;
}
constexpr zbFloat zbFloatNeg(zbFloat X) {
    return zbFloatRaw(X.Magnitude, !X.IsNeg);
}
constexpr zbFloat zbFloatAbs(zbFloat X) {
    return zbFloatRaw(X.Magnitude, false);
}

// Signs decide first, so negative zero is below positive zero.
constexpr bool zbFloatLess(zbFloat A, zbFloat B) {
    if (A.IsNeg != B.IsNeg) return A.IsNeg;
    if (A.Magnitude == B.Magnitude) return false;
    return (B.Magnitude < A.Magnitude) == A.IsNeg;
}

// A: 0 .. 2048 in units of pi/2048; never negative.
inline zbFloat TableSine(int32_t A) {
    return zbFloatRaw(A < 1024 ? SineTable[A] : SineTable[2048 - A], false);
}

// A: 0 .. 2048; negative for A > 1024 (so the cosine of 1024 is positive zero).
inline zbFloat TableCosine(int32_t A) {
    return zbFloatRaw(A < 1024 ? SineTable[1024 - A] : SineTable[A - 1024], A > 1024);
}

// For drawing, scripts and the AI only: never feed the result back into the game state.
inline double zbFloatToDouble(zbFloat X) {
    const double V =
        static_cast<double>(X.Magnitude >> 32) + static_cast<double>(X.Magnitude & 0xFFFFFFFFu) * (1.0 / 4294967296.0);
    return X.IsNeg ? -V : V;
}

// ---------------------------------------------------------------------------------------------
// Out-of-line operations.

// Integer quotient, then a fraction from the remainder divided by the top 32 bits of the
// byte-normalised divisor. B must not be zero and the true quotient must be below 2^32.
zbFloat zbFloatDiv(zbFloat A, zbFloat B);
// floor(sqrt(Magnitude)) shifted left by 16: 16 fraction bits, sign ignored, result positive.
zbFloat zbFloatSqrt(zbFloat X);
// Square root by bisection over zbFloatSquare; kept for comparison, the game uses zbFloatSqrt.
zbFloat zbFloatSqrtSearch(zbFloat X);
// Length of (DX, DY); vectors with both magnitudes below 2^-16 give the OR of the magnitudes.
zbFloat VectorLength(zbFloat DX, zbFloat DY);
// Length of an integer vector; X*X + Y*Y wraps in signed 32-bit arithmetic.
zbFloat VectorLengthInt(int32_t X, int32_t Y);
// Angle of (X, Y) in units of pi/2048, -2048 .. 2048, by search in the sine table. Signs decide
// the half-planes, so a negative zero X lands on the left. (X, Y) must not be the zero vector.
int32_t AngleOfVector(zbFloat X, zbFloat Y);
// Log text: integer part, then "." and at most ten fraction digits (cut, trailing zeros dropped)
// when the fraction is not zero; "-" in front whenever IsNeg is set.
std::string zbFloatToText(zbFloat X);

// ---------------------------------------------------------------------------------------------
// Operators: the same operations, for readable arithmetic in the gear steps.
constexpr zbFloat operator+(zbFloat A, zbFloat B) {
    return zbFloatAdd(A, B);
}
constexpr zbFloat operator-(zbFloat A, zbFloat B) {
    return zbFloatSub(A, B);
}
constexpr zbFloat operator*(zbFloat A, zbFloat B) {
    return zbFloatMul(A, B);
}
constexpr zbFloat operator*(zbFloat A, int32_t I) {
    return zbFloatMulInt(A, I);
}
constexpr zbFloat operator*(int32_t I, zbFloat A) {
    return zbFloatMulInt(A, I);
}
constexpr zbFloat operator/(zbFloat A, int32_t I) {
    return zbFloatDivInt(A, I);
}
inline zbFloat operator/(zbFloat A, zbFloat B) {
    return zbFloatDiv(A, B);
}
constexpr zbFloat operator-(zbFloat A) {
    return zbFloatNeg(A);
}
constexpr zbFloat& operator+=(zbFloat& A, zbFloat B) {
    return A = zbFloatAdd(A, B);
}
constexpr zbFloat& operator-=(zbFloat& A, zbFloat B) {
    return A = zbFloatSub(A, B);
}
constexpr zbFloat& operator*=(zbFloat& A, zbFloat B) {
    return A = zbFloatMul(A, B);
}
constexpr zbFloat& operator*=(zbFloat& A, int32_t I) {
    return A = zbFloatMulInt(A, I);
}
constexpr zbFloat& operator/=(zbFloat& A, int32_t I) {
    return A = zbFloatDivInt(A, I);
}
constexpr bool operator<(zbFloat A, zbFloat B) {
    return zbFloatLess(A, B);
}
constexpr bool operator>(zbFloat A, zbFloat B) {
    return zbFloatLess(B, A);
}
constexpr bool operator<=(zbFloat A, zbFloat B) {
    return !zbFloatLess(B, A);
}
constexpr bool operator>=(zbFloat A, zbFloat B) {
    return !zbFloatLess(A, B);
}
// Exact identity of the record: sign and magnitude (so the two zeros differ); use zbFloatIsZero
// for a zero test.
constexpr bool operator==(zbFloat A, zbFloat B) {
    return A.IsNeg == B.IsNeg && A.Magnitude == B.Magnitude;
}
constexpr bool operator!=(zbFloat A, zbFloat B) {
    return !(A == B);
}

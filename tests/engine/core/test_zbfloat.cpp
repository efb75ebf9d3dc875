// zbFloat: bit-exact results of every operation, including the signs of zero results, the
// truncations and the approximate division that replays depend on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/zbfloat.h"

namespace {

// M is the raw magnitude in units of 2^-32, not the number itself: Neg(1) is minus the smallest
// step, while minus one is Neg(zb_1.Magnitude), that is Neg(0x100000000).
constexpr zbFloat Neg(uint64_t M) {
    return zbFloatRaw(M, true);
}
constexpr zbFloat Pos(uint64_t M) {
    return zbFloatRaw(M, false);
}
// The two zeros share magnitude 0 and differ only in IsNeg. Many expectations below depend on
// which one comes out, so they can't be swapped for each other.
const zbFloat NegZero = Neg(0);
const zbFloat PosZero = Pos(0);

// A small deterministic source of test operands.
struct TOperands {
    // The fixed seed gives every run the same operands, so a failure can be repeated. It must not
    // be zero: the shifts and xors in Next would then return zero for good.
    uint64_t State = 0x243F6A8885A308D3ull;
    // Each step is reversible, so a non-zero state never turns into zero. Small and zero operands
    // come from the right shifts the callers apply to the result.
    uint64_t Next() {
        State ^= State << 13;
        State ^= State >> 7;
        State ^= State << 17;
        return State;
    }
};

::testing::AssertionResult Same(zbFloat Actual, zbFloat Expected) {
    // Sign and magnitude must both match, so -0 is not accepted for +0 and there is no tolerance
    // at all.
    if (Actual.IsNeg == Expected.IsNeg && Actual.Magnitude == Expected.Magnitude) return ::testing::AssertionSuccess();
    // The longest text is 49 characters, with both magnitudes at 16 hex digits, so it fits
    // together with its terminator.
    char Text[96];
    std::snprintf(Text, sizeof Text, "got %c0x%llX, want %c0x%llX", Actual.IsNeg ? '-' : '+',
                  static_cast<unsigned long long>(Actual.Magnitude), Expected.IsNeg ? '-' : '+',
                  static_cast<unsigned long long>(Expected.Magnitude));
    return ::testing::AssertionFailure() << Text;
}

TEST(zbFloat, RecordOverlaysHalvesOnMagnitude) {
    // IntPart is the upper 32 bits of the magnitude and FracPart the lower 32, so this value is
    // -(3 + 5/2^32).
    zbFloat X = Neg(0x0000000300000005ull);
    EXPECT_EQ(X.IntPart, 3u);
    EXPECT_EQ(X.FracPart, 5u);
    X.IntPart = 7;  // writing a half keeps the other half and the sign
    EXPECT_TRUE(Same(X, Neg(0x0000000700000005ull)));
    X.FracPart = 0x80000000u;
    EXPECT_TRUE(Same(X, Neg(0x0000000780000000ull)));
}

// When the operands cancel, the zero gets the sign opposite to the first operand: 1 + (-1) is -0
// but (-1) + 1 is +0. Swapping the operands of a sum can therefore change the result bits. A sum
// too large for 64 bits wraps and does not saturate.
TEST(zbFloat, AddAndSubGiveZeroTheDocumentedSign) {
    const zbFloat One = zb_1, MinusOne = Neg(zb_1.Magnitude);
    struct {
        const char* What;
        zbFloat Got, Want;
    } Cases[] = {
        {"1 + (-1)", zbFloatAdd(One, MinusOne), NegZero},
        {"(-1) + 1", zbFloatAdd(MinusOne, One), PosZero},
        {"1 - 1", zbFloatSub(One, One), NegZero},
        {"(-1) - (-1)", zbFloatSub(MinusOne, MinusOne), PosZero},
        {"0 - 0", zbFloatSub(PosZero, PosZero), NegZero},
        {"-0 + 0", zbFloatAdd(NegZero, PosZero), PosZero},
        {"2 + (-0.5)", zbFloatAdd(zb_2, Neg(zb_0_5.Magnitude)), zb_1_5},
        {"0.5 + (-2)", zbFloatAdd(zb_0_5, Neg(zb_2.Magnitude)), Neg(zb_1_5.Magnitude)},
        {"-0.5 - 2", zbFloatSub(Neg(zb_0_5.Magnitude), zb_2), Neg(0x280000000ull)},
        {"0.5 - 2", zbFloatSub(zb_0_5, zb_2), Neg(zb_1_5.Magnitude)},
        {"2 - (-0.5)", zbFloatSub(zb_2, Neg(zb_0_5.Magnitude)), Pos(0x280000000ull)},
        {"wraps modulo 2^64", zbFloatAdd(Pos(0xFFFFFFFFFFFFFFFFull), Pos(2)), Pos(1)},
        {"operator+", zb_1 + MinusOne, NegZero},
        {"operator-", MinusOne - MinusOne, PosZero},
    };
    for (const auto& C : Cases) EXPECT_TRUE(Same(C.Got, C.Want)) << C.What;
}

// A negative record is less than a non-negative one whatever the magnitudes, hence -0 < +0. With
// two negatives the order of the magnitudes is reversed, so Neg(5) is less than Neg(3).
TEST(zbFloat, ComparisonsLetSignsDecideFirst) {
    struct {
        zbFloat A, B;
        bool Less;
    } Cases[] = {
        {NegZero, PosZero, true},
        {PosZero, NegZero, false},
        {NegZero, NegZero, false},
        {Neg(5), Neg(3), true},
        {Neg(3), Neg(5), false},
        {Pos(3), Pos(5), true},
        {Pos(5), Pos(3), false},
        {Neg(1), PosZero, true},
        {NegZero, Pos(1), true},
        {Pos(7), Pos(7), false},
        {Neg(zb_1.Magnitude), NegZero, true},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(zbFloatLess(C.A, C.B), C.Less);
        EXPECT_EQ(C.A < C.B, C.Less);
        // The operators must agree with zbFloatLess: > is the same test with its sides swapped,
        // and >= is the plain negation of <, which holds because this format has no unordered
        // values.
        EXPECT_EQ(C.B > C.A, C.Less);
        EXPECT_EQ(C.A >= C.B, !C.Less);
    }
    // The zero test ignores the sign, unlike ==, so it is the one to use where either zero may
    // turn up.
    EXPECT_TRUE(zbFloatIsZero(NegZero));
    EXPECT_TRUE(zbFloatIsZero(PosZero));
    EXPECT_FALSE(zbFloatIsZero(zb_Smallest));
    EXPECT_NE(NegZero, PosZero) << "== compares the record, so the two zeros differ";
    EXPECT_TRUE(Same(-PosZero, NegZero));
    EXPECT_TRUE(Same(zbFloatAbs(Neg(9)), Pos(9)));
}

TEST(zbFloat, MultiplicationTruncatesTheExactProduct) {
    // Magnitudes multiply as integers and lose their low 32 bits: 2^31 * 2^31 = 2^62, shifted
    // right by 32 gives 2^30, which is 0.25.
    EXPECT_TRUE(Same(zbFloatMul(zb_0_5, zb_0_5), zb_0_25));
    EXPECT_TRUE(Same(zbFloatMul(zb_Smallest, zb_Smallest), PosZero));
    EXPECT_TRUE(Same(zbFloatMul(zb_Smallest, Neg(1)), NegZero)) << "a zero product keeps the xor of the signs";
    EXPECT_TRUE(Same(zbFloatMul(Neg(zb_3.Magnitude), Neg(zb_0_5.Magnitude)), zb_1_5));
    EXPECT_TRUE(Same(zbFloatMul(zb_0_1, zb_10), Pos(0x100000004ull))) << "0.1 is rounded up, so 0.1*10 is above 1";

    // Against a 128-bit reference: (product >> 32) modulo 2^64, over operands of all sizes.
    TOperands Ops;
    for (int I = 0; I < 20000; ++I) {
        // The two shifts run through all 64 * 64 pairs in 4096 rounds, so 20000 rounds meet each
        // pair of operand sizes at least four times.
        const int ShiftA = I % 64, ShiftB = (I / 64) % 64;
        const uint64_t A = Ops.Next() >> ShiftA, B = Ops.Next() >> ShiftB;
        const bool NA = I & 1, NB = I & 2;
        // The widening must come before the multiplication, or the upper half of the product is
        // lost. The outer cast then drops what lies above 64 bits, which gives the expected wrap.
        const uint64_t Want = static_cast<uint64_t>((static_cast<unsigned __int128>(A) * B) >> 32);
        const zbFloat Got = zbFloatMul(zbFloatRaw(A, NA), zbFloatRaw(B, NB));
        ASSERT_TRUE(Same(Got, zbFloatRaw(Want, NA != NB))) << std::hex << A << " * " << B;
        // A square takes the magnitude alone, so it comes out positive for a negative operand and
        // even for -0.
        ASSERT_TRUE(Same(zbFloatSquare(zbFloatRaw(A, NA)), zbFloatMul(Pos(A), Pos(A))));
    }
}

// The sign of the result is the xor of both signs, with integer 0 counted as positive, so -1 * 0
// is -0. Division truncates the magnitude: 0x100000000 / 3 gives 0x55555555. It also treats the
// magnitude as signed: 0x8000000000000000 is read as -2^63, halved to -2^62 and stored back as
// 0xC000000000000000. An unsigned division would give 0x4000000000000000 and change that result.
TEST(zbFloat, IntegerMultiplyAndDivide) {
    struct {
        const char* What;
        zbFloat Got, Want;
    } Cases[] = {
        {"0.5 * -3", zbFloatMulInt(zb_0_5, -3), Neg(zb_1_5.Magnitude)},
        {"-0.5 * -3", zbFloatMulInt(Neg(zb_0_5.Magnitude), -3), zb_1_5},
        {"-1 * 0", zbFloatMulInt(Neg(zb_1.Magnitude), 0), NegZero},
        {"wraps modulo 2^64", zbFloatMulInt(Pos(0x8000000000000001ull), 2), Pos(2)},
        {"-7 / 2", zbFloatDivInt(zbFloatFromInt(-7), 2), Neg(0x380000000ull)},
        {"1 / -3 truncates", zbFloatDivInt(zb_1, -3), Neg(0x55555555ull)},
        {"smallest / 2", zbFloatDivInt(zb_Smallest, 2), PosZero},
        {"1 / -2^31", zbFloatDivInt(zb_1, INT32_MIN), Neg(2)},
        {"signed 64-bit magnitude", zbFloatDivInt(Pos(0x8000000000000000ull), 2), Pos(0xC000000000000000ull)},
        {"operator*", 3 * zb_0_5, zb_1_5},
        {"operator/", zb_3 / 2, zb_1_5},
    };
    for (const auto& C : Cases) EXPECT_TRUE(Same(C.Got, C.Want)) << C.What;
}

// Dividing 1 by 3 gives 0x55555555, one unit less than zb_1_over_3, so the quotient and the
// constant are not interchangeable. The integer part of a quotient keeps 32 bits: 1 / 2^-32 is
// 2^32, whose low word is 0.
TEST(zbFloat, DivisionFollowsTheByteNormalisedApproximation) {
    struct {
        const char* What;
        zbFloat Got, Want;
    } Cases[] = {
        {"1 / 3 (below the constant 1/3)", zbFloatDiv(zb_1, zb_3), Pos(0x55555555ull)},
        {"7 / 2 exact", zbFloatDiv(zbFloatFromInt(7), zb_2), Pos(0x380000000ull)},
        {"-1 / 4", zbFloatDiv(Neg(zb_1.Magnitude), zb_4), Neg(0x40000000ull)},
        {"-0 / 5 keeps the xor sign", zbFloatDiv(NegZero, zb_5), NegZero},
        {"-6 / -2", zbFloatDiv(zbFloatFromInt(-6), zbFloatFromInt(-2)), zb_3},
        {"1 / 2^-32 keeps the low word only", zbFloatDiv(zb_1, zb_Smallest), PosZero},
        {"operator/", zb_1 / zb_3, Pos(0x55555555ull)},
    };
    for (const auto& C : Cases) EXPECT_TRUE(Same(C.Got, C.Want)) << C.What;

    // The fraction divides by the top 32 bits of a divisor of at least 2^56, so it lies between one
    // unit below the exact quotient and a 2^-23 relative excess above it.
    TOperands Ops;
    for (int I = 0; I < 20000; ++I) {
        // Setting the low bit keeps the divisor from being zero after the shift.
        const uint64_t B = (Ops.Next() >> (I % 60)) | 1;
        const uint64_t A = Ops.Next() >> (I % 64);
        const unsigned __int128 Exact = (static_cast<unsigned __int128>(A) << 32) / B;
        // Exact counts in units of 2^-32 like a magnitude. From 2^64 on it no longer fits in one,
        // so the bounds below would mean nothing. Quotients whose integer part is already
        // 0xFFFFFFFF are skipped too.
        if (Exact >> 64 != 0 || static_cast<uint64_t>(Exact >> 32) >= 0xFFFFFFFFull) continue;
        const uint64_t Got = zbFloatDiv(Pos(A), Pos(B)).Magnitude;
        const uint64_t Want = static_cast<uint64_t>(Exact);
        // The one is added to Got, not taken from Want, because Want can be 0 and would wrap
        // around as an unsigned number.
        ASSERT_GE(Got + 1, Want) << std::hex << A << " / " << B;
        // The shift by 23 is the relative excess. It is 0 for a Want below 2^23, where the
        // constant alone leaves room for the error.
        ASSERT_LE(Got, Want + (Want >> 23) + 600) << std::hex << A << " / " << B;
    }
}

// zbFloatSqrt takes the integer root of the magnitude and shifts it left by 16: for 2 the root of
// 2^33 is 0x16A09, giving 0x16A090000. The bisection also fills the lower bits, so the two
// functions differ for the same input. For very short vectors VectorLength returns the OR of both
// magnitudes: 0x8001 | 0x7000 = 0xF001.
TEST(zbFloat, SquareRootsAndVectorLengths) {
    struct {
        const char* What;
        zbFloat Got, Want;
    } Cases[] = {
        {"sqrt 2 has 16 fraction bits", zbFloatSqrt(zb_2), Pos(0x16A090000ull)},
        {"sqrt -4 ignores the sign", zbFloatSqrt(Neg(zb_4.Magnitude)), zb_2},
        {"sqrt 0", zbFloatSqrt(NegZero), PosZero},
        {"sqrt of the largest magnitude", zbFloatSqrt(Pos(~0ull)), Pos(0xFFFFFFFF0000ull)},
        {"bisection sqrt 2", zbFloatSqrtSearch(zb_2), Pos(0x16A09E668ull)},
        {"bisection sqrt 0.25", zbFloatSqrtSearch(zb_0_25), zb_0_5},
        {"bisection sqrt 1000", zbFloatSqrtSearch(zbFloatFromInt(1000)), Pos(0x1F9F6E4990ull)},
        {"bisection sqrt 100000", zbFloatSqrtSearch(zbFloatFromInt(100000)), Pos(0x13C3A4EDFA9ull)},
        {"tiny vector gives the OR", VectorLength(Pos(1ull << 12), Neg(1ull << 12)), Pos(1ull << 12)},
        {"below 2^-16 gives the OR", VectorLength(Pos(0x8001), Pos(0x7000)), Pos(0xF001)},
        {"3-4-5", VectorLength(Neg(zb_3.Magnitude), zb_4), zb_5},
        {"integer 3-4-5", VectorLengthInt(-3, 4), zb_5},
        {"integer axis", VectorLengthInt(0, -12), zb_12},
    };
    for (const auto& C : Cases) EXPECT_TRUE(Same(C.Got, C.Want)) << C.What;

    TOperands Ops;
    for (int I = 0; I < 5000; ++I) {
        const uint64_t M = Ops.Next() >> (I % 64);
        // Undoing the shift gives the integer root R, which must be the largest one with R * R <=
        // M.
        const uint64_t R = zbFloatSqrt(Pos(M)).Magnitude >> 16;
        ASSERT_EQ(zbFloatSqrt(Pos(M)).Magnitude & 0xFFFF, 0u);
        ASSERT_LE(static_cast<unsigned __int128>(R) * R, M);
        // R + 1 can reach 2^32, whose square needs 65 bits, so the comparison is made in 128 bits.
        ASSERT_GT(static_cast<unsigned __int128>(R + 1) * (R + 1), M);
    }
}

// zbFloatRound cuts towards zero, so -2.75 becomes -2 and -0.5 becomes 0. zbFloatSignInt reads
// only the sign flag and has no zero result: -0 gives -1 and +0 gives 1.
TEST(zbFloat, RoundingSignsAndConversions) {
    EXPECT_EQ(zbFloatRound(Neg(0x2C0000000ull)), -2);  // -2.75
    EXPECT_EQ(zbFloatRound(Pos(0x80000005ull << 32)), 5) << "the top bit of the integer part is dropped";
    EXPECT_EQ(zbFloatRound(Neg(zb_0_5.Magnitude)), 0);
    EXPECT_EQ(zbFloatRound(zb_2048), 2048);
    EXPECT_EQ(zbFloatSignInt(NegZero), -1);
    EXPECT_EQ(zbFloatSignInt(PosZero), 1);

    // The magnitude of INT32_MIN is 2^31, which an int32_t can't hold but the unsigned IntPart
    // can.
    const zbFloat Min = zbFloatFromInt(INT32_MIN);
    EXPECT_TRUE(Min.IsNeg);
    EXPECT_EQ(Min.IntPart, 0x80000000u);
    EXPECT_EQ(Min.FracPart, 0u);
    EXPECT_TRUE(Same(zbFloatFromInt(0), PosZero));
    EXPECT_TRUE(Same(zbFloatFromInt(-90), Neg(zb_90.Magnitude)));
    EXPECT_DOUBLE_EQ(zbFloatToDouble(Neg(0x2C0000000ull)), -2.75);
}

// Angles count 2048 units to the half turn, and the table holds the first quarter, 0 to 1024,
// scaled by 2^32. Index 512 is 45 degrees. The last entry is exactly 2^32, so entries need more
// than 32 bits.
TEST(zbFloat, SineTableAndLookups) {
    struct {
        int Index;
        uint64_t Value;
    } Entries[] = {{0, 0},
                   {1, 6588395},
                   {2, 13176774},
                   {3, 19765122},
                   {512, 0xB504F334},
                   {1020, 4294886444},
                   {1021, 4294921817},
                   {1022, 4294947083},
                   {1023, 4294962243},
                   {1024, 0x100000000}};
    for (const auto& E : Entries) EXPECT_EQ(SineTable[E.Index], E.Value) << E.Index;
    for (int I = 1; I <= 1024; ++I) {
        ASSERT_GT(SineTable[I], SineTable[I - 1]) << I;
        // Rounding to the nearest integer costs up to 0.5; the rest of the tolerance covers the
        // error of the double calculation.
        ASSERT_NEAR(static_cast<double>(SineTable[I]), std::sin(I * M_PI / 2048) * 4294967296.0, 0.51) << I;
    }

    // Beyond the quarter turn the sine mirrors the table, so 1536 reads entry 2048 - 1536 = 512.
    // The cosine turns negative only after 1024, where it is still +0.
    EXPECT_TRUE(Same(TableSine(1024), zb_1));
    EXPECT_TRUE(Same(TableSine(2048), PosZero));
    EXPECT_TRUE(Same(TableSine(1536), Pos(0xB504F334)));
    EXPECT_TRUE(Same(TableCosine(0), zb_1));
    EXPECT_TRUE(Same(TableCosine(1024), PosZero));
    EXPECT_TRUE(Same(TableCosine(1025), Neg(SineTable[1])));
    EXPECT_TRUE(Same(TableCosine(2048), Neg(zb_1.Magnitude)));
    for (int A = 0; A <= 2048; A += 7) {
        const zbFloat S = TableSine(A), C = TableCosine(A);
        // sin^2 + cos^2 stays within a few units of 1 everywhere on the half turn.
        const uint64_t One = zbFloatAdd(zbFloatSquare(S), zbFloatSquare(C)).Magnitude;
        // The smaller value is subtracted from the larger, since an unsigned difference would wrap
        // when the sum is below 1.
        ASSERT_LE(One > zb_1.Magnitude ? One - zb_1.Magnitude : zb_1.Magnitude - One, 4u) << A;
    }
}

// The result is cut, not rounded: (3, 4) lies between 604 and 605 and gives 604. Straight up gives
// 1023, not 1024. The sign flag of X picks the half, so an X of -0 mirrors this to 2048 - 1023 =
// 1025.
TEST(zbFloat, AngleOfVector) {
    struct {
        zbFloat X, Y;
        int32_t Angle;
    } Cases[] = {
        {zb_1, PosZero, 0},
        {PosZero, zb_1, 1023},
        {Neg(zb_1.Magnitude), PosZero, 2048},
        {PosZero, Neg(zb_1.Magnitude), -1023},
        {Neg(zb_1.Magnitude), Neg(zb_1.Magnitude), -1536},
        {zb_1, zb_1, 512},
        {NegZero, zb_1, 1025},
        {zb_3, zb_4, 604},  // asin(0.8) = 0.9273 rad = 604.6 units
    };
    for (const auto& C : Cases) EXPECT_EQ(AngleOfVector(C.X, C.Y), C.Angle);

    // Vectors built from the table come back at most one unit off, at any length; near the
    // vertical, where the sine is flat, the 16-bit square root of a short vector costs one more.
    for (int A = 0; A < 1024; A += 3) {
        for (int32_t Length : {1, 50, 3000}) {
            const zbFloat X = zbFloatMulInt(TableCosine(A), Length), Y = zbFloatMulInt(TableSine(A), Length);
            const int32_t Got = AngleOfVector(X, Y);
            ASSERT_LE(std::abs(Got - A), A < 1020 ? 1 : 2) << A << " at length " << Length;
            // Negating both parts turns the vector by a half turn. At A = 0 the negated Y is -0
            // and the angle is -2048, whereas (-1, +0) above gives 2048.
            ASSERT_EQ(AngleOfVector(zbFloatNeg(X), zbFloatNeg(Y)), -(2048 - Got)) << A;
        }
    }
}

// Fractions are cut after ten digits and lose their trailing zeros; a whole number has no point.
// Ten digits still tell neighbouring magnitudes apart, as one unit is about 2.3e-10.
TEST(zbFloat, TextForLogs) {
    struct {
        zbFloat X;
        const char* Text;
    } Cases[] = {
        {Neg(zb_1_5.Magnitude), "-1.5"},
        {zb_3, "3"},
        {NegZero, "-0"},
        {PosZero, "0"},
        {zb_0_35, "0.3499999998"},
        {zb_Smallest, "0.0000000002"},
        {zb_0_25, "0.25"},
        {Pos(0xFFFFFFFFFFFFFFFFull), "4294967295.9999999997"},
        {zbFloatFromInt(INT32_MIN), "-2147483648"},
    };
    for (const auto& C : Cases) EXPECT_EQ(zbFloatToText(C.X), C.Text);
}

// No single rounding rule yields these values: 0.35 is 0x59999999 although 0x5999999A is nearer,
// while 1/3 is one unit above its nearest. They can't be recomputed from their decimals.
TEST(zbFloat, NamedConstantsHaveTheirExactMagnitudes) {
    // Replays compare game states bit for bit, so every constant must be exactly this magnitude,
    // which is not always the nearest one to its decimal (0.35, 0.6, 1/3 and others).
    struct {
        zbFloat C;
        uint64_t Magnitude;
    } Cases[] = {
        {zb_1_over_1024, 0x400000},
        {zb_1_over_3, 0x55555556},
        {zb_0_000004, 0x431B},
        {zb_0_000064, 0x431BE},
        {zb_0_0002, 0xD1B71},
        {zb_0_001, 0x418937},
        {zb_0_003, 0xC49BA6},
        {zb_0_0032, 0xD1B717},
        {zb_0_004, 0x10624DD},
        {zb_0_005, 0x147AE14},
        {zb_0_01, 0x28F5C29},
        {zb_0_02, 0x51EB851},
        {zb_0_03, 0x7AE147A},
        {zb_0_08, 0x147AE147},
        {zb_0_1, 0x1999999A},
        {zb_0_15, 0x26666666},
        {zb_0_2, 0x33333333},
        {zb_0_25, 0x40000000},
        {zb_0_3, 0x4CCCCCCD},
        {zb_0_35, 0x59999999},
        {zb_0_375, 0x60000000},
        {zb_0_39, 0x63D70A3D},
        {zb_0_4, 0x66666666},
        {zb_0_45, 0x73333333},
        {zb_0_5, 0x80000000},
        {zb_0_55, 0x8CCCCCCC},
        {zb_0_6, 0x99999999},
        {zb_0_7, 0xB3333333},
        {zb_0_8, 0xCCCCCCCD},
        {zb_0_84, 0xD70A3D70},
        {zb_0_87, 0xDEB851EB},
        {zb_0_9, 0xE6666666},
        {zb_0_93, 0xEE147AE1},
        {zb_0_96, 0xF5C28F5C},
        {zb_0_995, 0xFEB851EB},
        {zb_0_999, 0xFFBE76C8},
        {zb_0, 0x0},
        {zb_1, 0x100000000},
        {zb_1_2, 0x133333334},
        {zb_1_5, 0x180000000},
        {zb_1_6, 0x199999999},
        {zb_1_9, 0x1E6666666},
        {zb_2, 0x200000000},
        {zb_3, 0x300000000},
        {zb_3_2, 0x333333333},
        {zb_4, 0x400000000},
        {zb_4_5, 0x480000000},
        {zb_5, 0x500000000},
        {zb_6, 0x600000000},
        {zb_10, 0xA00000000},
        {zb_12, 0xC00000000},
        {zb_19, 0x1300000000},
        {zb_20, 0x1400000000},
        {zb_25, 0x1900000000},
        {zb_30, 0x1E00000000},
        {zb_50, 0x3200000000},
        {zb_70, 0x4600000000},
        {zb_90, 0x5A00000000},
        {zb_128, 0x8000000000},
        {zb_256, 0x10000000000},
        {zb_360, 0x16800000000},
        {zb_450, 0x1C200000000},
        {zb_1000, 0x3E800000000},
        {zb_2048, 0x80000000000},
        {zb_10000, 0x271000000000},
        {zb_Smallest, 0x1},
    };
    for (const auto& C : Cases) {
        // The sign needs its own check, because a zb_0 stored as -0 would pass the comparison of
        // magnitudes.
        EXPECT_FALSE(C.C.IsNeg);
        EXPECT_EQ(C.C.Magnitude, C.Magnitude) << std::hex << C.Magnitude;
    }
}

}  // namespace

// Fixed point: bit-exact results of every operation, with the corners that decide them —
// negative zero, saturation, wrapping sums, the short-vector distance and the exact roots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "fpnum/fpnum.h"
#include "random/lfprng.h"

using fpnum::FPNum;

namespace {

// Largest magnitude. Operations that saturate are expected to stop here, while sums drop the carry
// and keep the low 64 bits.
constexpr uint64_t kMax = ~uint64_t{0};

// The argument is the raw magnitude in steps of 2^-20, not a whole number: pos(1 << 20) is 1.0,
// whereas pos(5) is only 5/1048576.
FPNum pos(uint64_t m) {
    return FPNum::from_parts(false, m);
}
// neg(0) is a distinct bit pattern from pos(0), and many rows below depend on being able to build
// it.
FPNum neg(uint64_t m) {
    return FPNum::from_parts(true, m);
}

// Bitwise identity: sign word and magnitude both.
::testing::AssertionResult Same(FPNum actual, FPNum expected) {
    // Compares the fields directly because FPNum's == treats -0 and +0 as equal and would hide a
    // wrong sign on a zero result.
    if (actual.sign == expected.sign && actual.magnitude == expected.magnitude) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "got sign " << actual.sign << " mag " << actual.magnitude
                                         << ", expected sign " << expected.sign << " mag " << expected.magnitude;
}

}  // namespace

TEST(FixedPoint, ConstructionFromFractionsIntegersAndEngineValues) {
    struct Case {
        const char* name;
        FPNum actual;
        FPNum expected;
    };
    // The raw magnitude is the value times 2^20, truncated: 1/3 gives 1048576 / 3 = 349525 =
    // 0x55555. A negative fraction too small to represent keeps its sign and becomes -0. Engine
    // values carry 32 fractional bits, so 12 are shifted out: 0x180000000 becomes 0x180000, and
    // 0xFFF vanishes entirely.
    const Case cases[] = {
        {"1/3", FPNum::new_frac(1, 3), pos(0x55555)},
        {"-7/2", FPNum::new_frac(-7, 2), neg(0x380000)},
        {"least int", FPNum::new_frac(INT32_MIN, 1), neg(uint64_t{1} << 51)},
        {"-1/big", FPNum::new_frac(-1, 0xFFFFFFFFu), neg(0)},
        {"int 5", FPNum::from_int(5), pos(5 << 20)},
        {"int -1", FPNum::from_int(-1), neg(1 << 20)},
        {"engine 1.5", FPNum::from_engine(false, 0x0000000180000000ull), pos(0x180000)},
        {"engine low bits dropped", FPNum::from_engine(true, 0xFFF), neg(0)},
        {"min positive", FPNum::min_positive(), pos(1)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.actual, c.expected)) << c.name;
}

TEST(FixedPoint, ProductsAndQuotientsTruncateAndSaturateWithTheComputedSign) {
    struct Case {
        const char* name;
        FPNum actual;
        FPNum expected;
    };
    // A product is the 128-bit product shifted right by 20: 2^40 * 2^40 gives 2^60, but 2^44 *
    // 2^44 would give 2^68 and clamps to kMax. Signs combine even when the magnitude is zero,
    // hence the -0 results. INT32_MIN is covered because its magnitude, 2^31, does not fit in an
    // int32_t, so negating it in 32 bits would overflow.
    const Case cases[] = {
        {"mul 2^44 saturates", pos(uint64_t{1} << 44) * pos(uint64_t{1} << 44), pos(kMax)},
        {"mul 2^40", pos(uint64_t{1} << 40) * pos(uint64_t{1} << 40), pos(uint64_t{1} << 60)},
        {"mul saturates negative", neg(uint64_t{1} << 44) * pos(uint64_t{1} << 44), neg(kMax)},
        {"mul truncates", pos(3) * pos(0x80000), pos(1)},
        {"mul zero by negative", pos(0) * FPNum::from_int(-1), neg(0)},
        {"mul_int least int", pos(1 << 20) * INT32_MIN, neg(uint64_t{1} << 51)},
        {"mul_int saturates", pos(kMax) * 2, pos(kMax)},
        {"mul_int by -1", pos(5) * -1, neg(5)},
        {"div 1 by 3", FPNum::from_int(1) / FPNum::from_int(3), pos(0x55555)},
        {"div signs", FPNum::from_int(-6) / FPNum::from_int(-4), pos(0x180000)},
        {"div saturates", pos(kMax) / pos(1), pos(kMax)},
        {"div zero by negative", pos(0) / neg(7), neg(0)},
        {"div_int least int", pos(uint64_t{1} << 51) / INT32_MIN, neg(1 << 20)},
        {"div_int truncates", pos(7) / 2, pos(3)},
        {"div_int negative", neg(9) / -3, pos(3)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.actual, c.expected)) << c.name;
}

TEST(FixedPoint, SumsAreExactSignedSumsWithPositiveZeroAndWrappingMagnitude) {
    struct Case {
        const char* name;
        FPNum actual;
        FPNum expected;
    };
    // Unlike products, sums wrap: kMax + kMax is 2^65 - 2, whose low 64 bits are kMax - 1, and the
    // sign survives. A zero sum is +0 even for -0 + -0. Unary minus is not a subtraction from
    // zero; it flips the sign bit, so it can yield -0.
    const Case cases[] = {
        {"-0 + -0", neg(0) + neg(0), pos(0)},
        {"-0 + 0", neg(0) + pos(0), pos(0)},
        {"3 + -5", pos(3) + neg(5), neg(2)},
        {"-3 + 5", neg(3) + pos(5), pos(2)},
        {"max + max keeps low bits", pos(kMax) + pos(kMax), pos(kMax - 1)},
        {"-max - max keeps low bits", neg(kMax) - pos(kMax), neg(kMax - 1)},
        {"minus", pos(10) - pos(15), neg(5)},
        {"neg zero", -pos(0), neg(0)},
        {"neg neg zero", -neg(0), pos(0)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.actual, c.expected)) << c.name;

    // Subtracting a value from itself must give +0 for either sign, at zero and at both extremes.
    const FPNum values[] = {pos(0), neg(0), pos(1), neg(kMax), pos(kMax), FPNum::new_frac(-7, 2)};
    for (FPNum a : values) EXPECT_TRUE(Same(a - a, pos(0))) << a.sign << " " << a.magnitude;
}

TEST(FixedPoint, ComparisonsUseSignedValuesSoNegativeZeroEqualsZero) {
    EXPECT_TRUE(pos(0) == neg(0));
    EXPECT_FALSE(neg(0) < pos(0));
    EXPECT_FALSE(pos(0) > neg(0));
    EXPECT_TRUE(neg(0) <= pos(0));
    EXPECT_TRUE(pos(0) >= neg(0));
    EXPECT_FALSE(pos(1) == neg(1));
    EXPECT_TRUE(neg(kMax) < pos(0));
    EXPECT_TRUE(neg(1) < neg(0));
    EXPECT_TRUE(pos(kMax) > pos(kMax - 1));
    // Among negatives the larger magnitude is the smaller value, so comparing magnitudes alone
    // would get this backwards.
    EXPECT_TRUE(neg(kMax) < neg(kMax - 1));

    EXPECT_TRUE(neg(0).is_negative());
    // signum reports the sign bit rather than a three-way result, so a zero yields -1 or 1, not 0.
    EXPECT_EQ(neg(0).signum(), -1);
    EXPECT_EQ(pos(0).signum(), 1);
    EXPECT_TRUE(neg(0).is_zero());
    EXPECT_TRUE(Same(neg(5).abs(), pos(5)));
    // The sign is taken even from a zero argument, while the magnitude stays that of the receiver.
    EXPECT_TRUE(Same(pos(5).sign_as(neg(0)), neg(5)));
    EXPECT_TRUE(Same(neg(5).with_sign(false), pos(5)));
}

TEST(FixedPoint, RoundingTruncatesTowardZero) {
    EXPECT_EQ(FPNum::new_frac(-11, 4).round(), -2);  // -2.75
    EXPECT_EQ(FPNum::new_frac(11, 4).round(), 2);
    // An arithmetic right shift of the signed value would give -1 here; dropping the fraction from
    // the magnitude gives 0.
    EXPECT_EQ(neg(1).round(), 0);
    EXPECT_EQ(pos(kMax).round(), (int64_t{1} << 44) - 1);
    // The 32-bit rounding keeps the low 32 bits of the 64-bit one.
    EXPECT_EQ(FPNum::from_parts(false, (uint64_t{1} << 52) + (3u << 20)).round_i32(), 3);
    EXPECT_EQ(FPNum::from_int(-5).round_i32(), -5);
}

TEST(FixedPoint, IntegralSquareRootsAreExactFloors) {
    using fpnum::integral_sqrt;
    using fpnum::integral_sqrt_ext;
    using fpnum::u128;
    const uint64_t small[] = {0, 1, 2, 3, 4, 15, 16, 17, 99, 100, 0xFFFFFFFFull, 0x100000000ull, kMax};
    for (uint64_t n : small) {
        const uint64_t r = integral_sqrt(n);
        // These two checks define the floor root: r * r <= n < (r + 1) * (r + 1). The products are
        // widened because for n = kMax, r + 1 is 2^32 and its square, 2^64, needs a 65th bit.
        EXPECT_LE(static_cast<u128>(r) * r, n) << n;
        EXPECT_GT(static_cast<u128>(r + 1) * (r + 1), n) << n;
    }
    const u128 all_ones = ~u128{0};
    EXPECT_EQ(integral_sqrt_ext(all_ones), kMax);
    const u128 square = static_cast<u128>(kMax) * kMax;  // (2^64 - 1)^2
    EXPECT_EQ(integral_sqrt_ext(square), kMax);
    // One below a perfect square must drop to the next lower root, which catches a result rounded
    // up from an estimate.
    EXPECT_EQ(integral_sqrt_ext(square - 1), kMax - 1);
    const u128 p = static_cast<u128>(0x123456789ABCDEFull) * 0x123456789ABCDEFull;
    EXPECT_EQ(integral_sqrt_ext(p), 0x123456789ABCDEFull);
    EXPECT_EQ(integral_sqrt_ext(p - 1), 0x123456789ABCDEEull);

    // Numbers of every width, including exact squares and their neighbours.
    lfprng::LaggedFibonacciPRNG g("roots");
    for (int i = 0; i < 3000; ++i) {
        const int bits = 1 + i % 128;
        u128 n = (static_cast<u128>(g.next_u64()) << 64) | g.next_u64();
        // A full-width value skips the mask, since shifting a 128-bit one by 128 is undefined.
        if (bits < 128) n &= (u128{1} << bits) - 1;
        if (i % 3 == 1) {
            // Forcing the low bit keeps r nonzero, so subtracting 1 from its square cannot wrap.
            // For widths up to 64 the upper half is zero and r is 1.
            const uint64_t r = static_cast<uint64_t>(n >> 64) | 1;
            // Even i leaves the exact square, odd i the number just below it.
            n = static_cast<u128>(r) * r - (i % 2);
        }
        const uint64_t r = integral_sqrt_ext(n);
        ASSERT_LE(static_cast<u128>(r) * r, n) << i;
        // At r = kMax, r + 1 wraps to 0 in 64 bits and the check would fail wrongly. The bound
        // holds there anyway, as 2^128 exceeds every 128-bit n.
        if (r != kMax) {
            ASSERT_GT(static_cast<u128>(r + 1) * (r + 1), n) << i;
        }
    }
}

TEST(FixedPoint, SquaresRootsAndDistances) {
    struct Case {
        const char* name;
        FPNum actual;
        FPNum expected;
    };
    const uint64_t three_2_40 = uint64_t{3} << 40;
    // Short vectors skip the root and OR the magnitudes: 0x8000 | 0x4000 = 0xC000, where the true
    // length is about 0x8F1B. A component of 0x10000, which is 1/16, already takes the root. In
    // the wrapping row each square is 9 * 2^60 and fits, but their sum, 18 * 2^60, loses 2^64 and
    // leaves 2^61.
    const Case cases[] = {
        {"sqrt 2", FPNum::from_int(2).sqrt(), pos(1482910)},
        {"sqrt -4", FPNum::from_int(-4).sqrt(), FPNum::from_int(2)},
        {"sqrt max", pos(kMax).sqrt(), pos(fpnum::integral_sqrt_ext(static_cast<fpnum::u128>(kMax) << 20))},
        {"sqr -3", FPNum::from_int(-3).sqr(), FPNum::from_int(9)},
        {"sqr saturates", pos(uint64_t{1} << 42).sqr(), pos(kMax)},
        {"distance shortcut ORs", fpnum::distance(pos(0x8000), neg(0x4000)), pos(0xC000)},
        {"distance at 1/16 takes the root", fpnum::distance(pos(0x10000), pos(0)), pos(0x10000)},
        {"distance 3-4-5", fpnum::distance(FPNum::from_int(-3), FPNum::from_int(4)), FPNum::from_int(5)},
        // The exact sum of both squares needs 129 bits; its root does not fit a magnitude.
        {"distance beyond 64 bits saturates", fpnum::distance(pos(kMax), pos(kMax)), pos(kMax)},
        {"distance max and 0", fpnum::distance(pos(kMax), pos(0)), pos(kMax)},
        {"sqr_distance", fpnum::sqr_distance(FPNum::from_int(3), FPNum::from_int(-4)), FPNum::from_int(25)},
        {"sqr_distance wraps", fpnum::sqr_distance(pos(three_2_40), pos(three_2_40)), pos(uint64_t{1} << 61)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.actual, c.expected)) << c.name;
}

TEST(FixedPoint, TextAndDoubleConversions) {
    struct Case {
        FPNum value;
        const char* text;
    };
    const Case cases[] = {
        {FPNum::min_positive(), "0.00000095367431640625"},
        {FPNum::from_int(3), "3"},
        {FPNum::new_frac(1, 2), "0.5"},
        {neg(0), "-0"},
        {FPNum::new_frac(-7, 2), "-3.5"},
        {pos(0x55555), "0.33333301544189453"},
        {pos(0x1234567), "18.20444393157959"},
        {pos(kMax), "17592186044416"},  // the nearest double is 2^44
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.to_string(), c.text);
    // -0.0 == 0.0 holds for doubles, so the equality check below cannot see the sign; signbit can.
    EXPECT_TRUE(std::signbit(neg(0).to_f64()));
    EXPECT_EQ(neg(0).to_f64(), 0.0);
    EXPECT_EQ(FPNum::new_frac(-7, 2).to_f64(), -3.5);
    EXPECT_EQ(pos(kMax).to_f64(), 17592186044416.0);
}

TEST(FixedPointDeathTest, DivisionByZeroStopsTheProcess) {
    // Each statement runs in a child process that must die with this message on stderr. The three
    // lines cover separate entry points: building a fraction, dividing by an FPNum (where -0
    // counts as zero too) and dividing by an int.
    EXPECT_DEATH(FPNum::new_frac(1, 0), "division by zero");
    EXPECT_DEATH(FPNum::from_int(1) / neg(0), "division by zero");
    EXPECT_DEATH(FPNum::from_int(1) / 0, "division by zero");
}

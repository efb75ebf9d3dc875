// The fixed-point family exactly as a caller sees it: through the public header and the shared
// library. Division by zero must stop the process with a message, whatever form it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

#include "zbengine_future.h"

namespace {

// The sign word of a negative number has all its bits set, not just one. Same compares whole
// words, so a 1 here would not match the library's results.
constexpr uint64_t kNeg = ~uint64_t{0};
constexpr uint64_t kMax = ~uint64_t{0};

// Builds a value from its raw parts, without any rounding by the library. The magnitude has 20
// fraction bits: 1.0 is 1 << 20, and a magnitude of 1 is 2^-20. This is also how the tests get a
// negative zero.
FixedPoint fp(bool negative, uint64_t magnitude) {
    return FixedPoint{negative ? kNeg : 0, magnitude};
}

::testing::AssertionResult Same(FixedPoint actual, FixedPoint expected) {
    // Compares the raw words instead of calling zbf_op_eq, which treats 0 and -0 as equal and
    // would hide a wrong sign on zero.
    if (actual.sign == expected.sign && actual.magnitude == expected.magnitude) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "got sign " << actual.sign << " mag " << actual.magnitude
                                         << ", expected sign " << expected.sign << " mag " << expected.magnitude;
}

std::string text_of(const ShortString& s) {
    return std::string(s.text, s.length);
}

}  // namespace

TEST(FixedPointApi, ResultsAreBitExact) {
    const FixedPoint zero = fp(false, 0), neg_zero = fp(true, 0);
    struct Case {
        const char* name;
        FixedPoint actual;
        FixedPoint expected;
    };
    // Results are cut off, not rounded: 2^20 / 3 is 349525.33 and gives 0x55555. Products and
    // quotients saturate: 2^44 * 2^44 is 2^88, or 2^68 after dropping 20 bits, too big for 64
    // bits, while 2^40 * 2^40 ends at 2^60 and fits. Addition wraps instead. For the tiny values
    // of the distance shortcut the result is the plain sum, 0x8000 + 0x4000 = 0xC000, not the
    // root. The square root ignores the sign, and zbf_raw takes 32 fraction bits, of which the low
    // 12 are dropped.
    const Case cases[] = {
        {"new 1/3", zbf_new(1, 3), fp(false, 0x55555)},
        {"new -7/2", zbf_new(-7, 2), fp(true, 0x380000)},
        {"new least int", zbf_new(INT32_MIN, 1), fp(true, uint64_t{1} << 51)},
        {"mul saturates", zbf_op_mul(fp(false, uint64_t{1} << 44), fp(true, uint64_t{1} << 44)), fp(true, kMax)},
        {"mul 2^40", zbf_op_mul(fp(false, uint64_t{1} << 40), fp(false, uint64_t{1} << 40)),
         fp(false, uint64_t{1} << 60)},
        {"mul_int saturates", zbf_op_mul_int(fp(false, kMax), -3), fp(true, kMax)},
        {"div saturates", zbf_op_div(fp(false, kMax), zbf_min_positive()), fp(false, kMax)},
        {"div", zbf_op_div(zbf_new(-6, 1), zbf_new(4, 1)), fp(true, 0x180000)},
        {"div_int", zbf_op_div_int(zbf_new(9, 1), -2), fp(true, 0x480000)},
        {"neg of zero", zbf_op_neg(zero), neg_zero},
        {"-0 + -0", zbf_op_plus(neg_zero, neg_zero), zero},
        {"a - a", zbf_op_minus(zbf_new(-7, 2), zbf_new(-7, 2)), zero},
        {"plus wraps", zbf_op_plus(fp(false, kMax), fp(false, 1)), fp(false, 0)},
        {"distance shortcut", zbf_distance(fp(false, 0x8000), fp(true, 0x4000)), fp(false, 0xC000)},
        {"distance root", zbf_distance(fp(false, 0x10000), zero), fp(false, 0x10000)},
        {"distance 3-4-5", zbf_distance(zbf_new(3, 1), zbf_new(-4, 1)), zbf_new(5, 1)},
        {"sqr_distance", zbf_sqr_distance(zbf_new(3, 1), zbf_new(-4, 1)), zbf_new(25, 1)},
        {"sqr", zbf_sqr(zbf_new(-3, 2)), zbf_new(9, 4)},
        {"sqrt 2", zbf_sqrt(zbf_new(2, 1)), fp(false, 1482910)},
        {"sqrt -4", zbf_sqrt(zbf_new(-4, 1)), zbf_new(2, 1)},
        {"raw 1.5", zbf_raw(false, 0x180000000ull), fp(false, 0x180000)},
        {"raw drops low bits", zbf_raw(true, 0x180000FFFull), fp(true, 0x180000)},
        {"abs", zbf_abs(zbf_new(-7, 2)), fp(false, 0x380000)},
        {"sign_as", zbf_sign_as(zbf_new(3, 1), neg_zero), fp(true, 3 << 20)},
        {"with_sign", zbf_with_sign(zbf_new(-3, 1), false), fp(false, 3 << 20)},
        {"min positive", zbf_min_positive(), fp(false, 1)},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the name tells
    // which one failed.
    for (const auto& c : cases) EXPECT_TRUE(Same(c.actual, c.expected)) << c.name;
}

// Comparisons treat both zeros as one value, but zbf_is_negative and zbf_signum look only at the
// sign word. So zbf_signum gives 1 for zero, not 0, and callers cannot use it to detect zero.
TEST(FixedPointApi, NegativeZeroComparesAsZeroButReportsNegative) {
    const FixedPoint zero = fp(false, 0), neg_zero = fp(true, 0);
    EXPECT_TRUE(zbf_op_eq(zero, neg_zero));
    EXPECT_FALSE(zbf_op_lt(neg_zero, zero));
    EXPECT_FALSE(zbf_op_gt(zero, neg_zero));
    EXPECT_TRUE(zbf_is_negative(neg_zero));
    EXPECT_FALSE(zbf_is_negative(zero));
    EXPECT_TRUE(zbf_is_zero(neg_zero));
    EXPECT_EQ(zbf_signum(neg_zero), -1);
    EXPECT_EQ(zbf_signum(zero), 1);
    EXPECT_TRUE(zbf_op_lt(zbf_new(-1, 1), neg_zero));
    EXPECT_TRUE(zbf_op_gt(zbf_min_positive(), neg_zero));
    EXPECT_FALSE(zbf_op_eq(zbf_new(1, 1), zbf_new(-1, 1)));
}

TEST(FixedPointApi, RoundingAndConversions) {
    // The fraction is dropped towards zero: -2.75 becomes -2, where rounding to nearest or down
    // would both give -3.
    EXPECT_EQ(zbf_round(zbf_new(-11, 4)), -2);
    EXPECT_EQ(zbf_round(zbf_new(11, 4)), 2);
    EXPECT_EQ(zbf_to_f64(zbf_new(-7, 2)), -3.5);
    const double neg_zero = zbf_to_f64(fp(true, 0));
    EXPECT_EQ(neg_zero, 0.0);
    // -0.0 == 0.0 holds for doubles, so the comparison above cannot see the sign; only signbit
    // shows that it survived the conversion.
    EXPECT_TRUE(std::signbit(neg_zero));

    struct Case {
        FixedPoint value;
        const char* text;
    };
    // The text is the exact decimal value without padding: 2^-20 needs all 20 decimals, while 3
    // gets no decimal point. Negative zero keeps its minus sign.
    const Case cases[] = {
        {zbf_min_positive(), "0.00000095367431640625"},
        {zbf_new(3, 1), "3"},
        {zbf_new(1, 2), "0.5"},
        {fp(true, 0), "-0"},
    };
    for (const auto& c : cases) {
        const ShortString s = zbf_to_str(c.value);
        EXPECT_EQ(text_of(s), c.text);
        EXPECT_EQ(s.length, std::strlen(c.text));
        // The bytes after the text are zero.
        for (std::size_t i = s.length; i < sizeof s.text; ++i) ASSERT_EQ(s.text[i], 0) << c.text;
    }
}

// Each statement runs in a child process, so the abort does not end the test run. The child must
// die by SIGABRT; a hardware trap such as SIGFPE would fail the test. The message is looked for in
// the child's stderr.
TEST(FixedPointApiDeathTest, DivisionByZeroAbortsWithAMessage) {
    EXPECT_EXIT(zbf_new(1, 0), ::testing::KilledBySignal(SIGABRT), "division by zero");
    // A divisor of -0 counts as zero too, so the check must look at the magnitude and not at the
    // sign word.
    EXPECT_EXIT(zbf_op_div(zbf_new(1, 1), fp(true, 0)), ::testing::KilledBySignal(SIGABRT), "division by zero");
    EXPECT_EXIT(zbf_op_div(zbf_new(1, 1), fp(false, 0)), ::testing::KilledBySignal(SIGABRT), "division by zero");
    EXPECT_EXIT(zbf_op_div_int(zbf_new(1, 1), 0), ::testing::KilledBySignal(SIGABRT), "division by zero");
}

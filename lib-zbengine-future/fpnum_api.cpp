// The fixed-point family of the C interface: thin wrappers over fpnum::FPNum so that a caller
// reproduces the library's arithmetic bit for bit.
#include "fpnum/fpnum.h"
#include "shortstring.h"
#include "zbengine_future.h"

using fpnum::FPNum;

extern "C" {

// One line per function keeps the family readable as a table.
// clang-format off
FixedPoint zbf_abs(FixedPoint a) { return FPNum(a).abs(); }
FixedPoint zbf_distance(FixedPoint dx, FixedPoint dy) { return fpnum::distance(dx, dy); }
bool zbf_is_negative(FixedPoint a) { return FPNum(a).is_negative(); }
bool zbf_is_zero(FixedPoint a) { return FPNum(a).is_zero(); }
FixedPoint zbf_min_positive(void) { return FPNum::min_positive(); }
// The quotient is cut, not rounded: 3 and 20 give 3 * 2^20 / 20 = 157286.4, stored as 157286
// (0x26666), slightly less than 0.15.
FixedPoint zbf_new(int32_t num, uint32_t den) { return FPNum::new_frac(num, den); }
FixedPoint zbf_op_div(FixedPoint a, FixedPoint b) { return FPNum(a) / FPNum(b); }
FixedPoint zbf_op_div_int(FixedPoint a, int32_t n) { return FPNum(a) / n; }
// Equality is by value, not by words: zero and negative zero compare equal here although
// zbf_is_negative tells them apart, so a bytewise comparison of the two records can give a
// different answer.
bool zbf_op_eq(FixedPoint a, FixedPoint b) { return FPNum(a) == FPNum(b); }
bool zbf_op_gt(FixedPoint a, FixedPoint b) { return FPNum(a) > FPNum(b); }
bool zbf_op_lt(FixedPoint a, FixedPoint b) { return FPNum(a) < FPNum(b); }
FixedPoint zbf_op_minus(FixedPoint a, FixedPoint b) { return FPNum(a) - FPNum(b); }
FixedPoint zbf_op_mul(FixedPoint a, FixedPoint b) { return FPNum(a) * FPNum(b); }
FixedPoint zbf_op_mul_int(FixedPoint a, int32_t n) { return FPNum(a) * n; }
FixedPoint zbf_op_neg(FixedPoint a) { return -FPNum(a); }
FixedPoint zbf_op_plus(FixedPoint a, FixedPoint b) { return FPNum(a) + FPNum(b); }
// Dropping 12 of the 32 fraction bits leaves the 20 kept here: an engine magnitude of 0x180000000
// (1.5) becomes 0x180000, and one below 4096 becomes zero.
FixedPoint zbf_raw(bool negative, uint64_t engine_magnitude) { return FPNum::from_engine(negative, engine_magnitude); }
int64_t zbf_round(FixedPoint a) { return FPNum(a).round(); }
FixedPoint zbf_sign_as(FixedPoint a, FixedPoint b) { return FPNum(a).sign_as(b); }
// Test zbf_is_zero first where zero matters, because a zero gives +1 or -1 by its sign word.
int8_t zbf_signum(FixedPoint a) { return FPNum(a).signum(); }
FixedPoint zbf_sqr(FixedPoint a) { return FPNum(a).sqr(); }
FixedPoint zbf_sqr_distance(FixedPoint dx, FixedPoint dy) { return fpnum::sqr_distance(dx, dy); }
FixedPoint zbf_sqrt(FixedPoint a) { return FPNum(a).sqrt(); }
double zbf_to_f64(FixedPoint a) { return FPNum(a).to_f64(); }
// The text is built as a string and then put into the fixed 256-byte record returned by value, so
// the caller has nothing to free.
ShortString zbf_to_str(FixedPoint a) { return shortstring::to_c_out(FPNum(a).to_string()); }
FixedPoint zbf_with_sign(FixedPoint a, bool negative) { return FPNum(a).with_sign(negative); }
// clang-format on

}  // extern "C"

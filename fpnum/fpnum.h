// The library's deterministic number: a sign word and a 64-bit magnitude with 20 fraction bits.
// All arithmetic is integer arithmetic on the magnitude, bit-exact on every machine; products and
// quotients are formed exactly in 128 bits and saturate, sums keep the low 64 bits. Only to_f64
// and to_string touch floating point.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <string>

namespace fpnum {

__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

inline constexpr uint64_t kNegative = ~uint64_t{0};
inline constexpr uint64_t kOne = uint64_t{1} << 20;
inline constexpr uint64_t kSaturated = ~uint64_t{0};

// Division by zero stops the process; the operation's name leads the message.
[[noreturn]] void fail_division_by_zero(const char* operation);

// Exact floor of the square root by the bitwise digit method: from the highest non-zero pair of
// bits down, the root doubles and gains a one when (2 * root + 1)^2 still fits the number shifted
// to that pair. The remainder form below does the same test without multiplications, and takes
// each digit through a mask rather than a branch: the digits of a root follow no pattern a branch
// predictor could learn.
template <typename U>
constexpr U digit_sqrt(U n, int top_pair_shift) {
    U root = 0;
    U bit = U{1} << top_pair_shift;
    while (bit != 0) {
        const U trial = root + bit;
        const U one = U{0} - U{n >= trial};  // all ones when the digit is 1
        n -= trial & one;
        root = (root >> 1) + (bit & one);
        bit >>= 2;
    }
    return root;
}

constexpr uint64_t integral_sqrt_ext(u128 n) {
    const uint64_t high = static_cast<uint64_t>(n >> 64);
    if (high == 0) {
        const uint64_t low = static_cast<uint64_t>(n);
        if (low == 0) return 0;
        return digit_sqrt<uint64_t>(low, (63 - std::countl_zero(low)) & ~1);
    }
    return static_cast<uint64_t>(digit_sqrt<u128>(n, (127 - std::countl_zero(high)) & ~1));
}

constexpr uint64_t integral_sqrt(uint64_t n) {
    return integral_sqrt_ext(n);
}

constexpr uint64_t saturate(u128 v) {
    return v > kSaturated ? kSaturated : static_cast<uint64_t>(v);
}

// |n| as an unsigned value, 2^31 for the least 32-bit integer.
constexpr uint64_t unsigned_abs(int32_t n) {
    return n < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(n)) : static_cast<uint64_t>(n);
}

struct FPNum;

// A plain record of a sign word and a magnitude word, such as the number record of the C
// interface. This layer does not see the interface, so it converts to and from any such record.
template <typename R>
concept SignMagnitudeRecord = !std::same_as<R, FPNum> && sizeof(R) == 2 * sizeof(uint64_t) && requires(R r) {
    { r.sign } -> std::same_as<uint64_t&>;
    { r.magnitude } -> std::same_as<uint64_t&>;
};

struct FPNum {
    uint64_t sign = 0;  // 0 or kNegative, nothing else
    uint64_t magnitude = 0;

    constexpr FPNum() = default;
    template <SignMagnitudeRecord R>
    constexpr FPNum(const R& c) : sign(c.sign), magnitude(c.magnitude) {}
    template <SignMagnitudeRecord R>
    constexpr operator R() const {
        return R{sign, magnitude};
    }

    static constexpr FPNum from_parts(bool negative, uint64_t magnitude) {
        FPNum r;
        r.sign = negative ? kNegative : 0;
        r.magnitude = magnitude;
        return r;
    }
    static constexpr FPNum from_int(int64_t i) {
        uint64_t m = i < 0 ? uint64_t{0} - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
        return from_parts(i < 0, m << 20);
    }
    static constexpr FPNum min_positive() { return from_parts(false, 1); }
    // num / den, truncating; den = 0 stops the process.
    static constexpr FPNum new_frac(int32_t num, uint32_t den) {
        if (den == 0) fail_division_by_zero("zbf_new");
        return from_parts(num < 0, (unsigned_abs(num) << 20) / den);
    }
    // From the engine's 32.32 magnitude: the low 12 fraction bits are cut.
    static constexpr FPNum from_engine(bool negative, uint64_t engine_magnitude) {
        return from_parts(negative, engine_magnitude >> 12);
    }

    constexpr bool is_negative() const { return sign != 0; }
    constexpr bool is_zero() const { return magnitude == 0; }
    constexpr int8_t signum() const { return sign ? -1 : 1; }
    constexpr FPNum abs() const { return from_parts(false, magnitude); }
    constexpr FPNum with_sign(bool negative) const { return from_parts(negative, magnitude); }
    constexpr FPNum sign_as(FPNum other) const {
        FPNum r = *this;
        r.sign = other.sign;
        return r;
    }
    // The 65-bit signed value used by comparisons and sums.
    constexpr i128 signed_value() const { return sign ? -static_cast<i128>(magnitude) : static_cast<i128>(magnitude); }
    // Truncation toward zero.
    constexpr int64_t round() const {
        int64_t whole = static_cast<int64_t>(magnitude >> 20);
        return sign ? -whole : whole;
    }
    constexpr int32_t round_i32() const { return static_cast<int32_t>(static_cast<uint64_t>(round())); }

    constexpr FPNum sqr() const {
        return from_parts(false, saturate((static_cast<u128>(magnitude) * magnitude) >> 20));
    }
    constexpr FPNum sqrt() const { return from_parts(false, integral_sqrt_ext(static_cast<u128>(magnitude) << 20)); }

    double to_f64() const;
    // Shortest text that reads back as to_f64(), never with an exponent.
    std::string to_string() const;
};

constexpr FPNum operator-(FPNum a) {
    a.sign = ~a.sign;
    return a;
}

constexpr FPNum operator+(FPNum a, FPNum b) {
    i128 sum = a.signed_value() + b.signed_value();
    bool negative = sum < 0;
    u128 m = negative ? static_cast<u128>(-sum) : static_cast<u128>(sum);
    return FPNum::from_parts(negative, static_cast<uint64_t>(m));
}

constexpr FPNum operator-(FPNum a, FPNum b) {
    return a + (-b);
}

constexpr FPNum operator*(FPNum a, FPNum b) {
    FPNum r;
    r.sign = a.sign ^ b.sign;
    r.magnitude = saturate((static_cast<u128>(a.magnitude) * b.magnitude) >> 20);
    return r;
}

constexpr FPNum operator*(FPNum a, int32_t n) {
    FPNum r;
    r.sign = a.sign ^ (n < 0 ? kNegative : 0);
    r.magnitude = saturate(static_cast<u128>(a.magnitude) * unsigned_abs(n));
    return r;
}

constexpr FPNum operator/(FPNum a, FPNum b) {
    if (b.magnitude == 0) fail_division_by_zero("zbf_op_div");
    FPNum r;
    r.sign = a.sign ^ b.sign;
    r.magnitude = saturate((static_cast<u128>(a.magnitude) << 20) / b.magnitude);
    return r;
}

constexpr FPNum operator/(FPNum a, int32_t n) {
    if (n == 0) fail_division_by_zero("zbf_op_div_int");
    FPNum r;
    r.sign = a.sign ^ (n < 0 ? kNegative : 0);
    r.magnitude = a.magnitude / unsigned_abs(n);
    return r;
}

constexpr FPNum& operator+=(FPNum& a, FPNum b) {
    return a = a + b;
}
constexpr FPNum& operator-=(FPNum& a, FPNum b) {
    return a = a - b;
}
constexpr FPNum& operator*=(FPNum& a, FPNum b) {
    return a = a * b;
}
constexpr FPNum& operator/=(FPNum& a, FPNum b) {
    return a = a / b;
}

// Comparisons by signed value: negative zero equals zero.
constexpr bool operator==(FPNum a, FPNum b) {
    return a.magnitude == b.magnitude && (a.sign == b.sign || a.magnitude == 0);
}
constexpr bool operator<(FPNum a, FPNum b) {
    return a.signed_value() < b.signed_value();
}
constexpr bool operator>(FPNum a, FPNum b) {
    return a.signed_value() > b.signed_value();
}
constexpr bool operator<=(FPNum a, FPNum b) {
    return !(a > b);
}
constexpr bool operator>=(FPNum a, FPNum b) {
    return !(a < b);
}

// Exact sum of the squares in 128 bits; the short-vector shortcut ORs the magnitudes instead.
constexpr FPNum distance(FPNum dx, FPNum dy) {
    if ((dx.magnitude | dy.magnitude) < 0x10000) return FPNum::from_parts(false, dx.magnitude | dy.magnitude);
    u128 sx = static_cast<u128>(dx.magnitude) * dx.magnitude;
    u128 sy = static_cast<u128>(dy.magnitude) * dy.magnitude;
    u128 sum = sx + sy;
    // A sum beyond 128 bits has a root of at least 2^64, which no magnitude can hold.
    if (sum < sx) return FPNum::from_parts(false, kSaturated);
    return FPNum::from_parts(false, integral_sqrt_ext(sum));
}

constexpr FPNum sqr_distance(FPNum dx, FPNum dy) {
    return FPNum::from_parts(false, dx.sqr().magnitude + dy.sqr().magnitude);
}

}  // namespace fpnum

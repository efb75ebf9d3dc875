// The parts of fixed point that leave integer arithmetic: the failure path and the conversions
// to double and to text.
#include "fpnum.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/base.h"

namespace fpnum {

void fail_division_by_zero(const char* operation) {
    zbf_fail(std::string(operation) + ": division by zero");
}

double FPNum::to_f64() const {
    // The conversion of the magnitude rounds to nearest; the scaling by 2^-20 is exact.
    double v = std::ldexp(static_cast<double>(magnitude), -20);
    return sign ? -v : v;
}

std::string FPNum::to_string() const {
    char buffer[64];
    // Fixed notation without a precision gives the shortest text that reads back as the same
    // double; magnitudes below 2^64 keep the integer part within 14 digits.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, to_f64(), std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

}  // namespace fpnum

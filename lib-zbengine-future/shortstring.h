// Short strings (the 256-byte length-prefixed text the library hands out) and the library's one
// way of failing: a message on standard error followed by abort(). Every component stops the
// process through zbf_fail so that callers always see the same shape of failure.
#pragma once

#include <string_view>

#include "zbengine_future.h"

namespace shortstring {

// The longest text a ShortString can carry; the length byte never holds 255.
inline constexpr std::size_t kMaxLength = 254;
inline constexpr const char* kStringTooLong = "String is too long";

// Conversion inside the library: on success fills out and returns nullptr; a text of 255 bytes
// or more is refused with kStringTooLong (out is then all zero).
[[nodiscard]] const char* from_text(std::string_view text, ShortString& out);

// Conversion on the way out of a C function: a text that does not fit becomes the all-zero
// (empty) short string instead of an error.
ShortString to_c_out(std::string_view text);

// The text a short string carries (the length byte is clamped to the buffer).
std::string_view view(const ShortString& s);

}  // namespace shortstring

// Writes the message on standard error and aborts the process.
[[noreturn]] void zbf_fail(std::string_view message);

// Stops with "assertion failed: <condition>" when the condition does not hold.
#define ZBF_ASSERT(cond)                                                     \
    do {                                                                     \
        if (!(cond)) zbf_fail(std::string_view("assertion failed: " #cond)); \
    } while (0)

// A text argument of a C function: must be non-null and valid UTF-8, otherwise the process stops
// with the decoding error. The view excludes the terminating zero.
std::string_view zbf_text_arg(const char* text);

// The UTF-8 check itself: nullptr when valid, else a description of the first decoding error
// (written into buffer, which must hold at least 96 bytes).
const char* zbf_utf8_error(std::string_view text, char* buffer, std::size_t buffer_size);

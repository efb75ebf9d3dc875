// Short strings: the 256-byte length-prefixed text the C interface hands out.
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

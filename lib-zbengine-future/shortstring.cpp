// Short strings: the 256-byte texts of the C interface.
#include "shortstring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace shortstring {

const char* from_text(std::string_view text, ShortString& out) {
    std::memset(&out, 0, sizeof out);
    if (text.size() > kMaxLength) return kStringTooLong;
    out.length = static_cast<uint8_t>(text.size());
    if (!text.empty()) std::memcpy(out.text, text.data(), text.size());
    return nullptr;
}

ShortString to_c_out(std::string_view text) {
    ShortString out;
    // A refused text leaves out all zero, which is exactly the empty result callers get.
    (void)from_text(text, out);
    return out;
}

std::string_view view(const ShortString& s) {
    std::size_t length = s.length > kMaxLength ? kMaxLength : s.length;
    return std::string_view(s.text, length);
}

}  // namespace shortstring

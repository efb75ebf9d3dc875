// The failure report and the shared checks of every component.
#include "base.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Null means no hook is set, and zbf_fail then goes on to abort; there is one slot, so a new hook
// replaces the last.
zbf_failure_hook failure_hook = nullptr;
}  // namespace

void zbf_set_failure_hook(zbf_failure_hook hook) {
    failure_hook = hook;
}

void zbf_fail(std::string_view message) {
    // Buffered output goes out first, because abort need not flush it and the lines leading up to
    // the failure could be lost.
    std::fflush(stdout);
    // A view need not end in a zero, so the precision bounds the read; printf takes that precision
    // as an int.
    std::fprintf(stderr, "zbengine_future: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    if (failure_hook != nullptr) failure_hook(message);
    std::abort();
}

const char* zbf_utf8_error(std::string_view text, char* buffer, std::size_t buffer_size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char b = bytes[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t need = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        // C0 and C1 could only start overlong forms, so they fall to the last branch along with
        // stray continuation bytes and F5 to FF.
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            if (b == 0xE0) lo = 0xA0;  // overlong
            if (b == 0xED) hi = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            if (b == 0xF0) lo = 0x90;  // overlong
            if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
        } else {
            std::snprintf(buffer, buffer_size, "invalid utf-8 sequence of 1 bytes from index %zu", i);
            return buffer;
        }
        // Counts the bytes accepted so far, lead included: E2 82 41 fails at k = 2 and reports 2
        // bytes, while E2 82 at the end of the text is reported as incomplete.
        std::size_t valid = 1;
        for (std::size_t k = 1; k <= need; ++k) {
            if (i + k >= n) {
                std::snprintf(buffer, buffer_size, "incomplete utf-8 byte sequence from index %zu", i);
                return buffer;
            }
            unsigned char c = bytes[i + k];
            unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
            if (c < l || c > h) {
                std::snprintf(buffer, buffer_size, "invalid utf-8 sequence of %zu bytes from index %zu", valid, i);
                return buffer;
            }
            ++valid;
        }
        i += need + 1;
    }
    return nullptr;
}

// The view points into the caller's text, so it is valid only as long as that text is.
std::string_view zbf_text_arg(const char* text) {
    if (text == nullptr) zbf_fail("null pointer given for a text argument");
    std::string_view view(text);
    char buffer[128];
    if (const char* error = zbf_utf8_error(view, buffer, sizeof buffer)) zbf_fail(error);
    return view;
}

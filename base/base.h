// The companion library's base: its one way of failing and the checks every component shares.
// A failure writes a message naming it on standard error and aborts the process, so callers
// always see the same shape of failure whichever component stopped.
#pragma once

#include <cstddef>
#include <string_view>

// Writes the message on standard error and aborts the process.
[[noreturn]] void zbf_fail(std::string_view message);

// A host inside this process that must outlive a failure (a fuzz target, which counts an abort as
// a crash) may set a hook that zbf_fail calls after writing the message and before aborting. The
// hook may leave by throwing; if it returns, the process aborts as usual. Not part of the C
// interface: only programs that link the library's static core can set it.
using zbf_failure_hook = void (*)(std::string_view message);
void zbf_set_failure_hook(zbf_failure_hook hook);

// Stops with "assertion failed: <condition>" when the condition does not hold.
#define ZBF_ASSERT(cond)                                                     \
    do {                                                                     \
        if (!(cond)) zbf_fail(std::string_view("assertion failed: " #cond)); \
    } while (0)

// The UTF-8 check: nullptr when valid, else a description of the first decoding error
// (written into buffer, which must hold at least 96 bytes).
const char* zbf_utf8_error(std::string_view text, char* buffer, std::size_t buffer_size);

// A text argument from a caller: must be non-null and valid UTF-8, otherwise the process stops
// with the decoding error. The view excludes the terminating zero.
std::string_view zbf_text_arg(const char* text);

// The shared entry of the companion-library fuzz targets: see future_fatal_return.h.
#include "future_fatal_return.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/base.h"

namespace {

struct FailureReturn {};

bool expect_failure = false;
bool failure_seen = false;

void failure_returns(std::string_view) {
    failure_seen = true;
    throw FailureReturn{};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    expect_failure = std::getenv("ZB_FUZZ_EXPECT_FATAL") != nullptr;
    if (std::getenv("ZB_FUZZ_QUIET") != nullptr) {
        if (FILE* null_file = std::fopen("/dev/null", "w")) stderr = null_file;
    }
    zbf_set_failure_hook(failure_returns);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    failure_seen = false;
    try {
        FuzzFutureInput(data, size);
    } catch (const FailureReturn&) {
        // The library would have stopped the process here with its message.
    }
    if (expect_failure && !failure_seen) __builtin_trap();
    return 0;
}

// The shared entry of the engine fuzz targets: see engine_fatal_return.h.
#include "engine_fatal_return.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/commands.h"
#include "core/errors.h"

namespace {

bool ExpectFatal = false;
bool FatalSeen = false;

void FatalReturns(std::string&) {
    FatalSeen = true;
    throw TFatalReturn{};
}

}  // namespace

void RegisterFatalReturn() {
    RegisterCommand("fatal", FatalReturns, true);
}

// A fatal report ends the engine in the middle of whatever it was reading, with the file still
// open; the targets then free the data layer, which closes it, but the file library keeps the
// read buffer of a file it closes that way. That buffer is the one allocation not counted as a
// leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:PHYSFS_setBuffer\n";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ExpectFatal = std::getenv("ZB_FUZZ_EXPECT_FATAL") != nullptr;
    // A game opens the audio device; without a sound card the system's probing prints to the
    // standard error on every input, so a silent device stands in unless one is chosen.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The engine's console and log lines would drown the fuzzer's own output. The fuzzer and the
    // sanitizers keep their own handle on the original standard error, so only the engine's
    // streams are pointed elsewhere.
    if (std::getenv("ZB_FUZZ_VERBOSE") == nullptr) {
        if (FILE* Null = std::fopen("/dev/null", "w")) {
            stdout = Null;
            stderr = Null;
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FatalSeen = false;
    NoFatalError = true;
    if (FindCommand("fatal") == nullptr) RegisterFatalReturn();
    // A fatal report that the target did not catch itself ends the input here.
    RunCatchingFatal([&] { FuzzEngineInput(Data, Size); });
    if (ExpectFatal && !FatalSeen) __builtin_trap();
    return 0;
}

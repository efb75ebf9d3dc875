// The entry every engine fuzz target runs under. The engine ends the process on a fatal report;
// here the "fatal" command unwinds back to the fuzzer instead, so that a clean error is one more
// input and never mistaken for a crash, and the run goes on.
//
// A target defines FuzzEngineInput instead of LLVMFuzzerTestOneInput. The entry registers the
// returning "fatal" command before each input; a target that resets the command registry
// registers it again with RegisterFatalReturn. The engine's console lines go to /dev/null unless
// ZB_FUZZ_VERBOSE is set. With ZB_FUZZ_EXPECT_FATAL set, an input that ends without a fatal
// report is a finding: the fuzz script runs each target so on its "fatal_" seeds to show that a
// fatal report comes back as a normal return.
#pragma once

#include <cstddef>
#include <cstdint>

// Defined by each engine target: one input.
void FuzzEngineInput(const uint8_t* Data, size_t Size);

// Registers the "fatal" command that unwinds back to RunCatchingFatal or the entry.
void RegisterFatalReturn();

// Thrown by the returning "fatal" command.
struct TFatalReturn {};

// Runs Body and returns true when it ended through a fatal report, so that the target can still
// free what it set up.
template <typename TBody>
bool RunCatchingFatal(TBody&& Body) {
    try {
        Body();
    } catch (const TFatalReturn&) {
        return true;
    }
    return false;
}

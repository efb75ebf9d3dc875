// The entry every companion-library fuzz target runs under. The library stops the process when
// it meets input it cannot go on with; here that stop unwinds back to the fuzzer instead, so that
// a clean refusal is one more input and never mistaken for a crash, and the run goes on.
//
// A target defines FuzzFutureInput instead of LLVMFuzzerTestOneInput. The library's message goes
// to standard error as usual (ZB_FUZZ_QUIET silences it). With ZB_FUZZ_EXPECT_FATAL set, an input
// that ends without such a stop is a finding: the fuzz script runs each target so on its "fatal_"
// seeds to show that the stop comes back as a normal return.
#pragma once

#include <cstddef>
#include <cstdint>

// Defined by each companion target: one input.
void FuzzFutureInput(const uint8_t* data, size_t size);

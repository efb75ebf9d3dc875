// The consistency check of a binding table that the key-name and settings targets make after
// every input: no key may point at an empty command, and slot 0 stays the empty one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "presentation/keys.h"

// The largest slot any of the 65537 key codes points at. It runs after every input, so it carries
// no instrumentation: the table's contents guide the fuzzer through the code that filled it, and
// coverage callbacks and sanitizer checks per code would cost more than the rest of the input. It
// stays out of line and on a plain array, as code inlined into it (or it into a caller) takes
// the caller's instrumentation.
__attribute__((no_sanitize("coverage", "address", "undefined"), noinline)) inline uint8_t LargestSlot(
    const uint8_t* Slots, size_t Count) {
    uint8_t Largest = 0;
    for (size_t Code = 0; Code < Count; ++Code) Largest = Slots[Code] > Largest ? Slots[Code] : Largest;
    return Largest;
}

inline void CheckBindTable(const TBinds& Binds) {
    if (!Binds.Commands[0].empty()) __builtin_trap();
    const uint8_t* Slots = Binds.Indices.data();
    const size_t Largest = LargestSlot(Slots, Binds.Indices.size());
    // Empty slots in use are rare, so each is looked for on its own.
    for (size_t Slot = 1; Slot <= Largest; ++Slot)
        if (Binds.Commands[Slot].empty() && std::memchr(Slots, static_cast<int>(Slot), Binds.Indices.size()) != nullptr)
            __builtin_trap();
}

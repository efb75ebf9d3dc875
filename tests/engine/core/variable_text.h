// Game variables as text: one "name=value" line per variable, so that a whole set of defaults can
// be compared or digested at once. Pointers show only whether they are set (an address is no
// default), floating values are written exactly.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/variables.h"

namespace vartext {

inline void Put(std::ostream& Out, bool V) {
    Out << (V ? "true" : "false");
}
template <class T>
requires(std::is_integral_v<T> || std::is_enum_v<T>) void Put(std::ostream& Out, T V) {
    Out << static_cast<long long>(V);
}
inline void PutExact(std::ostream& Out, double V) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%a", V);
    Out << Text;
}
inline void Put(std::ostream& Out, float V) {
    PutExact(Out, static_cast<double>(V));
}
inline void Put(std::ostream& Out, double V) {
    PutExact(Out, V);
}
inline void Put(std::ostream& Out, const std::string& V) {
    Out << '"' << V << '"';
}
inline void Put(std::ostream& Out, const zbFloat& V) {
    Out << (V.IsNeg ? '-' : '+') << V.Magnitude;
}
inline void Put(std::ostream& Out, const TRGBA& V) {
    Out << int{V.r} << ',' << int{V.g} << ',' << int{V.b} << ',' << int{V.a};
}
inline void Put(std::ostream& Out, const TAimPoint& V) {
    Out << V.X << ',' << V.Y;
}
template <class T>
void Put(std::ostream& Out, T* V) {
    Out << (V ? "set" : "null");
}
template <class T, size_t N>
void Put(std::ostream& Out, const std::array<T, N>& V) {
    Out << '[';
    for (const T& Item : V) {
        Put(Out, Item);
        Out << ' ';
    }
    Out << ']';
}

// 64-bit FNV-1a of a text.
inline uint64_t Digest(std::string_view Text) {
    uint64_t Hash = 0xCBF29CE484222325u;
    for (char C : Text) Hash = (Hash ^ static_cast<uint8_t>(C)) * 0x100000001B3u;
    return Hash;
}

}  // namespace vartext

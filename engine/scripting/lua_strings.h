// The string library's functions that work in C for as long as their arguments ask, as scripts
// get them: the pattern functions (find, match, gmatch, gsub) with the same patterns and the same
// results as Lua 5.1's own, but a matcher whose recursion is bounded ("pattern too complex") and
// whose every step is charged to the running call's instruction budget; and rep, charged for the
// copies it makes. Lua 5.1's matcher recurses once per pattern item and backtracks without bound,
// in C, where the count hook never runs: one pattern could hang the engine or overflow its stack;
// its rep copies an empty string two billion times if asked.
#pragma once

struct lua_State;

// Puts the five functions into the string table (which strings' methods use too).
void OpenBoundedStringFunctions(lua_State* L);

// Recursion depth the matcher allows, as later Lua versions do.
inline constexpr int MaxPatternDepth = 200;

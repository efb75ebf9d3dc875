// The script host put back as it was when it started, without building a new Lua state: building
// one opens the libraries, registers the API and publishes a thousand constants, which takes
// longer than most inputs.
//
// Right after the state is built (modScripting), TakeScriptSnapshot records every table that can
// be reached from the globals (the globals themselves, the libraries, the string metatable) with
// its contents and its metatable, and the collector's settings. RestoreScriptSnapshot puts all of
// them back: keys an input added go, keys it changed or removed return, metatables it set go, the
// thread's globals table returns (a script may replace it), the collector runs again with its
// settings and collects what the input left. The host's own state (hooks, the script ammo store,
// the point buffer, the loaded flag) is reset as a new state would have it.
//
// A state that an exception went through (a fatal report or a panic that unwound past Lua) is
// not fit to be put back: Lua's own bookkeeping of the calls it was in is lost. The targets build
// such a state anew and take a new snapshot.
#pragma once

// Records the state LuaState holds now; call right after the scripting module started.
void TakeScriptSnapshot();
// Puts LuaState back as recorded.
void RestoreScriptSnapshot();

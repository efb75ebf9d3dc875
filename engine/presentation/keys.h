// Key names and bindings: the key-name table, the default bindings and the binding tables of
// teams. Minimal until the module lands: the key names file is required, bindings are kept as
// plain text per key code.
#pragma once

#include <array>
#include <string>
#include <string_view>

inline constexpr int KeyCodeCount = 1024;

// One command per key code; empty = unbound.
struct TBinds {
    std::array<std::string, KeyCodeCount> Commands;
};

extern TBinds DefaultKeyBinds;

// Builds the key-name table and the default bindings; ends the process with exit code 53 when
// "misc/keys.csv" is missing.
void InitKeyNames();
void UseDefaultBinds();
void UseBinds(TBinds& Binds);
// The worker of "bind": binds a command to a key in Binds.
void BindCommandToKey(TBinds& Binds, std::string_view Args);
// Runs Command with the key and action of every "[Binds]" entry of File, when it exists.
void LoadBindsFile(std::string_view Command, std::string_view File);

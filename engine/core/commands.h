// Console command registry and dispatch: every control path (front end, record files, key
// bindings, chat, scripts, the AI) reaches the game as a command line that this module parses,
// checks against the source's trust and runs through the handler a module registered by name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A handler gets the text after the first blank of the command line (possibly empty) and may
// change it in place; it checks the text itself and reports malformed arguments.
using TCommandHandler = void (*)(std::string& Arg);

inline constexpr size_t MaxCommandNameLength = 15;
inline constexpr size_t MaxCommandLineLength = 255;

struct TCommandEntry {
    TCommandEntry* Next = nullptr;  // the entry registered before this one
    std::string Name;               // at most MaxCommandNameLength characters
    TCommandHandler Handler = nullptr;
    bool Trusted = false;  // may run even when the source is not trusted
    bool Rand = false;     // running it is mixed into DesyncChecksum
};
using PCommandEntry = TCommandEntry*;

// One row of a registration table; modules register their commands from such a table.
struct TCommandSpec {
    const char* Name;
    TCommandHandler Handler;
    bool Trusted;
    bool Rand;
};

extern PCommandEntry CommandList;  // newest entry first
extern bool CommandFromRemote;     // the running command came from the link, a record, a script or a remote team
extern bool ConfigPhaseOpen;       // set-up commands act only while this is true

void RegisterCommand(std::string_view Name, TCommandHandler Handler, bool Trusted);
void RegisterVariable(std::string_view Name, TCommandHandler Handler, bool Trusted, bool Rand = false);
void RegisterCommandTable(std::span<const TCommandSpec> Table);

// Runs one command line; ExecuteCommand is the usual entry for engine code.
void ExecuteCommand(std::string_view CmdStr, bool TrustedSource);
void DispatchCommand(std::string_view CmdStr, bool TrustedSource, bool ExternalSource);
// A command of the local user: trusted only while a local human team plays.
void ExecuteUserCommand(std::string_view CmdStr);

// Runs the release command of every held control in Bits (left, right, up, down, attack).
void ReleaseHeldControl(uint32_t Bits);
bool NoActiveHedgehog();

// Looks a command up by its exact name; nullptr when none is registered.
PCommandEntry FindCommand(std::string_view Name);

void InitCommandModule();
void FreeCommandModule();

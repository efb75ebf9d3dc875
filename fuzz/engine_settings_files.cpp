// Fuzzes the readers of the user's settings files. The first byte picks the file, the rest is
// its text, read through the data layer as the game reads it:
//  - even: "settings.ini", whose "[colors]" section gives the default clan colours and whose
//    "[Binds]" section the default key bindings ("dbind" for each entry);
//  - odd: a team's bindings file, read when a team joins ("bind" for each entry, into the
//    team's own table).
// Entries of any shape must leave the palette and the binding tables consistent.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/commands.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/variables.h"
#include "engine_data_folder.h"
#include "engine_fatal_return.h"
#include "presentation/fonts.h"
#include "presentation/keys.h"
#include "world/teams.h"

namespace {

// A few key names, so that bindings of known keys take effect.
constexpr std::string_view KeyTable =
    "4,\"a\"\n5,\"b\"\n6,\"c\"\n40,\"return\"\n44,\"space\"\n58,\"f1\"\n59,\"f2\"\n"
    "80,\"left\"\n79,\"right\"\n";

void CheckBinds(const TBinds& Binds) {
    for (int32_t Code = 0; Code < KeyCodeCount; ++Code) {
        const uint8_t Slot = Binds.Indices[static_cast<size_t>(Code)];
        if (Slot != 0 && Binds.Commands[Slot].empty()) __builtin_trap();
    }
    if (!Binds.Commands[0].empty()) __builtin_trap();
}

void ReadSettings(std::string_view Text) {
    WriteFuzzFile(true, "settings.ini", Text);
    LoadDefaultClanColors("/Config/settings.ini");
    InitKeyNames();
    CheckBinds(DefaultKeyBinds);
    UseDefaultBinds();
}

void ReadTeamBinds(std::string_view Text) {
    WriteFuzzFile(true, "Teams/Fuzz.zbt", Text);
    InitKeyNames();
    ConfigPhaseOpen = true;
    ExecuteCommand("addteam p1 16711680 Fuzz", true);
    if (ActiveTeam == nullptr) __builtin_trap();
    CheckBinds(ActiveTeam->Binds);
    UseBinds(ActiveTeam->Binds);
}

}  // namespace

void FuzzEngineInput(const uint8_t* Data, size_t Size) {
    if (Size < 1) return;
    static const bool Mounted = [] {
        PreInitVariables();
        MakeFuzzFolders({"misc"}, {"Teams"});
        WriteFuzzFile(false, "misc/keys.csv", KeyTable);
        return true;
    }();
    (void)Mounted;
    InitModules({modDataLayer, modVariables, modCommands, modCommandHandlers, modTeams});
    RegisterFatalReturn();
    // The readers skip these files in a run without a window.
    HeadlessMode = false;
    const std::string_view Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    RunCatchingFatal([&] {
        if (Data[0] % 2 == 0)
            ReadSettings(Text);
        else
            ReadTeamBinds(Text);
    });
    FreeModules({modDataLayer, modCommands, modTeams});
}

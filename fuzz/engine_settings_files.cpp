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
#include "engine_binds_check.h"
#include "engine_data_folder.h"
#include "engine_fatal_return.h"
#include "presentation/fonts.h"
#include "presentation/input.h"
#include "presentation/keys.h"
#include "world/teams.h"

namespace {

// A few key names, so that bindings of known keys take effect.
constexpr std::string_view KeyTable =
    "4,\"a\"\n5,\"b\"\n6,\"c\"\n40,\"return\"\n44,\"space\"\n58,\"f1\"\n59,\"f2\"\n"
    "80,\"left\"\n79,\"right\"\n";

// The default bindings of the key table alone, before any settings file: the key names are read
// once, and only the default bindings depend on an input.
TBinds BuiltInBinds;

void ReadSettings(std::string_view Text) {
    WriteFuzzFile(true, "settings.ini", Text);
    LoadDefaultClanColors("/Config/settings.ini");
    InitDefaultBinds();
    CheckBindTable(DefaultKeyBinds);
    UseDefaultBinds();
}

void ReadTeamBinds(std::string_view Text) {
    WriteFuzzFile(true, "Teams/Fuzz.zbt", Text);
    DefaultKeyBinds = BuiltInBinds;
    ConfigPhaseOpen = true;
    ExecuteCommand("addteam p1 16711680 Fuzz", true);
    if (ActiveTeam == nullptr) __builtin_trap();
    const TBinds* Binds = BindsOfTeam(ActiveTeam);
    if (Binds == nullptr) __builtin_trap();
    CheckBindTable(*Binds);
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
    // The data layer starts once, and again after an input that ended in a fatal report, which
    // stops the engine where it stands; the settings, commands, teams and team bindings (the input
    // module's, which also reads a joining team's file) an input changes start afresh for each
    // input.
    static bool DataLayerUp = false;
    if (!DataLayerUp) InitModules({modDataLayer});
    DataLayerUp = true;
    InitModules({modVariables, modCommands, modCommandHandlers, modTeams, modInput});
    RegisterFatalReturn();
    static const bool NamesRead = [] {
        HeadlessMode = true;
        InitKeyNames();
        BuiltInBinds = DefaultKeyBinds;
        return true;
    }();
    (void)NamesRead;
    // The readers skip these files in a run without a window.
    HeadlessMode = false;
    const std::string_view Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    const bool Fatal = RunCatchingFatal([&] {
        if (Data[0] % 2 == 0)
            ReadSettings(Text);
        else
            ReadTeamBinds(Text);
    });
    DataLayerUp = !Fatal;
    FreeModules(Fatal ? ModuleSet({modDataLayer, modCommands, modInput, modTeams})
                      : ModuleSet({modCommands, modInput, modTeams}));
}

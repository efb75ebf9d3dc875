// Fuzzes the reader of the key name table: the input is "misc/keys.csv", read through the data
// layer as the game's start reads it, followed by the default bindings built on the names it
// gave. Each name read is then bound to a command and looked up again, as a settings file or a
// team's bindings would, so names of any shape must still give codes inside the tables.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/entry.h"
#include "core/errors.h"
#include "core/variables.h"
#include "engine_binds_check.h"
#include "engine_data_folder.h"
#include "engine_fatal_return.h"
#include "presentation/keys.h"

namespace {

void ReadAndBind(std::string_view Text) {
    WriteFuzzFile(false, "misc/keys.csv", Text);
    InitKeyNames();
    static TBinds Binds;
    ClearBinds(Binds);
    // A few names: each look-up walks the whole name table, and more names of the same table
    // reach no other code. The fourth takes over the first one's command, which moves it.
    int32_t Bound = 0;
    for (int32_t Code = 0; Code < KeyNameCount && Bound < 4 && NoFatalError; ++Code) {
        const std::string& Name = KeyNames[static_cast<size_t>(Code)];
        if (Name.empty()) continue;
        const int32_t Found = KeyNameToCode(Name, "mod:ctrl:shift");
        if (Found < 0 || Found >= KeyCodeCount) __builtin_trap();
        BindCommandToKey(Binds, Name + " fuzz" + std::to_string(Bound % 3));
        BindCommandToKey(Binds, "mod:alt " + Name + " \"say " + Name + "\"");
        ++Bound;
    }
    CheckBindTable(Binds);
    CheckBindTable(DefaultKeyBinds);
    UseDefaultBinds();
}

}  // namespace

void FuzzEngineInput(const uint8_t* Data, size_t Size) {
    // The modules start once, and again after an input that ended in a fatal report, which stops
    // the engine where it stands; every other input leaves them as it found them.
    static const bool Mounted = [] {
        PreInitVariables();
        MakeFuzzFolders({"misc"}, {});
        return true;
    }();
    (void)Mounted;
    static bool Started = false;
    if (!Started) {
        InitModules({modDataLayer, modVariables, modCommands});
        RegisterFatalReturn();
        Started = true;
    }
    if (RunCatchingFatal([&] { ReadAndBind(std::string_view(reinterpret_cast<const char*>(Data), Size)); })) {
        FreeModules({modDataLayer, modCommands});
        Started = false;
    }
}

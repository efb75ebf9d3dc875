// Fuzzes the reader of locale files: the input is the English locale file, read through the data
// layer as a game start reads it, and every text it filled is then used the way the game uses
// it (placeholders filled in, an event text picked at random). A broken line ends the reader
// through its fatal path, which comes back here as a return.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/entry.h"
#include "core/errors.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/variables.h"
#include "engine_data_folder.h"
#include "engine_fatal_return.h"

namespace {

// A long argument, so that a text with many placeholders reaches the length limits.
const std::string LongArgument(300, 'b');

void ReadAndUse(std::string_view Text) {
    WriteFuzzFile(false, "Locale/en.txt", Text);
    LoadLocale("en.txt");
    SeedRandom("fuzz", false);
    std::string Sink;
    for (const std::string& T : MsgTexts) Sink = FillPlaceholders(T, "a", LongArgument, "c");
    for (const std::string& T : AmmoNameTexts) Sink = FillPlaceholdersLong(T, "x", "y");
    for (const std::string& T : GoalTexts) Sink = FillPlaceholders(T, "1");
    for (size_t E = 0; E < eidCount; ++E) {
        if (EventTextCounts[E] < 0 || EventTextCounts[E] > MaxEventVariants) __builtin_trap();
        Sink = RandomEventText(static_cast<TEventId>(E));
    }
}

}  // namespace

void FuzzEngineInput(const uint8_t* Data, size_t Size) {
    // The modules start once, as a game start has them when it reads the locale, and the reader
    // changes nothing of theirs. Each input starts from empty tables, as a run does (a text left
    // by an earlier input would make a finding depend on the inputs before it). The data layer
    // starts again only after an input that left a file open.
    static bool Started = false;
    if (!Started) {
        PreInitVariables();
        MakeFuzzFolders({"Locale"}, {});
        InitModules({modDataLayer, modVariables, modCommands});
        RegisterFatalReturn();
        Started = true;
    }
    ClearLocaleTables();
    const int FreeDescriptor = LowestFreeDescriptor();
    RunCatchingFatal([&] { ReadAndUse(std::string_view(reinterpret_cast<const char*>(Data), Size)); });
    if (LowestFreeDescriptor() != FreeDescriptor) {
        FreeModules({modDataLayer});
        InitModules({modDataLayer});
    }
}

// Key names and bindings: minimal until the module lands.
#include "presentation/keys.h"

#include <cstdlib>

#include "core/data_layer.h"
#include "core/entry.h"
#include "core/log.h"
#include "presentation/store.h"

TBinds DefaultKeyBinds;

void InitKeyNames() {
    const std::string path = DataPaths[dpMisc] + "/keys.csv";
    if (!DataFileExists(path)) {
        ConsoleWriteLine("misc/keys.csv file not found");
        LogLine("misc/keys.csv file not found");
        std::exit(ecKeyNamesMissing);
    }
}

void UseDefaultBinds() {}
void UseBinds(TBinds&) {}
void BindCommandToKey(TBinds&, std::string_view) {}
void LoadBindsFile(std::string_view, std::string_view) {}

#include "scripting/script_load.h"

#include <string>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/log.h"

bool LoadScript(std::string_view Name, bool MustExist) {
    const std::string path = "/" + std::string(Name);
    if (!DataFileExists(path)) {
        if (MustExist) ReportError("Script not found: " + std::string(Name), true);
        else LogLine("Script not found: " + std::string(Name));
        return false;
    }
    LogLine("Script not run (no script host yet): " + std::string(Name));
    return false;
}

// Stand-ins for game-world services the scripting API needs before they land.
#include "scripting/world_standins.h"

#include <string>

#include "core/log.h"
#include "scripting/lua_args.h"

void ReportNotAvailableYet(std::string_view CallName, std::string_view What) {
    ScriptWarning(std::string(CallName) + ": not available yet (" + std::string(What) + ")");
}

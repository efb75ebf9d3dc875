// Script hooks: raising the script's event functions. (A minimal stand-in until the scripting
// subsystem lands: no script is loaded, so no hook runs.)
#pragma once

#include <string_view>

// Calls the script's global function Name without arguments when a script defines it.
void CallScriptHook(std::string_view Name);

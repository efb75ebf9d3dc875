// Script loading. (A minimal stand-in until the scripting subsystem lands: scripts are not run;
// a script that must exist and is missing is still the fatal error it will be.)
#pragma once

#include <string_view>

// Loads and runs a script file of the data folders; true when it was loaded and run.
bool LoadScript(std::string_view Name, bool MustExist);

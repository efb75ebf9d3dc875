// Stand-ins for the game-world services the scripting API calls but that have not landed on
// this branch yet. Each is named for what it stands in for; the bindings that need one keep
// their registration and report that the service is not available yet.
#pragma once

#include <cstdint>
#include <string_view>

// Warns "<CallName>: not available yet (<What>)" without ending a Lua test.
void ReportNotAvailableYet(std::string_view CallName, std::string_view What);

// Stand-ins for game-world services the scripting API needs before they land.
#include "scripting/world_standins.h"

#include <string>

#include "core/log.h"
#include "scripting/lua_args.h"

void ReportNotAvailableYet(std::string_view CallName, std::string_view What) {
    ScriptWarning(std::string(CallName) + ": not available yet (" + std::string(What) + ")");
}

void StandInPrintAchievement(std::string_view Id, std::string_view TeamName, std::string_view Location, int32_t Value) {
    if (Id.empty() || TeamName.empty() || Location.empty()) return;
    ConsoleWriteLine("ACHIEVEMENT");
    ConsoleWriteLine(Id);
    ConsoleWriteLine(TeamName);
    ConsoleWriteLine(Location);
    ConsoleWriteLine(std::to_string(Value));
}

void StandInPrintGhostPointsHeader(int32_t Count) {
    ConsoleWriteLine("GHOST_POINTS");
    ConsoleWriteLine(std::to_string(Count));
}

void StandInPrintGhostPoint(int32_t X, int32_t Y) {
    ConsoleWriteLine(std::to_string(X));
    ConsoleWriteLine(std::to_string(Y));
}

int32_t StandInTotalRounds() {
    return -1;
}

uint32_t StandInAmmoStoreCount() {
    return 0;
}

bool StandInCursorPosition(int32_t&, int32_t&) {
    return false;
}

bool StandInCurrentHedgehogGearUid(uint32_t&) {
    return false;
}

int32_t StandInClansCount() {
    return 0;
}

void StandInAssignAmmoStoreNumbers() {}

void StandInCreateAmmoStoreFromScheme() {}

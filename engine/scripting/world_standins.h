// Stand-ins for the game-world services the scripting API calls but that have not landed on
// this branch yet. Each is named for what it stands in for; the bindings that need one keep
// their registration and report that the service is not available yet.
#pragma once

#include <cstdint>
#include <string_view>

// Warns "<CallName>: not available yet (<What>)" without ending a Lua test.
void ReportNotAvailableYet(std::string_view CallName, std::string_view What);

// Stand-in for the statistics module's PrintAchievement: the five console lines.
void StandInPrintAchievement(std::string_view Id, std::string_view TeamName, std::string_view Location, int32_t Value);
// Stand-ins for PrintGhostPointsHeader and PrintGhostPoint.
void StandInPrintGhostPointsHeader(int32_t Count);
void StandInPrintGhostPoint(int32_t X, int32_t Y);
// Completed rounds: -1 (before the first turn) until the turn flow lands.
int32_t StandInTotalRounds();
// Ammo stores built so far: none until the ammo stores land.
uint32_t StandInAmmoStoreCount();
// The cursor in land coordinates: false (not shown) until the camera and cursor land.
bool StandInCursorPosition(int32_t& X, int32_t& Y);
// The uid of the current hedgehog's gear: false (none) until gear uids land.
bool StandInCurrentHedgehogGearUid(uint32_t& Uid);
// Clans in turn order: none until clans land.
int32_t StandInClansCount();
// Gives every hedgehog its store number for the front end's scheme: waits for the ammo stores.
void StandInAssignAmmoStoreNumbers();
// Builds one store from the ammo module's scheme strings: waits for the ammo stores.
void StandInCreateAmmoStoreFromScheme();

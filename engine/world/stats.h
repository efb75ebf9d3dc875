// Statistics of the game: per-hedgehog and per-team counters and the result lines sent to the
// front end. (Only the message kinds exist until the statistics land.)
#pragma once

#include <cstdint>

enum TStatInfoType : uint8_t {
    siGameResult, siMaxStepDamage, siMaxStepKills, siKilledHHs, siClanHealth, siTeamStats,
    siPlayerKills, siMaxTeamDamage, siMaxTeamKills, siMaxTurnSkips, siCustomAchievement,
    siGraphTitle, siPointType, siTeamRank, siEverAfter,
    siCount
};

void InitStatsModule();

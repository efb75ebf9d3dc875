// Teams, clans and hedgehogs. (A minimal stand-in until the game world lands: "addteam" creates
// teams, marked as driven from outside in replays, and the game start makes the first one play.)
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/records.h"
#include "core/variables.h"
#include "presentation/keys.h"

inline constexpr int MaxHedgehogsPerTeam = 8;

struct THedgehog {
    std::string Name;
    PGear Gear = nullptr;
    PTeam Team = nullptr;
    int32_t CurAmmoType = 0;
    uint8_t BotLevel = 0;
};

struct TTeam {
    PClan Clan = nullptr;
    std::string TeamName;
    bool RemoteDriven = false;
    std::array<THedgehog, MaxHedgehogsPerTeam> Hedgehogs{};
    uint32_t CurHogIndex = 0;
    std::string PlayerId;
    int32_t TotalHealth = 0;
    uint32_t HedgehogCount = 0;
    bool HasGone = false;
    TBinds Binds;                    // the team's key bindings, made from the defaults
    PVoicepack Voicepack = nullptr;  // set by "voicepack"
};

extern int32_t TeamsCount;
extern int32_t HighestTeamHealth;

void InitTeamsModule();
void FreeTeamsModule();
// Appends a team and makes it ActiveTeam; nullptr (after a fatal report) when 8 teams exist.
PTeam AddTeam(uint32_t Color);
void SetUpTeamsForGame();
// The team's bindings: the defaults overlaid by its file in the teams folder.
void ReadTeamKeyBinds(TTeam& Team);
// A replayed saved game goes on locally: every team stops being driven from outside.
void MakeAllTeamsLocal();
// True when the active team is played on this machine (or no team is active): the one answer to
// "does this engine make the moves now", for the tick driver, the game tick and the dispatcher.
bool ActiveTeamIsLocal();
void RefreshAllTeamHealth();

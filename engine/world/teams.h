// Teams, clans and hedgehogs: the records of the players' side, the configuration commands that
// create them, team and clan health, kings, hidden hedgehogs, teams that leave and come back, and
// the one routine that changes the current hedgehog.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"
#include "core/variables.h"
#include "world/ammo.h"
#include "world/stats.h"

inline constexpr int MaxHedgehogsPerTeam = 8;
inline constexpr int32_t MAX_HOG_HEALTH = 0x0FFFFFFF;

enum THogEffect : uint8_t {
    heInvulnerable,
    heResurrectable,
    hePoisoned,
    heResurrected,
    heFrozen,
    heArtillery,
    heCount
};

struct THedgehog {
    std::string Name;
    PGear Gear = nullptr;
    PGear HiddenGear = nullptr;  // owned while the hedgehog is hidden
    PVisualGear SpeechBubble = nullptr;
    PHHAmmo AmmoSlots = nullptr;
    TAmmoType CurAmmoType = amNothing;
    uint32_t AmmoStoreIndex = 0;
    PTeam Team = nullptr;
    uint32_t ShotsThisTurn = 0;
    uint32_t WalkFrame = 0;
    uint8_t BotLevel = 0;
    float FadeLevel = 0;  // drawing only
    TStatistics Stats;
    std::string Hat;
    int32_t ResetHealthValue = 0;
    bool IsKing = false;
    bool NeedsPlacement = false;
    bool KingNeedsPlacement = false;
    uint32_t WeaponChangeAnim = 0;
    int32_t BarHealth = 0;
    std::array<int32_t, heCount> Effects{};
    PHedgehog RevengeTarget = nullptr;
    bool FlyAwaySaid = false;
};

struct TTeam {
    PClan Clan = nullptr;
    std::string TeamName;
    bool RemoteDriven = false;
    std::array<THedgehog, MaxHedgehogsPerTeam> Hedgehogs{};
    uint32_t CurHogIndex = 0;
    std::string Flag, Grave, Fort, Owner;
    int32_t TotalHealth = 0;
    int32_t BarHealth = 0;
    int32_t BarOffsetY = 0;
    uint32_t PowerMeterStyle = 0;
    uint32_t HedgehogCount = 0;
    PVoicepack Voicepack = nullptr;
    std::string PlayerId;
    TTeamStats Stats;
    bool Passive = false;
    bool HasKing = false;
    bool HasGone = false;
    uint32_t GoneTurns = 0;
    bool LeavePending = false;
    bool ReturnPending = false;
    std::string Label;
    bool HasLabel = false;
};

struct TClan {
    uint32_t Color = 0;
    std::array<PTeam, MaxTeams> Teams{};
    uint32_t TeamCount = 0;
    uint32_t RoundEndTeamIndex = 0;
    uint32_t CurTeamIndex = 0;
    int32_t TotalHealth = 0;
    int32_t ClanIndex = 0;
    uint32_t TurnsTaken = 0;
    bool Eliminated = false;
    bool StatsRanked = false;
    bool Unharmed = false;
    bool Passive = false;
    bool HasLocalTeam = false;
};

extern int32_t TeamsCount, ClansCount;
extern int32_t OwnTeamIndex, OwnAmmoStoreIndex;
extern int32_t HighestTeamHealth;
extern uint32_t TeamBarsShown;
// Set once the game has ended; later end checks only confirm it.
extern bool GameOver;
// Turn-order bookkeeping kept with the teams.
extern bool NewClanTurn;
extern int32_t SDStartClan, RoundStartClan;

void InitTeamsModule();
void FreeTeamsModule();

// Appends a team to TeamSlots in the clan of that colour and makes it ActiveTeam; nullptr after
// a fatal report when 8 teams exist.
PTeam AddTeam(uint32_t Color);
// A team in no clan and outside TeamSlots, used as a template by mission scripts.
PTeam CreateMissionTeam();
// The colour of the clan a team (or a hedgehog's team) plays in; Fallback when there is none.
uint32_t ClanColorOf(const TTeam* Team, uint32_t Fallback);
uint32_t ClanColorOf(const THedgehog* Hedgehog, uint32_t Fallback);
void RefreshTeamHealth(PTeam Team);
void RefreshAllTeamHealth();
void SumClanHealth(PClan Clan);
void SetUpTeamsForGame();
// At game start: the clans in a random order when the game asks for one (drawn from the game's
// generator, so every peer and replay agrees), and the first clan's first team begins.
void InitWorld();
void RestoreHog(THedgehog& Hedgehog);
void MakeHedgehogCurrent(PHedgehog Hedgehog);
void HandleGoneTeamTurn(PTeam Team);
// A replayed saved game goes on locally: every team stops being driven from outside.
void MakeAllTeamsLocal();
void DeduplicateTeamName(PTeam Team);
// The name with one leading and one trailing double quote removed when present.
std::string StripQuotes(std::string_view Name);
// True when the active team is played on this machine (or no team is active): the one answer to
// "does this engine make the moves now", for the tick driver, the game tick and the dispatcher.
bool ActiveTeamIsLocal();

// Statistics of the game: what happens in each turn (damage, kills, poisonings, skips), the
// reaction to a turn's outcome, the per-turn health lines, and at the end the ranking, the
// awards and the winners sent to the front end and printed on the console.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/variables.h"
#include "world/ammo.h"

enum TStatInfoType : uint8_t {
    siGameResult,
    siMaxStepDamage,
    siMaxStepKills,
    siKilledHHs,
    siClanHealth,
    siTeamStats,
    siPlayerKills,
    siMaxTeamDamage,
    siMaxTeamKills,
    siMaxTurnSkips,
    siCustomAchievement,
    siGraphTitle,
    siPointType,
    siTeamRank,
    siEverAfter,
    siCount
};

// One per hedgehog.
struct TStatistics {
    uint32_t DamageTaken = 0;
    uint32_t DamageDealt = 0;
    uint32_t HurtStreak = 0;
    uint32_t StepDamageTaken = 0;
    uint32_t StepDamageDealt = 0;
    uint32_t StepKills = 0;
    bool StepPoisoned = false;
    bool StepDied = false;
    bool Sacrificed = false;
    bool GotRevenge = false;
    bool HasRevengeTarget = false;
    uint32_t MaxStepDamageTaken = 0;
    uint32_t MaxStepDamageDealt = 0;
    uint32_t MaxStepKills = 0;
    uint32_t TurnsPlayed = 0;
};

// One per team; scripts read the six fields under these names.
struct TTeamStats {
    uint32_t Kills = 0;
    uint32_t Suicides = 0;
    uint32_t AIKills = 0;
    uint32_t TeamKills = 0;
    uint32_t TurnSkips = 0;
    uint32_t TeamDamage = 0;
};

// The clans found dead at the close of one turn; the list is newest first.
struct TDeadClansRecord {
    int32_t Turn = 0;
    std::array<PClan, MaxClans> Clans{};
    int32_t ClanCount = 0;
    TDeadClansRecord* Next = nullptr;
};

extern bool GameResultStatsOn, RankingStatsOn, AchievementStatsOn, HealthStatsOn;

// Counters of the current turn.
extern uint32_t TurnDamageOwnClan, TurnDamageOwnTeam, TurnDamageTotal;
extern uint32_t TurnPoisonedEnemies, TurnPoisonedOwnClan, TurnPoisonedOwnTeam;
extern uint32_t TurnKillsOwnClan, TurnKillsOwnTeam, TurnKillsByWater, TurnKillsTotal;
extern uint32_t TurnTargetsDestroyed, TurnAmmoUsedCount;
extern bool TurnDamagingAmmoUsed, FirstBloodPending, LeaveMeAlonePending, TurnSkipped;
// Counters of the game.
extern uint32_t GameDamageTotal, GamePoisonedTotal, GameKillsTotal;
extern bool FirstBloodDone;
extern PVoicepack OwnVictimVoicepack, EnemyVictimVoicepack;
extern int32_t TurnStatCount;
extern TDeadClansRecord* DeadClansByTurn;
// Round counters of the turn order, reset here.
extern int32_t TotalRounds, SuddenDeathRounds;

void InitStatsModule();
void FreeStatsModule();

// Counting during a turn. A damage or poisoning with no attacker (a script's explosion, an
// unowned gear) is counted for the victim and the totals only.
void StatRecordDamage(PGear Gear, PHedgehog Attacker, uint32_t Damage, bool Killed);
void StatRecordPoisoned(PGear Gear, PHedgehog Attacker);
void StatMarkSacrifice(THedgehog& Hedgehog);
void StatCountTargetDestroyed();
void StatRecordSkip();
bool TurnWasSkipped();
void StatNoteAmmoUsed(TAmmoType Ammo);

// Turn end and game end.
void CloseTurnStatistics();
void ReactToTurnOutcome();
void ResetTurnStatistics();
void SendGameStatistics();

// Console lines for the caller that collects results.
void PrintLongFlight(PGear Gear, uint32_t FlightTime);
void PrintAchievement(std::string_view AchievementId, std::string_view TeamName, std::string_view Location,
                      int32_t Value);
void PrintGhostPointsHeader(int32_t Count);
void PrintGhostPoint(int32_t X, int32_t Y);

// A clan colour as the front end reads it: the 32-bit value as a signed decimal.
std::string ClanColorText(uint32_t Color);

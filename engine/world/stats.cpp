// Statistics: per-turn counting, the turn's reaction, the health lines and the final result.
#include "world/stats.h"

#include "core/effects.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/teams.h"

// Counts damage, poisonings, kills, skips and ammo use during a turn, then turns them into voices,
// captions, health lines and the ranking at game end. Two sets of numbers are kept: the global
// Turn counters and the Step fields of the hedgehogs involved. CloseTurnStatistics folds the Step
// fields into lasting maxima and notes dead clans, ReactToTurnOutcome reads both sets, and
// ResetTurnStatistics clears them, so a turn end needs these three in that order.
// SendGameStatistics works from the maxima, the team counters and the list of dead clans.
bool GameResultStatsOn = true, RankingStatsOn = true, AchievementStatsOn = true, HealthStatsOn = true;
uint32_t TurnDamageOwnClan, TurnDamageOwnTeam, TurnDamageTotal;
uint32_t TurnPoisonedEnemies, TurnPoisonedOwnClan, TurnPoisonedOwnTeam;
uint32_t TurnKillsOwnClan, TurnKillsOwnTeam, TurnKillsByWater, TurnKillsTotal;
uint32_t TurnTargetsDestroyed, TurnAmmoUsedCount;
bool TurnDamagingAmmoUsed, FirstBloodPending, LeaveMeAlonePending, TurnSkipped;
uint32_t GameDamageTotal, GamePoisonedTotal, GameKillsTotal;
bool FirstBloodDone;
PVoicepack OwnVictimVoicepack, EnemyVictimVoicepack;
// Starts at -1 so that the first CloseTurnStatistics makes it 0, the value on which
// ReactToTurnOutcome stays silent.
int32_t TurnStatCount = -1;
TDeadClansRecord* DeadClansByTurn = nullptr;
int32_t TotalRounds = -1, SuddenDeathRounds = -1;

namespace {

constexpr uint32_t White = 0xFFFFFFFF;

PClan ClanOf(const THedgehog* Hog) {
    return Hog != nullptr && Hog->Team != nullptr ? Hog->Team->Clan : nullptr;
}
PTeam TeamOf(const THedgehog* Hog) {
    return Hog != nullptr ? Hog->Team : nullptr;
}
PVoicepack VoiceOf(const PTeam Team) {
    return Team != nullptr ? Team->Voicepack : nullptr;
}

// Both hedgehogs known and in one clan (or one team).
bool SameClan(const THedgehog* A, const THedgehog* B) {
    return A != nullptr && B != nullptr && ClanOf(A) != nullptr && ClanOf(A) == ClanOf(B);
}
bool SameTeam(const THedgehog* A, const THedgehog* B) {
    return A != nullptr && B != nullptr && TeamOf(A) != nullptr && TeamOf(A) == TeamOf(B);
}

void ClearTurnCounters() {
    TurnDamageOwnClan = TurnDamageOwnTeam = TurnDamageTotal = 0;
    TurnPoisonedEnemies = TurnPoisonedOwnClan = TurnPoisonedOwnTeam = 0;
    TurnKillsOwnClan = TurnKillsOwnTeam = TurnKillsByWater = TurnKillsTotal = 0;
    TurnTargetsDestroyed = TurnAmmoUsedCount = 0;
    TurnDamagingAmmoUsed = FirstBloodPending = LeaveMeAlonePending = TurnSkipped = false;
}

// Goes through the whole Hedgehogs array without asking HedgehogCount, so places that hold no
// hedgehog are visited too; their counters are zero and change no result.
template <typename F>
void ForEachHedgehog(F Visit) {
    for (int32_t t = 0; t < TeamsCount; ++t)
        for (THedgehog& Hog : TeamSlots[t]->Hedgehogs) Visit(Hog);
}

void Raise(uint32_t& Max, uint32_t Value) {
    if (Value > Max) Max = Value;
}

void SendRankLines(const TTeam& Team, uint32_t Rank) {
    SendStatsLine(siTeamRank, std::to_string(Rank));
    SendStatsLine(siPlayerKills,
                  ClanColorText(Team.Clan->Color) + " " + std::to_string(Team.Stats.Kills) + " " + Team.TeamName);
}

TSound PickOne(std::initializer_list<TSound> Sounds) {
    const uint32_t i = CosmeticRandom(static_cast<uint32_t>(Sounds.size()));
    return *(Sounds.begin() + i);
}

}  // namespace

// The cast wraps the upper half of the range to negative numbers: 0xFFFF0000 becomes -65536, while
// 0x0000FF00 stays 65280.
std::string ClanColorText(uint32_t Color) {
    return std::to_string(static_cast<int32_t>(Color));
}

// Frees the list first, so a second game in the same run does not inherit the records of the one
// before. On the first call the list is null and nothing is freed.
void InitStatsModule() {
    FreeStatsModule();
    ClearTurnCounters();
    GameDamageTotal = GamePoisonedTotal = GameKillsTotal = 0;
    FirstBloodDone = false;
    OwnVictimVoicepack = EnemyVictimVoicepack = nullptr;
    TurnStatCount = TotalRounds = SuddenDeathRounds = -1;
    GameResultStatsOn = RankingStatsOn = AchievementStatsOn = HealthStatsOn = true;
}

void FreeStatsModule() {
    while (DeadClansByTurn != nullptr) {
        TDeadClansRecord* Older = DeadClansByTurn->Next;
        delete DeadClansByTurn;
        DeadClansByTurn = Older;
    }
}

// Books one hit three ways: by victim and attacker, by the clan and team of the current hedgehog,
// and in the totals. Gear is the victim's; one without a hedgehog is ignored. A death is counted
// only when Killed is set.
void StatRecordDamage(PGear Gear, PHedgehog Attacker, uint32_t Damage, bool Killed) {
    if (Gear == nullptr || Gear->Hedgehog == nullptr) return;
    THedgehog& V = *Gear->Hedgehog;
    if (SameClan(&V, Attacker)) {
        OwnVictimVoicepack = VoiceOf(V.Team);
    } else if (Attacker != nullptr) {
        if (!FirstBloodDone) FirstBloodPending = true;
        EnemyVictimVoicepack = VoiceOf(V.Team);
        if (!Killed && !WaterRisingThisTurn) {
            // True when this attacker was already the victim's target from an earlier turn.
            // HasRevengeTarget is set below and cleared at the turn's reset, so after a first hit
            // in turn 5 another one in turn 5 does not raise LeaveMeAlonePending, but a hit in
            // turn 7 does.
            if (V.RevengeTarget == Attacker && !V.Stats.HasRevengeTarget) LeaveMeAlonePending = true;
            if (Attacker->RevengeTarget == &V) {
                Attacker->Stats.GotRevenge = true;
                Attacker->Stats.HurtStreak = 0;
                Attacker->RevengeTarget = nullptr;
            } else {
                V.RevengeTarget = Attacker;
                V.Stats.HasRevengeTarget = true;
            }
        }
    }
    // Damage while the water rises stays out of the Step fields, so it neither lengthens a
    // HurtStreak nor enters the maxima; the totals below still grow.
    if (!WaterRisingThisTurn) {
        if (Attacker != nullptr) Attacker->Stats.StepDamageDealt += Damage;
        V.Stats.StepDamageTaken += Damage;
    }
    // These two compare the victim with the hedgehog whose turn it is, so damage without an
    // attacker counts too. The own-clan kill counters below go by Attacker instead.
    if (CurrentHedgehog != nullptr && ClanOf(&V) == ClanOf(CurrentHedgehog)) TurnDamageOwnClan += Damage;
    if (CurrentHedgehog != nullptr && V.Team == CurrentHedgehog->Team) TurnDamageOwnTeam += Damage;
    if (Killed) {
        V.Stats.StepDied = true;
        ++TurnKillsTotal;
        ++GameKillsTotal;
        // A death in rising water is credited to nobody. It is in TurnKillsTotal as well, which
        // keeps TurnKillsTotal - TurnKillsByWater from wrapping below zero in ReactToTurnOutcome.
        if (WaterRisingThisTurn) {
            ++TurnKillsByWater;
        } else if (Attacker != nullptr) {
            ++Attacker->Stats.StepKills;
            const PTeam AttackerTeam = Attacker->Team;
            if (AttackerTeam != nullptr) {
                ++AttackerTeam->Stats.Kills;
                if (V.Team != nullptr && AttackerTeam->TeamName == V.Team->TeamName) {
                    ++AttackerTeam->Stats.TeamKills;
                    AttackerTeam->Stats.TeamDamage += static_cast<uint32_t>(Gear->Damage);
                }
                if (Gear == Attacker->Gear) ++AttackerTeam->Stats.Suicides;
            }
            if (SameClan(&V, Attacker)) {
                ++TurnKillsOwnClan;
                if (SameTeam(&V, Attacker)) ++TurnKillsOwnTeam;
            }
        }
    }
    GameDamageTotal += Damage;
    TurnDamageTotal += Damage;
}

void StatRecordPoisoned(PGear Gear, PHedgehog Attacker) {
    if (Gear == nullptr || Gear->Hedgehog == nullptr) return;
    THedgehog& V = *Gear->Hedgehog;
    if (SameClan(&V, Attacker)) {
        OwnVictimVoicepack = VoiceOf(V.Team);
        ++TurnPoisonedOwnClan;
        if (SameTeam(&V, Attacker)) ++TurnPoisonedOwnTeam;
    } else {
        if (!FirstBloodDone) FirstBloodPending = true;
        EnemyVictimVoicepack = VoiceOf(V.Team);
        ++TurnPoisonedEnemies;
    }
    V.Stats.StepPoisoned = true;
    ++GamePoisonedTotal;
}

void StatMarkSacrifice(THedgehog& Hedgehog) {
    Hedgehog.Stats.Sacrificed = true;
}
void StatCountTargetDestroyed() {
    ++TurnTargetsDestroyed;
}
void StatRecordSkip() {
    TurnSkipped = true;
}
bool TurnWasSkipped() {
    return TurnSkipped;
}

// The bound is checked before the table is read, so an Ammo outside it counts as used but not as
// damaging.
void StatNoteAmmoUsed(TAmmoType Ammo) {
    ++TurnAmmoUsedCount;
    TurnDamagingAmmoUsed = TurnDamagingAmmoUsed || (Ammo < amCount && AmmoProps[Ammo].Damaging);
}

void CloseTurnStatistics() {
    ++TurnStatCount;
    const PClan CurrentClan = ClanOf(CurrentHedgehog);
    ForEachHedgehog([&](THedgehog& Hog) {
        TStatistics& S = Hog.Stats;
        S.DamageTaken += S.StepDamageTaken;
        S.DamageDealt += S.StepDamageDealt;
        Raise(S.MaxStepDamageTaken, S.StepDamageTaken);
        Raise(S.MaxStepDamageDealt, S.StepDamageDealt);
        Raise(S.MaxStepKills, S.StepKills);
        // Hedgehogs of the clan whose turn it was keep their streak unchanged. For the others it
        // grows when hurt and falls to 0 when not: three such turns running give 1, 2, 3, and the
        // third raises LeaveMeAlonePending.
        if (Hog.Team != nullptr && Hog.Team->Clan != CurrentClan) {
            S.HurtStreak = S.StepDamageTaken > 0 ? S.HurtStreak + 1 : 0;
            if (S.HurtStreak >= 3) LeaveMeAlonePending = true;
        }
    });

    TDeadClansRecord* Record = nullptr;
    for (int32_t c = 0; c < ClansCount; ++c) {
        const PClan Clan = ClanSlots[c];
        // Eliminated is set with the entry, so a clan lands in one record only, that of the turn
        // in which it was first found at zero health. Clans that fall in the same turn share a
        // record and later a rank.
        if (Clan->TotalHealth == 0 && !Clan->Eliminated) {
            if (Record == nullptr) {
                Record = new TDeadClansRecord();
                Record->Turn = TurnStatCount;
            }
            Record->Clans[static_cast<size_t>(Record->ClanCount++)] = Clan;
            Clan->Eliminated = true;
        }
        if (HealthStatsOn)
            SendStatsLine(siClanHealth, ClanColorText(Clan->Color) + " " + std::to_string(Clan->TotalHealth));
    }
    if (Record != nullptr) {
        Record->Next = DeadClansByTurn;
        DeadClansByTurn = Record;
    }
}

// Tests the outcomes in order of priority and stops at the first that fits: first blood, harm to
// oneself, to the own clan, to enemies, a miss, a skip. A turn that hurt both an ally and an enemy
// is therefore judged in the own-clan branch.
void ReactToTurnOutcome() {
    if (TurnStatCount == 0 || CurrentHedgehog == nullptr) return;
    THedgehog& H = *CurrentHedgehog;
    TStatistics& S = H.Stats;
    ++S.TurnsPlayed;
    // Deaths that earn the shot no praise: water victims and the hedgehog's own sacrifice. With
    // two drowned and a sacrifice e is 3, so a TurnKillsTotal of 4 is one kill above it.
    const uint32_t e = TurnKillsByWater + (S.Sacrificed ? 1 : 0);
    const PVoicepack ActiveVoice = VoiceOf(ActiveTeam), LastVoice = VoiceOf(LastActiveTeam);

    // FirstBloodPending goes at the turn's reset while FirstBloodDone lasts for the game, so if
    // the call is not made now, a later hit can raise it again.
    if (FirstBloodPending && !FirstBloodDone && ClansCount > 1 &&
        (GameDamageTotal > 0 || GameKillsTotal > 0 || GamePoisonedTotal > 0)) {
        FirstBloodDone = true;
        QueueVoice(sndFirstBlood, ActiveVoice);
        return;
    }
    if (!S.Sacrificed && (S.StepDamageTaken > 0 || S.StepPoisoned || S.StepDied)) {
        // A hit on oneself adds the same amount to both sides, so equal figures are read as the
        // hedgehog hurting only itself: 15 taken and 15 dealt get the caption, 15 taken and 25
        // dealt just the voice below.
        if (S.StepDamageTaken == S.StepDamageDealt && S.StepDamageTaken >= 1 && !S.StepDied) {
            AddCaption(FillPlaceholdersLong(RandomEventText(eidHurtSelf), H.Name), White, capgrpMessage);
            switch (CosmeticRandom(3)) {
                case 0:
                    QueueVoice(sndStupid, LastVoice);
                    break;
                case 1:
                    QueueVoice(sndBugger, ActiveVoice);
                    break;
                default:
                    QueueVoice(sndDrat, ActiveVoice);
                    break;
            }
        } else {
            QueueVoice(sndStupid, LastVoice);
        }
        return;
    }
    if (TurnDamageOwnClan > 0 || TurnKillsOwnClan > e || TurnPoisonedOwnClan > 0) {
        if (TurnDamageTotal > TurnDamageOwnClan || TurnKillsTotal - TurnKillsByWater > TurnKillsOwnClan) {
            if (CosmeticRandom(2) == 0)
                QueueVoice(sndNutter, ActiveVoice);
            else
                QueueVoice(sndWatchIt, OwnVictimVoicepack);
        } else {
            const bool OwnTeamHarmed = TurnDamageOwnTeam > 0 || TurnKillsOwnTeam > e || TurnPoisonedOwnTeam > 0;
            // The random draw stands first, so it is made whether or not the own team was harmed;
            // without such harm the result is sndTraitor either way.
            QueueVoice(CosmeticRandom(2) == 0 && OwnTeamHarmed ? sndSameTeam : sndTraitor, OwnVictimVoicepack);
        }
        return;
    }
    if (S.StepDamageDealt > 0 || S.StepKills > e || TurnPoisonedEnemies > 0) {
        // Kills are judged above e: with e at 1, a total of 4 or more gives sndAmazing, 3 one of
        // two voices, 2 sndEnemyDown. Revenge and complaints are reached only when the total is no
        // higher than e.
        if (TurnKillsTotal > e + 2) {
            QueueVoice(sndAmazing, ActiveVoice);
        } else if (TurnKillsTotal == e + 2) {
            QueueVoice(PickOne({sndBrilliant, sndExcellent}), ActiveVoice);
        } else if (TurnKillsTotal == e + 1) {
            QueueVoice(sndEnemyDown, ActiveVoice);
        } else if (S.GotRevenge) {
            QueueVoice(sndRevenge, VoiceOf(H.Team));
            QueueVoice(PickOne({sndRegret, sndGonnaGetYou, sndIllGetYou, sndJustYouWait}), EnemyVictimVoicepack, false,
                       true);
        } else if (LeaveMeAlonePending) {
            QueueVoice(PickOne({sndCutItOut, sndLeaveMeAlone}), EnemyVictimVoicepack);
        } else {
            QueueVoice(PickOne({sndRegret, sndGonnaGetYou, sndIllGetYou, sndJustYouWait}), EnemyVictimVoicepack);
        }
        return;
    }
    if (TurnDamagingAmmoUsed && TurnKillsTotal <= e && TurnPoisonedEnemies == 0 && TurnPoisonedOwnClan == 0 &&
        TurnDamageTotal == 0 && TurnTargetsDestroyed == 0) {
        QueueVoice(S.Sacrificed ? PickOne({sndMissed, sndStupid, sndNutter}) : sndMissed, LastVoice);
        return;
    }
    if (TurnSkipped && !HogPlacementPhase && !KingPlacementPhase) {
        QueueVoice(sndCoward, LastVoice);
        AddCaption(FillPlaceholdersLong(RandomEventText(eidTurnSkipped), H.Name), White, capgrpMessage);
    }
}

// Clears what belongs to one turn. HurtStreak, RevengeTarget and the maxima must survive, as they
// compare or collect across turns.
void ResetTurnStatistics() {
    ForEachHedgehog([](THedgehog& Hog) {
        TStatistics& S = Hog.Stats;
        S.StepKills = S.StepDamageTaken = S.StepDamageDealt = 0;
        S.StepPoisoned = S.StepDied = S.GotRevenge = S.HasRevengeTarget = false;
    });
    ClearTurnCounters();
}

// Needs the last turn closed first: a dead clan is ranked only if CloseTurnStatistics has put it
// into DeadClansByTurn, and the awards use maxima that are raised there.
void SendGameStatistics() {
    PClan Winner = nullptr;
    const THedgehog* BestDamager = nullptr;
    uint32_t BestDamage = 0;
    const THedgehog* BestKiller = nullptr;
    uint32_t BestKills = 0, KillTies = 0;
    const TTeam *MostTeamKills = nullptr, *MostSkips = nullptr, *MostTeamDamage = nullptr;
    uint32_t TeamKillsMax = 0, SkipsMax = 0, TeamDamageMax = 0;

    for (int32_t t = 0; t < TeamsCount; ++t) {
        const TTeam& Team = *TeamSlots[t];
        if (!Team.RemoteDriven && RankingStatsOn)
            SendStatsLine(siTeamStats, Team.TeamName + ":" + std::to_string(Team.TotalHealth) + ":");
        for (const THedgehog& Hog : Team.Hedgehogs) {
            if (Hog.Stats.MaxStepDamageDealt > BestDamage) {
                BestDamage = Hog.Stats.MaxStepDamageDealt;
                BestDamager = &Hog;
            }
            // KillTies counts the hedgehogs at the current best. Values 2, 2, 3 give 1, 2, then 1
            // again, so the 3 earns the award; 2, 2 alone ends with two ties and no line is sent.
            if (Hog.Stats.MaxStepKills > BestKills) {
                BestKills = Hog.Stats.MaxStepKills;
                BestKiller = &Hog;
                KillTies = 1;
            } else if (Hog.Stats.MaxStepKills == BestKills) {
                ++KillTies;
            }
        }
        // The health tested is the clan's, not the team's, so a wiped-out team still gets rank 1
        // if an ally of its clan lives.
        if (Team.Clan != nullptr && Team.Clan->TotalHealth > 0) {
            Winner = Team.Clan;
            if (RankingStatsOn) SendRankLines(Team, 1);
        }
        if (Team.Stats.TeamKills > TeamKillsMax) {
            TeamKillsMax = Team.Stats.TeamKills;
            MostTeamKills = &Team;
        }
        if (Team.Stats.TurnSkips > SkipsMax) {
            SkipsMax = Team.Stats.TurnSkips;
            MostSkips = &Team;
        }
        if (Team.Stats.TeamDamage > TeamDamageMax) {
            TeamDamageMax = Team.Stats.TeamDamage;
            MostTeamDamage = &Team;
        }
    }

    // 2 with a winner, 1 in a draw, where the clans that died last take first place.
    uint32_t NextRank = (Winner != nullptr ? 1 : 0) + 1;
    if (RankingStatsOn)
        for (const TDeadClansRecord* Record = DeadClansByTurn; Record != nullptr; Record = Record->Next) {
            uint32_t Ranked = 0;
            for (int32_t i = 0; i < Record->ClanCount; ++i) {
                const PClan Clan = Record->Clans[static_cast<size_t>(i)];
                if (Clan->TotalHealth != 0 || Clan->StatsRanked) continue;
                for (int32_t t = 0; t < TeamsCount; ++t)
                    if (TeamSlots[t]->Clan == Clan) SendRankLines(*TeamSlots[t], NextRank);
                Clan->StatsRanked = true;
                ++Ranked;
            }
            // Moves on by the number of clans, not by one: two clans sharing rank 2 leave rank 4
            // for the next, older record.
            NextRank += Ranked;
        }

    if (AchievementStatsOn) {
        if (BestDamager != nullptr)
            SendStatsLine(siMaxStepDamage, std::to_string(BestDamage) + " " + BestDamager->Name + " (" +
                                               BestDamager->Team->TeamName + ")");
        if (BestKiller != nullptr && KillTies == 1)
            SendStatsLine(siMaxStepKills,
                          std::to_string(BestKills) + " " + BestKiller->Name + " (" + BestKiller->Team->TeamName + ")");
        if (MostTeamKills != nullptr && TeamKillsMax > 1)
            SendStatsLine(siMaxTeamKills, std::to_string(TeamKillsMax) + " " + MostTeamKills->TeamName);
        if (MostSkips != nullptr && SkipsMax > 2)
            SendStatsLine(siMaxTurnSkips, std::to_string(SkipsMax) + " " + MostSkips->TeamName);
        if (MostTeamDamage != nullptr && TeamDamageMax > 30)
            SendStatsLine(siMaxTeamDamage, std::to_string(TeamDamageMax) + " " + MostTeamDamage->TeamName);
        if (KilledHedgehogs > 0) SendStatsLine(siKilledHHs, std::to_string(KilledHedgehogs));
    }

    if (Winner != nullptr) {
        // The script gets the winner's ClanIndex, or -1 for a draw, which cannot clash with an
        // index, as those start at 0.
        CallScriptHook1("onGameResult", Winner->ClanIndex);
        ConsoleWriteLine("WINNERS");
        ConsoleWriteLine(std::to_string(Winner->TeamCount));
        for (uint32_t i = 0; i < Winner->TeamCount; ++i) ConsoleWriteLine(Winner->Teams[i]->TeamName);
    } else {
        CallScriptHook1("onGameResult", -1);
        ConsoleWriteLine("DRAW");
    }
    CallScriptHook("onAchievementsDeclaration");
}

// Flights of 4000 or less are dropped. The record keeps four lines in a fixed order, so an unknown
// team still takes up its line, as an empty one.
void PrintLongFlight(PGear Gear, uint32_t FlightTime) {
    if (FlightTime <= 4000 || Gear == nullptr) return;
    ConsoleWriteLine("FLIGHT");
    const PTeam Team = Gear->Hedgehog != nullptr ? Gear->Hedgehog->Team : nullptr;
    ConsoleWriteLine(Team != nullptr ? Team->TeamName : std::string());
    ConsoleWriteLine(std::to_string(FlightTime));
    ConsoleWriteLine("");
}

void PrintAchievement(std::string_view AchievementId, std::string_view TeamName, std::string_view Location,
                      int32_t Value) {
    if (AchievementId.empty() || TeamName.empty() || Location.empty()) return;
    ConsoleWriteLine("ACHIEVEMENT");
    ConsoleWriteLine(AchievementId);
    ConsoleWriteLine(TeamName);
    ConsoleWriteLine(Location);
    ConsoleWriteLine(std::to_string(Value));
}

// Opens a list in which a point takes two lines from PrintGhostPoint, X before Y. A Count of 3
// goes with six number lines, and the caller has to print as many points as it announces.
void PrintGhostPointsHeader(int32_t Count) {
    ConsoleWriteLine("GHOST_POINTS");
    ConsoleWriteLine(std::to_string(Count));
}

void PrintGhostPoint(int32_t X, int32_t Y) {
    ConsoleWriteLine(std::to_string(X));
    ConsoleWriteLine(std::to_string(Y));
}

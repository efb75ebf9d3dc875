// Turn switching and game end.
#include "world/turns.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/find_place.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/stats.h"
#include "world/teams.h"

namespace {

// Passes the turn on, sets up the turn that follows and decides when the game has ended.
// RotateToNextHedgehog steps through clan, team and hedgehog using the indices kept in their
// records, leaves its choice in ActiveTeam and hands the hedgehog to MakeHedgehogCurrent.
// StartHogTurn works on that choice, so ActiveTeam and CurrentHedgehog must be set before it runs.
// Both share the placement phase flags, the frozen levels and the round counters, which start at
// -1 and begin to count with the first turn outside a placement phase. CheckGameEnd chooses
// nothing: it judges by the clans' health totals.
constexpr uint32_t White = 0xFFFFFFFF;

// The winner text for a clan of 2 to 7 teams, filled with their names in order.
std::string SeveralWinnersText(const std::vector<std::string>& Names) {
    // The texts for several winners have consecutive ids, so three names read sidWinner2 + 1.
    // Needs at least two names; AnnounceWinner words a lone winner itself.
    const std::string& Fmt = MsgTexts[static_cast<size_t>(sidWinner2 + (Names.size() - 2))];
    const auto& N = Names;
    switch (Names.size()) {
        case 2:
            return FillPlaceholdersLong(Fmt, N[0], N[1]);
        case 3:
            return FillPlaceholdersLong(Fmt, N[0], N[1], N[2]);
        case 4:
            return FillPlaceholdersLong(Fmt, N[0], N[1], N[2], N[3]);
        case 5:
            return FillPlaceholdersLong(Fmt, N[0], N[1], N[2], N[3], N[4]);
        case 6:
            return FillPlaceholdersLong(Fmt, N[0], N[1], N[2], N[3], N[4], N[5]);
        default:
            return FillPlaceholdersLong(Fmt, N[0], N[1], N[2], N[3], N[4], N[5], N[6]);
    }
}

// A frozen level above this keeps a hedgehog from playing; each of its clan's turns thaws 50000.
constexpr int32_t FrozenLimit = 255;
constexpr int32_t ThawPerTurn = 50000;
// A hedgehog of a human on a team played here chooses the ammo menu of the next hedgehog only
// when that one is frozen less than a full turn's thaw above the limit.
constexpr int32_t MenuFrozenLimit = 50255;

// A level of exactly 255 still plays. A hidden hedgehog has no gear and so fails here too.
bool Playable(const THedgehog& Hog) {
    return Hog.Gear != nullptr && Hog.Effects[heFrozen] <= FrozenLimit;
}

// Stops at the limit instead of going to zero: 60000 becomes 10000, then 255. Levels at or below
// the limit are left alone.
void Thaw(THedgehog& Hog) {
    if (Hog.Effects[heFrozen] > FrozenLimit)
        Hog.Effects[heFrozen] = std::max(Hog.Effects[heFrozen] - ThawPerTurn, FrozenLimit);
}

bool PlacementPhase() {
    return HogPlacementPhase || KingPlacementPhase;
}

// Checks both the clan count and the array size, so an index of -1 or a clan past the end gives
// nullptr instead of a bad read.
PClan ClanAt(int32_t c) {
    return c >= 0 && c < ClansCount && c < MaxClans ? ClanSlots[c] : nullptr;
}

// The modulo keeps the index inside the array, not inside HedgehogCount, so the result may be an
// unused slot. Playable rejects such a slot because it has no gear.
THedgehog& CurrentOf(TTeam& Team) {
    return Team.Hedgehogs[Team.CurHogIndex % MaxHedgehogsPerTeam];
}

bool ActiveTeamReady() {
    return ActiveTeam != nullptr && !ActiveTeam->Passive && Playable(CurrentOf(*ActiveTeam));
}

// Some team that takes turns has a hedgehog on the field; without one no rotation can succeed.
bool AnyHogOnField() {
    // Frozen hedgehogs count here, unlike in Playable, because repeated thawing will free them.
    // RotateToNextHedgehog relies on this to know that its search can end.
    for (int32_t c = 0; c < ClansCount && c < MaxClans; ++c) {
        const PClan Clan = ClanSlots[c];
        if (Clan == nullptr) continue;
        for (uint32_t t = 0; t < Clan->TeamCount && t < MaxTeams; ++t) {
            const PTeam Team = Clan->Teams[t];
            if (Team == nullptr || Team->Passive) continue;
            for (uint32_t k = 0; k < Team->HedgehogCount && k < MaxHedgehogsPerTeam; ++k)
                if (Team->Hedgehogs[k].Gear != nullptr) return true;
        }
    }
    return false;
}

void PlaceUnplacedHog() {
    THedgehog& Hog = *CurrentHedgehog;
    if (HogPlacementPhase && Hog.NeedsPlacement) {
        // Cleared before the gear is looked at, so a hedgehog without a gear does not keep its
        // request for placement.
        Hog.NeedsPlacement = false;
        PGear Gear = Hog.Gear;
        if (Gear == nullptr) return;
        // The circle must leave the collision map while the gear is still at its old position,
        // since FindPlace moves it. It is entered again at the new one if the gear is still there.
        RemoveCollisionCircle(Gear);
        FindPlace(Gear, false, 0, LAND_WIDTH, true);
        if (Gear != nullptr) AddCollisionCircle(Gear);
    } else if (KingPlacementPhase && Hog.KingNeedsPlacement) {
        // The king stays where it stands; dropping the flag is enough to let the king phase end.
        Hog.KingNeedsPlacement = false;
    }
}

void ChooseNextHogsAmmoMenu() {
    TTeam& Team = *ActiveTeam;
    const uint32_t Start = Team.CurHogIndex % MaxHedgehogsPerTeam;
    // Looks at the seven other slots in turn order: from 6 the walk is 7, 0, 1 and on to 5. If
    // none qualifies, OwnAmmoStoreIndex keeps its value.
    for (uint32_t i = (Start + 1) % MaxHedgehogsPerTeam; i != Start; i = (i + 1) % MaxHedgehogsPerTeam) {
        const THedgehog& Hog = Team.Hedgehogs[i];
        if (Hog.Gear != nullptr && Hog.Effects[heFrozen] < MenuFrozenLimit) {
            OwnAmmoStoreIndex = static_cast<int32_t>(Hog.AmmoStoreIndex);
            return;
        }
    }
}

// Advances the round counters as the turn passes to clan c; returns the next clan.
int32_t StepClan(int32_t c) {
    const bool Regular = !PlacementPhase();
    if ((GameFlags & gfTagTeam) != 0) {
        const PClan K = ClanAt(c);
        // In a tag-team game the clan keeps the turn until its current team is the round-end team.
        // Both indices then step back by one, which shifts the starting team: a clan of three that
        // played 0, 1, 2 plays 2, 0, 1 next time.
        if (K != nullptr && K->TeamCount > 0 && K->CurTeamIndex == K->RoundEndTeamIndex) {
            K->CurTeamIndex = K->CurTeamIndex == 0 ? K->TeamCount - 1 : K->CurTeamIndex - 1;
            K->RoundEndTeamIndex = K->RoundEndTeamIndex == 0 ? K->TeamCount - 1 : K->RoundEndTeamIndex - 1;
            c = c + 1 >= ClansCount ? 0 : c + 1;
            if (c == RoundStartClan) ++TotalRounds;
            NewClanTurn = true;
        }
        // Here a sudden death round counts when the last team of SDStartClan's pass is about to
        // play. With three teams and a round end of 2, that is when CurTeamIndex is 1.
        const PClan Next = ClanAt(c);
        if (Regular && Next != nullptr && Next->TeamCount > 0 &&
            (Next->CurTeamIndex + 1) % Next->TeamCount == Next->RoundEndTeamIndex && c == SDStartClan)
            ++SuddenDeathRounds;
        return c;
    }
    c = c + 1 >= ClansCount ? 0 : c + 1;
    // Placement turns leave both counters alone, so rounds measure regular play.
    if (Regular) {
        if (c == SDStartClan) ++SuddenDeathRounds;
        if (c == RoundStartClan) ++TotalRounds;
    }
    return c;
}

void StepTeam(TClan& C) {
    if (C.TeamCount == 0) return;
    const uint32_t s = C.CurTeamIndex;
    // Ends at a ready team, after one full circle, or in a tag-team game at the round-end team,
    // where StepClan has to get the chance to move to the next clan. A skipped team's continue
    // jumps to this same test.
    do {
        C.CurTeamIndex = (C.CurTeamIndex + 1) % C.TeamCount;
        ActiveTeam = C.Teams[C.CurTeamIndex];
        if (ActiveTeam == nullptr || ActiveTeam->Passive || ActiveTeam->HedgehogCount == 0) continue;
        TTeam& T = *ActiveTeam;
        const uint32_t Count = std::min<uint32_t>(T.HedgehogCount, MaxHedgehogsPerTeam);
        const uint32_t From = T.CurHogIndex % Count;
        T.CurHogIndex = From;
        // Starts behind the hedgehog that played last, so the members take turns: with four and
        // From at 2, the order is 3, 0, 1, 2. It may stop at From with nobody playable, which
        // ActiveTeamReady then detects.
        do T.CurHogIndex = (T.CurHogIndex + 1) % Count;
        while (!Playable(T.Hedgehogs[T.CurHogIndex]) && T.CurHogIndex != From);
    } while (!ActiveTeamReady() && C.CurTeamIndex != s &&
             !((GameFlags & gfTagTeam) != 0 && C.CurTeamIndex == C.RoundEndTeamIndex));
}

void ThawClanOfActiveTeam() {
    const PClan Clan = ActiveTeam != nullptr ? ActiveTeam->Clan : nullptr;
    if (Clan == nullptr) return;
    for (uint32_t t = 0; t < Clan->TeamCount && t < MaxTeams; ++t) {
        const PTeam T = Clan->Teams[t];
        if (T == nullptr) continue;
        for (uint32_t k = 0; k < T->HedgehogCount && k < MaxHedgehogsPerTeam; ++k) {
            THedgehog& Hog = T->Hedgehogs[k];
            Thaw(Hog);
            // While the active team's own hedgehog is still frozen, a member that can play becomes
            // its team's current one. With levels 60000 and 40000, the first drops to 10000 and
            // the second to 255, so the second is chosen.
            if (Hog.Gear != nullptr && Hog.Effects[heFrozen] <= FrozenLimit &&
                CurrentOf(*ActiveTeam).Effects[heFrozen] > FrozenLimit)
                T->CurHogIndex = k;
        }
    }
    // Counts the turn the clan loses. If the thaw freed a hedgehog, StartHogTurn counts the turn
    // instead, so it is not counted here as well.
    if (!ActiveTeam->Passive && !Playable(CurrentOf(*ActiveTeam))) ++Clan->TurnsTaken;
}

void AnnounceDraw() {
    AddCaption(RandomEventText(eidRoundDraw), White, capgrpGameState);
    if (GameResultStatsOn) SendStatsLine(siGameResult, MsgTexts[sidDraw]);
    // Before any team has had a turn, the first team slot lends its voice.
    const PTeam Team = LastActiveTeam != nullptr ? LastActiveTeam : TeamSlots[0];
    QueueVoice(sndStupid, Team != nullptr ? Team->Voicepack : nullptr);
}

void AnnounceWinner(TClan& Clan) {
    std::vector<std::string> Names;
    for (uint32_t i = 0; i < Clan.TeamCount; ++i) Names.push_back(Clan.Teams[i]->TeamName);
    // A lone team's win is its own, even when it was the only team of the game.
    const bool EverybodyWon =
        Clan.TeamCount > 1 && (Clan.TeamCount >= MaxTeams || static_cast<int32_t>(Clan.TeamCount) == TeamsCount);
    std::string Result;
    // A lone winner gets a random caption but a fixed text in the statistics; several winners
    // share one text for both.
    if (Names.size() == 1) {
        AddCaption(FillPlaceholdersLong(RandomEventText(eidRoundWin), Names[0]), White, capgrpGameState);
        Result = FillPlaceholdersLong(MsgTexts[sidWinner], Names[0]);
    } else {
        Result = EverybodyWon ? MsgTexts[sidWinnerAll] : SeveralWinnersText(Names);
        AddCaption(Result, White, capgrpGameState);
    }
    bool CameraSet = false;
    for (uint32_t i = 0; i < Clan.TeamCount; ++i)
        for (THedgehog& Hog : Clan.Teams[i]->Hedgehogs) {
            if (Hog.Gear == nullptr) continue;
            // Replaces the whole state, so flags such as gstHHDriven go as well.
            Hog.Gear->State = gstWinner;
            if (!CameraSet) SetCameraTarget(Hog.Gear);
            CameraSet = true;
        }
    QueueVoice(Clan.Unharmed ? sndFlawless : sndVictory, Clan.Teams[0]->Voicepack);
    if (GameResultStatsOn) SendStatsLine(siGameResult, Result);
    if (AchievementStatsOn && EverybodyWon) SendStatsLine(siEverAfter, "");
}

}  // namespace

void RotateToNextHedgehog() {
    AimTargetPoint.X = AimNone;
    if (CheckOrReport(ActiveTeam != nullptr, "Team is nil!", true)) return;
    // Must run while CurrentHedgehog is still the one whose turn ends; it settles a placement the
    // player did not make.
    if (LastActiveTeam != nullptr && CurrentHedgehog != nullptr) PlaceUnplacedHog();
    LastActiveTeam = ActiveTeam;
    if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear != nullptr) {
        const PGear Gear = CurrentHedgehog->Gear;
        CurrentHedgehog->ShotsThisTurn = 0;
        Gear->Message = 0;
        Gear->ZOrder = 1000;
        // The gear list is ordered by ZOrder, so a new value takes effect by taking the gear out
        // and inserting it again. StartHogTurn raises the next hedgehog to 1001, above this 1000.
        UnlinkGear(Gear);
        InsertGearByZ(Gear);
    }
    if ((GameFlags & gfPerHogAmmo) != 0 && !ActiveTeam->RemoteDriven && CurrentHedgehog != nullptr &&
        CurrentHedgehog->BotLevel == 0)
        ChooseNextHogsAmmoMenu();

    if (!AnyHogOnField()) {
        // Every hedgehog is hidden (or there are none): the turn passes without one, and a script
        // that brings a hedgehog back makes the next rotation find it.
        MakeHedgehogCurrent(nullptr);
        AmmoMenuRebuild = true;
        return;
    }
    int32_t c = ActiveTeam->Clan != nullptr ? ActiveTeam->Clan->ClanIndex : 0;
    // Some team has a hedgehog on the field, so the thawing of skipped clans ends the search; the
    // bound only keeps a damaged state from looping for ever.
    const int64_t MaxSteps = static_cast<int64_t>(std::max(ClansCount, 1)) * 65536;
    for (int64_t Step = 0; Step < MaxSteps; ++Step) {
        c = StepClan(c);
        const PClan Clan = ClanAt(c);
        if (Clan == nullptr) continue;
        StepTeam(*Clan);
        if (ActiveTeamReady()) break;
        // The clan had nobody able to play, so it pays with this turn and thaws. The second test
        // matters because that thaw may have freed a hedgehog: a lone one at 40000 plays at once,
        // one at 120000 is passed over twice first.
        ThawClanOfActiveTeam();
        if (ActiveTeamReady()) break;
    }
    MakeHedgehogCurrent(ActiveTeamReady() ? &CurrentOf(*ActiveTeam) : nullptr);
    AmmoMenuRebuild = true;
}

namespace {

// Hedgehogs without a gear are skipped, so a hidden one that still needs placing does not hold the
// phase open.
bool SomeHog(bool (*Pred)(const THedgehog&)) {
    for (int32_t t = 0; t < TeamsCount && t < MaxTeams; ++t)
        if (TeamSlots[t] != nullptr)
            for (const THedgehog& Hog : TeamSlots[t]->Hedgehogs)
                if (Hog.Gear != nullptr && Pred(Hog)) return true;
    return false;
}

void UpdatePlacementPhases() {
    // Once both phases are off, this function does not turn them on again.
    if (!PlacementPhase()) return;
    HogPlacementPhase = false;
    KingPlacementPhase = false;
    if ((GameFlags & gfPlaceHog) != 0 && SomeHog([](const THedgehog& H) { return H.NeedsPlacement; }))
        HogPlacementPhase = true;
    else if ((GameFlags & gfKing) != 0 && (GameFlags & gfPlaceHog) == 0 &&
             SomeHog([](const THedgehog& H) { return H.KingNeedsPlacement; }))
        KingPlacementPhase = true;
    if (PlacementPhase()) return;
    // Placement turns must not count as played ones, so the clans start again from zero and the
    // ammo stores are reloaded when the last placement is done.
    for (int32_t c = 0; c < ClansCount && c < MaxClans; ++c)
        if (ClanSlots[c] != nullptr) ClanSlots[c]->TurnsTaken = 0;
    ReloadAllAmmoStores();
}

void DrawWind() {
    const zbFloat f = RandomFraction();
    // Shifting the magnitude doubles the fraction: 0.25 becomes 0.5, which gives a wind of half
    // GravityBase, in either direction.
    const zbFloat Doubled = zbFloatRaw(f.Magnitude << 1, f.IsNeg);
    WindSpeed = RandomSign(zbFloatMul(Doubled, GravityBase));
    if (const PVisualGear Bar = AddVisualGear(0, 0, vgtSmoothWindBar); Bar != nullptr)
        Bar->dX = zbFloatToDouble(WindSpeed);
    LogLine("Wind = " + zbFloatDebugText(WindSpeed));
}

void SetTurnTime(const THedgehog& Hog) {
    if (HogPlacementPhase) {
        // A hedgehog already placed gets no time, so its turn passes straight on.
        TurnTimeLeft = Hog.NeedsPlacement ? 15000 : 0;
        return;
    }
    if (KingPlacementPhase) {
        TurnTimeLeft = Hog.IsKing && Hog.KingNeedsPlacement ? static_cast<int32_t>(TurnTime) : 0;
        return;
    }
    if ((GameFlags & gfTagTeam) != 0 && !NewClanTurn) {
        // Teams of one clan share a clock: the next team goes on with the time saved by the one
        // before, and the saved value is used up. A new clan turn starts with the full time.
        if (SavedTurnTime != 0) TurnTimeLeft = SavedTurnTime;
        SavedTurnTime = 0;
    } else {
        TurnTimeLeft = static_cast<int32_t>(TurnTime);
        SavedTurnTime = 0;
        NewClanTurn = false;
    }
    if ((GameFlags & gfSwitchHog) != 0 && !ActiveTeam->HasGone && Hog.Gear != nullptr) {
        const PGear Switcher =
            AddGear(zbFloatRound(Hog.Gear->X), zbFloatRound(Hog.Gear->Y), gtSwitcher, 0, zb_0, zb_0, 0);
        ActiveWeaponGear = Switcher;
        LastGearByUid = Switcher;
    } else {
        HogPointerShown = true;
    }
}

}  // namespace

void StartHogTurn() {
    // Comes first because the counters below and SetTurnTime depend on whether a placement phase
    // is still running.
    UpdatePlacementPhases();
    const PClan Clan = ActiveTeam != nullptr ? ActiveTeam->Clan : nullptr;
    if (!PlacementPhase()) {
        if (TotalRounds == -1) TotalRounds = 0;
        if (SuddenDeathRounds == -1 && ClansCount == 1) SuddenDeathRounds = 0;
        if (SDStartClan == -1) SDStartClan = (GameFlags & gfRandomOrder) != 0 ? 0 : ClansCount - 1;
        if (RoundStartClan == -1 && Clan != nullptr) RoundStartClan = Clan->ClanIndex;
    }
    if (Clan != nullptr) {
        ++Clan->TurnsTaken;
        for (uint32_t t = 0; t < Clan->TeamCount && t < MaxTeams; ++t)
            if (Clan->Teams[t] != nullptr)
                for (uint32_t k = 0; k < Clan->Teams[t]->HedgehogCount && k < MaxHedgehogsPerTeam; ++k)
                    Thaw(Clan->Teams[t]->Hedgehogs[k]);
    }
    const PHedgehog Hog = CurrentHedgehog;
    const PGear Gear = Hog != nullptr ? Hog->Gear : nullptr;
    if (Gear == nullptr) {
        // A turn without a hedgehog on the field (every one hidden): the wind still changes, the
        // clock does not run and the stages pass the turn on.
        if ((GameFlags & gfDisableWind) == 0) DrawWind();
        TurnTimeLeft = 0;
        ReadyTimeLeft = 0;
        RetreatTimeRunning = false;
        return;
    }
    // A selected weapon that has run out is dropped before RefreshSelectedWeapon works on the
    // choice.
    if (const TAmmo* Entry = SelectedAmmoEntry(*Hog); Entry != nullptr && Entry->Count == 0)
        Hog->CurAmmoType = amNothing;
    if (Hog->BotLevel != 0) Gear->AIHints &= ~0x2u;
    Gear->ZOrder = 1001;
    Gear->State = gstHHDriven;
    Gear->Awake = true;
    Gear->ThrowPower = 0;
    Gear->LastAttacker = nullptr;
    UnlinkGear(Gear);
    InsertGearByZ(Gear);
    SetCameraTarget(Gear);
    if ((GameFlags & gfDisableWind) == 0) DrawWind();
    RefreshSelectedWeapon(*Hog);
    if (!ActiveTeam->RemoteDriven && Hog->BotLevel == 0) UseTeamBinds(ActiveTeam);
    SetTurnTime(*Hog);
    RetreatTimeRunning = false;
    if (TurnTimeLeft > 0 && Hog->BotLevel == 0) {
        if (!CinematicMode) QueueVoice(ActiveTeam->RemoteDriven ? sndHmm : sndYesSir, ActiveTeam->Voicepack);
        // With a turn time of 1000000 or more the ready pause is not set here.
        if (TurnTime < 1000000) ReadyTimeLeft = Ready;
        AddCaption(FillPlaceholdersLong(MsgTexts[sidReady], ActiveTeam->TeamName), White, capgrpGameState);
    } else {
        if (TurnTimeLeft > 0 && !CinematicMode) QueueVoice(sndHmm, ActiveTeam->Voicepack);
        ReadyTimeLeft = 0;
    }
}

bool CheckGameEnd() {
    int32_t Living = 0;
    PClan Last = nullptr;
    for (int32_t c = 0; c < ClansCount; ++c)
        if (ClanSlots[c]->TotalHealth > 0 && !ClanSlots[c]->Passive) {
            ++Living;
            Last = ClanSlots[c];
        }
    // One surviving clan may play on in one-clan mode, but with none left the game ends in that
    // mode too.
    if (Living > 1 || (Living == 1 && (GameFlags & gfOneClanMode) != 0)) return false;

    TurnTimeLeft = 0;
    ReadyTimeLeft = 0;
    // The last turn may end here before its statistics were closed, so they are closed now, ahead
    // of SendGameStatistics.
    if ((ShotsPending && !TurnEndDamagePass) || WaterRisingThisTurn) {
        CloseTurnStatistics();
        if (!WaterRisingThisTurn) ReactToTurnOutcome();
        ResetTurnStatistics();
    }
    // Later calls skip the announcement, so the result goes out once, while the flags below are
    // set again.
    if (!GameOver) {
        if (Last == nullptr)
            AnnounceDraw();
        else
            AnnounceWinner(*Last);
        AddGear(0, 0, gtATFinishGame, 0, zbFloat{}, zbFloat{}, 3000);
        SendGameStatistics();
    }
    GameOver = true;
    GameEnding = true;
    return true;
}

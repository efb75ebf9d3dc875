// Game tick and the end-of-turn stage machine.
#include "world/game_tick.h"

#include <algorithm>
#include <string>

#include "core/bot_control.h"
#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/effects.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "core/variables.h"
#include "core/zbfloat.h"
#include "terrain/land.h"
#include "terrain/land_lines.h"
#include "world/ammo.h"
#include "world/explosions.h"
#include "world/gear_queries.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/stats.h"
#include "world/teams.h"
#include "world/turns.h"

// Advances the world by one tick: StepGameWorld raises the script hooks, assumes all gears idle
// and steps the gear list, and only if no step cleared AllGearsIdle does RunEndTurnStage do one
// stage of work. The stages talk through EndTurnStage, EndTurnStageDelay, TurnEndDamagePass and
// ShotsPending, and go back to an earlier stage whenever damage, changed land or leaderless
// hedgehogs need another settlement. A busy tick in infinite-attack mode runs its own periodic
// settlement instead. The turn clock and the skip request come after that, and GameTime moves
// last, so a whole tick sees one time value.
int32_t EndTurnStage = 1;
uint32_t EndTurnStageDelay = 0;
uint32_t InfAttackCountdown = 0;
int32_t NewTurnTick = -1;
bool SkipRequested = false;
bool AllGearsIdle = false, AllGearsIdlePrev = false;
int32_t StepSoundTicks = 0, StepSoundChannel = -1;
bool TurnClockPaused = false;
void (*GearStepObserver)(PGear Gear) = nullptr;

namespace {

constexpr uint32_t White = 0xFFFFFFFF;
// A hedgehog moving at least this fast is left alone by the infinite-attack settlement.
constexpr uint64_t MovingSpeedRaw = 17179;

// True on the first run through the stages, before stage 14 has set TurnEndDamagePass, and with no
// further shots pending. Stages 2 to 13 run again after the end-of-turn loss, so work meant to
// happen once per turn is gated on this.
bool Quiet() {
    return !TurnEndDamagePass && !ShotsPending;
}

void Advance() {
    ++EndTurnStage;
}
// Passes over the following stage too: 6 lands on 8, 12 on 14 and 15 on 17, so no wait is made for
// something that did not happen, and 9 lands on 11, past the check after the rise.
void Skip() {
    EndTurnStage += 2;
}

// Timer labels are rendered only when the shown value changes: whole seconds for timers, once for
// a mine's label.
void UpdateGearLabel(PGear Gear) {
    if (HeadlessMode || !Gear->ShowTimer) return;
    const bool MineKind = Gear->GearType == gtMine || Gear->GearType == gtAirMine || Gear->GearType == gtSMine;
    if (MineKind) {
        // A mine keeps its first label, whatever its Timer does later.
        if (GearHasLabel(Gear)) return;
        std::string Label;
        if (Gear->AuxValue == 1 && RunMode != 1 && RunMode != 6) {
            Label = MsgTexts[sidUnknownGearValue];
        } else {
            // Tenths are cut, not rounded, and left out when 0: a Timer of 2590 shows 2 and 5
            // around the separator, 3000 shows just 3.
            const uint32_t S = Gear->Timer / 1000, T = (Gear->Timer % 1000) / 100;
            Label = std::to_string(S);
            if (T != 0) Label += DecimalSeparator + std::to_string(T);
        }
        SetGearLabel(Gear, Label, 0xFF808080, lsSmall);
        return;
    }
    // Only exact multiples of 1000 give a new label; the lower bound keeps 0 from being one of
    // them.
    if (Gear->Timer > 500 && Gear->Timer % 1000 == 0)
        SetGearLabel(Gear, std::to_string(Gear->Timer / 1000), White, lsSmall);
}

// Null without a current hedgehog and also when that hedgehog has no gear. A result that is not
// null therefore proves CurrentHedgehog is set, which callers rely on when they dereference it.
PGear CurrentGear() {
    return CurrentHedgehog != nullptr ? CurrentHedgehog->Gear : nullptr;
}

// The remaining-rounds counts that get a sudden-death warning.
bool WarnsBeforeSuddenDeath(int32_t N) {
    // N must be at least 1, since 0 would pass the test for multiples of 50; the caller only asks
    // while SuddenDeathRounds is below SuddenDeathTurns.
    return N == 1 || N == 2 || N == 3 || N == 7 || N % 50 == 0 || N == 5 || N == 10 || N == 15 || N == 20 || N == 25;
}

void RunSuddenDeathStage() {
    // With neither a water rise nor a health decrease set, sudden death would change nothing, so
    // it is neither announced nor begun.
    if ((WaterRise == 0 && HealthDecrease == 0) || !Quiet()) {
        Skip();
        return;
    }
    // SuddenDeathStarted keeps the later turns of the same round from beginning it again.
    if (SuddenDeathRounds == SuddenDeathTurns && !SuddenDeathStarted) {
        BeginSuddenDeath();
        EndTurnStageDelay = 1600;
        Advance();
        return;
    }
    // SDWarnedRound limits the caption to one turn per round, and -2 always lets a warning
    // through. With SuddenDeathTurns 15, round 8 gives N = 7 and a caption, while round 9 gives 6
    // and goes straight on to stage 14.
    if (SuddenDeathRounds < SuddenDeathTurns && (SDWarnedRound == -2 || SDWarnedRound != SuddenDeathRounds)) {
        const int32_t N = SuddenDeathTurns - SuddenDeathRounds;
        if (!WarnsBeforeSuddenDeath(N)) {
            Skip();
            return;
        }
        const std::string Caption =
            N == 1 ? MsgTexts[sidRoundSD] : FillPlaceholders(MsgTexts[sidRoundsSD], std::to_string(N));
        AddCaption(Caption, White, capgrpGameState);
        EndTurnStageDelay = 1000;
        Advance();
        SDWarnedRound = SuddenDeathRounds;
        return;
    }
    Skip();
}

void SwitchTurn() {
    const PGear Gear = CurrentGear();
    // Shots were fired but the attack was never completed, so the ammunition is charged here,
    // while CurrentHedgehog is still the one that fired.
    if (Gear != nullptr && (Gear->State & gstAttacked) == 0 && CurrentHedgehog->ShotsThisTurn > 0)
        ConsumeCurrentAmmo(*CurrentHedgehog);
    // Works on ActiveTeam, so it has to run before the rotation below.
    ClearTurnEffects();
    FreeActionsList();
    ExecuteCommand("/nextturn", true);
    RotateToNextHedgehog();
    StartHogTurn();
    TurnEndDamagePass = false;
    // GameTime goes up at the end of this tick, so "onNewTurn" is raised near the start of the
    // next one, once the new turn is set up.
    NewTurnTick = static_cast<int32_t>(GameTime + 1);
    EndTurnStage = 0;
}

// Does one stage per idle tick. The usual path is 0 to 14, back to 2 for the end-of-turn loss,
// then 2 to 17; any gear that becomes busy holds the machine where it stands until all are idle
// again.
void RunEndTurnStage() {
    switch (EndTurnStage) {
        case 0:
            // While shots are pending the hook stays silent; stage 17 clears ShotsPending and
            // restarts at 0, so it is raised on that later run.
            if (Quiet()) CallScriptHook("onEndTurn");
            EndTurnStageDelay = 50;
            Advance();
            break;
        case 1:
        case 7:
        case 13:
        case 16:
            if (StageDelayElapsed()) Advance();
            break;
        case 2:
            // Loops through the wait in stage 1 until a pass finds no damage, so harm done by a
            // dying or falling gear is settled before the turn goes on.
            if (SettleHogDamage()) {
                Advance();
            } else {
                EndTurnStageDelay = Quiet() ? 500 : 1500;
                EndTurnStage = 1;
            }
            break;
        case 3:
            // Gears may have been resting on land that has just changed, so all are woken and
            // damage is settled again from stage 2.
            if (CleanDirtyLandChunks()) {
                WakeAllGears();
                EndTurnStage = 2;
            } else {
                Advance();
            }
            break;
        case 4:
            if (Quiet()) CloseTurnStatistics();
            Advance();
            break;
        case 5:
        case 8:
            CheckGameEnd();
            Advance();
            break;
        case 6:
            if (Quiet()) {
                ReactToTurnOutcome();
                ResetTurnStatistics();
                EndTurnStageDelay = 800;
                Advance();
            } else {
                Skip();
            }
            break;
        case 9:
            if (Quiet()) {
                // WaterRiseActive stays set once the equality has held, so the later rounds rise
                // too. With SuddenDeathTurns 15 the water starts in round 16, one round after
                // sudden death begins.
                if (SuddenDeathTurns + 1 == SuddenDeathRounds) WaterRiseActive = true;
                if (WaterRiseActive && WaterRise > 0) {
                    WaterRisingThisTurn = true;
                    const PGear Up = AddGear(0, 0, gtWaterUp, 0, zb_0, zb_0, 0);
                    // The gear takes its amount from here. If it is busy, stage 10 waits for it,
                    // as stages run only on idle ticks.
                    Up->Tag = WaterRise;
                }
                Advance();
            } else {
                Skip();
            }
            break;
        case 10:
            CheckGameEnd();
            WaterRisingThisTurn = false;
            Advance();
            break;
        // Stage 2 takes the health of these hedgehogs, and this test sends the machine back there
        // until their gears are gone from the list.
        case 11:
            if (!ShotsPending && HogsOfDeadKingsRemain())
                EndTurnStage = 2;
            else
                Advance();
            break;
        case 12:
            RunSuddenDeathStage();
            break;
        case 14:
            // On the second arrival TurnEndDamagePass is already set, which keeps the loss from
            // being applied over and over.
            if (TurnEndDamagePass || ShotsPending || TotalRounds == -1) {
                Advance();
            } else {
                TurnEndDamagePass = true;
                ApplyEndOfTurnHealthLoss();
                EndTurnStage = 2;
            }
            break;
        case 15:
            if (ShotsPending) {
                Skip();
                break;
            }
            // The hook is raised either way; its argument is what tells a script that a crate was
            // dropped.
            if (const PGear Crate = MaybeDropCrate(); Crate != nullptr)
                CallScriptHook1("onCaseDrop", static_cast<int32_t>(Crate->Uid));
            else
                CallScriptHook("onCaseDrop");
            EndTurnStageDelay = 100;
            Advance();
            break;
        case 17:
            // With shots left the same hedgehog stays in play: the flag is used up and the cycle
            // restarts without SwitchTurn.
            if (ShotsPending) {
                ShotsPending = false;
                EndTurnStage = 0;
            } else {
                SwitchTurn();
            }
            break;
        default:
            // A stage number set from outside the machine starts the cycle again.
            EndTurnStage = 0;
            break;
    }
}

int32_t ClansWithHealth() {
    int32_t Count = 0;
    for (int32_t c = 0; c < ClansCount && c < MaxClans; ++c)
        if (ClanSlots[c] != nullptr && ClanSlots[c]->TotalHealth > 0) ++Count;
    return Count;
}

// Runs only on busy ticks. With Delay 100 the first call arms 5000, each 100th count lifts the
// attack lock, and the count reaching 0 settles damage; the next call arms it again. A Delay of 0
// leaves the countdown at 0, so nothing past the first test runs.
void RunInfAttackSettlement() {
    if (InfAttackCountdown == 0) {
        InfAttackCountdown = Delay * 50;
        return;
    }
    --InfAttackCountdown;
    const PGear Gear = CurrentGear();
    if (Delay != 0 && InfAttackCountdown % Delay == 0 && Gear != nullptr && !CurrentHedgehog->NeedsPlacement &&
        !HogPlacementPhase) {
        // Must be tested before gstAttacked is cleared below, since only a finished attack needs a
        // new target.
        if ((Gear->State & gstAttacked) != 0 &&
            (AmmoProps[CurrentHedgehog->CurAmmoType].Ammo.Props & apNeedsTarget) != 0) {
            Gear->State |= gstChooseTarget;
            TargetCursorShown = true;
        }
        Gear->State &= ~gstAttacked;
    }
    if (InfAttackCountdown != 0) return;
    if (Gear != nullptr && (Gear->State & gstAttacked) == 0 && ActiveWeaponGear == nullptr) CleanDirtyLandChunks();
    // While the driven hedgehog has damage of its own pending, settlement is put off for everyone.
    if (!(Gear != nullptr && (Gear->State & gstHHDriven) != 0 && Gear->Damage != 0)) SettleHogDamage();
    if (ClansWithHealth() <= 1 && (GameFlags & gfOneClanMode) == 0) {
        // Entering at stage 2 lets the normal stages settle and check for the end of the game. The
        // time is saved before it is zeroed, and only if none was saved yet, so a later pass can't
        // overwrite it with 0.
        EndTurnStage = 2;
        if (SavedTurnTime == 0) SavedTurnTime = TurnTimeLeft;
        GameEnding = true;
        TurnTimeLeft = 0;
    }
}

void RunTurnClock() {
    const PGear Gear = CurrentGear();
    // The first test keeps a countdown sound from playing on the opening tick of a turn that is
    // itself that short, such as one of 5000. The exact comparisons work because the clock falls
    // by one per call.
    if (static_cast<int64_t>(TurnTime) > TurnTimeLeft && Gear != nullptr && (Gear->State & gstAttacked) == 0 &&
        !RetreatTimeRunning && ReadyTimeLeft == 0) {
        if (TurnTimeLeft == 5000 && TurnTime >= 10000)
            PlayVoicepackSound(sndHurry, ActiveTeam != nullptr ? ActiveTeam->Voicepack : nullptr);
        else if (TurnTimeLeft == 4000)
            PlaySfx(sndCountdown4);
        else if (TurnTimeLeft == 3000)
            PlaySfx(sndCountdown3);
        else if (TurnTimeLeft == 2000)
            PlaySfx(sndCountdown2);
        else if (TurnTimeLeft == 1000)
            PlaySfx(sndCountdown1);
    }
    // Ready time is used up first; the turn's own time does not move until it is 0.
    if (ReadyTimeLeft > 0) {
        if (ReadyTimeLeft == 2000 && VoiceNowPlaying == 0 && !HogPlacementPhase && !CinematicMode)
            QueueVoice(sndComeonthen, ActiveTeam != nullptr ? ActiveTeam->Voicepack : nullptr);
        --ReadyTimeLeft;
    } else {
        --TurnTimeLeft;
    }
}

void StepGears(bool& ScatterFallers) {
    PGear Gear = GearListHead;
    while (Gear != nullptr) {
        SteppingGear = Gear;
        // Read before anything else happens, because deletion or the step may free Gear. The walk
        // relies on Next itself staying alive, so other gears are better marked gmDelete than
        // freed from a step.
        const PGear Next = Gear->Next;
        // True every 8192 ticks. The scatter is only noted here and done after the walk, so no
        // faller is moved halfway through it.
        if ((GameTime & 0x1FFF) == 0 && Gear->GearType == gtCase && Gear->Pos != CrateHealth) ScatterFallers = true;
        if ((Gear->Message & gmDelete) != 0) {
            DeleteGear(Gear);
            Gear = Next;
            continue;
        }
        // Both bits together move the gear to its place by Z; the remove bit alone takes it out,
        // though it still gets this tick's step if awake.
        if ((Gear->Message & gmRemoveFromList) != 0) {
            UnlinkGear(Gear);
            if ((Gear->Message & gmAddToList) != 0) InsertGearByZ(Gear);
            Gear->Message &= ~(gmRemoveFromList | gmAddToList);
        }
        if (Gear->Awake) {
            UpdateGearLabel(Gear);
            if (Gear->StepHandler != nullptr) {
                if (GearStepObserver == nullptr)
                    Gear->StepHandler(Gear);
                else
                    GearStepObserver(Gear);
            }
        }
        Gear = Next;
    }
}

void ScatterInvisibleFallers() {
    for (PGear Gear = GearListHead; Gear != nullptr; Gear = Gear->Next) {
        if (Gear->GearType != gtGenericFaller || Gear->Tag != 1) continue;
        Gear->Awake = true;
        // The four draws come in the order X, Y, dX, dY; changing it would hand different numbers
        // to each of them.
        Gear->X =
            zbFloatFromInt(LeftX + static_cast<int32_t>(RandomBelowAtLeastOne(static_cast<int64_t>(RightX) - LeftX)));
        Gear->Y = zbFloatFromInt(TopY +
                                 static_cast<int32_t>(RandomBelowAtLeastOne(static_cast<int64_t>(LAND_HEIGHT) - TopY)));
        // A fraction of 0 gives 90, 0.25 gives 0 and 0.5 gives -90.
        Gear->dX = zbFloatSub(zb_90, zbFloatMul(RandomFraction(), zb_360));
        Gear->dY = zbFloatSub(zb_90, zbFloatMul(RandomFraction(), zb_360));
    }
}

}  // namespace

// GearStepObserver is left as it is, so an installed observer outlives a reset.
void ResetGameTickState() {
    EndTurnStage = 1;
    EndTurnStageDelay = 0;
    InfAttackCountdown = 0;
    NewTurnTick = -1;
    SkipRequested = false;
    AllGearsIdle = false;
    AllGearsIdlePrev = false;
    StepSoundTicks = 0;
    StepSoundChannel = -1;
    TurnClockPaused = false;
}

void StepGameWorld() {
    const int32_t TurnTimeOnEntry = TurnTimeLeft;
    CallScriptHook("onGameTick");
    if (GameTime % 20 == 0) CallScriptHook("onGameTick20");
    if (static_cast<int64_t>(GameTime) == NewTurnTick) CallScriptHook("onNewTurn");

    AllGearsIdlePrev = AllGearsIdle;
    // Set before the walk so that a single busy gear is enough to clear it, and an empty list
    // counts as idle.
    AllGearsIdle = true;

    // The channel number doubles as the playing state: the loop starts once when ticks appear and
    // is stopped on the first tick that finds none left.
    if (StepSoundTicks > 0 && StepSoundChannel < 0) {
        StepSoundChannel = LoopSfx(sndSteps);
    } else if (StepSoundTicks == 0 && StepSoundChannel >= 0) {
        StopSfxChannel(StepSoundChannel);
        StepSoundChannel = -1;
    }
    if (StepSoundTicks > 0) --StepSoundTicks;

    bool ScatterFallers = false;
    StepGears(ScatterFallers);
    if (ScatterFallers) ScatterInvisibleFallers();
    SteppingGear = nullptr;

    if (AllGearsIdle)
        RunEndTurnStage();
    else if ((GameFlags & gfInfAttack) != 0)
        RunInfAttackSettlement();

    // Tested after the stages, so a turn time zeroed by the settlement is not counted below 0.
    if (TurnTimeLeft > 0 && TurnClockRunning()) RunTurnClock();

    // The request is consumed here whatever raised it. The remaining time is kept in SavedTurnTime
    // unless a value is already there.
    if (SkipRequested) {
        if (SavedTurnTime == 0) SavedTurnTime = TurnTimeLeft;
        TurnTimeLeft = 0;
        SkipRequested = false;
        if (CurrentHedgehog != nullptr && CurrentHedgehog->Team != nullptr) ++CurrentHedgehog->Team->Stats.TurnSkips;
    }

    // The last tick before the low 16 bits wrap, such as 65535 or 131071. A local team also tells
    // the other side; while a remote team that has not gone is active, hiTicks is left alone here.
    if ((GameTime & 0xFFFF) == 0xFFFF) {
        const bool Local = ActiveTeamIsLocal();
        if (Local) {
            PostIpcMessage("#");
            LogLine("hiTicks increment message sent");
        }
        if (Local || ActiveTeam->HasGone) {
            LogLine("hiTicks increment (current team is local or gone)");
            ++hiTicks;
        }
    }

    MixIntoRandom(DesyncChecksum);
    // Any change during the tick counts, including a skip or a new turn's time; a tick that only
    // used up ReadyTimeLeft gives false.
    TurnClockTicking = TurnTimeLeft != TurnTimeOnEntry;
    ++GameTime;
    if (BigHitVoiceCooldown > 0) --BigHitVoiceCooldown;
}

// A delay of 50 gives true on the 50th call and leaves 0 behind.
bool StageDelayElapsed() {
    if (EndTurnStageDelay > 0)
        --EndTurnStageDelay;
    else
        EndTurnStageDelay = 1;
    return EndTurnStageDelay == 0;
}

bool SettleHogDamage() {
    bool Result = true;
    for (PGear Gear = GearListHead; Gear != nullptr; Gear = Gear->Next) {
        if (Gear->GearType != gtHedgehog || Gear->Hedgehog == nullptr) continue;
        // A moving hedgehog is passed over whole, so its Damage and AuxValue stay pending for a
        // later settlement.
        if ((GameFlags & gfInfAttack) != 0 &&
            (Gear->dX.Magnitude >= MovingSpeedRaw || Gear->dY.Magnitude >= MovingSpeedRaw))
            continue;
        THedgehog& Hog = *Gear->Hedgehog;
        // AuxValue holds damage that waits until no shots are pending; until then it is neither
        // added here nor cleared below.
        if (!ShotsPending) Gear->Damage += Gear->AuxValue;
        if (Gear->Damage != 0 && Hog.Effects[heInvulnerable] == 0) {
            Result = false;
            // Stops health from going negative: 30 damage on 20 health gives 0. The gear is woken
            // so that its step can deal with the death.
            if (Gear->Damage > Gear->Health) {
                Gear->Health = 0;
                Gear->Awake = true;
            } else {
                Gear->Health -= Gear->Damage;
            }
            ShowHealthTag(Gear, Gear->Damage);
            RefreshHealthTag(&Hog);
            RefreshTeamHealth(Hog.Team);
        } else if ((GameFlags & gfKing) != 0 && Hog.Team != nullptr && !Hog.Team->HasKing) {
            Gear->Awake = true;
            Gear->Health = 0;
            RefreshHealthTag(&Hog);
            RefreshTeamHealth(Hog.Team);
        }
        if (!ShotsPending) Gear->AuxValue = 0;
        // Cleared for invulnerable hedgehogs as well, whose damage is thereby dropped rather than
        // saved up.
        Gear->Damage = 0;
    }
    return Result;
}

bool HogsOfDeadKingsRemain() {
    if ((GameFlags & gfKing) == 0) return false;
    for (PGear Gear = GearListHead; Gear != nullptr; Gear = Gear->Next)
        if (Gear->GearType == gtHedgehog && Gear->Hedgehog != nullptr && !Gear->Hedgehog->IsKing &&
            Gear->Hedgehog->Team != nullptr && !Gear->Hedgehog->Team->HasKing)
            return true;
    return false;
}

void ApplyEndOfTurnHealthLoss() {
    const bool ResetHealth = (GameFlags & gfResetHealth) != 0;
    for (PGear Gear = GearListHead; Gear != nullptr; Gear = Gear->Next) {
        if (Gear->GearType != gtHedgehog || Gear->Hedgehog == nullptr) continue;
        THedgehog& Hog = *Gear->Hedgehog;
        int32_t Sum = 0;
        // Freezing suspends the poison without curing it.
        if (Hog.Effects[hePoisoned] != 0 && Hog.Effects[heFrozen] == 0) {
            Sum += ScaleDamage(Hog.Effects[hePoisoned], Gear);
            if (ResetHealth) --Hog.ResetHealthValue;
        }
        if (SuddenDeathRounds >= SuddenDeathTurns) {
            Sum += HealthDecrease;
            if (ResetHealth) Hog.ResetHealthValue -= HealthDecrease;
        }
        if (Hog.IsKing && Hog.Team != nullptr) {
            bool OthersLive = false;
            for (uint32_t i = 0; i < Hog.Team->HedgehogCount && i < MaxHedgehogsPerTeam; ++i) {
                const THedgehog& Other = Hog.Team->Hedgehogs[i];
                // Pending damage counts, so a companion about to die is no company. The cap below
                // always leaves a living one alive, so list order does not matter.
                if (Other.Gear != nullptr && !Other.IsKing && Other.Gear->Health > Other.Gear->Damage)
                    OthersLive = true;
            }
            if (!OthersLive) {
                Sum += 5;
                if (ResetHealth) Hog.ResetHealthValue -= 5;
            }
        }
        if (Hog.ResetHealthValue < 1) Hog.ResetHealthValue = 1;
        if (Sum == 0) continue;
        // With 20 health, 5 pending and a Sum of 30, Add is 14, which leaves 1 health after
        // settlement. At 1 health Add is 0 and no voice is played.
        const int32_t Add = std::min(Sum, std::max(Gear->Health - 1 - Gear->Damage, 0));
        Gear->Damage += Add;
        if (Add != 0) PlayHurtVoice(&Hog, dkPoison, static_cast<uint32_t>(Add));
    }
}

void ClearTurnEffects() {
    PendingSpeechText.clear();
    // Each modifier is reset only if the matching game flag does not make it permanent. Gravity
    // and GravityDbl hold the same force in two forms and have to change together.
    if ((GameFlags & gfLowGravity) == 0) {
        Gravity = zbFloatRaw(GravityBase.Magnitude * 2, GravityBase.IsNeg);
        GravityDbl = 0.0005;
        LowGravityOn = false;
    }
    if ((GameFlags & gfVampiric) == 0) VampiricOn = false;
    DamageFactor = zb_1;
    if ((GameFlags & gfLaserSight) == 0) {
        LaserSightOn = false;
        SniperSightActive = false;
    }
    if (ActiveTeam != nullptr)
        for (THedgehog& Hog : ActiveTeam->Hedgehogs) {
            if (Hog.Gear == nullptr) continue;
            if ((GameFlags & gfInvulnerable) == 0) Hog.Effects[heInvulnerable] = 0;
            // Only the value 2 ends with the turn; other values stay.
            if (Hog.Effects[heArtillery] == 2) Hog.Effects[heArtillery] = 0;
        }
    for (PGear Gear = GearListHead; Gear != nullptr; Gear = Gear->Next) {
        // Stands before the filter so that every gear is reset, not just hedgehogs.
        Gear->TeleportCount = 0;
        if ((GameFlags & gfResetHealth) == 0 || Gear->GearType != gtHedgehog || Gear->Hedgehog == nullptr) continue;
        THedgehog& Hog = *Gear->Hedgehog;
        // Health is only ever raised here: 40 with a reset value of 100 gains 60, while 120 stays.
        if (Gear->Health >= Hog.ResetHealthValue) continue;
        const int32_t Diff = Hog.ResetHealthValue - Gear->Health;
        Gear->Health = Hog.ResetHealthValue;
        if (Diff > 0) HealHog(&Hog, Diff, false, 0xFF0040);
        RefreshHealthTag(&Hog);
    }
    if ((GameFlags & gfResetWeps) != 0 && !HogPlacementPhase && !KingPlacementPhase) ReloadAllAmmoStores();
    // A separate pass after the loop, so that the team totals see every healed hedgehog.
    if ((GameFlags & gfResetHealth) != 0)
        for (int32_t t = 0; t < TeamsCount && t < MaxTeams; ++t)
            if (TeamSlots[t] != nullptr) RefreshTeamHealth(TeamSlots[t]);
}

bool TurnClockRunning() {
    const PGear Gear = CurrentGear();
    if (Gear == nullptr) return false;
    const TAmmoType Weapon = CurrentHedgehog->CurAmmoType;
    const uint32_t Props = AmmoProps[Weapon].Ammo.Props;
    // An attack in progress holds the clock unless the weapon's properties let it run, in general
    // or in infinite-attack mode, or the weapon is the sniper rifle.
    if ((Gear->State & gstAttacking) != 0 && (Props & apClockRunsInAttack) == 0 &&
        !((GameFlags & gfInfAttack) != 0 && (Props & apClockRunsInInfAttack) != 0) && Weapon != amSniperRifle)
        return false;
    if (ShotsPending && (Props & apClockStopsBetweenShots) != 0) return false;
    return !TurnClockPaused;
}

// The hedgehog gear's step. Input reaches it only as bits in the gear's Message; this module reads
// and clears them, and never looks at keys.
#include "world/hedgehog.h"

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/locale.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/attack.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gear_queries.h"
#include "world/gears.h"
#include "world/hedgehog_life.h"
#include "world/hedgehog_motion.h"
#include "world/land_collision.h"
#include "world/stats.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

// A gear's Tag picks the row and its Pos counts the frames, both read in StepControlledHog. The
// two numbers after the sprite multiply to the length in ticks: 16 x 125 = 2000 for the wave.
const std::array<TTauntAnimation, TauntCount> TauntAnimations = {{
    {sprKowtow, 12, 125, "/rollup", sndNone, 0},
    {sprSad, 14, 125, "/sad", sndNone, 0},
    {sprWave, 16, 125, "/wave", sndHello, 5},
    {sprHurrah, 14, 125, "/hurrah", sndNone, 0},
    {sprLemonade, 24, 125, "/ilovelotsoflemonade", sndNone, 0},
    {sprShrug, 24, 125, "/shrug", sndNone, 0},
    {sprJuggle, 49, 38, "/juggle", sndNone, 0},
}};

// Ticks before WalkHedgehog may run again. It counts down only while the controlled hog stands
// still with no weapon gear out. The value 29 also tells StepControlledHog that a step was just
// taken, so that it looks for crates.
uint32_t HogStepDelay = 0;

namespace {

PVoicepack VoiceOf(const PHedgehog H) {
    return H != nullptr && H->Team != nullptr ? H->Team->Voicepack : nullptr;
}

bool HasArtillery(const PHedgehog H) {
    return H != nullptr && H->Effects[heArtillery] != 0;
}

// While shots are pending, these weapons hold the hog in place: StepControlledHog drops its input
// except gmPrecise and skips walking.
bool IsShotWeapon(TAmmoType A) {
    return A == amShotgun || A == amDEagle || A == amSniperRifle;
}

// An ammo kind out of range gives 0, so every property test on the result fails and AmmoProps is
// not read past its end.
uint32_t CurrentWeaponProps() {
    if (CurrentHedgehog == nullptr || CurrentHedgehog->CurAmmoType >= amCount) return 0;
    return AmmoProps[CurrentHedgehog->CurAmmoType].Ammo.Props;
}

uint32_t AmmoKindProps(TAmmoType A) {
    return A < amCount ? AmmoProps[A].Ammo.Props : 0;
}

}  // namespace

void InitHedgehogModule() {
    HogStepDelay = 0;
}

// Pushes an idle hog down an icy slope. Called once every 128 ticks, so each push stands for a
// whole stretch of time.
void SlideHogOnIce(PGear Gear) {
    const PHedgehog H = Gear->Hedgehog;
    // The first mask is the four directions, attack, both jumps and gmPrecise; the second is
    // gstAttacking, gstHHJumping, gstHHHJump and gstAnimation. Any of these bits means the hog is
    // busy and must not slide.
    if ((Gear->Message & 0x20EF) != 0 || (Gear->State & 0x6110) != 0) return;
    if (H != nullptr && H->Effects[heFrozen] != 0 && H->Effects[heFrozen] <= 255) return;
    if (Gear->dY.IsNeg) return;
    if (!TurnClockTicking || (LandContactY(Gear, 1) & lfIce) == 0) return;
    const zbFloat S = GroundSlopeUnderGear(Gear);
    // Only the magnitude is compared, so slopes to either side count; the sign of S then gives the
    // push its direction. Setting gstMoving hands the hog to the motion code.
    if (S.Magnitude > 0x2B851EB8u) {
        Gear->dX = zbFloatAdd(Gear->dX, zbFloatMul(zbFloatMul(S, Gravity), zb_256));
        Gear->State |= gstMoving;
    }
}

// Moves the aim by D per tick within AimAngleMin and AimAngleMax. If both keys are held Up wins,
// except at its limit, where Down takes over.
void TurnAimAngle(PGear Gear) {
    const PHedgehog H = Gear->Hedgehog;
    uint32_t D = 1;
    const bool RopeInUse = (H != nullptr && H->CurAmmoType == amRope) ||
                           (ActiveWeaponGear != nullptr && ActiveWeaponGear->AmmoType == amRope);
    if ((RopeInUse && (Gear->State & gstMoving) != 0 && (Gear->State & gstHHJumping) == 0) ||
        (H != nullptr && H->CurAmmoType == amPortalGun && (Gear->State & gstMoving) != 0))
        D = 2;
    // With gmPrecise only ticks where GameTime % 5 is 1 get through, which makes aiming five times
    // slower. The jetpack is exempt.
    if ((Gear->Message & gmPrecise) != 0 && !(ActiveWeaponGear != nullptr && ActiveWeaponGear->AmmoType == amJetpack) &&
        GameTime % 5 != 1)
        return;
    // The 64-bit copy keeps Angle + D from wrapping. Adding D to the minimum, not subtracting it
    // from the angle, avoids unsigned underflow; with D = 2 an angle of AimAngleMin + 1 stays
    // where it is.
    const uint64_t Angle = Gear->AimAngle;
    if ((Gear->Message & gmUp) != 0 && Angle >= static_cast<uint64_t>(AimAngleMin) + D)
        Gear->AimAngle -= D;
    else if ((Gear->Message & gmDown) != 0 && Angle + D <= AimAngleMax)
        Gear->AimAngle += D;
}

// Only posts a request: WalkHedgehog later turns gmAnimate into gstAnimation and copies MessageArg
// to Tag. The hook runs at once, whether or not the animation gets to start.
void PerformTaunt(uint32_t Taunt) {
    if (CurrentHedgehog == nullptr || CurrentHedgehog->Gear == nullptr) return;
    const PGear G = CurrentHedgehog->Gear;
    G->Message |= gmAnimate & PlayerInputMask;
    G->MessageArg = Taunt;
    CallScriptHook1("onTaunt", static_cast<int32_t>(Taunt));
}

// Carries out one action for a standing hog: a cursor option change, a taunt, a jump, a turn or a
// step. StepControlledHog calls it once HogStepDelay has run out.
void WalkHedgehog(PGear Gear) {
    const PHedgehog H = Gear->Hedgehog;
    if (H == nullptr || (Gear->State & (gstAttacking | gstMoving)) != 0) return;

    // While the target cursor is shown, left and right cycle the ammo entry's Pos instead of
    // walking.
    if (TargetCursorShown) {
        TAmmo* E = SelectedAmmoEntry(*H);
        if (E == nullptr || E->AmmoType >= amCount) return;
        const uint32_t N = AmmoProps[E->AmmoType].PosCount;
        if (N < 2) return;
        // Adding N - 1 steps back without going below zero: with N = 4, Pos 0 becomes 3. The
        // 200-tick delay below sets the repeat rate while the key is held.
        if ((Gear->Message & gmLeft) != 0)
            E->Pos = (E->Pos % N + N - 1) % N;
        else if ((Gear->Message & gmRight) != 0)
            E->Pos = (E->Pos + 1) % N;
        else
            return;
        HogStepDelay = 200;
        return;
    }
    if (H->NeedsPlacement) return;

    // Clearing the whole Message drops jumps and steps asked for in the same tick, so the code
    // below falls through to its return.
    if ((Gear->Message & gmAnimate) != 0) {
        Gear->Message = 0;
        Gear->State |= gstAnimation;
        Gear->Tag = static_cast<int32_t>(Gear->MessageArg);
        Gear->Timer = 0;
        Gear->Pos = 0;
    }

    if ((Gear->Message & gmLJump) != 0) {
        Gear->Message &= ~gmLJump;
        RemoveCollisionCircle(Gear);
        const int32_t Dir = Gear->dX.IsNeg ? -1 : 1;
        // With free space overhead, the hog is raised by 2, or else by 1, if that clears the land
        // in front, so a low lip does not stop the jump.
        if (LandContactY(Gear, -1) == 0) {
            if (LandContactXShifted(Gear, zb_0, -2, Dir, true) == 0)
                Gear->Y = zbFloatSub(Gear->Y, zb_2);
            else if (LandContactXShifted(Gear, zb_0, -1, Dir, true) == 0)
                Gear->Y = zbFloatSub(Gear->Y, zb_1);
        }
        // Tested again after the lift. A blocked jump is dropped and a held direction key can
        // still make a step below.
        if (LandContactX(Gear, Dir) == 0 && LandContactY(Gear, -1) == 0) {
            Gear->dY = zbFloatNeg(zb_0_15);
            if (!HasArtillery(H)) Gear->dX = zbFloatRaw(zb_0_15.Magnitude, Gear->dX.IsNeg);
            Gear->State |= gstMoving | gstHHJumping;
            PlayVoicepackSound(sndJump1, VoiceOf(H));
            return;
        }
    }

    if ((Gear->Message & gmHJump) != 0) {
        RemoveCollisionCircle(Gear);
        Gear->Message &= ~gmHJump;
        Gear->dY = zbFloatNeg(zb_0_2);
        // The near-zero dX marks this as a high jump: StepControlledHog allows the backward leap
        // only while dX is no larger than zb_Smallest.
        SetSmallestMagnitude(Gear->dX);
        Gear->State |= gstMoving | gstHHJumping;
        PlayVoicepackSound(sndJump3, VoiceOf(H));
        return;
    }

    if ((Gear->Message & (gmLeft | gmRight)) != 0 && (Gear->State & gstMoving) == 0 &&
        FindGearOfKindNear(Gear, gtPortal, 26, 26) == nullptr)
        Gear->TeleportCount = 0;

    // The sign of dX is the facing even at zero speed, hence the negative zero stored for left
    // below.
    const int32_t PrevDir = Gear->dX.IsNeg ? -1 : 1;
    int32_t NewDir;
    if ((Gear->Message & gmLeft) != 0) {
        Gear->dX = zbFloatRaw(0, true);
        NewDir = -1;
    } else if ((Gear->Message & gmRight) != 0) {
        Gear->dX = zb_0;
        NewDir = 1;
    } else {
        return;
    }
    StepSoundTicks = 29;
    HogStepDelay = 29;
    // A change of direction uses up the whole step: the hog turns now and walks 29 ticks later if
    // the key is still held.
    if (NewDir != PrevDir) {
        SetCameraTarget(Gear);
        return;
    }
    RemoveCollisionCircle(Gear);
    H->WalkFrame = (H->WalkFrame + 1) & 7;
    // With heArtillery or gmPrecise the walk frame still advances but the hog stays put. A
    // blowtorch as the active gear lifts the artillery limit, not the precise one.
    if ((!HasArtillery(H) || (ActiveWeaponGear != nullptr && ActiveWeaponGear->GearType == gtBlowTorch)) &&
        (Gear->Message & gmPrecise) == 0)
        WalkStepOverTerrain(Gear);
    WakeHogsAndBarrels(false);
    // Stamped again only after the move, so the circle matches the new position.
    AddCollisionCircle(Gear);
}

// Runs one tick of the hog under control. The order matters: turn end, idle player and taunt each
// return early; firing and weapon choice come before input goes to an active weapon gear; aiming,
// motion and walking happen only without one.
void StepControlledHog(PGear Gear) {
    const PHedgehog H = Gear->Hedgehog;
    if (H == nullptr) return;

    if (!ShotsPending)
        AllGearsIdle = false;
    else if (IsShotWeapon(H->CurAmmoType))
        Gear->Message &= gmPrecise;
    if (ShotsPending && (CurrentWeaponProps() & apUtility) != 0)
        AllGearsIdle = true;
    else if (!ShotsPending)
        AllGearsIdle = false;

    const bool KingLost = (GameFlags & gfKing) != 0 && H->Team != nullptr && !H->Team->HasKing;
    // Ends the turn on timeout, damage, death, a lost king or a script request. Clearing
    // gstHHDriven below sends the hog to StepUncontrolledHog from its next step on.
    if (TurnTimeLeft == 0 || Gear->Damage > 0 || Gear->Health == 0 || KingLost || ScriptEndTurnRequested) {
        if (H->CurAmmoType == amKnife) LoadHedgehogHat(H, H->Hat);
        // Must come before TurnTimeLeft is zeroed; a value already saved is kept.
        if (SavedTurnTime == 0) SavedTurnTime = TurnTimeLeft;
        TurnTimeLeft = 0;
        // The timeout taunt is only for a healthy hog that let the turn run out without attacking,
        // skipping or a quiet script request.
        if (!GameEnding && (GameFlags & gfInfAttack) == 0 && (Gear->State & gstAttacked) == 0 && Gear->Damage == 0 &&
            Gear->Health > 0 && !ScriptEndTurnQuiet && !TurnWasSkipped()) {
            QueueVoice(sndBoring, VoiceOf(H));
            AddCaption(FillPlaceholdersLong(RandomEventText(eidTimeout), H->Name), 0xFFFFFFFF, capgrpMessage);
        }
        TargetCursorShown = false;
        Gear->State &= ~(gstHHDriven | gstAttacking | gstAnimation);
        PowerMeterStyle = 0;
        StopSfx(sndThrowPowerUp);
        ScriptEndTurnRequested = false;
        ScriptEndTurnQuiet = false;
        if (Gear->Damage > 0 || Gear->Health == 0) Gear->State &= ~(gstHHJumping | gstHHHJump);
        return;
    }

    if (AwayFromKeyboard && ActiveTeam != nullptr && !ActiveTeam->RemoteDriven && CurrentHedgehog != nullptr &&
        CurrentHedgehog->BotLevel == 0) {
        AutoSkipIdleTurn();
        return;
    }

    if ((Gear->State & gstAnimation) != 0) {
        Gear->Message = 0;
        // A script may leave any number in Tag; an unknown taunt just ends.
        if (Gear->Tag < 0 || Gear->Tag >= TauntCount) {
            Gear->State &= ~gstAnimation;
            return;
        }
        const TTauntAnimation& R = TauntAnimations[static_cast<size_t>(Gear->Tag)];
        // Timer is 0 only on a frame's first tick, so the voice plays once. For the wave that is
        // at frame 5.
        if (Gear->Pos == R.VoiceFrame && Gear->Timer == 0) PlayVoicepackSound(R.Voice, VoiceOf(H));
        ++Gear->Timer;
        if (Gear->Timer == R.TicksPerFrame) {
            Gear->Timer = 0;
            ++Gear->Pos;
            if (Gear->Pos == R.Frames) Gear->State &= ~gstAnimation;
        }
        return;
    }

    // Crates are searched for only when the hog may have moved. HogStepDelay is still 29 on the
    // tick after a step, which gives one search per step.
    if ((Gear->State & gstMoving) != 0 || HogStepDelay == 29 || ActiveWeaponGear != nullptr) {
        // Positive dY is downward, so a fall faster than 0.39 with the parachute selected acts as
        // an attack press and opens it through the firing code below.
        if (ActiveWeaponGear == nullptr && zbFloatLess(zb_0_39, Gear->dY) && H->CurAmmoType == amParachute)
            Gear->Message |= gmAttack;
        const PGear C = FindGearOfKindNear(Gear, gtCase, 36, 36);
        if (C != nullptr) OpenCrate(Gear, C);
    }

    if (ActiveWeaponGear == nullptr) {
        // gstAttacking keeps the call coming after the attack bit is gone, so a shot already begun
        // can be finished.
        if ((Gear->Message & gmAttack) != 0 || (Gear->State & gstAttacking) != 0) FireCurrentWeapon(Gear);
    } else if ((AmmoKindProps(ActiveWeaponGear->AmmoType) & apRide) != 0 && (Gear->Message & gmLJump) != 0 &&
               (AmmoKindProps(H->CurAmmoType) & apFromRide) != 0) {
        FireCurrentWeapon(Gear);
        // Cleared before Message is copied to the ridden gear below, or that gear would also
        // receive the jump.
        Gear->Message &= ~gmLJump;
    }

    if (ActiveWeaponGear == nullptr || (AmmoKindProps(ActiveWeaponGear->AmmoType) & apRide) != 0) {
        if ((Gear->Message & gmSlot) != 0 && StepWeaponInSlot(Gear)) RefreshSelectedWeapon(*H);
        if ((Gear->Message & gmWeapon) != 0) ChooseWeapon(Gear);
        if ((Gear->Message & gmTimer) != 0) ChooseWeaponTimer(Gear);
    }

    if (ActiveWeaponGear != nullptr) {
        ActiveWeaponGear->Message = Gear->Message;
        return;
    }

    TurnAimAngle(Gear);

    if ((Gear->State & gstMoving) != 0) {
        const bool Jumping = (Gear->State & gstHHJumping) != 0;
        // A second high jump press while still rising from a high jump turns it into a backward
        // leap: stronger lift and a small speed against the facing. A long jump fails the dX test
        // with its 0.15, and gstHHHJump prevents a repeat.
        if ((Gear->Message & gmHJump) != 0 && Jumping && (Gear->State & gstHHHJump) == 0 &&
            Gear->dX.Magnitude <= zb_Smallest.Magnitude && Gear->dY.IsNeg && Gear->dY.Magnitude > zb_0_02.Magnitude) {
            Gear->State |= gstHHHJump;
            Gear->dY = zbFloatNeg(zb_0_25);
            if (!HasArtillery(H)) Gear->dX = zbFloatRaw(zb_0_02.Magnitude, !Gear->dX.IsNeg);
            PlayVoicepackSound(sndJump2, VoiceOf(H));
        }
        // Jump presses made in the air are discarded so that they do not fire on landing.
        Gear->Message &= ~(gmLJump | gmHJump);
        if (!HasArtillery(H) && Jumping && LandContactX(Gear, Gear->dX.IsNeg ? -1 : 1) != 0)
            SetSmallestMagnitude(Gear->dX);
        if (H->Gear != nullptr) {
            PGear G = Gear;
            MoveHedgehogBody(G);
            // MoveHedgehogBody nulls the pointer it was given when the gear is gone; Gear must not
            // be touched after that.
            if (G == nullptr) return;
        }
        if ((Gear->State & (gstMoving | gstDrowning)) == 0) {
            AddCollisionCircle(Gear);
            // Landing blocks walking for 410 ticks after a jump and 95 after a plain fall. Jumping
            // was read before the move, which may change the state.
            HogStepDelay = Jumping ? 410 : 95;
        }
        return;
    }

    if (ShotsPending && IsShotWeapon(H->CurAmmoType)) return;
    if (H->Gear != nullptr) {
        // Counts down and walks in the same tick, so a delay of 29 gives one step every 29 ticks.
        if (HogStepDelay > 0) --HogStepDelay;
        if (HogStepDelay == 0) WalkHedgehog(Gear);
    }
}

// Moves a hog nobody controls, then, once it lies still, starts its death or lets it settle and
// sleep.
void StepUncontrolledHog(PGear Gear) {
    const PHedgehog H = Gear->Hedgehog;
    const uint32_t Prev = Gear->State;
    PGear G = Gear;
    MoveHedgehogBody(G);
    if (G == nullptr) return;

    if ((Gear->State & (gstMoving | gstDrowning)) != 0) {
        if (Gear->Damage > 0) RotateGearByMotion(Gear);
        AllGearsIdle = false;
        return;
    }

    if (Gear->Health == 0) {
        // Without gfInfAttack a death waits until all gears were idle. Clearing AllGearsIdlePrev
        // below makes other dead hogs wait, so they go one at a time.
        if (!AllGearsIdlePrev && (GameFlags & gfInfAttack) == 0) return;
        Gear->Timer = 0;
        SetCameraTarget(Gear);
        AllGearsIdlePrev = false;
        AllGearsIdle = false;
        const std::string Name = H != nullptr ? H->Name : std::string();
        if ((Gear->State & gstHHGone) != 0) {
            Gear->State &= ~gstAnimation;
            Gear->StepHandler = doStepHedgehogVanishing;
            AddCaption(FillPlaceholdersLong(RandomEventText(eidGone), Name), 0xFFFFFFFF, capgrpMessage);
            return;
        }
        if (H != nullptr) H->Effects[hePoisoned] = 0;
        if (H != nullptr && H->Effects[heResurrectable] != 0) {
            ReviveHedgehog(G);
            return;
        }
        Gear->State = (Gear->State | gstHHDeath) & ~gstAnimation;
        Gear->StepHandler = doStepHedgehogDying;
        const bool King = H != nullptr && H->IsKing;
        AddCaption(FillPlaceholdersLong(RandomEventText(King ? eidKingDied : eidDied), Name), 0xFFFFFFFF,
                   capgrpMessage);
        return;
    }

    // A state change during the move starts a 150-tick wait that keeps the turn from moving on.
    // Later steps count it down, and at 0 the per-turn flags are cleared and the hog sleeps,
    // unless it is frozen.
    if ((Gear->State & gstWait) == 0 && Gear->State != Prev) {
        Gear->State |= gstWait;
        Gear->Timer = 150;
        AllGearsIdle = false;
    } else if (Gear->Timer == 0) {
        Gear->State &= ~(gstAttacked | gstChooseTarget | gstWait | gstNotKickable | gstLoser);
        if (!GameEnding) Gear->State &= ~gstWinner;
        if (H == nullptr || H->Effects[heFrozen] == 0) Gear->Awake = false;
        AddCollisionCircle(Gear);
    } else {
        --Gear->Timer;
        AllGearsIdle = false;
    }
}

// Handles what applies to every hog, water, world edge, deletion, ice and thawing, then passes it
// to the controlled or uncontrolled step.
void doStepHedgehog(PGear Gear) {
    const PHedgehog H = Gear->Hedgehog;
    if (H == nullptr || !H->NeedsPlacement) {
        if (HandleGearInWater(Gear) || Gear == nullptr) {
            if (Gear == nullptr) return;
        }
    }
    const zbFloat PrevX = Gear->X;
    if (ApplyWorldEdge(Gear)) {
        if (WorldEdge != weBounce && CurrentHedgehog != nullptr && CurrentHedgehog->Gear == Gear &&
            ActiveWeaponGear != nullptr && ActiveWeaponGear->GearType == gtRope &&
            (ActiveWeaponGear->Elasticity.Magnitude != 0 || ActiveWeaponGear->Elasticity.IsNeg))
            ActiveWeaponGear->TeleportCount = 1;
        // The far side of the wrap is blocked by land, so the hog goes back to the edge it left
        // and stops. With LeftX 100 and Radius 10, a PrevX above 120 means the right edge,
        // otherwise the left.
        if (WorldEdge == weWrap && (LandContactX(Gear, 1) != 0 || LandContactX(Gear, -1) != 0) &&
            (Gear->State & gstNotKickable) == 0) {
            const int64_t V = zbFloatRound(PrevX);
            Gear->X = V > static_cast<int64_t>(LeftX) + 2 * static_cast<int64_t>(Gear->Radius) ? zbFloatFromInt(RightX)
                                                                                               : zbFloatFromInt(LeftX);
            Gear->dX.Magnitude = 0;
            Gear->State |= gstCollision;
        }
    }
    if (H != nullptr) DesyncChecksum ^= H->BotLevel;
    if ((Gear->Message & gmDestroy) != 0) {
        DeleteGear(Gear);
        return;
    }
    if (GameTime % 128 == 0) SlideHogOnIce(Gear);
    // Loses one every 10 ticks, so 255 thaws in about 2550. Values above 255 are not counted down
    // here.
    if (H != nullptr && GameTime % 10 == 0 && H->Effects[heFrozen] >= 1 && H->Effects[heFrozen] <= 255)
        --H->Effects[heFrozen];
    if (H == nullptr) return;
    if ((Gear->State & gstHHDriven) == 0)
        StepUncontrolledHog(Gear);
    else if (H->Team != nullptr && H->Team->HasGone)
        HandleGoneTeamTurn(H->Team);
    else if (H->Gear != nullptr)
        StepControlledHog(H->Gear);
}

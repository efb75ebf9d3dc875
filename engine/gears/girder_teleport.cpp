// Girder, teleport and hedgehog switch. A refused girder or teleport hands the choice of a point
// back to the player instead of ending the attack.
#include "gears/girder_teleport.h"

#include <algorithm>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/images.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/land_sprites.h"
#include "world/ammo.h"
#include "world/attack.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gear_queries.h"
#include "world/hedgehog_motion.h"
#include "world/land_collision.h"
#include "world/teams.h"

// Set on the switcher's first step and cleared when doStepSwitcherWork deletes the gear.
bool SwitcherArrowShown = false;

namespace {

constexpr uint32_t SwitchedOutZOrder = 1000, SwitchedInZOrder = 1001;

// Keeps a corner worked out from a point near the 32-bit limits from wrapping to the other side.
int32_t ClampToInt32(int64_t V) {
    return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
}

// Whole-pixel distance from (X, Y) to the point exceeds Limit.
bool BeyondDistance(int64_t X, int64_t Y, const TAimPoint& P, int64_t Limit) {
    const int64_t dx = P.X - X, dy = P.Y - Y;
    const __int128 d2 = static_cast<__int128>(dx) * dx + static_cast<__int128>(dy) * dy;
    // Comparing with the square of Limit + 1 ignores the fraction of a pixel. For a limit of 10,
    // offsets 10 and 4 give 116, below 121, and are in reach, while 11 and 0 give 121 and are not.
    // The offsets can need more than 32 bits, so their squares are taken in 128.
    return d2 >= static_cast<__int128>(Limit + 1) * (Limit + 1);
}

// A limit below 1 means no limit. With a wrapping edge the hedgehog is also measured from one
// world width to either side: with edges at 0 and 4000, a hedgehog at 3900 is 150 pixels from a
// point at 50, because 3900 - 4000 = -100.
bool GirderTooFar(PGear h, const TAimPoint& Target) {
    if (MaxBuildDistance < 1 || h == nullptr) return false;
    const int64_t hx = zbFloatRound(h->X), hy = zbFloatRound(h->Y);
    if (!BeyondDistance(hx, hy, Target, MaxBuildDistance)) return false;
    if (WorldEdge != weWrap) return true;
    const int64_t W = int64_t{RightX} - LeftX;
    return BeyondDistance(hx + W, hy, Target, MaxBuildDistance) && BeyondDistance(hx - W, hy, Target, MaxBuildDistance);
}

void WarnNoPlace(int32_t X, int32_t Y, int32_t CornerX, int32_t CornerY, TSprite Sprite, int32_t Frame) {
    const PVisualGear Warn = AddVisualGear(X, Y, vgtNoPlaceWarn, 0, true);
    if (Warn != nullptr) ShowPlaceCollision(Warn, CornerX, CornerY, Sprite, Frame);
}

// The hedgehog may pick another point.
void ReopenTargetChoice(PGear h) {
    if (h != nullptr) {
        h->Message &= ~gmAttack;
        // Dropping gstAttacking and setting gstChooseTarget puts the hedgehog back to where it was
        // before the shot. The cursor returns even when there is no hedgehog.
        h->State = (h->State & ~gstAttacking) | gstChooseTarget;
    }
    TargetCursorShown = true;
}

// Any freezing count other than 0 rules a hedgehog out, so even one that is only partly frozen
// cannot be switched to.
bool SwitchEligible(const THedgehog& Hog) {
    const PGear G = Hog.Gear;
    return G != nullptr && G->Damage == 0 && G->Health >= 1 && (G->State & gstHHDeath) == 0 &&
           Hog.Effects[heFrozen] == 0;
}

// The next eligible slot from the team's current one in steps of Step; the current slot itself
// when a whole round finds none.
uint32_t NextSwitchSlot(const TTeam& Team, uint32_t Step) {
    const uint32_t Count = std::min<uint32_t>(Team.HedgehogCount, MaxHedgehogsPerTeam);
    const uint32_t Start = Team.CurHogIndex;
    if (Count == 0) return Start;
    uint32_t Index = Start % Count;
    for (uint32_t i = 0; i < Count; ++i) {
        // Stepping by the count less one walks backward: with 4 hedgehogs, slot 1 leads to (1 + 3)
        // % 4 = 0. The current slot is tried last.
        Index = (Index + Step) % Count;
        if (SwitchEligible(Team.Hedgehogs[Index])) return Index;
    }
    return Start;
}

void SwitchHedgehog(PGear Gear, PGear h) {
    const PTeam Team = CurrentHedgehog->Team;
    const uint32_t OldUid = h->Uid;
    h->Message &= ~gmSwitch;
    Gear->Message &= ~gmSwitch;
    uint32_t Step = 1;
    if ((Gear->Message & gmPrecise) != 0 && Team != nullptr && Team->HedgehogCount > 1) {
        h->Message &= ~gmPrecise;
        Step = Team->HedgehogCount - 1;
    }
    // The flags are saved before the old hedgehog is stripped down to gstMoving, because the new
    // one takes them over. If the search comes back to the same slot, the same hedgehog simply
    // gets them back.
    const uint32_t State = h->State;
    if ((h->State & gstMoving) == 0) h->Awake = false;
    h->State &= gstMoving;
    h->ZOrder = SwitchedOutZOrder;
    h->Message |= gmRemoveFromList | gmAddToList;
    PlaySfx(sndSwitchHog);

    if (Team != nullptr) {
        Team->CurHogIndex = NextSwitchSlot(*Team, Step);
        if (Team->CurHogIndex < MaxHedgehogsPerTeam) MakeHedgehogCurrent(&Team->Hedgehogs[Team->CurHogIndex]);
    }
    AmmoMenuRebuild = true;
    CallScriptHook1("onHogSwitch", static_cast<int32_t>(OldUid));
    // The current hedgehog is read again after the script hook, which may have changed it, and it
    // may have no gear.
    const PGear New = CurrentHedgehog != nullptr ? CurrentHedgehog->Gear : nullptr;
    if (New == nullptr) return;
    New->State = State;
    New->Awake = true;
    SetCameraTarget(New);
    New->ZOrder = SwitchedInZOrder;
    if (Step != 1) New->Message |= gmPrecise;
    New->Message |= gmRemoveFromList | gmAddToList;
}

}  // namespace

// Runs for a single step: the gear is deleted whether the girder is placed or refused.
void doStepGirder(PGear Gear) {
    AllGearsIdle = false;
    const PGear h = OwnerGear(Gear);
    // A gear a script made for an ammo kind without building frames builds a girder.
    TAmmoType Kind = Gear->AmmoType;
    if (Kind >= amCount || AmmoProps[Kind].PosCount == 0 || AmmoProps[Kind].PosSprite >= sprCount) Kind = amGirder;
    const TAmmoProperties& Props = AmmoProps[Kind];
    const TSprite Sprite = Props.PosSprite;
    // For this gear State holds the number of the building frame, not flags.
    const int32_t Frame = static_cast<int32_t>(Gear->State);
    uint16_t Flags = 0;
    if (Kind == amRubber)
        Flags = lfBouncy;
    else if (ThemeIce)
        Flags = lfIce;

    // A point that is none, or a frame the sprite does not have (both only from scripts), is
    // refused like a point out of reach.
    const bool TooFar = Gear->Target.X == AimNone || Gear->State >= std::max<uint32_t>(Props.PosCount, 1) ||
                        GirderTooFar(h, Gear->Target);
    const int32_t x = ClampToInt32(int64_t{Gear->Target.X} - SpritesData[Sprite].Width / 2);
    const int32_t y = ClampToInt32(int64_t{Gear->Target.Y} - SpritesData[Sprite].Height / 2);
    // TryPlaceOnLand comes last because it changes the land when it succeeds, so reach and the
    // gears in the way must have been checked by then.
    if (!TooFar && !CheckGearsUnderSprite(Sprite, x, y, Gear->State) &&
        TryPlaceOnLand(x, y, Sprite, Frame, true, false, false, false, false, false, Flags, 0xFFFFFFFF)) {
        PlaySfx(sndPlaced);
        DeleteGear(Gear);
        ConcludeAttack();
    } else {
        PlaySfx(sndDenied);
        if (!TooFar) WarnNoPlace(Gear->Target.X, Gear->Target.Y, x, y, Sprite, Frame);
        ReopenTargetChoice(h);
        DeleteGear(Gear);
    }
    if (h != nullptr) {
        // Only the attack flags go, so the gstChooseTarget that a refusal has just set survives.
        h->State &= ~(gstAttacked | gstAttacking);
        h->Message &= ~gmAttack;
    }
}

// Looks for a spot the hedgehog fits into, moves it there at once and passes the gear on to
// doStepTeleportWait for the animation and then to doStepTeleportLand for the fall.
void doStepTeleport(PGear Gear) {
    AllGearsIdle = false;
    const PGear h = OwnerGear(Gear);
    if (h == nullptr) {
        DeleteGear(Gear);
        return;
    }
    const int32_t w = SpritesData[sprHHTelepMask].Width, v = SpritesData[sprHHTelepMask].Height;
    const bool HasTarget = Gear->Target.X != AimNone;
    int32_t x = ClampToInt32(int64_t{Gear->Target.X} - w / 2);
    if (WorldEdge != weBounce) x = WrapXAtWorldEdge(x, w / 2);
    const int32_t AimedY = Gear->Target.Y;
    const int32_t y0 = ClampToInt32(int64_t{AimedY} - v / 2);
    bool Fits = false;
    const bool Outside = WorldEdge == weBounce && (Gear->Target.X < LeftX || Gear->Target.X > RightX);
    if (HasTarget && !Outside) {
        for (int32_t i = 0; i < TeleportLiftTries && !Fits; ++i) {
            Fits = TryPlaceOnLand(x, ClampToInt32(int64_t{y0} - i), sprHHTelepMask, 0, false, !LandBorderActive, false,
                                  false, false, false, 0, 0xFFFFFFFF);
            // Target.Y follows the lift, so it matches the row that fits. If the first two tries
            // fail and the third fits, both the mask and the target end up 2 pixels higher than
            // aimed.
            if (!Fits) Gear->Target.Y = ClampToInt32(int64_t{Gear->Target.Y} - 1);
        }
    }

    if (!Fits) {
        ReopenTargetChoice(h);
        // The warning uses AimedY because the failed tries have moved Target.Y upward.
        if (HasTarget) WarnNoPlace(Gear->Target.X, AimedY, x, y0, sprHHTelepMask, 0);
        DeleteGear(Gear);
        PlaySfx(sndDenied);
        return;
    }
    // The collision circle is removed and the neighbours are woken while the hedgehog still stands
    // at its old place; after the move its position would no longer match.
    RemoveCollisionCircle(h);
    WakeHogsAndBarrelsSliding();
    Gear->StepHandler = doStepTeleportWait;
    Gear->dX = h->dX;
    // Until this point Gear->X carries the chosen facing, nonzero for left, so it must be read
    // before the next line overwrites it with the place the hedgehog leaves.
    h->dX.IsNeg = !zbFloatIsZero(Gear->X);
    Gear->X = h->X;
    Gear->Y = h->Y;
    h->X = zbFloatFromInt(Gear->Target.X);
    h->Y = zbFloatFromInt(Gear->Target.Y);
    h->State |= gstMoving;
    // NeedsPlacement is read before it is cleared: a hedgehog being placed for the first time gets
    // no gstAnimation.
    if (h->Hedgehog == nullptr || !h->Hedgehog->NeedsPlacement) Gear->State |= gstAnimation;
    if (h->Hedgehog != nullptr) h->Hedgehog->NeedsPlacement = false;
    TargetCursorShown = false;
    PlaySfx(sndWarp);
    Gear->Target.X = AimNone;
}

void doStepTeleportWait(PGear Gear) {
    AllGearsIdle = false;
    const PGear h = OwnerGear(Gear);
    if (h == nullptr || h->Damage > 0) {
        DeleteGear(Gear);
        ConcludeAttack();
        return;
    }
    // Timer counts the ticks of one frame and Pos the frames, so from zero the wait lasts
    // TeleportFrameTicks times TeleportFrames ticks. A hurt or missing hedgehog cuts it short
    // above.
    if (++Gear->Timer < TeleportFrameTicks) return;
    Gear->Timer = 0;
    if (++Gear->Pos >= TeleportFrames) Gear->StepHandler = doStepTeleportLand;
}

void doStepTeleportLand(PGear Gear) {
    AllGearsIdle = false;
    PGear h = OwnerGear(Gear);
    // The hedgehog moves first, so the tests below judge it as this tick left it. The attack ends
    // once it has come to rest, is hurt or drowns, or at once under gfInfAttack.
    if (h != nullptr) MoveHedgehogBody(h);
    if ((GameFlags & gfInfAttack) != 0 || h == nullptr || (h->State & gstMoving) == 0 || h->Damage > 0 ||
        (h->State & gstDrowning) != 0) {
        DeleteGear(Gear);
        ConcludeAttack();
    }
}

void doStepSwitcher(PGear Gear) {
    Gear->StepHandler = doStepSwitcherWork;
    SwitcherArrowShown = true;
    const PGear h = OwnerGear(Gear);
    // Only a switch the hedgehog fired is used up: the switcher every turn starts with under the
    // hedgehog-switch rule is free and must not eat whatever weapon is still selected.
    const PHedgehog Hog = Gear->Hedgehog;
    if (Hog != nullptr && Hog->CurAmmoType == amSwitch && h != nullptr && (h->State & gstAttacking) != 0)
        ConsumeCurrentAmmo(*Hog);
    if (h == nullptr) return;
    // This must follow the ammo check above, which reads gstAttacking to tell a fired switch from
    // a free one.
    h->State &= ~gstAttacking;
    h->Message &= ~(gmAttack | gmSwitch);
}

void doStepSwitcherWork(PGear Gear) {
    AllGearsIdle = false;
    PGear h = CurrentHedgehog != nullptr ? CurrentHedgehog->Gear : nullptr;
    // The switcher lives on while its messages hold nothing but switch and precise. Another key,
    // the end of the turn time or a missing hedgehog ends it.
    if ((Gear->Message & ~(gmSwitch | gmPrecise)) == 0 && TurnTimeLeft != 0 && h != nullptr) {
        if ((Gear->Message & gmSwitch) != 0) SwitchHedgehog(Gear, h);
        // SwitchHedgehog may have changed the current hedgehog, so it is fetched again; the gear
        // then follows the new one.
        h = CurrentHedgehog != nullptr ? CurrentHedgehog->Gear : nullptr;
        if (h != nullptr) MoveHedgehogBody(h);
        if (h != nullptr) {
            Gear->X = h->X;
            Gear->Y = h->Y;
        }
        return;
    }
    // The hedgehog that started the switcher and the one now in control can differ, so both get
    // their selected weapon refreshed.
    if (Gear->Hedgehog != nullptr) RefreshSelectedWeapon(*Gear->Hedgehog);
    if (CurrentHedgehog != nullptr) RefreshSelectedWeapon(*CurrentHedgehog);
    DeleteGear(Gear);
    SwitcherArrowShown = false;
}

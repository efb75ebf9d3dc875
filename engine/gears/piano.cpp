// Piano. Pos counts the impacts; at the fifth the piano stops colliding. Its rider's gear is
// parked at (0, 0), marked as needing placement, until it is dropped under the water.
#include "gears/piano.h"

#include <algorithm>

#include "core/effects.h"
#include "core/random.h"
#include "core/sounds.h"
#include "gears/fall_bounce.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gears.h"
#include "world/stats.h"
#include "world/teams.h"
#include "world/water.h"

namespace {

constexpr uint32_t FallThroughAfter = 5;
constexpr uint32_t NoteCount = 9;
constexpr int32_t SideBlastDX = 30, SideBlastDY = 40;
constexpr int32_t NotesPerImpact = 5;
constexpr int32_t SinkBy = 50;
constexpr int64_t RiderDepth = 128 + 128;

int32_t ClampInt(int64_t V) {
    return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
}

// The extra gravity on top of the fall step's own: three times gravity in all.
zbFloat ExtraGravity() {
    return 2 * Gravity;
}

void Impact(PGear Gear, zbFloat d0) {
    const uint32_t Range = Gear->BlastRadius / 4 + 1;
    const int64_t a = RandomBelow(Range);
    const int64_t b = RandomBelow(Range);
    const int64_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    const int64_t Half = Gear->BlastRadius / 2, Full = Gear->BlastRadius;
    Explode(ClampInt(x - SideBlastDX - a), ClampInt(y + SideBlastDY), ClampInt(Half + b), Gear->Hedgehog, 0);
    Explode(ClampInt(x + SideBlastDX + b), ClampInt(y + SideBlastDY), ClampInt(Half + a), Gear->Hedgehog, 0);
    Explode(ClampInt(x), ClampInt(y), ClampInt(Full + a), Gear->Hedgehog, EXPLAutoSound);
    for (int32_t i = 0; i < NotesPerImpact; ++i) AddVisualGear(ClampInt(x), ClampInt(y), vgtNote);
    Gear->dY = ExtraGravity() - d0;
    ++Gear->Pos;
}

// Who goes down with a piano: the hedgehog it carried off (parked and waiting to be placed), and
// whether its hedgehog fired it (it is the hedgehog's running weapon). A piano a script made may
// carry nobody; then no hedgehog goes under, and no ammo is used up.
struct TPianoRide {
    PHedgehog Rider = nullptr;
    bool Fired = false;
};

TPianoRide RideOf(PGear Gear) {
    TPianoRide Ride;
    const PHedgehog H = Gear->Hedgehog;
    if (H != nullptr && H->Gear != nullptr && H->NeedsPlacement) Ride.Rider = H;
    Ride.Fired = Gear == ActiveWeaponGear && H != nullptr && H == CurrentHedgehog;
    return Ride;
}

// The piano reached the water: its rider goes under at its X and, when that is the hedgehog on
// turn, the turn ends.
void Sink(PGear Gear, zbFloat PianoX, const TPianoRide& Ride) {
    if (Gear != nullptr) Gear->Y += zbFloatFromInt(SinkBy);
    if (Ride.Fired) ConsumeCurrentAmmo(*CurrentHedgehog);
    if (Ride.Rider != nullptr && Ride.Rider == CurrentHedgehog) StatMarkSacrifice(*CurrentHedgehog);
    if (Ride.Rider != nullptr && Ride.Rider->Gear != nullptr) {
        const PGear Body = Ride.Rider->Gear;
        Body->Awake = true;
        Body->X = PianoX;
        Body->Y = zbFloatFromInt(ClampInt(int64_t{WaterLine} + RiderDepth));
        Ride.Rider->NeedsPlacement = false;
        if (Ride.Rider == CurrentHedgehog) {
            if (SavedTurnTime == 0) SavedTurnTime = TurnTimeLeft;
            TurnTimeLeft = 0;
        }
    }
    ResumeThemeMusic();
}

}  // namespace

void doStepPiano(PGear Gear) {
    AllGearsIdle = false;
    const PGear HH = OwnerGear(Gear);
    const int64_t x = zbFloatRound(Gear->X);
    if (WorldEdge == weBounce && (x - Gear->Radius < LeftX || x + Gear->Radius > RightX)) {
        if (HH != nullptr) {
            HH->Message &= ~gmAttack;
            HH->State = (HH->State & ~gstAttacking) | gstChooseTarget;
            TargetCursorShown = true;
        }
        DeleteGear(Gear);
        PlaySfx(sndDenied);
        return;
    }
    TargetCursorShown = false;
    if (HH != nullptr) {
        const PTeam Team = Gear->Hedgehog->Team;
        PlayVoicepackSound(sndIncoming, Team != nullptr ? Team->Voicepack : nullptr);
        Gear->Hedgehog->NeedsPlacement = true;
        HH->X = zb_0;
        HH->Y = zb_0;
    }
    PauseThemeMusic();
    Gear->StepHandler = doStepPianoWork;
}

void doStepPianoWork(PGear Gear) {
    AllGearsIdle = false;
    if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear != nullptr &&
        (CurrentHedgehog->Gear->Message & gmSlot) != 0) {
        const PGear CH = CurrentHedgehog->Gear;
        if (CH->MessageArg < NoteCount) PlaySfx(static_cast<TSound>(sndPiano0 + CH->MessageArg), false, false, true);
        AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtNote);
        CH->MessageArg = 0;
        CH->Message &= ~gmSlot;
    }

    const zbFloat PianoX = Gear->X;
    const TPianoRide Ride = RideOf(Gear);
    if (Gear->Pos >= FallThroughAfter) {
        Gear->dY += ExtraGravity();
        Gear->Y += Gear->dY;
        PGear G = Gear;
        if (HandleGearInWater(G)) Sink(G, PianoX, Ride);
        return;
    }

    const zbFloat d0 = Gear->dY;
    if (!FallAndBounce(Gear)) {
        Sink(nullptr, PianoX, Ride);
        return;
    }
    if ((Gear->State & gstDrowning) != 0) {
        Sink(Gear, Gear->X, Ride);
    } else if ((Gear->State & gstCollision) != 0) {
        Impact(Gear, d0);
    } else {
        Gear->dY += ExtraGravity();
    }
}

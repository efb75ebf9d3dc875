// Hedgehog motion: one tick of the body physics every moving hedgehog runs, exact in zbFloat so
// that every peer and every replay computes the same bits.
#include "world/hedgehog_motion.h"

#include <array>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/locale.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "terrain/land.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/land_collision.h"
#include "world/stats.h"
#include "world/teams.h"
#include "world/water.h"

namespace {

// Moves a hedgehog by one tick: speed limits, then air or ground, then walls, then the step
// itself, then the flight records. MoveHedgehogBody settles early whether the hedgehog is
// airborne, and that answer steers gravity, wall handling and the moving flag for the rest of the
// tick. The probes whose names end in Push may shove another gear aside and report a free way, so
// calling them has effects. Water handling can clear the gear reference, and after that the tick
// must end at once.
constexpr std::array<zbFloat, 5> ClimbFactors = {zb_0_96, zb_0_93, zb_0_9, zb_0_87, zb_0_84};

// Facing is held in the sign of dX, so it can be read even at almost no speed.
int32_t FacingDir(const PGear Gear) {
    return Gear->dX.IsNeg ? -1 : 1;
}

bool HasArtillery(const PGear Gear) {
    return Gear->Hedgehog != nullptr && Gear->Hedgehog->Effects[heArtillery] != 0;
}

// Limits the speed to 1.9 pixels per tick and leaves the sign, and with it the facing, alone.
void ClampMagnitude(zbFloat& V) {
    if (V.Magnitude > zb_1_9.Magnitude) V.Magnitude = zb_1_9.Magnitude;
}

// Lets the hedgehog down onto the ground below, up to six pixels; false when the gear is gone.
bool DropToGround(PGear& Gear) {
    for (int i = 0; i < 6; ++i) {
        // The null test must follow HandleGearInWater, which can clear the reference, and precede
        // the ground probe, which reads the gear.
        if (HandleGearInWater(Gear) || Gear == nullptr || LandContactY(Gear, 1) != 0) break;
        Gear->Y = zbFloatAdd(Gear->Y, zb_1);
    }
    return Gear != nullptr;
}

bool IsUnderwater(const PGear Gear) {
    const int32_t RX = zbFloatRound(Gear->X);
    return WaterLine < zbFloatRound(Gear->Y) + Gear->Radius || BeyondSeaEdge(RX);
}

}  // namespace

// Looks one pixel inside each side edge: at X 100 and radius 9 the columns are 92 and 108. Land at
// just one of them moves the hedgehog away from it, unless the far edge is already blocked. Land
// at both or neither ends the loop, as on flat ground.
void PushHogOutOfLandX(PGear Gear) {
    while (LandContactY(Gear, 1) != 0) {
        const zbFloat P = Gear->X;
        Gear->X = zbFloatAdd(P, zb_1);
        const bool L = SolidLandContactX(Gear, -1) != 0;
        Gear->X = zbFloatSub(P, zb_1);
        const bool R = SolidLandContactX(Gear, 1) != 0;
        Gear->X = P;
        if (L == R) return;
        if (L) {
            if (SolidLandContactX(Gear, 1) != 0) return;
            Gear->X = zbFloatAdd(Gear->X, zb_1);
        } else {
            if (SolidLandContactX(Gear, -1) != 0) return;
            Gear->X = zbFloatSub(Gear->X, zb_1);
        }
    }
}

void MoveHedgehogBody(PGear& Gear) {
    const PHedgehog H = Gear->Hedgehog;
    if (H != nullptr && H->NeedsPlacement) {
        Gear->dY = zb_0;
        Gear->dX = zb_0;
        Gear->State &= ~gstMoving;
        return;
    }
    // Measured once, so gravity, drag and the fly-away test agree although the hedgehog moves in
    // between.
    const bool Underwater = IsUnderwater(Gear);
    ClampMagnitude(Gear->dX);
    ClampMagnitude(Gear->dY);

    // A rising hedgehog counts as airborne without a ground probe, so a jump is not caught by the
    // ground it leaves.
    bool Airborne = Gear->dY.IsNeg;
    if (!Airborne) {
        PushHogOutOfLandX(Gear);
        Airborne = LandContactYPush(Gear, 1) == 0;
    }

    if (Airborne) {
        const uint16_t T = LandContactYPush(Gear, -1);
        if (Gear->dY.IsNeg && T != 0) {
            if ((T & lfBouncy) != 0) {
                doStepFallAndBounce(Gear);
                Gear->ExtendedBounce = 1;
                Gear->dX = zbFloatMul(Gear->dX, zb_0_8);
            }
            // A hard ceiling ends the rise; a bouncy one does so only if gstCollision is set after
            // the bounce. The flag is then cleared so that it cannot affect a later landing test.
            if ((T & lfBouncy) == 0 || (Gear->State & gstCollision) != 0) Gear->dY = zb_0;
            Gear->State &= ~gstCollision;
        }
        Gear->State |= gstMoving;
        // The camera is drawn to a locally driven hedgehog once its squared speed passes 0.003,
        // about 0.055 pixels per tick.
        if ((Gear->State & gstHHDriven) != 0 && CameraTargetGear != nullptr && ActiveTeam != nullptr &&
            !ActiveTeam->RemoteDriven &&
            zbFloatLess(zb_0_003, zbFloatAdd(zbFloatSquare(Gear->dY), zbFloatSquare(Gear->dX))))
            SetCameraTarget(Gear);
        if (Underwater) {
            Gear->dY = zbFloatAdd(Gear->dY, zbFloatDiv(Gravity, zb_2));
        } else {
            Gear->dY = zbFloatAdd(Gear->dY, Gravity);
            // Wind moves only hedgehogs that are hurt, fly with one of the two weapons named here,
            // or are fast: speeds of 0.4 and 0.2 add up to 0.6 and pass the 0.55 limit.
            if ((GameFlags & gfMoreWind) != 0 &&
                (Gear->Damage != 0 ||
                 (ActiveWeaponGear != nullptr &&
                  (ActiveWeaponGear->AmmoType == amJetpack || ActiveWeaponGear->AmmoType == amBirdy)) ||
                 Gear->dX.Magnitude + Gear->dY.Magnitude > zb_0_55.Magnitude))
                Gear->dX = zbFloatAdd(Gear->dX, zbFloatDiv(WindSpeed, Gear->Mass));
        }
    } else {
        const uint16_t G = LandContactY(Gear, 1);
        const bool Bouncy = (G & lfBouncy) != 0;
        // A slow jumper stops sliding when it lands off ice: 0.3 + 0.2 is below 0.55.
        if (Gear->dX.Magnitude + Gear->dY.Magnitude < zb_0_55.Magnitude && (G & lfIce) == 0 &&
            (!Bouncy || (Gear->State & gstCollision) != 0) && Gear->Damage == 0 && (Gear->State & gstHHJumping) != 0)
            SetSmallestMagnitude(Gear->dX);
        if (Gear->dY.IsNeg) {
            Gear->dY = zbFloatAdd(Gear->dY, Gravity);
        } else {
            if (Bouncy) {
                doStepFallAndBounce(Gear);
                Gear->ExtendedBounce = 1;
                Gear->dX = zbFloatMul(Gear->dX, zb_0_8);
            }
            // Must run while dY still holds the landing speed, which is cleared below.
            ApplyFallDamage(Gear);
            if (!Bouncy || (Gear->State & gstCollision) != 0) {
                // A gstHHHJump landing with less than 0.02 of sideways speed flips the sign of dX,
                // and so the facing.
                if ((Gear->State & gstHHHJump) != 0 && !HasArtillery(Gear) && Gear->dX.Magnitude < zb_0_02.Magnitude) {
                    if (Bouncy) Gear->dY = zb_0;
                    Gear->dX = zbFloatNeg(Gear->dX);
                }
                Gear->State &= ~(gstHHJumping | gstHHHJump);
                if (!Bouncy || Gear->dX.Magnitude < zb_0_02.Magnitude) Gear->dY = zb_0;
            }
            Gear->State &= ~gstCollision;
        }
        if ((Gear->State & gstMoving) != 0) {
            // Ice halves the loss of speed: a Friction of 0.9 acts as 0.95.
            if ((G & lfIce) != 0)
                Gear->dX = zbFloatMul(Gear->dX, zbFloatSub(zb_1, zbFloatDiv(zbFloatSub(zb_1, Gear->Friction), zb_2)));
            else
                Gear->dX = zbFloatMul(Gear->dX, Gear->Friction);
        }
    }

    if ((Gear->State & (gstMoving | gstHHJumping | gstHHHJump)) != 0) RemoveCollisionCircle(Gear);

    if (Underwater) {
        Gear->dY = zbFloatMul(Gear->dY, zb_0_999);
        Gear->dX = zbFloatMul(Gear->dX, zb_0_999);
    }

    const int32_t Dir = FacingDir(Gear);
    if ((Gear->State & gstMoving) != 0 && LandContactXPush(Gear, Dir) != 0) {
        bool StopOnGround = false;
        if (Airborne) {
            // A jumper does not bounce off the wall; it loses its sideways speed and can go on
            // rising beside it.
            if (Gear->dX.Magnitude > zb_Smallest.Magnitude && (Gear->State & gstHHJumping) == 0)
                Gear->dX = zbFloatMul(Gear->dX, zbFloatNeg(Gear->Elasticity));
            else
                SetSmallestMagnitude(Gear->dX);
        } else if (Gear->dX.Magnitude > zb_0_01.Magnitude) {
            bool Climbed = false;
            // Tries steps of 1 to 5 pixels and takes the lowest free one: a step of 3 at speed 0.5
            // raises the hedgehog by 3 and leaves a speed of 0.45.
            for (int32_t K = 1; K <= 5 && !Climbed; ++K) {
                if (LandContactXShifted(Gear, zbFloatSub(zbFloatFromInt(Dir), Gear->dX), -K, Dir, true) == 0 &&
                    LandContactYShifted(Gear, Dir - zbFloatRound(Gear->dX), -1, -1, true) == 0) {
                    Gear->X = zbFloatAdd(Gear->X, Gear->dX);
                    Gear->dX = zbFloatMul(Gear->dX, ClimbFactors[static_cast<size_t>(K - 1)]);
                    Gear->Y = zbFloatSub(Gear->Y, zbFloatFromInt(K));
                    Climbed = true;
                }
            }
            if (!Climbed) {
                if (Gear->dX.Magnitude > zb_0_02.Magnitude)
                    Gear->dX = zbFloatMul(Gear->dX, zbFloatNeg(Gear->Elasticity));
                else
                    StopOnGround = true;
            }
        } else {
            StopOnGround = true;
        }
        if (StopOnGround) {
            Gear->State &= ~gstMoving;
            if (!DropToGround(Gear)) return;
            SetSmallestMagnitude(Gear->dX);
        }
    }

    if (Airborne) {
        Gear->State |= gstMoving;
    } else if (Gear->dY.Magnitude + Gear->dX.Magnitude < zb_0_03.Magnitude) {
        // Coming to rest ends gstWinner, except while the game is ending.
        if (!GameEnding) Gear->State &= ~gstWinner;
        Gear->State &= ~gstMoving;
        if (!DropToGround(Gear)) return;
        SetSmallestMagnitude(Gear->dX);
        Gear->dY = zb_0;
    } else {
        Gear->State |= gstMoving;
    }

    if ((Gear->State & gstMoving) != 0) {
        Gear->State &= ~gstAnimation;
        Gear->X = zbFloatAdd(Gear->X, Gear->dX);
        Gear->Y = zbFloatAdd(Gear->Y, Gear->dY);
        // Looks one pixel below the feet after the move, so that a landing is taken in this tick,
        // with the speed of the fall still in dY for the damage.
        if (!Gear->dY.IsNeg && LandContactYPush(Gear, 1) == 0) {
            const uint16_t L = LandContactYShifted(Gear, 0, 1, 1, true);
            if ((L & lfBouncy) != 0) doStepFallAndBounce(Gear);
            Gear->ExtendedBounce = 1;
            if (L != 0 && ((L & lfBouncy) == 0 || (Gear->State & gstCollision) != 0)) {
                ApplyFallDamage(Gear);
                Gear->dY = zb_0;
                Gear->Y = zbFloatAdd(Gear->Y, zb_1);
            }
            Gear->State &= ~gstCollision;
        }
        if (Gear == nullptr) return;
        if ((Gear->State & gstDrowning) != 0 && CurrentHedgehog != nullptr && CurrentHedgehog->Gear == Gear)
            TargetCursorShown = false;
    }

    // A FlightTime of 0 stays 0 here, so counting goes on only from a value above 0.
    // PrintLongFlight gets the old value before it is cleared.
    if (Gear->dY.Magnitude == 0 || Gear->FlightTime == 0 || (GameFlags & gfLowGravity) != 0) {
        PrintLongFlight(Gear, Gear->FlightTime);
        Gear->FlightTime = 0;
    } else {
        ++Gear->FlightTime;
        const int32_t RX = zbFloatRound(Gear->X);
        // Clearing the count keeps this from repeating on the next tick. The caption names the
        // current hedgehog, which need not be the one flying.
        if (Gear->FlightTime > 1500 && (RX < LeftX - 250 || RX > RightX + 250)) {
            Gear->FlightTime = 0;
            const std::string Name = CurrentHedgehog != nullptr ? CurrentHedgehog->Name : std::string();
            AddCaption(FillPlaceholdersLong(RandomEventText(eidHomerun), Name), 0xFFFFFFFF, capgrpMessage2);
            PlaySfx(sndHomerun);
        }
    }

    // Spoken once per hedgehog, since FlyAwaySaid blocks it from then on.
    if (WorldEdge == weNone && H != nullptr && !H->FlyAwaySaid && Gear->dX.Magnitude != 0 && !Underwater &&
        (Gear->State & gstHHDriven) == 0 && zbFloatRound(Gear->Y) < WaterLine - 300) {
        const int32_t RX = zbFloatRound(Gear->X);
        if (RX < LeftX - 2048 || RX > RightX + 2048) {
            PlayVoicepackSound(sndFlyAway, H->Team != nullptr ? H->Team->Voicepack : nullptr);
            H->FlyAwaySaid = true;
        }
    }
}

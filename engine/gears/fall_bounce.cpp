// Falling, bouncing and drowning. Everything here is game state except the voices, bubbles and
// bounce rings, which draw from the cosmetic source only; the impact sound's variant is the one
// cosmetic choice taken from the game generator, so it is drawn exactly when a sound plays.
#include "gears/fall_bounce.h"

#include <algorithm>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/images.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "terrain/land.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/land_collision.h"
#include "world/placement.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

namespace {

// Moves gears through one tick of physics and handles what surrounds it: pixel-wise movement,
// worried hedgehogs, hiding and drowning. FallAndBounce is the core: it turns land contacts into
// new speeds first, moves the gear after that, and lets the water check decide whether the gear
// still exists. It reports through State, where gstCollision tells of this tick's impact and
// gstMoving whether the gear is still under way; other step handlers steer by these flags.
// ExtendedBounce holds both a mode and a countdown.
constexpr uint64_t MaxAxisSpeed = zb_2.Magnitude;

// Each axis is capped alone and keeps its sign, so (3, 1) becomes (2, 1) and the direction can
// turn a little.
void CapSpeed(zbFloat& Speed) {
    if (Speed.IntPart >= 2) Speed.Magnitude = MaxAxisSpeed;
}

// A cheap measure of speed without a root; it is never below the true length, as (0.3, 0.4) gives
// 0.7 against 0.5.
zbFloat SpeedSumOf(zbFloat dX, zbFloat dY) {
    return zbFloatAbs(dX) + zbFloatAbs(dY);
}
zbFloat SpeedSum(PGear Gear) {
    return SpeedSumOf(Gear->dX, Gear->dY);
}

void PlayImpactSound(PGear Gear) {
    // Drawn before the range check, so the generator advances the same way even when the sound
    // turns out to be silent. The caller makes sure that the count is above zero.
    const uint32_t Variant = RandomBelow(Gear->HitSoundCount);
    const uint32_t Sound = static_cast<uint32_t>(Gear->HitSound) + Variant;
    // A script may give any count; a variant past the sound table stays silent.
    if (Sound < sndCount) PlaySfx(static_cast<TSound>(Sound), true);
}

PVoicepack VoicepackOf(PHedgehog Hog) {
    return (Hog != nullptr && Hog->Team != nullptr) ? Hog->Team->Voicepack : nullptr;
}

// How deep a sinking gear goes before it is gone: the sprite's size from the sprite table (never
// from a loaded image, so a headless game sinks exactly as a windowed one).
int32_t SinkDepth(PGear Gear) {
    switch (Gear->GearType) {
        case gtPiano:
            return SpritesDataDefault[sprPiano].Height;
        case gtKnife:
            return SpritesDataDefault[sprKnife].Height;
        case gtDynamite:
            return SpritesDataDefault[sprDynamite].Height;
        case gtSnowball:
            return SpritesDataDefault[sprSnowball].Height;
        case gtRCPlane:
            // The plane is the one sprite here measured by its width.
            return SpritesDataDefault[sprPlane].Width;
        default:
            return 2 * Gear->Radius;
    }
}

}  // namespace

bool WaterSeeThrough() {
    return SuddenDeathLook ? SDWaterOpacity < 255 : WaterOpacity < 255;
}

// The order matters: world edge, speed cap, contacts, corner, gravity and wind, movement, water,
// then the state flags. Callers may read gstCollision as the result of this very call, since it is
// cleared at the start.
bool FallAndBounce(PGear Gear) {
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    const zbFloat EntryX = Gear->X;
    Gear->State &= ~gstCollision;

    if (Gear->GearType != gtGenericFaller && ApplyWorldEdge(Gear) && WorldEdge == weWrap &&
        (LandContactX(Gear, -1) != 0 || LandContactX(Gear, 1) != 0)) {
        // Wrapping would have put the gear against land on the other side, so it goes back to
        // where it was and turns inward. With LeftX 0 and Radius 5, an x of 8 sends it right and
        // an x of 2990 sends it left. A gear that sticks to land stays across the edge.
        if (!Gear->StickToLand) {
            Gear->X = EntryX;
            Gear->dX.IsNeg = int64_t{LeftX} + 2 * int64_t{Gear->Radius} < x;
            Gear->dX *= Gear->Friction;
        }
        Gear->State |= gstCollision;
    }

    CapSpeed(Gear->dX);
    CapSpeed(Gear->dY);

    if ((Gear->State & gstSubmersible) != 0 && (y > WaterLine || BeyondSeaEdge(x))) {
        // Drag under water, applied per tick to gears that can be there without drowning.
        Gear->dX *= zb_0_999;
        Gear->dY *= zb_0_999;
    }

    // The corner case needs the speed from before either bounce, as both contacts below change it.
    const zbFloat dX0 = Gear->dX, dY0 = Gear->dY;

    // A land up to 4096 wide gives the limits -2048 and 6144; one of 8192 gives -4096 and 12288.
    // The gear is only marked, so this tick still runs to its end.
    if (x < std::min(-(LAND_WIDTH / 2), -2048) || int64_t{x} > std::max<int64_t>(int64_t{LAND_WIDTH} * 3 / 2, 6144))
        Gear->Message |= gmDestroy;

    // Vertical contact: the side the gear moves to bounces it; with extended bouncing the far
    // side is remembered for the corner test.
    int32_t v = 0;
    // Stays true only while nothing blocks the side the gear moves to; gravity depends on it, so a
    // resting gear is not pulled into the ground.
    bool FreeY = true;
    uint16_t w = 0;
    // Three cases share this field: 0 ignores bouncy land, 1 also allows the corner test, and
    // larger values are a pause counting down to 1.
    const bool Extended = Gear->ExtendedBounce == 1;
    const int32_t VDir = Gear->dY.IsNeg ? -1 : 1;
    w = LandContactY(Gear, VDir);
    if (w != 0) {
        v = VDir;
        FreeY = false;
        // Ice takes only a tenth of the usual friction loss: a Friction of 0.5 gives a factor of
        // 0.95.
        if ((w & lfIce) != 0)
            Gear->dX *= zb_0_9 + Gear->Friction * zb_0_1;
        else
            Gear->dX *= Gear->Friction;
        if (Gear->ExtendedBounce == 0 || (w & lfBouncy) == 0) {
            Gear->dY = -Gear->dY * Gear->Elasticity;
            Gear->State |= gstCollision;
        } else {
            // A bounce off bouncy land does not set gstCollision, so a gear that acts on impact
            // keeps flying.
            Gear->dY = -Gear->dY * CollisionDamping;
        }
    } else if (Extended) {
        // This replaces w with the contact of the far side, which then counts in the bouncy and
        // wind tests below too.
        w = LandContactY(Gear, -VDir);
        if (w != 0) v = -VDir;
    }

    int32_t h = 0;
    const int32_t s = Gear->dX.IsNeg ? -1 : 1;
    uint16_t u = LandContactX(Gear, s);
    if (u != 0) {
        h = s;
        if (Gear->ExtendedBounce == 0 || (u & lfBouncy) == 0) {
            Gear->dX = -Gear->dX * Gear->Elasticity;
            // A wall also slows the vertical speed, unlike the floor, which applies friction to
            // dX.
            Gear->dY *= Gear->Elasticity;
            Gear->State |= gstCollision;
        } else {
            Gear->dX = -Gear->dX * CollisionDamping;
            Gear->dY *= CollisionDamping;
        }
    } else if (Extended) {
        u = LandContactX(Gear, -s);
        if (u != 0) h = -s;
    }

    // On the floor a corner needs a speed sum above 0.2, so that a gear nearly at rest is not
    // thrown about; under a ceiling any speed will do.
    if (v != 0 && h != 0 && Extended && (v == -1 || SpeedSumOf(dX0, dY0) > zb_0_2)) {
        if (((w | u) & lfBouncy) == 0) {
            // The axes swap their speeds. Coming in at (1, 0.5) with Elasticity 0.5 and Friction
            // 0.8, the gear leaves with sizes 0.2 and 0.5. The signs are settled separately below.
            Gear->dX = dY0 * Gear->Elasticity * Gear->Friction;
            Gear->dY = dX0 * Gear->Elasticity;
            Gear->State |= gstCollision;
        } else {
            Gear->dX = dY0 * CollisionDamping * Gear->Friction;
            Gear->dY = dX0 * CollisionDamping;
        }
        Gear->dX.IsNeg = dX0.IsNeg;
        Gear->dY.IsNeg = dY0.IsNeg;
        // Falling rightward into a floor and right wall sends the gear back up and left.
        if (v > 0 && h > 0 && !dX0.IsNeg && !dY0.IsNeg) {
            Gear->dX.IsNeg = true;
            Gear->dY.IsNeg = true;
        } else if (v > 0 && h < 0 && (dX0.IsNeg || dY0.IsNeg)) {
            Gear->dY.IsNeg = !dY0.IsNeg;
            if (!dY0.IsNeg) Gear->dX.IsNeg = false;
        } else if (v < 0 && h > 0 && !dX0.IsNeg) {
            Gear->dX.IsNeg = true;
            Gear->dY.IsNeg = false;
        } else if (v < 0 && h < 0 && dX0.IsNeg && dY0.IsNeg) {
            Gear->dX.IsNeg = false;
        }
        FreeY = false;
        // Lowered to 9 just below, so the corner test rests for the next eight ticks and the gear
        // can get clear.
        Gear->ExtendedBounce = 10;
    }

    // Stops at 1 and never reaches 0, so a gear with extended bouncing does not fall back to the
    // plain kind.
    if (Gear->ExtendedBounce > 1) --Gear->ExtendedBounce;

    if (FreeY && (Gear->State & gstNoGravity) == 0) {
        Gear->dY += Gravity;
        // A massless gear (a script may make one) is not pushed rather than divided by zero, nor
        // one so light that the push would overflow.
        if ((GameFlags & gfMoreWind) != 0 && TurnTimeLeft > 0 && w == 0 && u == 0 && SpeedSum(Gear) > zb_0_02 &&
            (WindSpeed.Magnitude >> 32) < Gear->Mass.Magnitude)
            Gear->dX += WindSpeed / Gear->Mass;
    }

    Gear->X += Gear->dX;
    Gear->Y += Gear->dY;

    // The water check gets a copy of the pointer and clears it if the gear was deleted. Its return
    // value is not used: a gear that went under but still exists finishes the tick.
    PGear Alive = Gear;
    HandleGearInWater(Alive);
    if (Alive == nullptr) return false;

    // A supported gear slower than 0.02 in all counts as resting.
    if (FreeY || SpeedSum(Gear) >= zb_0_02)
        Gear->State |= gstMoving;
    else
        Gear->State &= ~gstMoving;

    if (((w | u) & lfBouncy) != 0) {
        const zbFloat ax = zbFloatAbs(Gear->dX), ay = zbFloatAbs(Gear->dY);
        // Too slow to bounce on, the gear now reports the collision that bouncy land had held
        // back.
        if (ax < zb_0_15 && ay < zb_0_15) Gear->State |= gstCollision;
        if (ax > zb_0_15 || ay > zb_0_15) {
            EdgeBounceEffect(Gear);
            // Leaves before the impact sound, as the edge effect takes its place.
            return true;
        }
    }

    if (Gear->HitSoundCount > 0 && (Gear->State & gstCollision) != 0 &&
        ((Gear->GearType != gtMine && Gear->Damage != 0) || (Gear->State & gstMoving) != 0)) {
        // The speeds are those after the bounce. Tiny gears sound only when thrown upward faster
        // than 0.1, larger ones when either axis exceeds 0.1.
        const bool Play = Gear->Radius < 3 ? (Gear->dY.IsNeg && Gear->dY.Magnitude > zb_0_1.Magnitude)
                                           : (zbFloatAbs(Gear->dX) > zb_0_1 || zbFloatAbs(Gear->dY) > zb_0_1);
        if (Play) PlayImpactSound(Gear);
    }
    return true;
}

void StepFallAndBounce(PGear Gear) {
    FallAndBounce(Gear);
}

// The longer axis sets the number of steps: from (10, 10) at speed (3, 1) there are three, each a
// third of the speed. gstMoving must be set beforehand, or the loop ends after one step.
void MoveGearPixelByPixel(PGear Gear, TGearStepProcedure TestProc, bool MoveWhenSubPixel) {
    const int64_t StepsY = std::abs(int64_t{zbFloatRound(Gear->Y + Gear->dY)} - int64_t{zbFloatRound(Gear->Y)});
    const int64_t StepsX = std::abs(int64_t{zbFloatRound(Gear->X + Gear->dX)} - int64_t{zbFloatRound(Gear->X)});
    int64_t n = std::max(StepsX, StepsY);
    if (n == 0) {
        // A move within the same pixel either happens without any test, or counts as one full step
        // with the test.
        if (MoveWhenSubPixel) {
            Gear->X += Gear->dX;
            Gear->Y += Gear->dY;
            return;
        }
        n = 1;
    }
    zbFloat StepX = Gear->dX, StepY = Gear->dY;
    if (n > 1) {
        // Dividing the magnitude keeps the sign but rounds down, so the steps may add up to
        // slightly less than the speed.
        StepX.Magnitude /= static_cast<uint64_t>(n);
        StepY.Magnitude /= static_cast<uint64_t>(n);
    }
    const TGearStepProcedure Entry = Gear->StepHandler;
    for (int64_t i = 0; i < n; ++i) {
        Gear->X += StepX;
        Gear->Y += StepY;
        if (TestProc != nullptr) TestProc(Gear);
        // Read after TestProc, so the gear's record must still exist when it returns.
        if (Gear->StepHandler != Entry || (Gear->State & gstCollision) != 0 || (Gear->State & gstMoving) == 0) break;
    }
}

void PlayHogsWorried(zbFloat X, zbFloat Y, int32_t Radius, TGearType Kind) {
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        if (G->GearType != gtHedgehog) continue;
        const PHedgehog Hog = G->Hedgehog;
        if (Hog == nullptr) continue;
        const int64_t d = zbFloatRound(VectorLength(X - G->X, Y - G->Y));
        if (!(int64_t{Radius} - d > 1) || Hog->Effects[heInvulnerable] != 0) continue;
        // This draw is from the game generator because it also decides who turns and gets
        // gstLoser, which is game state. The voices below use the cosmetic source.
        if (RandomBelow(2) != 0) continue;
        TSound Voice;
        if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear == G) {
            if (G->FlightTime == 0) {
                // Listed twice, sndRunAway comes up half the time.
                constexpr TSound Choices[4] = {sndWhatThe, sndOops, sndRunAway, sndRunAway};
                Voice = Choices[CosmeticRandom(4)];
            } else {
                Voice = CosmeticRandom(4) == 0 ? sndWhatThe : sndOops;
            }
        } else {
            if ((G->State & gstMoving) == 0 && Hog->Effects[heFrozen] == 0) {
                // Turns a standing hedgehog towards the danger.
                G->dX.IsNeg = X < G->X;
                G->State |= gstLoser;
            }
            if (Kind == gtGrenade && CosmeticRandom(2) == 0)
                Voice = sndGrenade;
            else if (int64_t{Radius} / 2 < int64_t{Radius} - d)
                Voice = CosmeticRandom(3) == 0 ? sndWhatThe : sndNooo;
            else
                Voice = sndUhOh;
        }
        PlayVoicepackSound(Voice, VoicepackOf(Hog));
    }
}

void HideHedgehog(PHedgehog HH) {
    if (HH == nullptr || HH->Gear == nullptr) return;
    const PGear Gear = HH->Gear;
    // The script hears of it first, while the hedgehog still owns its gear.
    CallScriptHook1("onHogHide", static_cast<int32_t>(Gear->Uid));
    RemoveCollisionCircle(Gear);
    if (CameraTargetGear == Gear) SetCameraTarget(nullptr);
    GearGone(Gear);
    if (LastGearByUid == Gear) LastGearByUid = nullptr;
    // Restored and hidden again in one tick, the gear may still carry the restore's request to
    // be linked again: hidden, it only leaves the list.
    Gear->Message = (Gear->Message | gmRemoveFromList) & ~gmAddToList;
    Gear->ZOrder = 1000;
    Gear->Awake = false;
    Gear->State &= ~(gstHHDriven | gstAttacked | gstAttacking);
    Gear->Message &= ~gmAttack;
    // The gear is kept here before Gear is cleared, so the hedgehog can be restored; code that
    // looks up Hog.Gear finds null from now on.
    HH->HiddenGear = Gear;
    HH->Gear = nullptr;
    AddVisualGear(0, 0, vgtTeamHealthSorter);
}

void StepDrown(PGear Gear) {
    const int32_t R = Gear->Radius;
    if (Gear->Timer == 0) {
        // A script may give any radius; the bubbles are only a look, so their number is capped.
        const int64_t Bubbles = std::min<int64_t>(int64_t{R} * R / 4, 1024) + 1;
        const uint32_t Spread = static_cast<uint32_t>(std::clamp<int64_t>(2 * int64_t{R}, 0, 1 << 20));
        for (int64_t i = 0; i < Bubbles; ++i) {
            const int32_t bx = zbFloatRound(Gear->X) - R + static_cast<int32_t>(CosmeticRandom(Spread));
            const int32_t by = zbFloatRound(Gear->Y) - R + static_cast<int32_t>(CosmeticRandom(Spread));
            const PVisualGear Bubble = AddVisualGear(bx, by, vgtBubble);
            if (Bubble != nullptr) Bubble->dY = static_cast<double>(CosmeticRandom(20)) / 10.0 + 0.1;
        }
        DeleteGear(Gear);
        return;
    }

    AllGearsIdle = false;
    --Gear->Timer;
    Gear->Y += DrownSpeed;
    // Still above the water line, the gear went in over a side edge, so it is also carried
    // outward.
    if (int64_t{zbFloatRound(Gear->Y)} + R < WaterLine) {
        if (int64_t{zbFloatRound(Gear->X)} < int64_t{LeftX} + R)
            Gear->X -= DrownSpeed;
        else
            Gear->X += DrownSpeed;
    } else {
        Gear->X += Gear->dX * DrownSpeed;
    }

    const bool SeeThrough = WaterSeeThrough();
    if (SeeThrough && GameTime % 32 == 0) {
        const bool IsHog = Gear->GearType == gtHedgehog;
        const int32_t bx = (IsHog && Gear->dX.IsNeg) ? zbFloatRound(Gear->X) - R : zbFloatRound(Gear->X) + R;
        const int32_t by = zbFloatRound(Gear->Y) - R;
        // A hedgehog that misses the one in four gets the one in twelve as well, 5 in 16 together.
        if (IsHog && CosmeticRandom(4) == 0)
            AddVisualGear(bx, by, vgtBubble);
        else if (CosmeticRandom(12) == 0)
            AddVisualGear(bx, by, vgtBubble);
    }

    if (SeeThrough) {
        // With the water at 1000 and a Radius of 10, the gear goes once it is below 1000 + 20 +
        // 128 = 1148.
        if (int64_t{zbFloatRound(Gear->Y)} > int64_t{WaterLine} + SinkDepth(Gear) + 128) DeleteGear(Gear);
        return;
    }

    const int64_t x = zbFloatRound(Gear->X);
    // Under opaque water nothing of the sinking shows, so the gear is put well outside the edge or
    // below the surface and deleted in the same tick.
    if (WorldEdge == weSea && x - R < LeftX) {
        if (x - R > int64_t{LeftX} - 90) Gear->X -= zb_90;
    } else if (WorldEdge == weSea && x + R > RightX) {
        if (x - R < int64_t{RightX} + 90) Gear->X += zb_90;
    } else {
        Gear->Y = zbFloatFromInt(
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{WaterLine} + R + 128, INT32_MIN, INT32_MAX)));
    }
    DeleteGear(Gear);
}

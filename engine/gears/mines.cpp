// Mines and dynamite. A mine stays unarmed while the turn that laid it goes on, so its own layer
// can walk away; a land mine may fizzle into a dud that then only counts the hard landings it takes.
#include "gears/mines.h"

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/images.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "gears/fall_bounce.h"
#include "terrain/land.h"
#include "terrain/land_sprites.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/land_collision.h"
#include "world/teams.h"
#include "world/water.h"

namespace {

constexpr int32_t DudBurstDamage = 35;

void ExplodeAndDelete(PGear Gear) {
    Explode(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog,
            EXPLAutoSound);
    DeleteGear(Gear);
}

void Smoke(PGear Gear) {
    const int32_t x = zbFloatRound(Gear->X) - 4 + static_cast<int32_t>(CosmeticRandom(8));
    const int32_t y = zbFloatRound(Gear->Y) - 4 - static_cast<int32_t>(CosmeticRandom(4));
    const PVisualGear Puff = AddVisualGear(x, y, vgtSmoke);
    if (Puff != nullptr) Puff->Scale = 0.5f;
}

bool OwnerGone(PGear Gear) {
    return Gear->Hedgehog == nullptr || Gear->Hedgehog->Gear == nullptr;
}

bool HedgehogClose(PGear Gear) {
    return FindGearOfKindNear(Gear, gtHedgehog, 46, 32) != nullptr;
}

bool AirMineInWater(PGear Gear) {
    const int32_t x = zbFloatRound(Gear->X);
    return PointInWater(x, zbFloatRound(Gear->Y) + static_cast<int32_t>(Gear->Radius));
}

// Adds both axes instead of taking the true length: 0.015 on each counts as 0.03 and is above a
// limit of 0.02.
bool SpeedAbove(PGear Gear, zbFloat Limit) {
    return Gear->dX.Magnitude + Gear->dY.Magnitude > Limit.Magnitude;
}

void StunPuff(PGear Gear) {
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    if (PointInWater(x, y)) {
        AddVisualGear(x - 8 + static_cast<int32_t>(CosmeticRandom(16)),
                      y + 16 + static_cast<int32_t>(CosmeticRandom(8)), vgtBubble);
        return;
    }
    const PVisualGear Dust = AddVisualGear(x, y, vgtDust, 1);
    if (Dust == nullptr) return;
    // The cast comes before the subtraction so that the result can be negative; the drift then
    // lies between -0.2 and 0.196.
    Dust->dX = (static_cast<double>(CosmeticRandom(100)) - 50) * 0.004;
    Dust->dY = (static_cast<double>(CosmeticRandom(100)) - 50) * 0.004 - 0.05;
    Dust->Tint = 0xD5CD8CFF;
    Dust->Rotation = CosmeticRandom(360);
}

// The blast test of a homing air mine against its target.
bool TargetInBlast(PGear Gear, PGear T) {
    return OffsetWithin(Gear->X - T->X, Gear->Y - T->Y, Gear->BlastRadius, Gear->BlastRadius);
}

bool AnyHedgehogInBlast(PGear Gear) {
    const int32_t R = static_cast<int32_t>(Gear->BlastRadius);
    return Gear->AimAngle > 0 && FindGearOfKindNear(Gear, gtHedgehog, R, R) != nullptr;
}

// Pushes Speed by a towards Target unless it already runs at 0.1 or more that way; equal positions
// change nothing. With wrapping, the shorter way round the edge wins: between 0 and 1000, from 100
// to 900 is 200 round the edge against 800 direct, so the push goes left.
void SteerAxis(zbFloat& Speed, zbFloat Own, zbFloat Target, zbFloat a, bool WrapAxis) {
    const zbFloat Limit = zb_0_1;
    if (Own < Target && Speed < Limit) {
        if (WrapAxis && zbFloatFromInt(RightX) - Target + (Own - zbFloatFromInt(LeftX)) < Target - Own)
            Speed = Speed - a;
        else
            Speed = Speed + a;
    } else if (Target < Own && Speed > zbFloatNeg(Limit)) {
        if (WrapAxis && zbFloatFromInt(RightX) - Own + (Target - zbFloatFromInt(LeftX)) < Own - Target)
            Speed = Speed + a;
        else
            Speed = Speed - a;
    }
}

}  // namespace

// Squared length of (dX, dY) as a raw 32.32 magnitude, each square truncated as zbFloatSquare
// does, saturated instead of wrapping for gears far apart (scripts may put them anywhere).
static uint64_t SquaredLengthRaw(zbFloat dX, zbFloat dY) {
    // A 32.32 value squared has 64 fraction bits, so the product needs 128 bits before the shift
    // brings it back to 32.
    auto Square = [](uint64_t M) {
        const unsigned __int128 S = static_cast<unsigned __int128>(M) * M;
        return S >> 32;
    };
    const unsigned __int128 Sum = Square(dX.Magnitude) + Square(dY.Magnitude);
    return Sum > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(Sum);
}

// True when the offset lies inside both the diamond of half-size Reach and the circle of radius
// Radius (whole-pixel tests, as the air mine's seek and trigger use them).
bool OffsetWithin(zbFloat dX, zbFloat dY, uint64_t Reach, uint64_t Radius) {
    const uint64_t Manhattan = static_cast<uint64_t>(dX.Magnitude >> 32) + (dY.Magnitude >> 32);
    // Skips the squares for far offsets. Both tests are strict, so an offset of exactly Reach or
    // Radius is outside.
    if (Manhattan >= Reach) return false;
    const unsigned __int128 R2 = static_cast<unsigned __int128>(Radius) * Radius;
    return (SquaredLengthRaw(dX, dY) >> 32) < R2;
}

// Saturation caps the result at 65535, so gears further apart than that all compare as equally
// far.
int64_t OffsetWholeDistance(zbFloat dX, zbFloat dY) {
    return static_cast<int64_t>(zbFloatSqrt(zbFloatRaw(SquaredLengthRaw(dX, dY))).Magnitude >> 32);
}

// An offset whose axes sum to R or less cannot be longer than R, which settles near cases without
// squaring. A distance of exactly R is neither beyond here nor inside in OffsetWithin.
bool OffsetBeyond(zbFloat dX, zbFloat dY, uint64_t R) {
    const uint64_t Manhattan = static_cast<uint64_t>(dX.Magnitude >> 32) + (dY.Magnitude >> 32);
    if (Manhattan <= R) return false;
    const unsigned __int128 R2 = static_cast<unsigned __int128>(R) * R;
    return (SquaredLengthRaw(dX, dY) >> 32) > R2;
}

// Runs in stages, each returning early: movement, wear of a dud, arming, noticing a hedgehog,
// fuse. A Health of 0 marks a dud, which never gets past the arming stage.
void doStepMine(PGear Gear) {
    zbFloat v = zb_0;
    // Taken before FallAndBounce, which may take away the speed on impact; a dud is judged by how
    // fast it came in.
    if (Gear->Health == 0) v = zbFloatRaw(Gear->dX.Magnitude + Gear->dY.Magnitude);
    Gear->ShowTimer = (Gear->State & (gstFrozen | gstAttacking)) == 0 && Gear->Health != 0;

    if ((Gear->State & gstMoving) != 0) {
        // The mine is out of the collision list while it flies and goes back in once it has come
        // to rest, with its speeds cleared.
        RemoveCollisionCircle(Gear);
        if (!FallAndBounce(Gear)) return;
        if ((Gear->State & gstMoving) == 0) {
            AddCollisionCircle(Gear);
            Gear->dX = zb_0;
            Gear->dY = zb_0;
        }
        RotateGearByMotion(Gear);
        AllGearsIdle = false;
    } else if (GameTime % 64 == 25) {
        if (!FallAndBounce(Gear)) return;
    }

    if (Gear->Health == 0) {
        // Landings at 0.4 or slower do no harm. One at 0.5 adds 25 and leaves the dud whole, a
        // second makes 50 and bursts it; a single one at 0.8 adds 40 and is enough.
        if (v.Magnitude > zb_0_4.Magnitude && (Gear->State & gstCollision) != 0) {
            const int32_t d = zbFloatRound(v * 50);
            Gear->Damage += d;
            CallScriptHook2("onGearDamage", static_cast<int32_t>(Gear->Uid), d);
        }
        if (GameTime % 256 == 0 && static_cast<int32_t>(CosmeticRandom(30)) < Gear->Damage) Smoke(Gear);
        if (Gear->Damage > DudBurstDamage) {
            ExplodeAndDelete(Gear);
            return;
        }
    }

    if ((Gear->State & gsttmpFlag) == 0 || Gear->Health == 0) {
        if (TurnTimeLeft == 0 || ((GameFlags & gfInfAttack) != 0 && Gear->FlightTime < GameTime) || OwnerGone(Gear))
            Gear->State |= gsttmpFlag;
        return;
    }

    // Once set, the flag stays until the fuse ends, so walking away again does not stop the mine.
    if ((Gear->State & gstAttacking) == 0) {
        if (GameTime % 32 == 0 && HedgehogClose(Gear)) Gear->State |= gstAttacking;
    }
    if ((Gear->State & gstAttacking) == 0) return;

    AllGearsIdle = false;
    // Picks a random fuse of 0 to 5000 in steps of 100; clearing Tag makes this happen once. The
    // two draws with unused results still advance the game generator, so removing them would
    // change every later draw.
    if (Gear->Tag == 1 && Gear->Timer == 0) {
        if (GameTime % 2 == 0) RandomBelow(2);
        if (GameTime % 3 == 0) RandomBelow(2);
        Gear->Timer = RandomBelow(51) * 100;
        Gear->Tag = 0;
    }
    if (Gear->Timer % 256 == 0) PlaySfx(sndMineTick);
    if (Gear->Timer == 0) {
        // The percentage is tested before the draw, so a game without duds takes no number here.
        // Becoming a dud also resets Damage, from which the hard landings are then counted.
        if ((Gear->State & gstWait) == 0 && MineDudPercent != 0 && RandomBelow(100) <= MineDudPercent) {
            Smoke(Gear);
            PlaySfx(sndVaporize);
            Gear->Health = 0;
            Gear->Damage = 0;
            Gear->State &= ~gstAttacking;
        } else {
            ExplodeAndDelete(Gear);
        }
        return;
    }
    --Gear->Timer;
}

void doStepSMine(PGear Gear) {
    // Probes right, up, left and down and stops at the first side with land, so the mine can hang
    // on walls and ceilings.
    uint16_t w = LandContactX(Gear, 2);
    if (w == 0) w = LandContactY(Gear, -2);
    if (w == 0) w = LandContactX(Gear, -2);
    if (w == 0) w = LandContactY(Gear, 2);

    // Bouncy land throws back only a moving mine; one already at rest on it stays stuck.
    if (w == 0 || ((w & lfBouncy) != 0 && (Gear->State & gstMoving) != 0)) {
        Gear->State |= gstMoving;
        RemoveCollisionCircle(Gear);
        if (!FallAndBounce(Gear)) return;
        AllGearsIdle = false;
        RotateGearByMotion(Gear);
    } else if ((Gear->State & gstMoving) != 0 || !zbFloatIsZero(Gear->dX) || !zbFloatIsZero(Gear->dY)) {
        PlaySfx(sndRopeAttach);
        Gear->dX = zb_0;
        Gear->dY = zb_0;
        Gear->State &= ~gstMoving;
        AddCollisionCircle(Gear);
    }
    Gear->ShowTimer = (Gear->State & (gstFrozen | gstAttacking | gstDrowning)) == 0;

    if ((Gear->State & gsttmpFlag) == 0 || Gear->Health == 0) {
        // With gfInfAttack only the time in FlightTime counts; otherwise the end of the turn or
        // the loss of the owner arms it. The arming tick returns, so the fuse cannot start before
        // the next one.
        const bool Arm =
            (GameFlags & gfInfAttack) == 0 ? TurnTimeLeft == 0 || OwnerGone(Gear) : Gear->FlightTime < GameTime;
        if (Arm) Gear->State |= gsttmpFlag;
        return;
    }
    if ((Gear->State & gstFrozen) != 0) return;
    // The fuse starts on the tick the mine notices a hedgehog.
    if ((Gear->State & gstAttacking) == 0 && GameTime % 32 == 0 && HedgehogClose(Gear)) Gear->State |= gstAttacking;
    if ((Gear->State & gstAttacking) == 0) return;
    AllGearsIdle = false;
    // Tested before the timer is lowered, so a timer of 0 explodes at once and never wraps.
    if (Gear->Timer == 0) {
        ExplodeAndDelete(Gear);
        return;
    }
    if (Gear->Timer % 256 == 0) PlaySfx(sndMineTick);
    --Gear->Timer;
}

void doStepDynamite(PGear Gear) {
    if (!FallAndBounce(Gear)) return;
    AllGearsIdle = false;
    if (Gear->Timer % 166 == 0) ++Gear->Tag;
    // Tested before the timer is lowered, so dynamite that starts at exactly 1000 still gives the
    // warning.
    if (Gear->Timer == 1000) PlayHogsWorried(Gear->X, Gear->Y, 75, Gear->GearType);
    if (Gear->Timer == 0) {
        ExplodeAndDelete(Gear);
        return;
    }
    --Gear->Timer;
}

// Two fields change meaning here. Hedgehog is the owner until the mine arms, then the target.
// FlightTime is the arming time at first, a countdown while the mine is stunned (Tag not 0), and
// otherwise the time after which it may look for targets again.
void doStepAirMine(PGear Gear) {
    Gear->ShowTimer = (Gear->State & (gstFrozen | gstAttacking)) == 0;
    if ((Gear->State & gstFrozen) != 0) {
        if (Gear->Damage > 0) {
            const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
            Explode(x, y, static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog, EXPLAutoSound);
            if ((Gear->State & gstNoGravity) != 0) {
                const TSpriteInfo& Sprite = SpritesData[sprFrozenAirMine];
                EraseLand(x - Sprite.Width / 2, y - Sprite.Height / 2, sprFrozenAirMine, 0, 0, false, false, false,
                          false);
            }
            DeleteGear(Gear);
            return;
        }
        // The result can be ignored because the step returns straight after and does not touch the
        // gear again.
        if (SpeedAbove(Gear, zb_0_02) || GameTime % 64 == 15) FallAndBounce(Gear);
        return;
    }

    const bool InWater = AirMineInWater(Gear);
    if (Gear->Pos > 0) {
        // Pos is a raw fraction: 42949673 is about 0.01, so each tick keeps 99 percent of the
        // speed, or 98 percent in water. The 64-bit factor keeps the doubling from overflowing.
        const uint64_t Drag = InWater ? 2ull * Gear->Pos : Gear->Pos;
        const zbFloat f = zb_1 - zbFloatRaw(Drag);
        Gear->dX = Gear->dX * f;
        Gear->dY = Gear->dY * f;
    }
    if (SpeedAbove(Gear, zb_0_02) || GameTime % 64 == 15) {
        if (!FallAndBounce(Gear)) return;
    }
    // A drifting mine holds up the game only after the turn time has run out.
    if (TurnTimeLeft == 0 && SpeedAbove(Gear, zb_0_02)) AllGearsIdle = false;

    if ((Gear->State & gsttmpFlag) == 0) {
        const bool Waiting = TurnTimeLeft != 0 && ((GameFlags & gfInfAttack) == 0 || GameTime <= Gear->FlightTime) &&
                             CurrentHedgehog != nullptr && CurrentHedgehog->Gear != nullptr;
        if (!Waiting) {
            Gear->FlightTime = GameTime;
            Gear->State |= gsttmpFlag;
            // From here on the field stands for a target, so the layer must be removed or the mine
            // would chase it.
            Gear->Hedgehog = nullptr;
        }
        return;
    }

    if (Gear->Tag != 0) {
        if (Gear->FlightTime % 256 == 0) StunPuff(Gear);
        if (Gear->FlightTime > 0) --Gear->FlightTime;
        if (Gear->FlightTime == 0) {
            Gear->Tag = 0;
            Gear->Hedgehog = nullptr;
            Gear->State &= ~gstAttacking;
            Gear->Timer = Gear->AuxCounter;
        }
        return;
    }

    PGear T = nullptr;
    if (TurnTimeLeft != 0 && Gear->AimAngle != 0 && Gear->Hedgehog != nullptr && Gear->Hedgehog->Gear != nullptr) {
        T = Gear->Hedgehog->Gear;
        const uint64_t Aim = Gear->AimAngle;
        // A target is found within AimAngle but kept up to six times as far: at 100 it is lost
        // from 600 pixels on. The 64-bit sums matter, as AimAngle may be 0xFFFFFFFF.
        const bool Kept = static_cast<uint64_t>(GameTime) <= static_cast<uint64_t>(Gear->FlightTime) + 10000 &&
                          OffsetWithin(Gear->X - T->X, Gear->Y - T->Y, 9 * Aim, 6 * Aim);
        if (!Kept) T = nullptr;
    } else {
        Gear->Hedgehog = nullptr;
    }

    // No search in the first 5000 ticks of a turn: with a TurnTime of 45000 it runs at 40000 or
    // less, or while the clock still stands at 45000 or more. The signed casts keep the difference
    // from wrapping.
    const bool ScanAllowed = ReadyTimeLeft == 0 && TurnTimeLeft != 0 &&
                             (static_cast<int64_t>(TurnTimeLeft) >= static_cast<int64_t>(TurnTime) ||
                              static_cast<int64_t>(TurnTime) - TurnTimeLeft >= 5000) &&
                             Gear->AimAngle != 0;
    if (!ScanAllowed) {
        Gear->State &= ~gstChooseTarget;
    } else if ((Gear->State & gstAttacking) == 0 && GameTime % 256 == 17 && GameTime > Gear->FlightTime) {
        Gear->State |= gstChooseTarget;
        // Starts from the distance of the target already held, so another hedgehog must be
        // strictly closer to replace it.
        int64_t Best = T != nullptr ? OffsetWholeDistance(Gear->X - T->X, Gear->Y - T->Y) : 0;
        for (int32_t t = 0; t < TeamsCount && t < MaxTeams; ++t) {
            const PTeam Team = TeamSlots[static_cast<size_t>(t)];
            if (Team == nullptr) continue;
            // Must be a reference, since the address of the chosen hedgehog is stored in the gear.
            for (THedgehog& Hog : Team->Hedgehogs) {
                if (Hog.Gear == nullptr || Hog.Effects[heFrozen] != 0) continue;
                const zbFloat dx = Gear->X - Hog.Gear->X, dy = Gear->Y - Hog.Gear->Y;
                const bool Candidate =
                    Gear->AimAngle == 0xFFFFFFFF || OffsetWithin(dx, dy, Gear->AimAngle, Gear->AimAngle);
                if (!Candidate) continue;
                const int64_t d = OffsetWholeDistance(dx, dy);
                if (T == nullptr || d < Best) {
                    Gear->Hedgehog = &Hog;
                    T = Hog.Gear;
                    Best = d;
                }
            }
        }
        // After a find the next search waits 5000 ticks; without one FlightTime stays, so the mine
        // looks again 256 ticks later.
        if (T != nullptr) Gear->FlightTime = GameTime + 5000;
    }

    if (T == nullptr) {
        Gear->Hedgehog = nullptr;
    } else {
        const zbFloat a = zbFloatRaw(InWater ? Gear->ThrowPower / 2 : Gear->ThrowPower);
        SteerAxis(Gear->dX, Gear->X, T->X, a, WorldEdge == weWrap);
        SteerAxis(Gear->dY, Gear->Y, T->Y, a, false);
    }

    // Adding Uid spreads the checks of several mines over different ticks.
    if ((Gear->State & gstAttacking) == 0 && (GameTime + Gear->Uid) % 32 == 0) {
        if (T != nullptr ? TargetInBlast(Gear, T) : AnyHedgehogInBlast(Gear)) Gear->State |= gstAttacking;
    }
    if ((Gear->State & gstAttacking) == 0) return;

    AllGearsIdle = false;
    if (Gear->Timer % 256 == 0) PlaySfx(sndMineTick);
    if (Gear->Timer == 0) {
        if (T != nullptr && TargetInBlast(Gear, T)) {
            // Replaces the target before the blast, which would otherwise be dealt in the name of
            // the hedgehog being chased.
            Gear->Hedgehog = CurrentHedgehog;
            // Kept so that the camera returns to what it followed before the explosion.
            const PGear Camera = CameraTargetGear;
            Explode(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), static_cast<int32_t>(Gear->BlastRadius),
                    Gear->Hedgehog, EXPLAutoSound);
            SetCameraTarget(Camera);
            DeleteGear(Gear);
            return;
        }
        if (T == nullptr && AnyHedgehogInBlast(Gear)) {
            Gear->Hedgehog = CurrentHedgehog;
            ExplodeAndDelete(Gear);
            return;
        }
        // The prey got out of reach before the fuse ended: the mine calms down and gets its full
        // fuse back for the next time.
        Gear->State &= ~gstAttacking;
        Gear->Timer = Gear->AuxCounter;
    }
    if (Gear->Timer > 0) --Gear->Timer;
}

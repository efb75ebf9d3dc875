// Shotgun, desert eagle, sniper rifle and the shared bullet flight. A bullet's shooter is kept as
// a uid, looked up when needed, because the shooter may die and be freed while the bullet flies.
#include "gears/bullets.h"

#include <algorithm>
#include <cmath>

#include "core/effects.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "core/variables.h"
#include "gears/fall_bounce.h"
#include "gears/step_table.h"
#include "terrain/land.h"
#include "terrain/tunnels.h"
#include "world/ammo.h"
#include "world/attack.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/hedgehog.h"
#include "world/placement.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

namespace {

// A shot moves by its velocity up to this many times a tick, so a speed of 0.5 covers 50 pixels a
// tick while land is still tested every half pixel.
constexpr int32_t SubStepsPerTick = 100;
// After this many counted crossings and deflections the world edge is no longer applied, so a shot
// cannot circle for ever; it flies out and ends.
constexpr uint32_t MaxWraps = 30;
// Compared with a squared length, so a segment must be longer than half a pixel to strike
// anything.
constexpr zbFloat SmallestHitSegment = zbFloatRaw(1073741824);  // 0.25, squared length
constexpr double Pi = 3.14159265358979323846;

// Must hold before LandCollision is indexed.
bool InsideLand(int32_t x, int32_t y) {
    return x >= 0 && x < LAND_WIDTH && y >= 0 && y < LAND_HEIGHT;
}

// Aim angles come from scripts as any 32-bit value; the sine tables end at 2048.
int32_t AimIndex(uint32_t Angle) {
    return static_cast<int32_t>(std::min<uint32_t>(Angle, 2048));
}

// Runs the water check; false when it removed the gear.
bool WaterCheck(PGear Gear) {
    PGear Alive = Gear;
    HandleGearInWater(Alive);
    return Alive != nullptr;
}

// Ends the shot at an object on the segment from P to C. The list is walked from its end, and the
// first gear of a listed type takes the impact at its own position. On true the shot is already
// set to finish, so the caller must stop its flight.
bool ShotgunHitObjectOnPath(PGear Gear, zbFloat PX, zbFloat PY, zbFloat CX, zbFloat CY) {
    const TGearTouchList* List = GearsAlongSegment(Gear, PX, PY, CX, CY);
    if (List == nullptr) return false;
    for (uint32_t i = List->Count; i-- > 0;) {
        const PGear T = List->Gears[i];
        if (T == nullptr) continue;
        switch (T->GearType) {
            case gtMine:
            case gtCase:
            case gtAirMine:
            case gtExplosives:
            case gtTarget:
            case gtSMine:
            case gtKnife:
                Gear->X = T->X;
                Gear->Y = T->Y;
                ShotgunPelletImpact(Gear);
                Gear->StepHandler = doStepDeleteAndFinish;
                return true;
            default:
                break;
        }
    }
    return false;
}

// Settles one straight stretch of flight: strikes the gears along it, then carves the land crossed
// and charges it to Health. Damage counts the sub-steps spent on land since the last settlement,
// so it is set back to 0 here; otherwise the same land would be paid for twice.
void BulletHitAndTunnel(PGear Gear, zbFloat PX, zbFloat PY, zbFloat CX, zbFloat CY, zbFloat VX, zbFloat VY,
                        int32_t Steps) {
    if (zbFloatSquare(CX - PX) + zbFloatSquare(CY - PY) > SmallestHitSegment) {
        uint32_t Dmg = Gear->BlastRadius;
        // Other bullets grow stronger with their ticks in flight: a BlastRadius of 50000 at Timer
        // 10 gives 500000 / 100000 = 5. The product is reduced to 32 bits before the division.
        if (Gear->AmmoType != amDEagle && Gear->AmmoType != amMinigun)
            Dmg = static_cast<uint32_t>((uint64_t{Gear->BlastRadius} * Gear->Timer) % 0x100000000ull) / 100000u;
        const int32_t Power = Gear->AmmoType == amMinigun ? 10 : 20;
        ShoveGearsAlongLine(Gear, static_cast<int32_t>(std::min<uint32_t>(Dmg, INT32_MAX)), Power, PX, PY, CX, CY);
    }
    if (Gear->Damage > 0) {
        CarveTunnel(PX, PY, VX, VY, Steps, 1);
        Gear->Health -= Gear->Damage;
        Gear->Damage = 0;
    }
}

// False when the water check removed the bullet.
bool BulletWaterCheck(PGear Gear) {
    // A changed velocity is the sign that the water deflected the bullet. The trail so far is then
    // drawn and a new one starts here.
    const zbFloat OldDX = Gear->dX, OldDY = Gear->dY;
    if (!WaterCheck(Gear)) return false;
    if (OldDX != Gear->dX || OldDY != Gear->dY) {
        // Has to come before the lines below, because BulletTrail reads the old start point and
        // TeleportCount.
        BulletTrail(Gear, Gear->X, Gear->Y, Gear->FlightTime == 0);
        Gear->Elasticity = Gear->X;
        Gear->Friction = Gear->Y;
        ++Gear->TeleportCount;
        Gear->FlightTime = 1;
    }
    return true;
}

// Lets a drowned bullet run on under water in one go, using its remaining Health as range. With
// Health 10 an ordinary bullet takes 41 steps and a minigun bullet 1001, with a bubble on about
// one step in six. Health ends at 0 even if the water hides the bubbles.
void BulletBubbles(PGear Gear) {
    if ((Gear->State & gstDrowning) == 0 || Gear->Health <= 0) return;
    if (WaterSeeThrough()) {
        const int64_t N = int64_t{Gear->Health} * (Gear->GearType == gtMinigunBullet ? 100 : 4);
        for (int64_t k = 0; k <= N; ++k) {
            if (CosmeticRandom(6) == 0) AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtBubble);
            Gear->X += Gear->dX;
            Gear->Y += Gear->dY;
        }
    }
    Gear->Health = 0;
}

}  // namespace

// Pos holds the uid. doStepBulletWork sets it to 0 when the bullet crosses a world edge other than
// the sea, the same value an ownerless bullet has.
PGear BulletShooter(PGear Gear) {
    return LookUpGearByUid(Gear->Pos);
}

void SetBulletShooter(PGear Gear) {
    const PGear Owner = OwnerGear(Gear);
    Gear->Pos = Owner != nullptr ? Owner->Uid : 0;
}

// The casing flies backwards at a quarter of the gear's speed, and upwards whichever way the shot
// is aimed.
void EjectShellCasing(PGear Gear, int32_t Frame) {
    const PVisualGear Shell = AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtShell);
    if (Shell == nullptr) return;
    Shell->dX = -zbFloatToDouble(Gear->dX) / 4.0;
    Shell->dY = -std::fabs(zbFloatToDouble(Gear->dY)) / 4.0;
    Shell->Frame = static_cast<uint32_t>(Frame);
}

// Draws from the start of the current stretch to the given end. The start is the muzzle while
// TeleportCount is 0, and afterwards the point kept in Elasticity and Friction, which bullets use
// as X and Y rather than as physical properties.
void BulletTrail(PGear Gear, zbFloat X2, zbFloat Y2, bool FirstSegment) {
    double SX = 0, SY = 0;
    if (Gear->TeleportCount == 0) {
        const PGear HH = CurrentHedgehog != nullptr ? CurrentHedgehog->Gear : nullptr;
        if (HH == nullptr) return;
        // From the muzzle: the hedgehog's centre moved by its weapon's launch offset at its aim.
        const int32_t Aim = AimIndex(HH->AimAngle);
        const int32_t Ammo = static_cast<int32_t>(CurrentHedgehog->CurAmmoType);
        SX = zbFloatToDouble(HH->X) + LaunchOffsetX(Ammo, zbFloatSignInt(HH->dX), Aim);
        SY = zbFloatToDouble(HH->Y) + LaunchOffsetY(Ammo, Aim);
    } else {
        SX = zbFloatToDouble(Gear->Elasticity);
        SY = zbFloatToDouble(Gear->Friction);
    }
    const double EX = zbFloatToDouble(X2), EY = zbFloatToDouble(Y2);
    const double D = std::hypot(EX - SX, EY - SY);
    // A zero length has no direction and would divide by zero below.
    if (!(D > 0)) return;
    const double UX = (EX - SX) / D, UY = (EY - SY) / D;
    const int32_t Segments = FirstSegment ? 10 : 1;
    for (int32_t k = 0; k < Segments; ++k) {
        double AX = SX, AY = SY, BX = EX, BY = EY;
        if (FirstSegment) {
            // The first stretch leaves a gap of 45 pixels at the muzzle and is cut into pieces of
            // 12, the last one running to the end. At a distance of 60 there are two pieces, 45 to
            // 57 and 57 to 60; below 45 nothing is drawn.
            const double From = 45.0 + 12.0 * k;
            if (From >= D) break;
            AX = SX + UX * From;
            AY = SY + UY * From;
            if (k + 1 < Segments) {
                BX = SX + UX * std::min(D, From + 12.0);
                BY = SY + UY * std::min(D, From + 12.0);
            }
        }
        // In wrapping and bouncing worlds the bullet goes on from the side edge, so its line must
        // stop there.
        const bool OutSide = (BX < 0 || BX >= LAND_WIDTH) && WorldEdge != weWrap && WorldEdge != weBounce;
        const bool OutVert = BY < 0 || BY >= LAND_HEIGHT;
        // In doubles: the trail is drawn, not played.
        const bool Wet = BY > WaterLine || (WorldEdge == weSea && (BX < LeftX || BX > RightX));
        // A bullet that left the map for good gets its line drawn far beyond the border. One that
        // ended in water keeps its true end.
        if ((OutSide || OutVert) && !Wet) {
            const double Far = std::max(LAND_WIDTH, 4096);
            BX = AX + (BX - AX) * Far;
            BY = AY + (BY - AY) * Far;
        }
        const PVisualGear Trail =
            AddVisualGear(static_cast<int32_t>(std::lround(AX)), static_cast<int32_t>(std::lround(AY)), vgtLineTrail);
        if (Trail == nullptr) continue;
        Trail->X = AX;
        Trail->Y = AY;
        // For this kind of visual gear, dX and dY are the far end of the line, not a speed.
        Trail->dX = BX;
        Trail->dY = BY;
        Trail->Tint = static_cast<uint32_t>((k + 2) * 255 / Segments) | 0xFFFFFF00u;
        Trail->Timer = 200;
    }
}

// Runs in two stages told apart by gstAnimation: first Timer counts down to the bang, then from
// the next tick the pellet flies in sub-steps. Flight ends on land, an object, water or outside
// the map, through doStepDeleteAndFinish.
void doStepShotgunShot(PGear Gear) {
    AllGearsIdle = false;
    if ((Gear->State & gstAnimation) == 0) {
        if (Gear->Timer > 0) --Gear->Timer;
        if (Gear->Timer == 0) {
            PlaySfx(sndShotgunFire);
            EjectShellCasing(Gear, 0);
            Gear->State |= gstAnimation;
        }
        return;
    }
    const PGear HH = OwnerGear(Gear);
    // A hedgehog that is gone or has been set moving, for instance by a blow, forfeits the shot.
    if (HH == nullptr || (HH->State & gstMoving) != 0) {
        DeleteGear(Gear);
        ConcludeAttack();
        return;
    }
    ++Gear->Timer;
    // A shot made without speed (by a script) would never meet anything: it ends as one that flew out.
    if (zbFloatIsZero(Gear->dX) && zbFloatIsZero(Gear->dY)) {
        Gear->StepHandler = doStepDeleteAndFinish;
        return;
    }
    // P marks the start of the stretch not yet searched for objects.
    zbFloat PX = Gear->X, PY = Gear->Y;
    for (int32_t i = 0; i < SubStepsPerTick; ++i) {
        if (Gear->Tag == 0) {
            Gear->X += Gear->dX;
            Gear->Y += Gear->dY;
        }
        // The position before the edge is applied closes the old stretch; the next one starts on
        // the far side, so no search line runs across the whole map.
        const zbFloat CX = Gear->X, CY = Gear->Y;
        if (Gear->TeleportCount < MaxWraps && ApplyWorldEdge(Gear)) {
            ++Gear->TeleportCount;
            if (ShotgunHitObjectOnPath(Gear, PX, PY, CX, CY)) return;
            PX = Gear->X;
            PY = Gear->Y;
        }
        MarkLandContact(Gear);
        if ((Gear->State & gstCollision) != 0) {
            // First contact only probes: the pellet is pushed two steps ahead and waits a tick
            // with Tag 1. If it still touches land then, without having moved again, it goes six
            // steps deeper and bursts; if it is clear, it flies on, so a thin edge does not stop
            // it.
            if (Gear->Tag == 0) {
                Gear->X += Gear->dX * 2;
                Gear->Y += Gear->dY * 2;
                Gear->Tag = 1;
                return;
            }
            Gear->X += Gear->dX * 6;
            Gear->Y += Gear->dY * 6;
            ShotgunPelletImpact(Gear);
            Gear->StepHandler = doStepDeleteAndFinish;
            return;
        }
        Gear->Tag = 0;
        if (!WaterCheck(Gear)) return;
        if ((Gear->State & gstDrowning) != 0) {
            Gear->StepHandler = doStepDeleteAndFinish;
            // Leaves the loop rather than returning, so that objects passed before the water are
            // still hit.
            break;
        }
    }
    ShotgunHitObjectOnPath(Gear, PX, PY, Gear->X, Gear->Y);
    if (!InsideLand(zbFloatRound(Gear->X), zbFloatRound(Gear->Y))) Gear->StepHandler = doStepDeleteAndFinish;
}

// Sets up the bullet in a single step. The hit marks are cleared for the new shot, and FlightTime
// 0 tells the flight that its first trail stretch has not been drawn.
void doStepDEagleShot(PGear Gear) {
    SetBulletShooter(Gear);
    PlaySfx(sndGun);
    ClearHitMarks();
    Gear->X += Gear->dX * 2;
    Gear->Y += Gear->dY * 2;
    Gear->FlightTime = 0;
    Gear->StepHandler = doStepBulletWork;
}

// Runs on every tick while the player aims, and turns the gear into a bullet once attack is
// pressed. When the turn time is up, it removes the gear even if that shot was fired on the same
// tick.
void doStepSniperRifleShot(PGear Gear) {
    const PHedgehog Hog = Gear->Hedgehog;
    // A value of 1 is left alone; 2 marks the effect as set by this rifle, so that
    // doStepBulletWork can lift exactly that one after the last shot.
    if (Hog != nullptr && Hog->Effects[heArtillery] != 1) Hog->Effects[heArtillery] = 2;
    const PGear HH = OwnerGear(Gear);
    if (HH == nullptr) {
        DeleteGear(Gear);
        return;
    }
    Gear->Pos = HH->Uid;
    HH->State |= gstNotKickable;
    TurnAimAngle(HH);
    // Only the first tick gets here. Clearing the keys keeps the press that brought up the rifle
    // from firing it at once.
    if (!SniperSightActive) {
        SniperSightActive = true;
        HH->Message = 0;
        // AimAngle is unsigned, so a smaller angle must not be reduced.
        if (HH->AimAngle >= 32) HH->AimAngle -= 32;
    }
    if ((HH->Message & gmAttack) == 0) {
        // The aim sways by one unit every 32 ticks, down for 2048 ticks and up for the next 2048,
        // which makes 64 units each way.
        if (GameTime % 32 == 0) {
            if (GameTime % 4096 < 2048) {
                if (HH->AimAngle < 2048) ++HH->AimAngle;
            } else if (HH->AimAngle > 0) {
                --HH->AimAngle;
            }
        }
    } else {
        EjectShellCasing(Gear, 1);
        Gear->State |= gstAnimation;
        const int32_t A = AimIndex(HH->AimAngle);
        // Half a unit of speed along the aim. Angle 0 gives (0, -0.5), straight up, and 1024 gives
        // 0.5 sideways; the side comes from the hedgehog's facing, since the angle only covers up
        // to down.
        Gear->dX = TableSine(A) / 2;
        Gear->dX.IsNeg = HH->dX.IsNeg;
        Gear->dY = -(TableCosine(A) / 2);
        PlaySfx(sndGun);
        ClearHitMarks();
        Gear->X += Gear->dX * 2;
        Gear->Y += Gear->dY * 2;
        Gear->FlightTime = 0;
        Gear->StepHandler = doStepBulletWork;
    }
    if (TurnTimeLeft == 0) {
        HH->State &= ~gstNotKickable;
        SniperSightActive = false;
        DeleteGear(Gear);
        ConcludeAttack();
    }
}

// The flight shared by these bullets, up to 100 sub-steps a tick. It is cut into stretches at
// world edges and behind thick land, and each stretch is settled by BulletHitAndTunnel. The bullet
// goes on next tick unless it is done or outside the map.
void doStepBulletWork(PGear Gear) {
    AllGearsIdle = false;
    ++Gear->Timer;
    zbFloat PX = Gear->X, PY = Gear->Y;
    // Here i counts the sub-steps left and m is its value where the current stretch began, so m +
    // 2 - i is the tunnel length. Ten sub-steps after the start i is 90, which gives 100 + 2 - 90
    // = 12 steps, slightly more than was flown.
    int32_t i = SubStepsPerTick, m = SubStepsPerTick;
    bool InLand = false, Done = false;
    const bool Minigun = Gear->GearType == gtMinigunBullet;
    // A bullet made without speed (by a script) would hang in the air for ever and hold the turn.
    Done = zbFloatIsZero(Gear->dX) && zbFloatIsZero(Gear->dY);
    while (!Done) {
        Gear->X += Gear->dX;
        Gear->Y += Gear->dY;
        // Position and velocity are saved because the world edge may change both, while the old
        // stretch must be settled with the old values.
        const zbFloat CX = Gear->X, CY = Gear->Y, VX = Gear->dX, VY = Gear->dY;
        if (Gear->TeleportCount < MaxWraps && ApplyWorldEdge(Gear)) {
            BulletHitAndTunnel(Gear, PX, PY, CX, CY, VX, VY, m + 2 - i);
            BulletTrail(Gear, CX, CY, Gear->FlightTime == 0);
            Gear->FlightTime = 1;
            PX = Gear->X;
            PY = Gear->Y;
            ++Gear->TeleportCount;
            Gear->Elasticity = Gear->X;
            Gear->Friction = Gear->Y;
            m = i;
            if (WorldEdge != weSea) Gear->Pos = 0;
        }
        const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
        if (InsideLand(x, y)) {
            const uint16_t W = LandCollision[y][x];
            // Every non-empty cell wears the bullet down, but only bits of the upper byte count as
            // being in land.
            if (W != 0) ++Gear->Damage;
            InLand = (W & 0xFF00) != 0;
        }
        // On entering land the bullet takes back this sub-step and its wear, then ends the tick.
        // Everything in front of the land is thereby settled before digging starts, and Tag 1 lets
        // the next tick go in.
        if (InLand && Gear->Tag == 0) {
            Gear->Tag = 1;
            --Gear->Damage;
            Gear->X -= Gear->dX;
            Gear->Y -= Gear->dY;
            if (!BulletWaterCheck(Gear)) return;
            break;
        }
        if (!InLand) {
            Gear->Tag = 0;
            // Back in the open after more than five worn sub-steps, the hole is carved at once, so
            // the next stretch starts behind it. Thinner land waits for a later settlement.
            if (Gear->Damage > 5 && !Minigun) {
                BulletHitAndTunnel(Gear, PX, PY, CX, CY, VX, VY, m + 2 - i);
                BulletTrail(Gear, CX, CY, Gear->FlightTime == 0);
                Gear->FlightTime = 1;
                PX = Gear->X;
                PY = Gear->Y;
                m = i;
            }
        }
        if (!BulletWaterCheck(Gear)) return;
        const bool Drowning = (Gear->State & gstDrowning) != 0;
        // A minigun bullet stops in the land it enters; the others dig on until the wear not yet
        // charged reaches their remaining Health.
        Done = Minigun ? (InLand || Drowning) : (Gear->Damage >= Gear->Health || Drowning);
        --i;
        if (i == 0 || Done) break;
    }
    BulletHitAndTunnel(Gear, PX, PY, Gear->X, Gear->Y, Gear->dX, Gear->dY, m + 2 - i);
    BulletBubbles(Gear);

    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    // Still flying: the step handler stays, and the next tick starts a new stretch here.
    if (!Done && InsideLand(x, y)) return;

    if (Gear->GearType == gtSniperRifleShot) SniperSightActive = false;
    // The rifle's artillery effect lasts until the weapon's shots for the turn are used up.
    if (CurrentHedgehog != nullptr && AmmoProps[Gear->AmmoType].Ammo.NumPerTurn <= CurrentHedgehog->ShotsThisTurn &&
        CurrentHedgehog->Effects[heArtillery] == 2)
        CurrentHedgehog->Effects[heArtillery] = 0;
    if ((Gear->State & gstDrowning) == 0 && InsideLand(x, y)) {
        PVisualGear Hit = nullptr;
        if (Minigun) {
            // A minigun bullet carves no long tunnel, so it leaves a small crater that harms no
            // one.
            Explode(x, y, 5, Gear->Hedgehog, EXPLNoDamage | EXPLDoNotTouchHH);
            Hit =
                AddVisualGear(zbFloatRound(Gear->X + Gear->dX * 5), zbFloatRound(Gear->Y + Gear->dY * 5), vgtBulletHit);
        } else {
            Hit = AddVisualGear(x, y, vgtBulletHit);
        }
        if (Hit != nullptr)
            Hit->Rotation = std::atan2(-zbFloatToDouble(Gear->dX), zbFloatToDouble(Gear->dY)) * 180.0 / Pi;
    }
    BulletTrail(Gear, Gear->X, Gear->Y, Gear->FlightTime == 0);
    Gear->FlightTime = 1;
    if (Minigun) ForgetHitMarksUpTo(static_cast<int32_t>(Gear->AuxCounter));
    // In a sea world, a minigun bullet that left over the top still climbing jumps straight to the
    // sea at the side. A dX of 0 would never get there and cannot be divided by.
    if (WorldEdge == weSea && Minigun && Gear->Y.IsNeg && Gear->dY.IsNeg && Gear->Health > 0 &&
        !zbFloatIsZero(Gear->dX)) {
        int32_t n = 0;
        if (!Gear->dX.IsNeg) {
            Gear->X = zbFloatFromInt(LAND_WIDTH);
            n = RightX - x - 1;
        } else {
            Gear->X = zbFloatFromInt(-1);
            n = x - LeftX;
        }
        // The number of sub-steps needed for n columns: 200 columns at dX 0.5 take 400, and with
        // dY -0.25 Y moves on by -100.
        const zbFloat t = zbFloatAbs(zbFloatFromInt(n) / Gear->dX);
        Gear->Y += Gear->dY * t;
        if (!WaterCheck(Gear)) return;
        BulletBubbles(Gear);
    }
    Gear->StepHandler = doStepDeleteAndFinish;
}

// The cake's step chain: set down, fall, stand up, walk (falling again when the land is lost),
// sit down and burn the fuse. The walk itself is one routine written once over two kinds of land
// test: the world's tests for the live cake, and plain probes of a given land grid for the pure
// form that the computer player runs on its own record.
#include "gears/cake.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/effects.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/variables.h"
#include "world/attack.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/land_collision.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

namespace {

// A step that moves clears Tag, so moves come 7 ticks apart. A turn on the spot leaves Tag as it
// is, and the next tick tries again at once.
constexpr int32_t WalkTicks = 7;
constexpr int32_t PhaseTicks = 100;
// Pos counts the stages of standing up from 0 to 6 and of sitting down from 6 to 0, each lasting
// PhaseTicks.
constexpr uint32_t Standing = 6;
constexpr int32_t FuseTicks = 2250;
// In open air each step turns once, and four of them lead back to the start: with dX positive and
// aim right the offsets are (1,1), (0,2), (-1,1), (0,0). The fourth turn therefore proves that
// there is nothing to follow.
constexpr uint32_t LostTurns = 4;
constexpr int32_t EdgeWrapTimer = 150, EdgeBounceTimer = 333;

// Walking directions by AimAngle: up, right, down, left.
constexpr int32_t DirX[4] = {0, 1, 0, -1};
// Y grows downwards, so up is -1. The order of both tables is clockwise on the screen, which
// Turned relies on when it adds or subtracts one.
constexpr int32_t DirY[4] = {-1, 0, 1, 0};

// The trail in ExtraData: an index, then from byte 8 the positions it smooths the drawing angle by.
constexpr int32_t TrailLength = 27;
constexpr size_t TrailFirst = 8, TrailStride = 2 * sizeof(zbFloat);
// The offsets are written out by hand, so this stops the build if the trail's length or the size
// of zbFloat changes without the block's size following.
static_assert(TrailFirst + TrailLength * TrailStride == CakeExtraDataSize);

// The walk only reports the edge it met; the live caller turns that into timers and effects, which
// keeps the walk itself pure.
enum TEdgeMet : uint8_t { emNone, emWrapped, emBounced };

// Land tests on the live land through the world's routines.
struct TLiveLand {
    uint16_t X(PGear Gear, int32_t Dir) const { return LandContactX(Gear, Dir); }
    uint16_t Y(PGear Gear, int32_t Dir) const { return LandContactY(Gear, Dir); }
};

// The same tests on a land grid the caller holds; they touch nothing but the gear's mask.
struct TGridLand {
    // Held by reference, so the grid must outlive this object; here it lives for a single walking
    // step.
    const TCollisionArray& Land;

    // Cells Centre - R + 1 .. Centre + R - 1 (at least the first) along the edge at Fixed, clipped
    // to the grid; 64-bit so a script's radius can neither overflow nor loop long.
    uint16_t Probe(PGear Gear, int32_t Dir, bool Row) const {
        const int64_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y), R = Gear->Radius;
        const int64_t W = Land.Width, H = Land.Height;
        // The probed line lies Radius cells from the centre, while the span along it stops one
        // cell short at both ends. With centre 10 and radius 3 the line is at 7 or 13 and the span
        // is 8 to 12, so land that only touches a corner does not count.
        const int64_t Fixed = (Row ? Y : X) + (Dir < 0 ? -R : R);
        if (Land.Empty() || Fixed < 0 || Fixed >= (Row ? H : W)) return 0;
        const int64_t Centre = Row ? X : Y, Size = Row ? W : H;
        // The uneven clamps make a span wholly off the grid empty: far to the left it becomes 0 to
        // -1, far to the right Size to Size - 1, and the loop does not run.
        const int64_t First = std::clamp<int64_t>(Centre - R + 1, 0, Size);
        const int64_t Last = std::clamp<int64_t>(std::max(Centre + R - 1, Centre - R + 1), -1, Size - 1);
        for (int64_t i = First; i <= Last; ++i) {
            const uint16_t Word = Row ? Land[static_cast<int32_t>(Fixed)][i] : Land[static_cast<int32_t>(i)][Fixed];
            const uint16_t Masked = static_cast<uint16_t>(Word & Gear->CollisionMask);
            if (Masked != 0) return Masked;
        }
        return 0;
    }

    uint16_t X(PGear Gear, int32_t Dir) const {
        // The mask is settled before the probe, because it decides which land bits the probe sees.
        ReleaseOwnerMask(Gear, true);
        return Probe(Gear, Dir, false);
    }
    uint16_t Y(PGear Gear, int32_t Dir) const {
        ReleaseOwnerMask(Gear, false);
        return Probe(Gear, Dir, true);
    }
};

// Adding 4 keeps the sum from going negative before the mask wraps it: Turned(0, -1) is 3, from up
// to left.
uint32_t Turned(uint32_t Aim, int32_t By) {
    return static_cast<uint32_t>((static_cast<int64_t>(Aim & 3u) + 4 + By) & 3);
}

zbFloat Moved(zbFloat V, int32_t By) {
    return V + zbFloatFromInt(By);
}

// Follows the surface with the land held on one side. Each call either moves one cell ahead, with
// one more sideways at an outer corner, or turns away from land in front without moving.
// AuxCounter counts the turns since land was last found alongside.
template <typename TLand>
bool WalkAlongLand(PGear Gear, const TLand& Land, TEdgeMet& Met) {
    Met = emNone;
    // Only the sign of dX matters: it picks the side the land is on. Heading right with dX
    // positive gives down, and so does heading left with dX negative, so both walk on a floor.
    const int32_t s = Gear->dX.IsNeg ? -1 : 1;
    const uint32_t Aim = Gear->AimAngle & 3u;
    const int32_t dx = DirX[Aim], dy = DirY[Aim];
    const uint32_t Side = Turned(Aim, s);
    const int32_t nx = DirX[Side], ny = DirY[Side];

    if (dx == 0) {
        if (Land.Y(Gear, dy) == 0) {
            Gear->Tag = 0;
            // Tested before the move, so that a walker still touching its surface starts the count
            // of turns afresh, even if this same move then rounds a corner.
            if (Land.X(Gear, nx) != 0) Gear->AuxCounter = 0;
            Gear->Y = Moved(Gear->Y, dy);
            if (Land.X(Gear, nx) == 0) {
                // The surface ended: round the corner.
                Gear->X = Moved(Gear->X, nx);
                // At the end of a floor walked to the right, the cake goes one cell right and one
                // down and then heads down, with the land now on its left.
                ++Gear->AuxCounter;
                Gear->AimAngle = Side;
            }
        } else {
            // Land ahead: a walker going right on a floor turns up, and the wall becomes its new
            // surface. Tag is left alone, since nothing moved.
            ++Gear->AuxCounter;
            Gear->AimAngle = Turned(Aim, -s);
        }
    } else {
        // The same step with the axes exchanged; a change to one branch belongs in the other too.
        if (Land.X(Gear, dx) == 0) {
            Gear->Tag = 0;
            if (Land.Y(Gear, ny) != 0) Gear->AuxCounter = 0;
            Gear->X = Moved(Gear->X, dx);
            if (Land.Y(Gear, ny) == 0) {
                Gear->Y = Moved(Gear->Y, ny);
                ++Gear->AuxCounter;
                Gear->AimAngle = Side;
            }
        } else {
            ++Gear->AuxCounter;
            Gear->AimAngle = Turned(Aim, -s);
        }
    }

    const int64_t x = zbFloatRound(Gear->X);
    // Wrapping waits until the centre has passed the edge, bouncing reacts as soon as the rim
    // does. Both clear AuxCounter, so a step that meets an edge still reports that it follows
    // land, and the caller settles the rest through AuxValue.
    if (WorldEdge == weWrap) {
        if (x < LeftX || x > RightX) {
            Gear->AuxCounter = 0;
            Gear->AuxValue = 1;
            Met = emWrapped;
        }
    } else if (WorldEdge == weBounce) {
        if (x - Gear->Radius < LeftX || x + Gear->Radius > RightX) {
            Gear->AuxValue = 2;
            Gear->AuxCounter = 0;
            Met = emBounced;
        }
    }
    return Gear->AuxCounter < LostTurns;
}

// The live cake's walking step: the pure walk, then what the world shows and records of an edge.
bool StepLiveCake(PGear Gear) {
    TEdgeMet Met = emNone;
    const bool Follows = WalkAlongLand(Gear, TLiveLand{}, Met);
    if (Met == emWrapped) {
        EdgeImpactTimerA = EdgeWrapTimer;
        EdgeImpactTimerB = EdgeWrapTimer;
    } else if (Met == emBounced) {
        // A bounce lights only the side that was hit, whereas a wrap sets both timers, as the cake
        // leaves by one side and enters by the other.
        if (zbFloatRound(Gear->X) - Gear->Radius < LeftX)
            EdgeImpactTimerA = EdgeBounceTimer;
        else
            EdgeImpactTimerB = EdgeBounceTimer;
        if (Gear->Radius > 2 && zbFloatAbs(Gear->dX).Magnitude > zb_0_001.Magnitude) EdgeBounceEffect(Gear);
    }
    return Follows;
}

// ---- The trail (drawing angle only) ----

std::byte* Trail(PGear Gear) {
    // The block is read as a trail for a cake only; for other gears, or with no block, the result
    // is null and the trail functions do nothing.
    return Gear->GearType == gtCake ? static_cast<std::byte*>(Gear->ExtraData) : nullptr;
}

int32_t TrailIndex(const std::byte* Block) {
    int32_t I = 0;
    std::memcpy(&I, Block, sizeof I);
    // Whatever number the block holds, the result is a valid slot from 0 to 26; a stored -1 gives
    // 26.
    return ((I % TrailLength) + TrailLength) % TrailLength;
}

void SetTrailIndex(std::byte* Block, int32_t I) {
    std::memcpy(Block, &I, sizeof I);
}

void TrailAt(const std::byte* Block, int32_t I, zbFloat& X, zbFloat& Y) {
    const std::byte* P = Block + TrailFirst + static_cast<size_t>(I) * TrailStride;
    std::memcpy(&X, P, sizeof X);
    std::memcpy(&Y, P + sizeof X, sizeof Y);
}

void StoreTrail(std::byte* Block, int32_t I, zbFloat X, zbFloat Y) {
    std::byte* P = Block + TrailFirst + static_cast<size_t>(I) * TrailStride;
    std::memcpy(P, &X, sizeof X);
    std::memcpy(P + sizeof X, &Y, sizeof Y);
}

// Filling every slot with the present position makes the drawing angle start anew, so a jump
// across a wrapping edge does not swing it.
void ResetTrail(PGear Gear) {
    std::byte* Block = Trail(Gear);
    if (Block == nullptr) return;
    for (int32_t i = 0; i < TrailLength; ++i) StoreTrail(Block, i, Gear->X, Gear->Y);
    SetTrailIndex(Block, 0);
}

void AdvanceTrail(PGear Gear) {
    std::byte* Block = Trail(Gear);
    if (Block == nullptr) return;
    // The slot after the newest is the oldest, written 27 advances ago. It has to be read before
    // the new position replaces it.
    const int32_t I = (TrailIndex(Block) + 1) % TrailLength;
    zbFloat OX, OY;
    TrailAt(Block, I, OX, OY);
    // The angle comes from the line between the old and new positions. A level walk to the right
    // gives atan2(-27, 0), which is -90 degrees, and one to the left gives 90.
    Gear->Rotation =
        std::atan2(zbFloatToDouble(OX - Gear->X), zbFloatToDouble(Gear->Y - OY)) * 180.0 / std::numbers::pi;
    StoreTrail(Block, I, Gear->X, Gear->Y);
    SetTrailIndex(Block, I);
}

// ---- Sitting down ----

bool IsCurrentHog(PGear Hog) {
    return CurrentHedgehog != nullptr && CurrentHedgehog->Gear == Hog;
}

// Marks the hedgehogs the blast will reach (the current one as loser unless it is invulnerable)
// and returns the show's count: +1 for each other hedgehog, -45 for the current one.
int64_t MarkHogsInReach(PGear Cake) {
    const int64_t BR = Cake->BlastRadius;
    const int64_t Reach = 2 * BR + 4;
    const zbFloat CX = zbFloatFromInt(zbFloatRound(Cake->X)), CY = zbFloatFromInt(zbFloatRound(Cake->Y));
    int64_t Count = 0;
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        if (G->GearType != gtHedgehog) continue;
        const zbFloat dx = G->X - CX, dy = G->Y - CY;
        const int64_t Manhattan = static_cast<int64_t>((zbFloatAbs(dx) + zbFloatAbs(dy)).Magnitude >> 32);
        // The sum of both distances is compared first, so the reach is a diamond: with a
        // BlastRadius of 50 the reach is 104, and a hedgehog 70 across and 70 down is passed over.
        if (Manhattan >= Reach) continue;
        const int64_t Len = static_cast<int64_t>(VectorLength(dx, dy).Magnitude >> 32);
        // A hedgehog nearer than its own radius counts as being at that radius. With BlastRadius
        // 75 the reach is 154, so at distance 54 e is 100, and half of it, 50, goes to
        // ScaleDamage.
        int64_t e = Reach - std::max<int64_t>(Len, G->Radius);
        if (e <= 1) continue;
        e = ScaleDamage(static_cast<int32_t>(std::min({e / 2, BR, int64_t{INT32_MAX}})), G);
        if (e <= 1) continue;
        const bool Current = IsCurrentHog(G);
        const bool Shielded = G->Hedgehog != nullptr && G->Hedgehog->Effects[heInvulnerable] != 0;
        if (Current && !Shielded) {
            G->State |= gstLoser;
        } else {
            G->State |= gstWinner;
        }
        // With the current hedgehog in reach it takes 52 others to pass the confetti limit of 6,
        // as 52 - 45 is 7. Its shield changes its mark but not this count.
        Count += Current ? -45 : 1;
    }
    return Count;
}

void Confetti(PGear Cake, int64_t Count) {
    // A count of 7 gives 15 pieces; a negative count gives none.
    for (int64_t i = 0; i < 2 * Count + 1; ++i) {
        const PVisualGear V = AddVisualGear(zbFloatRound(Cake->X), zbFloatRound(Cake->Y), vgtEgg, 1);
        if (V == nullptr) continue;
        V->dX = (static_cast<double>(CosmeticRandom(100)) - 50) * 0.008;
        V->dY = (static_cast<double>(CosmeticRandom(100)) - 50) * 0.002 - 0.3;
        const uint32_t R = 45 + CosmeticRandom(210);
        const uint32_t G = 45 + CosmeticRandom(210);
        const uint32_t B = 45 + CosmeticRandom(210);
        V->Tint = (R << 24) | (G << 16) | (B << 8) | 0xFF;
        V->Rotation = CosmeticRandom(360);
    }
    // Stays on through the fuse; doStepCakeFuse switches it off.
    GearCinematicMode = true;
}

}  // namespace

bool StepCakeAlongLand(PGear Gear) {
    return StepCakeAlongLand(Gear, LandCollision);
}

bool StepCakeAlongLand(PGear Gear, const TCollisionArray& Land) {
    // The edge report is dropped here. The caller sees an edge only in AuxValue, which this step
    // does not clear, so it must reset that itself.
    TEdgeMet Met = emNone;
    return WalkAlongLand(Gear, TGridLand{Land}, Met);
}

void doStepCake(PGear Gear) {
    AllGearsIdle = false;
    Gear->CollisionMask = OwnerMask;
    Gear->dY = GravityBase * 100;
    Gear->StepHandler = doStepCakeFall;
}

void doStepCakeFall(PGear Gear) {
    AllGearsIdle = false;
    Gear->dY = Gear->dY + Gravity;
    // Counts the ticks of this fall, the landing tick included; standing up uses it to tell a real
    // fall from a lost foothold.
    ++Gear->FlightTime;
    if (LandContactY(Gear, 1) == 0) {
        Gear->Y = Gear->Y + Gear->dY;
        if (HandleGearInWater(Gear)) ConcludeAttack();
    } else {
        Gear->StepHandler = doStepCakeStandUp;
    }
}

void doStepCakeStandUp(PGear Gear) {
    AllGearsIdle = false;
    ++Gear->Tag;
    // Land found on the first tick of a fall leaves FlightTime at 1. The cake then skips the
    // stages and walks on at once, paying one Health if it has more than 2. After a longer fall
    // from Pos 0 it needs seven phases, 700 ticks.
    const bool Stumbled = Gear->FlightTime < 2;
    if (Gear->Tag <= PhaseTicks - 1 && !Stumbled) return;
    Gear->Tag = 0;
    if (Gear->Pos == Standing || Stumbled) {
        Gear->Pos = Standing;
        ResetTrail(Gear);
        if (Stumbled && Gear->Health > 2) --Gear->Health;
        Gear->FlightTime = 0;
        Gear->StepHandler = doStepCakeWalk;
    } else {
        ++Gear->Pos;
    }
}

void doStepCakeWalk(PGear Gear) {
    AllGearsIdle = false;
    ++Gear->Tag;
    if (Gear->Tag < WalkTicks) return;

    // Each attempt costs a point, turns on the spot included, so Health is a budget of steps and
    // not of distance.
    --Gear->Health;
    // 64-bit first: a script may have set any health.
    Gear->Timer = static_cast<uint32_t>(static_cast<int64_t>(Gear->Health) * 10);
    if (Gear->Health % 100 == 0) Gear->TeleportCount = 0;
    if (Gear->Health <= 0 || (Gear->Message & gmAttack) != 0) {
        SetCameraTarget(Gear);
        Gear->ShowTimer = false;
        Gear->StepHandler = doStepCakeFold;
        return;
    }
    if (static_cast<int64_t>(Gear->Health) * 10 < 6000) Gear->ShowTimer = true;
    if (!StepLiveCake(Gear)) Gear->StepHandler = doStepCakeFall;

    // AuxValue is settled within this tick: 1 becomes 4 after a crossing or 3 when blocked, 2 and
    // 3 turn the cake back and become 4, and 4 restarts the trail and ends at 0. The order of
    // these blocks matters.
    if (Gear->AuxValue == 1) {
        const zbFloat Before = Gear->X;
        const zbFloat Width = zbFloatFromInt(RightX - LeftX);
        Gear->X = zbFloatRound(Gear->X) < LeftX ? Gear->X + Width : Gear->X - Width;
        Gear->Tag = 0;
        if (LandContactX(Gear, 1) == 0 && LandContactX(Gear, -1) == 0) {
            if (LandContactY(Gear, 1) == 0 && LandContactY(Gear, -1) == 0) Gear->StepHandler = doStepCakeFall;
            Gear->AuxValue = 4;
        } else {
            // Land blocks the spot on the other side: stay and turn back.
            Gear->X = Before;
            Gear->AuxValue = 3;
        }
    }
    if (Gear->AuxValue == 2 || Gear->AuxValue == 3) {
        Gear->dX = zbFloatNeg(Gear->dX);
        Gear->AuxCounter = 0;
        // Turning half round while dX changes sign keeps the land on the same side: right with
        // side down becomes left with side down.
        Gear->AimAngle = Turned(Gear->AimAngle, 2);
        if (Gear->AuxValue == 2) SpawnEdgeBounceRing(Gear, 0.55f);
        Gear->Tag = 0;
        Gear->AuxValue = 4;
    }
    if (Gear->AuxValue == 4) {
        ResetTrail(Gear);
        Gear->AuxValue = 0;
    }
    if (Gear->Tag == 0) AdvanceTrail(Gear);
}

void doStepCakeFold(PGear Gear) {
    AllGearsIdle = false;
    // Tag is carried over from the walk, at least 7, so the first phase is shorter by that much.
    ++Gear->Tag;
    if (Gear->Tag <= PhaseTicks - 1) return;
    Gear->Tag = 0;
    if (Gear->Pos > 0) {
        --Gear->Pos;
        return;
    }
    const int64_t Count = MarkHogsInReach(Gear);
    Gear->StepHandler = doStepCakeFuse;
    // Nearly level ground: the whole degrees of |Rotation| are 71 to 109.
    const double Tilt = std::fabs(Gear->Rotation);
    if (Count > 6 && Tilt >= 71.0 && Tilt < 110.0) Confetti(Gear, Count);
    PlaySfx(sndCake);
}

void doStepCakeFuse(PGear Gear) {
    AllGearsIdle = false;
    ++Gear->Tag;
    if (Gear->Tag < FuseTicks) return;
    GearCinematicMode = false;
    // The loser marks last only for the fuse and are taken off before the blast. The position and
    // radius are read before DeleteGear, after which the gear must not be used.
    for (PGear G = GearListHead; G != nullptr; G = G->Next)
        if (G->GearType == gtHedgehog) G->State &= ~gstLoser;
    Explode(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog,
            EXPLAutoSound);
    DeleteGear(Gear);
    ConcludeAttack();
}

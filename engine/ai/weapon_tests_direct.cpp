// The weapon tests of guns that fire along a straight line, of close-combat weapons that push,
// of the air attack and of the dynamite.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "ai/ratings.h"
#include "ai/weapon_tests.h"
#include "ai/world_view.h"
#include "core/cmd_settings.h"
#include "core/variables.h"
#include "terrain/land.h"

using namespace weapon_test_detail;

namespace {

// A straight line never needs more steps than this to leave the land.
constexpr int32_t MaxLineSteps = 1 << 17;

int32_t Sx(PGear Me) {
    return zbFloatRound(Me->X);
}
int32_t Sy(PGear Me) {
    return zbFloatRound(Me->Y);
}

bool FacesRight(PGear Me) {
    return !Me->dX.IsNeg;
}

bool IsHog(const TAITarget& Target) {
    return Target.GearType == gtHedgehog;
}

bool OutsideLand(double X, double Y) {
    return X < 0 || Y < 0 || Trunc(X) > static_cast<int32_t>(LAND_WIDTH) ||
           Trunc(Y) > static_cast<int32_t>(LAND_HEIGHT);
}

int32_t Shove(PGear Me, int32_t X, int32_t Y, int32_t Radius, int32_t Power, int32_t Kick, double DirX, double DirY,
              uint32_t Flags) {
    return ScoreShove(Me, X, Y, Radius, Power, Kick, ToZb(DirX), ToZb(DirY), Flags);
}

// The side with the higher sum; on a tie the side the bot faces.
int32_t ChooseSide(PGear Me, int64_t Left, int64_t Right, TAIShot& Shot) {
    int64_t r;
    if (Left < Right || (Left == Right && FacesRight(Me))) {
        Shot.Angle = 1;
        r = Right;
    } else {
        Shot.Angle = -1;
        r = Left;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

// How many more steps of Stride (the larger of the step's two components) a straight line from
// the cell (X, Y) can take through cells of air, none nearer the land's edge than a pixel, and
// without coming within Near (box distance, BoxStride a step) of (TX, TY): steps that find no
// land word and cannot end the line.
int32_t StepsThroughAir(const TLandBlocks& Blocks, int32_t X, int32_t Y, double Stride, double BoxStride, int32_t TX,
                        int32_t TY, int32_t Near) {
    const double air = Blocks.AirClearance(X, Y, 0);
    if (!(air > 0) || !(Stride > 0) || !(BoxStride > 0)) return 0;
    const int32_t edge = std::min(std::min(X, Y), std::min(Blocks.GridWidth - 1 - X, Blocks.GridHeight - 1 - Y)) - 2;
    // Each truncated coordinate, here and there, may be one off.
    const double far = BoxDistance(X - TX, Y - TY) - Near - 4;
    const double steps = std::min({air / Stride, edge / Stride, far / BoxStride});
    return steps > 0 ? Trunc(steps) : 0;
}

void NoBlast(TAIShot& Shot) {
    Shot.BlastRadius = 0;
    Shot.FuseTime = 0;
    Shot.Power = 1;
}

}  // namespace

namespace {

// The shotgun's answer for the last place and target it was asked about: the sine gun and the
// minigun share its test and ask the same right after it, and nothing it reads (the land, the
// targets, the place) has changed in between while flights are remembered.
struct TShotgunMemo {
    uint32_t Stretch = 0;
    uint64_t MeX = 0, MeY = 0;
    bool MeLeft = false, MeUp = false;
    int32_t ShooterX = 0, ShooterY = 0;
    int32_t TargetX = 0, TargetY = 0, TargetValue = 0;
    TGearType TargetKind = gtHedgehog;
    int32_t Level = 0;
    int32_t Result = 0;
    bool AngleSet = false;
    int32_t Angle = 0;

    bool Holds(PGear Me, PGear Shooter, const TAITarget& Target, int32_t ForLevel) const {
        return Stretch != 0 && Stretch == FlightMemoStretch() && MeX == Me->X.Magnitude && MeY == Me->Y.Magnitude &&
               MeLeft == Me->X.IsNeg && MeUp == Me->Y.IsNeg && ShooterX == zbFloatRound(Shooter->X) &&
               ShooterY == zbFloatRound(Shooter->Y) && TargetX == Target.X && TargetY == Target.Y &&
               TargetValue == Target.Value && TargetKind == Target.GearType && Level == ForLevel;
    }
};
TShotgunMemo ShotgunMemo;

// The shotgun's test; Aimed tells whether it set the shot's angle (a target out of its range is
// refused before).
int32_t ShotgunAtTarget(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot, bool& Aimed) {
    NoBlast(Shot);
    Aimed = false;
    const int32_t sx = Sx(Me), sy = Sy(Me);
    const int32_t box = BoxDistance(sx - Target.X, sy - Target.Y);
    if (box < 80 || box > 400) return RatingRejected;
    const double mX = zbFloatToDouble(Me->X), mY = zbFloatToDouble(Me->Y);
    const double vx = (Target.X - mX) / 1024, vy = (Target.Y - mY) / 1024;
    Shot.Angle = AimAngle(vx, vy);
    Aimed = true;
    const TFlightProbe probe(ShooterGear(Me), 2);
    // The probe is looked at once the pellet may have left the open air the block map showed at
    // the last look; the line itself is summed step by step as ever.
    const double moved = std::max(std::fabs(vx), std::fabs(vy));
    double clear = 0;
    double x = mX, y = mY;
    for (int32_t n = 0; n < MaxLineSteps; ++n) {
        x += vx;
        y += vy;
        const int32_t hx = Trunc(x), hy = Trunc(y);
        clear -= moved;
        bool hit = false;
        if (clear <= 0) {
            hit = probe.Hits(hx, hy);
            if (!hit) clear = probe.Clearance(hx, hy);
        }
        if (hit) {
            int64_t r = ScoreShotgunHit(Me, ToZb(vx), ToZb(vy), hx, hy);
            if (r == 0 && IsHog(Target) && Target.Value > 0) {
                if (AIWorld().GameFlags & gfSolidLand) return RatingRejected;
                r = 1024 - BoxDistance(hx - Target.X, hy - Target.Y) / 64;
            } else {
                r -= int64_t{Level} * 4000;
            }
            return static_cast<int32_t>(std::clamp<int64_t>(r * 27 / 10, INT32_MIN, INT32_MAX));
        }
        // Reaching the target without touching anything means the aim passes through it unseen.
        if (BoxDistance(hx - Target.X, hy - Target.Y) < 4 || OutsideLand(x, y)) return RatingRejected;
    }
    return RatingRejected;
}

}  // namespace

int32_t AITestShotgun(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    const PGear shooter = ShooterGear(Me);
    TShotgunMemo& m = ShotgunMemo;
    if (m.Holds(Me, shooter, Target, Level)) {
        NoBlast(Shot);
        if (m.AngleSet) Shot.Angle = m.Angle;
        return m.Result;
    }
    bool aimed = false;
    const int32_t r = ShotgunAtTarget(Me, Target, Level, Shot, aimed);
    m.Stretch = FlightMemoStretch();
    m.MeX = Me->X.Magnitude;
    m.MeY = Me->Y.Magnitude;
    m.MeLeft = Me->X.IsNeg;
    m.MeUp = Me->Y.IsNeg;
    m.ShooterX = zbFloatRound(shooter->X);
    m.ShooterY = zbFloatRound(shooter->Y);
    m.TargetX = Target.X;
    m.TargetY = Target.Y;
    m.TargetValue = Target.Value;
    m.TargetKind = Target.GearType;
    m.Level = Level;
    m.Result = r;
    m.AngleSet = aimed;
    m.Angle = Shot.Angle;
    return r;
}

int32_t AITestDEagle(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    if (Level > 4 || Target.Value < 0 || !IsHog(Target)) return RatingRejected;
    Shot.BlastRadius = 1;
    Shot.FuseTime = 0;
    Shot.Power = 1;
    const int32_t sx = Sx(Me), sy = Sy(Me);
    if (BoxDistance(sx - Target.X, sy - Target.Y) < 20) return RatingRejected;
    const double mX = zbFloatToDouble(Me->X), mY = zbFloatToDouble(Me->Y);
    const double dist = std::hypot(Target.X - mX, Target.Y - mY);
    if (!(dist > 0)) return RatingRejected;
    const double vx = (Target.X - mX) * 2 / dist, vy = (Target.Y - mY) * 2 / dist;
    Shot.Angle = AimAngle(vx, vy);
    int32_t land = 0;
    double x = mX, y = mY;
    const TLandWords words(AILand());
    const TLandBlocks blocks = LandBlocks();
    const double stride = std::max(std::fabs(vx), std::fabs(vy)), boxStride = std::fabs(vx) + std::fabs(vy);
    if (IsLandCell(Trunc(x), Trunc(y))) {
        for (int32_t n = 0; n < MaxLineSteps; ++n) {
            const int32_t cx = Trunc(x), cy = Trunc(y);
            // Through open air the steps are summed without looking: they count no land and
            // cannot end the line.
            const int32_t skip = std::min(StepsThroughAir(blocks, cx, cy, stride, boxStride, Target.X, Target.Y, 5),
                                          MaxLineSteps - 1 - n);
            if (skip > 1) {
                for (int32_t i = 0; i < skip; ++i) {
                    x += vx;
                    y += vy;
                }
                n += skip - 1;
                continue;
            }
            if (words.Inside(cx, cy) && words.At(cx, cy) != 0) ++land;
            x += vx;
            y += vy;
            if (BoxDistance(Trunc(x) - Target.X, Trunc(y) - Target.Y) < 5 || x < 0 || y < 0 ||
                Trunc(x) >= static_cast<int32_t>(LAND_WIDTH) || Trunc(y) >= static_cast<int32_t>(LAND_HEIGHT) ||
                land > 48)
                break;
        }
    }
    if (BoxDistance(Trunc(x) - Target.X, Trunc(y) - Target.Y) >= 5) return RatingRejected;
    // More land on the way takes more shots to dig through.
    Shot.Shots = (land + 8) / 12 + 1;
    return Shove(Me, Target.X, Target.Y, 1, 7, 20, vx * 0.125, vy * 0.125, rfTrackFall) - Shot.Shots;
}

int32_t AITestSniperRifle(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    if (Level > 3 || Target.Value < 0 || !IsHog(Target)) return RatingRejected;
    NoBlast(Shot);
    const int32_t sx = Sx(Me), sy = Sy(Me);
    if (BoxDistance(sx - Target.X, sy - Target.Y) < 40) return RatingRejected;
    const double mX = zbFloatToDouble(Me->X), mY = zbFloatToDouble(Me->Y);
    const double dist = std::hypot(Target.X - mX, Target.Y - mY);
    if (!(dist > 0)) return RatingRejected;
    const double vx = (Target.X - mX) * 1.5 / dist, vy = (Target.Y - mY) * 1.5 / dist;
    const int32_t damage = Trunc(dist * 0.025);
    Shot.Angle = AimAngle(vx, vy);
    int32_t land = 0;
    double x = mX, y = mY;
    const TLandWords words(AILand());
    const TLandBlocks blocks = LandBlocks();
    const double stride = std::max(std::fabs(vx), std::fabs(vy)), boxStride = std::fabs(vx) + std::fabs(vy);
    for (int32_t n = 0; n < MaxLineSteps; ++n) {
        // Through open air the steps are summed without looking: they count no land and cannot
        // end the line (the last of them is looked at as ever).
        const int32_t skip =
            std::min(StepsThroughAir(blocks, Trunc(x), Trunc(y), stride, boxStride, Target.X, Target.Y, 4),
                     MaxLineSteps - 1 - n) -
            1;
        if (skip > 1) {
            for (int32_t i = 0; i < skip; ++i) {
                x += vx;
                y += vy;
            }
            n += skip;
        }
        x += vx;
        y += vy;
        const int32_t cx = Trunc(x), cy = Trunc(y);
        if (words.Inside(cx, cy) && words.At(cx, cy) != 0) ++land;
        if (BoxDistance(cx - Target.X, cy - Target.Y) < 4 || OutsideLand(x, y) || land > 22) break;
    }
    if (BoxDistance(Trunc(x) - Target.X, Trunc(y) - Target.Y) >= 4) return RatingRejected;
    return Shove(Me, Target.X, Target.Y, 1, damage, 20, vx * 0.166, vy * 0.166, rfTrackFall);
}

int32_t AITestBaseballBat(PGear Me, const TAITarget&, int32_t Level, TAIShot& Shot) {
    const uint32_t flags = Level <= 2 ? rfTrackFall : 0;
    NoBlast(Shot);
    const int32_t sx = Sx(Me), sy = Sy(Me);
    int32_t best = 0;
    int32_t a = 1024;
    while (a >= 0) {
        const double ang = a * std::numbers::pi / 2048;
        const double dx = std::sin(ang) * 0.5, dy = std::cos(ang) * 0.5;
        const int32_t left = Shove(Me, sx - 10, sy + 2, 32, 30, 115, -dx, -dy, flags);
        const int32_t right = Shove(Me, sx + 10, sy + 2, 32, 30, 115, dx, -dy, flags);
        if (best < left || best < right) {
            if (left < right || (left == right && FacesRight(Me))) {
                Shot.Angle = a;
                best = right;
            } else {
                Shot.Angle = -a;
                best = left;
            }
        }
        a -= 15 + static_cast<int32_t>(AIRandom(128));
    }
    return best <= 0 ? RatingRejected : best;
}

int32_t AITestFirePunch(PGear Me, const TAITarget&, int32_t Level, TAIShot& Shot) {
    const uint32_t flags = Level == 1 ? rfTrackFall : 0;
    NoBlast(Shot);
    const int32_t sx = Sx(Me), top = Sy(Me) + 4;
    auto side = [&](int32_t Dir) {
        int64_t sum = 0;
        for (int32_t k = 0; k <= 8; ++k)
            sum += Shove(Me, sx + 5 * Dir, top - 10 * k, 19, 30, 40, 0.45 * Dir, -0.9, flags | rfMarkPassed);
        // The last call without the mark clears the marks of the chain.
        return sum + Shove(Me, sx + 5 * Dir, top - 90, 19, 30, 40, 0.45 * Dir, -0.9, flags);
    };
    const int64_t left = side(-1);
    const int64_t right = side(1);
    const int32_t r = ChooseSide(Me, left, right, Shot);
    return r <= 0 ? RatingRejected : r;
}

int32_t AITestWhip(PGear Me, const TAITarget&, int32_t Level, TAIShot& Shot) {
    const uint32_t flags = Level == 1 ? rfTrackFall : 0;
    NoBlast(Shot);
    const int32_t sx = Sx(Me), sy = Sy(Me);
    auto side = [&](int32_t Dir) {
        return int64_t{Shove(Me, sx + 13 * Dir, sy, 30, 30, 25, 1.0 * Dir, -0.8, flags | rfMarkPassed)} +
               Shove(Me, sx + 2 * Dir, sy, 30, 30, 25, 1.0 * Dir, -0.8, flags);
    };
    const int64_t left = side(-1);
    const int64_t right = side(1);
    const int32_t r = ChooseSide(Me, left, right, Shot);
    return r <= 0 ? RatingRejected : r + 1;
}

int32_t AITestKamikaze(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    NoBlast(Shot);
    if (Level >= 3) return RatingRejected;
    const uint32_t flags = Level == 1 ? rfTrackFall : 0;
    const double mX = zbFloatToDouble(Me->X), mY = zbFloatToDouble(Me->Y);
    double x = mX, y = mY;
    const double dist = std::hypot(Target.X - mX, Target.Y - mY);
    double vx, vy;
    const bool straightDown = dist < 10;
    if (straightDown) {
        vx = 0;
        vy = 8;
        Shot.Angle = 2048;
    } else {
        vx = (Target.X - mX) * 8 / dist;
        vy = (Target.Y - mY) * 8 / dist;
        Shot.Angle = AimAngle(vx, vy);
    }
    double pushX = vx >= 0 ? 0.45 : -0.45;
    // Only the targets near the straight path can be pushed on the way: the path's box (one
    // pixel more each way for the sums' last bits) is all the pushes need to look at.
    const double endX = mX + 62 * vx, endY = mY + 62 * vy;
    const TShoveScope scope = ShoveScope(Trunc(std::min(mX, endX)) - 2, Trunc(std::min(mY, endY)) - 2,
                                         Trunc(std::max(mX, endX)) + 2, Trunc(std::max(mY, endY)) + 2, 30);
    const zbFloat up = ToZb(-0.9), forth = ToZb(pushX), back = ToZb(-pushX);
    const auto shove = [&](double X, double Y, double PushX, uint32_t Flags) {
        return ScoreShoveIn(scope, Me, Trunc(X), Trunc(Y), 30, 30, 25, PushX == pushX ? forth : back, up, Flags);
    };
    int64_t sumA = 0;
    for (int32_t n = 0; n < 62; ++n) {
        x += vx;
        y += vy;
        sumA += shove(x, y, pushX, flags | rfMarkPassed);
    }
    if (straightDown) {
        double bx = mX, by = mY;
        int64_t sumB = Shove(Me, Trunc(bx), Trunc(by), 30, 30, 25, -pushX, -0.9, flags);
        for (int32_t n = 0; n < 62; ++n) {
            by += vy;
            sumB += shove(bx, by, -pushX, flags | rfMarkPassed);
        }
        if (sumA < sumB) {
            pushX = -pushX;
            Shot.Angle = -2048;
            sumA = sumB;
        }
    }
    const int32_t final = Shove(Me, Trunc(x), Trunc(y), 30, 30, 25, pushX, -0.9, flags);
    // The bot dies with its attack: that costs what killing a friend costs.
    int64_t r = sumA + final - int64_t{AllyDamageWeight * 200 / 100} * 1024;
    if (final < 65536) r += Explosion(Me, Trunc(x), Trunc(y), 30, 0);
    return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

int32_t AITestHammer(PGear Me, const TAITarget&, int32_t, TAIShot& Shot) {
    NoBlast(Shot);
    Shot.Angle = 0;
    const int32_t r = ScoreHammerHit(Me);
    return r == 0 ? RatingRejected : r;
}

int32_t AITestAirAttack(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    Shot.BlastRadius = 0;
    Shot.FuseTime = 0;
    if (Level > 3 || !(AIWorld().GravityDbl > 0 || AIWorld().GravityDbl < 0)) return RatingRejected;
    Shot.Angle = 0;
    Shot.PutX = Target.X;
    Shot.PutY = Target.Y;
    constexpr int32_t bombs = 10;
    const double bombSpeed = zbFloatToDouble(zbFloatRaw(0x19999999));
    const double fallRoom = (Target.Y + 128) * 2 / AIWorld().GravityDbl;
    double x = Target.X - 139 - (fallRoom > 0 ? std::sqrt(fallRoom) : 0) * bombSpeed;
    double y = -128, vy = 0;
    std::array<bool, bombs> alive{};
    alive.fill(true);
    std::array<int64_t, bombs> value{};
    for (int32_t n = 0; n < 200000; ++n) {
        bool anyAlive = false;
        for (bool a : alive) anyAlive = anyAlive || a;
        if (!anyAlive || y > AIWorld().WaterLine) break;
        x += bombSpeed;
        y += vy;
        vy += AIWorld().GravityDbl;
        for (int32_t k = 0; k < bombs; ++k) {
            if (!alive[static_cast<size_t>(k)]) continue;
            if (!LandProbeNotSelf(Trunc(x) + 30 * k, Trunc(y), 4)) continue;
            alive[static_cast<size_t>(k)] = false;
            const int32_t r = Explosion(Me, Trunc(x) + 30 * k, Trunc(y), 58, 0);
            // A refused blast counts as nothing, so it cannot drag a whole window down.
            value[static_cast<size_t>(k)] = r == RatingRejected ? 0 : r;
        }
    }
    int64_t sum = 0;
    for (size_t k = 0; k < 6; ++k) sum += value[k];
    int64_t best = sum;
    Shot.PutX = Target.X - 60;
    for (size_t k = 0; k < 4; ++k) {
        sum = sum - value[k] + value[k + 6];
        if (sum > best) {
            best = sum;
            Shot.PutX = Target.X - 34 + 30 * static_cast<int32_t>(k);
        }
    }
    if (best <= 0) return RatingRejected;
    return static_cast<int32_t>(std::min<int64_t>(best, INT32_MAX));
}

int32_t AITestDynamite(PGear Me, const TAITarget&, int32_t Level, TAIShot& Shot) {
    const int32_t dir = Me->dX.IsNeg ? -1 : 1;
    double x = zbFloatToDouble(Me->X) + 7 * dir, y = zbFloatToDouble(Me->Y);
    const double vx = 0.03 * dir;
    double vy = 0;
    for (int32_t n = 0; n < 5000; ++n) {
        x += vx;
        vy += AIWorld().GravityDbl;
        y += vy;
        if (LandProbeNotSelf(Trunc(x), Trunc(y), 3)) break;
    }
    const int32_t r = Explosion(Me, Trunc(x), Trunc(y), 76, Level == 1 ? rfTrackFall | rfErasesLand : 0);
    if (r <= 0) return RatingRejected;
    Shot.Angle = 0;
    Shot.Power = 1;
    Shot.FuseTime = 0;
    Shot.BlastRadius = 150;
    Shot.BlastX = Trunc(x);
    Shot.BlastY = Trunc(y);
    return r;
}

// Damage ratings, flights of thrown targets and land probes.
#include "ai/ratings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ai/targets.h"
#include "ai/weapon_tests.h"
#include "ai/world_view.h"
#include "core/cmd_settings.h"
#include "core/variables.h"
#include "terrain/land.h"

zbFloat AIDamageScale = zb_1;

namespace {

// A flight longer than this never lands: it can only be under zero or upward gravity.
constexpr uint32_t MaxFlightSteps = 0x10000;
constexpr int32_t KillBonus = 204800;
// Below this sideways speed a killed hedgehog is taken to blow up where it was thrown.
constexpr zbFloat zb_0_035 = zbFloatRaw(0x08F5C28F);

// The four corner words of the probe square on Land, or false when a corner lies outside the
// land.
template <typename Test>
bool ProbeCornersOn(const TCollisionArray& Land, int32_t X, int32_t Y, int32_t R, Test Hit) {
    const int64_t l = int64_t{X} - R, r = int64_t{X} + R, t = int64_t{Y} - R, b = int64_t{Y} + R;
    if (Land.Empty()) return false;
    for (int64_t v : {l, r})
        if (v < 0 || v > INT32_MAX || !IsLandX(static_cast<int32_t>(v))) return false;
    for (int64_t v : {t, b})
        if (v < 0 || v > INT32_MAX || !IsLandY(static_cast<int32_t>(v))) return false;
    for (int64_t cy : {t, b})
        for (int64_t cx : {l, r})
            if (Hit(Land[static_cast<int32_t>(cy)][static_cast<int32_t>(cx)])) return true;
    return false;
}

// A terrain bit; gear stamps alone do not count.
bool SolidWord(uint16_t W) {
    return W > 255;
}

int32_t RoundNearest(zbFloat V) {
    const int32_t r = zbFloatRound(zbFloatAbs(V) + zb_0_5);
    return V.IsNeg ? -r : r;
}

int32_t Scaled(int32_t Damage) {
    return zbFloatRound(zbFloatFromInt(Damage) * AIDamageScale);
}

// The whole part of the length of (Dx, Dy): the square root of zbFloat squares, whose fraction
// never reaches the whole part, is the integer square root of the integer sum.
int32_t TruncDistance(int32_t Dx, int32_t Dy) {
    const uint64_t sum = static_cast<uint64_t>(int64_t{Dx} * Dx) + static_cast<uint64_t>(int64_t{Dy} * Dy);
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(sum)));
    while (r * r > sum) --r;
    while ((r + 1) * (r + 1) <= sum) ++r;
    return static_cast<int32_t>(r);
}

zbFloat WrapX(zbFloat X) {
    const TAIWorld& w = AIWorld();
    if (w.WorldEdge != weWrap) return X;
    const zbFloat width = zbFloatFromInt(w.RightX - w.LeftX);
    if (X < zbFloatFromInt(w.LeftX))
        X = X + width;
    else if (X > zbFloatFromInt(w.RightX))
        X = X - width;
    return X;
}

bool Drowned(zbFloat PX, zbFloat PY) {
    const TAIWorld& w = AIWorld();
    if (RoundNearest(PY) > w.WaterLine) return true;
    if (w.WorldEdge == weSea) {
        const int32_t x = RoundNearest(PX);
        return x < w.LeftX || x > w.RightX;
    }
    return false;
}

// Whether the land word 11 px below (X, Y) is indestructible: then the blast does not blow the
// land away under a thrown target.
bool IndestructibleBelow(int32_t X, int32_t Y) {
    const int32_t y = Y + 11;
    const TCollisionArray& land = AILand();
    return IsLandCell(X, y) && !land.Empty() && (land[y][X] & lfIndestructible) != 0;
}

bool IsStandingBarrel(const TAITarget& T) {
    return T.GearType == gtExplosives && (T.State & gsttmpFlag) == 0;
}
bool IsRollingBarrel(const TAITarget& T) {
    return T.GearType == gtExplosives && (T.State & gsttmpFlag) != 0;
}

// Fall damage on impact; BlastRules picks the rules of a blast (+1 for hedgehogs, factor 25) or
// of a push (factor 50).
int32_t ImpactDamage(const TAITarget& T, zbFloat VX, zbFloat VY, zbFloat VX0, zbFloat VY0, bool BlastRules) {
    const zbFloat s = zbFloatAbs(VX) + zbFloatAbs(VY);
    const zbFloat ax0 = zbFloatAbs(VX0), ay0 = zbFloatAbs(VY0);
    const int32_t factor = BlastRules ? 25 : 50;
    const zbFloat rollLimit = BlastRules ? zb_0_35 : zb_0_4;
    if (T.GearType == gtHedgehog) {
        if (VY > zb_0_4) return zbFloatRound((VY - zb_0_4) * 70) + (BlastRules ? 1 : 0);
        return 0;
    }
    if ((T.GearType == gtMine || IsRollingBarrel(T)) && s > rollLimit) return zbFloatRound(s * factor);
    if (T.GearType != gtExplosives) return 0;
    if (IsStandingBarrel(T) && (ax0 > zb_0_15 || (ay0 > zb_0_15 && ax0 > zb_0_02)) && s > zb_0_35)
        return zbFloatRound(s * factor);
    if ((ax0 <= zb_0_15 || (ay0 > zb_0_15 && ax0 > zb_0_02)) && VY > zb_0_2) return zbFloatRound(VY * 70);
    return 0;
}

int64_t SignedRaw(zbFloat V) {
    return V.IsNeg ? -static_cast<int64_t>(V.Magnitude) : static_cast<int64_t>(V.Magnitude);
}

zbFloat FromSignedRaw(int64_t V) {
    return V < 0 ? zbFloatRaw(static_cast<uint64_t>(-V), true) : zbFloatRaw(static_cast<uint64_t>(V));
}

// Takes up to Limit ticks of a flight at once where the block map shows open air all around, and
// answers how many it took (0 when it cannot). Positions and speeds are sums of whole raw steps,
// so the ticks taken at once land exactly where ticking one by one would; they are taken only
// when no probe on the way can meet land and the path stays above the water (under gravity
// that is not negative the height is highest at one of the two ends).
uint32_t LeapThroughAir(zbFloat& PX, zbFloat& PY, zbFloat VX, zbFloat& VY, int32_t Radius, uint32_t Limit) {
    const double clear =
        weapon_test_detail::FlightClearance(zbFloatRound(PX), zbFloatRound(PY), std::max(Radius, 0)) - 1;
    if (clear < 4 || Limit < 2) return 0;
    const double speed = std::max(zbFloatToDouble(zbFloatAbs(VX)), zbFloatToDouble(zbFloatAbs(VY)));
    const zbFloat gravity = AIWorld().Gravity;
    const double g = zbFloatToDouble(gravity);
    double k = g > 0 ? std::floor((std::sqrt(speed * speed + 2 * g * clear) - speed) / g)
                     : (speed > 0 ? std::floor(clear / speed) : static_cast<double>(Limit));
    k = std::min(k - 1, static_cast<double>(Limit));
    if (!(k >= 2)) return 0;
    const int64_t n = static_cast<int64_t>(k);
    const int64_t px = SignedRaw(PX), py = SignedRaw(PY), vx = SignedRaw(VX), vy = SignedRaw(VY),
                  gr = SignedRaw(gravity);
    const auto at = [&](int64_t J, zbFloat& X, zbFloat& Y) {
        X = FromSignedRaw(px + J * vx);
        Y = FromSignedRaw(py + J * vy + gr * (J * (J - 1) / 2));
    };
    zbFloat x1, y1, xn, yn;
    at(1, x1, y1);
    at(n, xn, yn);
    if (Drowned(x1, y1) || Drowned(xn, yn)) return 0;
    PX = xn;
    PY = yn;
    VY = FromSignedRaw(vy + n * gr);
    return static_cast<uint32_t>(n);
}

int32_t Fly(int32_t X, int32_t Y, zbFloat& PX, zbFloat& PY, zbFloat VX, zbFloat VY, int32_t EraseRadius,
            const TAITarget& T, bool BlastRules) {
    const zbFloat vx0 = VX, vy0 = VY;
    bool nearCentre = EraseRadius != 0;
    const zbFloat erase = zbFloatFromInt(EraseRadius);
    const zbFloat e75 = zbFloatMulInt(erase, 3) * zb_0_25;
    const zbFloat cx = zbFloatFromInt(X), cy = zbFloatFromInt(Y);
    const TAIWorld& w = AIWorld();
    const TCollisionArray& land = AILand();
    const zbFloat gravity = w.Gravity;
    const bool wrap = w.WorldEdge == weWrap, sea = w.WorldEdge == weSea;
    const bool mayLeap = !wrap && !gravity.IsNeg;
    uint32_t step = 0;
    while (step < MaxFlightSteps) {
        // A leap always leaves the last tick to the loop.
        if (mayLeap && !nearCentre) step += LeapThroughAir(PX, PY, VX, VY, T.Radius, MaxFlightSteps - step - 1);
        ++step;
        if (wrap) PX = WrapX(PX);
        PX = PX + VX;
        PY = PY + VY;
        VY = VY + gravity;
        if (nearCentre) {
            const zbFloat ax = zbFloatAbs(cx - PX), ay = zbFloatAbs(cy - PY);
            nearCentre = ax + ay < erase && (ax < e75 || ay < e75);
        }
        if (!nearCentre && ProbeCornersOn(land, zbFloatRound(PX), zbFloatRound(PY), T.Radius, SolidWord))
            return ImpactDamage(T, VX, VY, vx0, vy0, BlastRules);
        // Drowned, with the view's water and edges looked up once.
        if (RoundNearest(PY) > w.WaterLine) return -1;
        if (sea) {
            const int32_t x = RoundNearest(PX);
            if (x < w.LeftX || x > w.RightX) return -1;
        }
    }
    return 0;
}

// Flights already worked out in this decision. A flight depends only on where and how it starts,
// on the thrown target's size and kind, and on the land, which stays the same through a decision
// (the memory is used only while the block map of the decision's land is ready): chain reactions
// throw the same neighbours from the same blasts over and over.
struct TFlightMemo {
    std::array<uint64_t, 7> Key{};
    uint32_t Generation = 0;
    int32_t Fall = 0;
    zbFloat PX, PY;
};
constexpr size_t FlightMemoSize = size_t{1} << 15;
std::vector<TFlightMemo> FlightMemo;
uint32_t FlightMemoGeneration = 0;
bool FlightMemoOn = false;

int32_t RememberedFly(int32_t X, int32_t Y, zbFloat& PX, zbFloat& PY, zbFloat VX, zbFloat VY, int32_t EraseRadius,
                      const TAITarget& T, bool BlastRules) {
    if (!FlightMemoOn) return Fly(X, Y, PX, PY, VX, VY, EraseRadius, T, BlastRules);
    const std::array<uint64_t, 7> key{
        (static_cast<uint64_t>(static_cast<uint32_t>(X)) << 32) | static_cast<uint32_t>(Y),
        static_cast<uint64_t>(SignedRaw(PX)),
        static_cast<uint64_t>(SignedRaw(PY)),
        static_cast<uint64_t>(SignedRaw(VX)),
        static_cast<uint64_t>(SignedRaw(VY)),
        (static_cast<uint64_t>(static_cast<uint32_t>(EraseRadius)) << 32) | static_cast<uint32_t>(T.Radius),
        (uint64_t{T.GearType} << 8) | (IsRollingBarrel(T) ? 2u : 0u) | (BlastRules ? 1u : 0u)};
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t k : key) h = (h ^ k) * 0xBF58476D1CE4E5B9ull;
    TFlightMemo& m = FlightMemo[(h ^ (h >> 29)) & (FlightMemoSize - 1)];
    if (m.Generation == FlightMemoGeneration && m.Key == key) {
        PX = m.PX;
        PY = m.PY;
        return m.Fall;
    }
    const int32_t fall = Fly(X, Y, PX, PY, VX, VY, EraseRadius, T, BlastRules);
    m.Key = key;
    m.Generation = FlightMemoGeneration;
    m.Fall = fall;
    m.PX = PX;
    m.PY = PY;
    return fall;
}

void FillSelf(PGear Me) {
    TAITarget& self = AITargets.Items[std::min(AITargets.Count, MaxAITargets)];
    // Inside a chain of blasts the bot may already count as dead: keep that, or the chain would
    // kill it again without end.
    const bool gone = AITargets.AnyGone && self.Gone;
    self = TAITarget{};
    self.Gone = gone;
    self.X = zbFloatRound(Me->X);
    self.Y = zbFloatRound(Me->Y);
    self.Counts = true;
    self.GearType = gtHedgehog;
    self.PushDivisor = zb_1;
    self.Radius = 9;
    self.Value = ThinkingGear != nullptr ? -AIWorld().ThinkingHealth : 0;
}

int32_t OwnKillPenalty() {
    return AllyDamageWeight * 200 / 100;
}

int32_t Finish(int64_t Points, bool NotMattering) {
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Points)));
    if (NotMattering && low <= 0) return RatingRejected;
    return low;
}

zbFloat WithSignOf(zbFloat Speed, bool Negative) {
    return zbFloatRaw(Speed.Magnitude, Negative);
}

// Horizontal speed given to a standing barrel's flight: a mostly upward or weak push does not
// move it sideways.
zbFloat BarrelVX(const TAITarget& T, zbFloat VX, zbFloat VY) {
    const zbFloat ax = zbFloatAbs(VX), ay = zbFloatAbs(VY);
    if (IsStandingBarrel(T) && ((ay > zb_0_15 && ax < zb_0_02) || (ay < zb_0_15 && ax < zb_0_15))) return zb_0;
    return VX;
}

}  // namespace

void ClearGoneMarks() {
    if (!AITargets.AnyGone) return;
    for (uint32_t i = 0; i <= std::min(AITargets.Count, MaxAITargets); ++i) AITargets.Items[i].Gone = false;
    AITargets.AnyGone = false;
}

int32_t ScoreExplosion(PGear Me, int32_t X, int32_t Y, int32_t Radius, uint32_t Flags) {
    if (AIWorld().WorldEdge == weWrap) X = RoundNearest(WrapX(zbFloatFromInt(X)));
    FillSelf(Me);
    const int32_t eraseRadius = (Flags & rfErasesLand) != 0 && (AIWorld().GameFlags & gfSolidLand) == 0 ? Radius : 0;
    bool notMattering = false;
    int64_t rate = 0;
    const uint32_t last = std::min(AITargets.Count, MaxAITargets);
    for (uint32_t i = 0; i <= last; ++i) {
        TAITarget& t = AITargets.Items[i];
        if (t.Gone) continue;
        if (!t.Counts) {
            notMattering = true;
            continue;
        }
        const int32_t reach = Radius + t.Radius / 2;
        if (std::abs(t.X - X) + std::abs(t.Y - Y) >= reach) continue;
        const int32_t d = Scaled(std::min(Radius, (reach - TruncDistance(t.X - X, t.Y - Y)) / 2));
        if (d <= 0) continue;
        zbFloat px = zbFloatFromInt(t.X), py = zbFloatFromInt(t.Y);
        int32_t fall = 0;
        zbFloat vx = zb_0;
        if ((Flags & rfTrackFall) != 0 && t.Value > 0 && d < t.Value) {
            const zbFloat v = (zbFloatFromInt(d) * zb_0_005 + zb_0_01) / t.PushDivisor;
            vx = v;
            zbFloat vy = v;
            if (IsStandingBarrel(t) && v < zb_0_15) vx = zb_0;
            vx = WithSignOf(vx, t.X < X);
            vy = WithSignOf(vy, t.Y < Y);
            const int32_t erase = IndestructibleBelow(X, Y) ? 0 : eraseRadius;
            fall = SimulateBlastFlight(X, Y, px, py, vx, vy, erase, t);
            if (fall > 0) fall = Scaled(fall);
        }
        if (t.GearType == gtHedgehog) {
            if (fall < 0) {
                if (t.Value > 0)
                    rate += int64_t{t.Value / 10 + 200} * 1024;
                else
                    rate -= int64_t{OwnKillPenalty() - t.Value / 10} * 1024;
            } else if (d + fall >= std::abs(t.Value)) {
                t.Gone = true;
                AITargets.AnyGone = true;
                if (vx < zb_0_035) {
                    const int32_t r2 = ScoreExplosion(Me, RoundNearest(px), RoundNearest(py), 61,
                                                      (Flags & rfTrackFall) | rfErasesLand);
                    if (std::abs(int64_t{r2}) > 2000) rate += r2;
                }
                if (t.Value > 0)
                    rate += d + fall + KillBonus;
                else
                    rate -= int64_t{OwnKillPenalty()} * 1024;
            } else if (t.Value > 0) {
                rate += int64_t{d + fall} * 1024;
            } else {
                rate -= int64_t{(d + fall) * AllyDamageWeight / 100} * 1024;
            }
        } else {
            if (fall < 0 || d + fall < t.Value) continue;
            t.Gone = true;
            AITargets.AnyGone = true;
            const int32_t r2 =
                ScoreExplosion(Me, RoundNearest(px), RoundNearest(py), t.GearType == gtExplosives ? 151 : 101,
                               (Flags & rfTrackFall) | rfErasesLand);
            if (std::abs(int64_t{r2}) > 2000) rate += r2;
        }
    }
    return Finish(rate, notMattering);
}

namespace {

// Counting shared by pushes and pellets: Hurt is the fixed damage done to a hedgehog.
void CountPushed(PGear Me, TAITarget& T, int32_t Hurt, int32_t D, int32_t Fall, zbFloat PX, zbFloat PY, bool ChainHog,
                 uint32_t ChainFlags, int64_t& Points) {
    if (T.GearType == gtHedgehog) {
        if (Fall < 0) {
            if (T.Value > 0)
                Points += T.Value / 10 + 200;
            else
                Points -= OwnKillPenalty() - T.Value / 10;
        } else if (Hurt + Fall >= std::abs(T.Value)) {
            T.Gone = true;
            AITargets.AnyGone = true;
            if (ChainHog) {
                const int32_t r2 =
                    ScoreExplosion(Me, RoundNearest(PX), RoundNearest(PY), 61, rfTrackFall | rfErasesLand);
                if (std::abs(int64_t{r2}) > 2000) Points += r2 / 1024;
            }
            Points += T.Value > 0 ? 200 : -OwnKillPenalty();
        } else if (T.Value > 0) {
            Points += Hurt + Fall;
        } else {
            Points -= (Hurt + Fall) * AllyDamageWeight / 100;
        }
        return;
    }
    if (Fall < 0 || D + Fall < T.Value) return;
    T.Gone = true;
    AITargets.AnyGone = true;
    const int32_t r2 =
        ScoreExplosion(Me, RoundNearest(PX), RoundNearest(PY), T.GearType == gtExplosives ? 151 : 101, ChainFlags);
    if (std::abs(int64_t{r2}) > 2000) Points += r2 / 1024;
}

int32_t FinishPoints(int64_t Points, bool NotMattering) {
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Points)));
    const int32_t result = NotMattering && low <= 0 ? RatingRejected : Finish(Points * 1024, false);
    ClearGoneMarks();
    return result;
}

}  // namespace

int32_t ScoreShove(PGear Me, int32_t X, int32_t Y, int32_t Radius, int32_t Power, int32_t Kick, zbFloat DirX,
                   zbFloat DirY, uint32_t Flags) {
    const zbFloat vx = zbFloatMulInt(DirX, Kick) * zb_0_01, vy = zbFloatMulInt(DirY, Kick) * zb_0_01;
    bool notMattering = false;
    int64_t points = 0;
    const uint32_t count = std::min(AITargets.Count, MaxAITargets);
    for (uint32_t i = 0; i < count; ++i) {
        TAITarget& t = AITargets.Items[i];
        if (t.Passed) {
            if ((Flags & rfMarkPassed) == 0) t.Passed = false;
            continue;
        }
        if (!t.Counts) {
            notMattering = true;
            continue;
        }
        if (std::abs(t.X - X) + std::abs(t.Y - Y) >= Radius) continue;
        const int32_t d = Radius - TruncDistance(t.X - X, t.Y - Y);
        if (d <= 0) continue;
        zbFloat px = zbFloatFromInt(t.X), py = zbFloatFromInt(t.Y - 2);
        int32_t fall = 0;
        if (Flags & rfMarkPassed) t.Passed = true;
        if (!t.Gone && (Flags & rfTrackFall) != 0 && t.Value > 0 && t.Value > Power) {
            fall = SimulateShoveFlight(px, py, BarrelVX(t, vx, vy), vy, t);
            if (fall > 0) fall = Scaled(fall);
        }
        CountPushed(Me, t, Power, d, fall, px, py, vx < zb_0_035, (Flags & rfTrackFall) | rfErasesLand, points);
    }
    return FinishPoints(points, notMattering);
}

int32_t ScoreShotgunHit(PGear Me, zbFloat DirX, zbFloat DirY, int32_t X, int32_t Y) {
    constexpr int32_t pelletRadius = 35;
    const int32_t eraseRadius = (AIWorld().GameFlags & gfSolidLand) != 0 ? 0 : 22;
    FillSelf(Me);
    bool notMattering = false;
    int64_t points = 0;
    const uint32_t last = std::min(AITargets.Count, MaxAITargets);
    for (uint32_t i = 0; i <= last; ++i) {
        TAITarget& t = AITargets.Items[i];
        if (t.Gone) continue;
        if (!t.Counts) {
            notMattering = true;
            continue;
        }
        if (std::abs(t.X - X) + std::abs(t.Y - Y) >= pelletRadius) continue;
        const int32_t d = Scaled(std::min(25, pelletRadius - TruncDistance(t.X - X, t.Y - Y)));
        if (d <= 0) continue;
        zbFloat px = zbFloatFromInt(t.X), py = zbFloatFromInt(t.Y);
        int32_t fall = 0;
        if (t.Value > 0 && t.Value > d) {
            zbFloat vx = zbFloatMulInt(DirX, d) * zb_0_01 / t.PushDivisor;
            vx = vx.IsNeg ? vx - zb_0_01 : vx + zb_0_01;
            const zbFloat vy = zbFloatMulInt(DirY, d) * zb_0_01 / t.PushDivisor;
            const int32_t erase = IndestructibleBelow(X, Y) ? 0 : eraseRadius;
            fall = SimulateBlastFlight(X, Y, px, py, BarrelVX(t, vx, vy), vy, erase, t);
            if (fall > 0) fall = Scaled(fall);
        }
        CountPushed(Me, t, d, d, fall, px, py, zbFloatAbs(DirX * zb_0_01) < zb_0_035, rfTrackFall | rfErasesLand,
                    points);
    }
    return FinishPoints(points, notMattering);
}

int32_t ScoreHammerHit(PGear Me) {
    const int32_t x = zbFloatRound(Me->X) + (Me->dX.IsNeg ? -10 : 10);
    const int32_t y = zbFloatRound(Me->Y);
    bool notMattering = false;
    int64_t points = 0;
    const uint32_t count = std::min(AITargets.Count, MaxAITargets);
    for (uint32_t i = 0; i < count; ++i) {
        const TAITarget& t = AITargets.Items[i];
        if (!t.Counts) {
            notMattering = true;
            continue;
        }
        if (t.GearType != gtHedgehog) continue;
        if (std::abs(t.X - x) + std::abs(t.Y - y) < 18 && TruncDistance(t.X - x, t.Y - y) <= 18) {
            if (t.Value > 0)
                points += t.Value / 3;
            else
                points += t.Value / 3 * AllyDamageWeight / 100;
        }
    }
    const int32_t low = static_cast<int32_t>(points);
    if (notMattering && low <= 0) return RatingRejected;
    return Finish(points * 1024, false);
}

int32_t SimulateBlastFlight(int32_t X, int32_t Y, zbFloat& PX, zbFloat& PY, zbFloat VX, zbFloat VY, int32_t EraseRadius,
                            const TAITarget& Target) {
    return RememberedFly(X, Y, PX, PY, VX, VY, EraseRadius, Target, true);
}

int32_t SimulateShoveFlight(zbFloat& PX, zbFloat& PY, zbFloat VX, zbFloat VY, const TAITarget& Target) {
    return RememberedFly(0, 0, PX, PY, VX, VY, 0, Target, false);
}

void BeginFlightMemo() {
    if (FlightMemo.empty()) FlightMemo.resize(FlightMemoSize);
    // A new generation forgets every flight of the last decision without touching the table.
    if (++FlightMemoGeneration == 0) {
        for (TFlightMemo& m : FlightMemo) m.Generation = 0;
        FlightMemoGeneration = 1;
    }
    FlightMemoOn = true;
}

void EndFlightMemo() {
    FlightMemoOn = false;
}

namespace {

template <typename Test>
bool ProbeCorners(int32_t X, int32_t Y, int32_t R, Test Hit) {
    return ProbeCornersOn(AILand(), X, Y, R, Hit);
}

}  // namespace

bool LandProbeSolid(int32_t X, int32_t Y, int32_t R) {
    return ProbeCorners(X, Y, R, SolidWord);
}

bool LandProbeNotSelf(int32_t X, int32_t Y, int32_t R) {
    return ProbeCorners(X, Y, R, [](uint16_t W) { return (W & 0xFF7F) != 0; });
}

bool LandProbeAwayFromSelf(PGear Gear, int32_t X, int32_t Y, int32_t R) {
    const TCollisionArray& land = AILand();
    if (IsLandCell(X, Y) && !land.Empty()) {
        const int64_t dx = int64_t{X} - zbFloatRound(Gear->X), dy = int64_t{Y} - zbFloatRound(Gear->Y);
        if (dx * dx + dy * dy < 256 && (land[Y][X] & 0x7F) == 0) return false;
    }
    return ProbeCorners(X, Y, R, [](uint16_t W) { return W != 0; });
}

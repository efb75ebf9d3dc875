// Damage ratings, flights of thrown targets and land probes.
#include "ai/ratings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ai/land_probe.h"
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

// A raw signed value rounded toward zero, or to the nearest integer, as zbFloatRound and
// RoundNearest do with the same number as a zbFloat.
int32_t RawTrunc(int64_t V) {
    const uint64_t m = V < 0 ? 0 - static_cast<uint64_t>(V) : static_cast<uint64_t>(V);
    const int32_t r = static_cast<int32_t>((m >> 32) & 0x7FFFFFFFu);
    return V < 0 ? -r : r;
}
int32_t RawRoundNearest(int64_t V) {
    const uint64_t m = V < 0 ? 0 - static_cast<uint64_t>(V) : static_cast<uint64_t>(V);
    const int32_t r = static_cast<int32_t>(((m + 0x80000000u) >> 32) & 0x7FFFFFFFu);
    return V < 0 ? -r : r;
}

// The water and the sea edges of the view, looked up once per flight.
struct TDrowning {
    int32_t WaterLine, LeftX, RightX;
    bool Sea;
    explicit TDrowning(const TAIWorld& W)
        : WaterLine(W.WaterLine), LeftX(W.LeftX), RightX(W.RightX), Sea(W.WorldEdge == weSea) {}
    bool At(int64_t PX, int64_t PY) const {
        if (RawRoundNearest(PY) > WaterLine) return true;
        if (!Sea) return false;
        const int32_t x = RawRoundNearest(PX);
        return x < LeftX || x > RightX;
    }
};

// Takes up to Limit ticks of a flight at once where the block map shows open air all around, and
// answers how many it took (0 when it cannot). Positions and speeds are sums of whole raw steps,
// so the ticks taken at once land exactly where ticking one by one would; they are taken only
// when no probe on the way can meet land and the path stays above the water (under gravity
// that is not negative the height is highest at one of the two ends).
uint32_t LeapThroughAir(const weapon_test_detail::TFlightProbe& Air, const TDrowning& Water, int64_t Gravity,
                        int64_t& PX, int64_t& PY, int64_t VX, int64_t& VY, uint32_t Limit) {
    const double clear = Air.Clearance(RawTrunc(PX), RawTrunc(PY)) - 1;
    if (clear < 4 || Limit < 2) return 0;
    const double speed =
        std::max(zbFloatToDouble(zbFloatAbs(FromSignedRaw(VX))), zbFloatToDouble(zbFloatAbs(FromSignedRaw(VY))));
    const double g = zbFloatToDouble(FromSignedRaw(Gravity));
    double k = g > 0 ? std::floor((std::sqrt(speed * speed + 2 * g * clear) - speed) / g)
                     : (speed > 0 ? std::floor(clear / speed) : static_cast<double>(Limit));
    k = std::min(k - 1, static_cast<double>(Limit));
    if (!(k >= 2)) return 0;
    const int64_t n = static_cast<int64_t>(k);
    const auto y = [&](int64_t J) { return PY + J * VY + Gravity * (J * (J - 1) / 2); };
    if (Water.At(PX + VX, y(1)) || Water.At(PX + n * VX, y(n))) return 0;
    PX += n * VX;
    PY = y(n);
    VY += n * Gravity;
    return static_cast<uint32_t>(n);
}

// The ticks of a flight that may be taken at once while the thrown target stays in the land its
// blast blew away, where no land is looked at: up to Limit of them, as many as provably keep it in
// that zone (the diamond within Erase of the centre, and within E75 across one of its axes) and
// above the water, or 0 when fewer than two do. Over n ticks the target moves at most n times its
// sideways speed across and n times the larger of its first and last downward speeds up or
// down; under gravity that is not negative its lowest point is at one of the two ends.
uint32_t LeapNearCentre(const TDrowning& Water, int64_t Gravity, int64_t CX, int64_t CY, int64_t Erase, int64_t E75,
                        int64_t& PX, int64_t& PY, int64_t VX, int64_t& VY, uint32_t Limit) {
    constexpr int64_t fast = int64_t{1} << 40;
    if (Limit < 2 || VX <= -fast || VX >= fast || VY <= -fast || VY >= fast || Gravity >= fast) return 0;
    const int64_t a = std::abs(CX - PX), b = std::abs(CY - PY);
    if (!(a + b < Erase && (a < E75 || b < E75))) return 0;
    const int64_t room = Erase - (a + b);
    const bool acrossX = a < E75;
    const int64_t band = acrossX ? E75 - a : E75 - b;
    const int64_t across = std::abs(VX);
    const auto y = [&](int64_t J) { return PY + J * VY + Gravity * (J * (J - 1) / 2); };
    const auto fits = [&](int64_t N) {
        const int64_t sideways = N * across;
        const int64_t down = N * std::max(std::abs(VY), std::abs(VY + Gravity * (N - 1)));
        if (sideways + down >= room || (acrossX ? sideways : down) >= band) return false;
        return !Water.At(PX + VX, y(1)) && !Water.At(PX + N * VX, y(N));
    };
    if (!fits(2)) return 0;
    int64_t lo = 2, hi = 4;
    while (hi <= Limit && fits(hi)) {
        lo = hi;
        hi *= 2;
    }
    hi = std::min<int64_t>(hi, int64_t{Limit} + 1);
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    PX += lo * VX;
    PY = y(lo);
    VY += lo * Gravity;
    return static_cast<uint32_t>(lo);
}

// A thrown target's flight under a wrapping edge, where a position of negative zero wraps.
int32_t FlyWrapping(int32_t X, int32_t Y, zbFloat& PX, zbFloat& PY, zbFloat VX, zbFloat VY, int32_t EraseRadius,
                    const TAITarget& T, bool BlastRules) {
    const zbFloat vx0 = VX, vy0 = VY;
    bool nearCentre = EraseRadius != 0;
    const zbFloat erase = zbFloatFromInt(EraseRadius);
    const zbFloat e75 = zbFloatMulInt(erase, 3) * zb_0_25;
    const zbFloat cx = zbFloatFromInt(X), cy = zbFloatFromInt(Y);
    const TAIWorld& w = AIWorld();
    const TLandWords words(AILand());
    const zbFloat gravity = w.Gravity;
    uint32_t step = 0;
    while (step < MaxFlightSteps) {
        ++step;
        PX = WrapX(PX);
        PX = PX + VX;
        PY = PY + VY;
        VY = VY + gravity;
        if (nearCentre) {
            const zbFloat ax = zbFloatAbs(cx - PX), ay = zbFloatAbs(cy - PY);
            nearCentre = ax + ay < erase && (ax < e75 || ay < e75);
        }
        if (!nearCentre && (words.Corners(zbFloatRound(PX), zbFloatRound(PY), T.Radius) & 0xFF00) != 0)
            return ImpactDamage(T, VX, VY, vx0, vy0, BlastRules);
        if (RoundNearest(PY) > w.WaterLine) return -1;
    }
    return 0;
}

// The flight of a thrown target: until the land stops it, the water takes it, or it leaves
// through a sea edge. Positions and speeds are worked as signed raw numbers, which add exactly as
// their zbFloats do; only the sign of a zero differs, which nothing here looks at.
int32_t FlyThrown(int32_t X, int32_t Y, zbFloat& PX, zbFloat& PY, zbFloat VX, zbFloat VY, int32_t EraseRadius,
                  const TAITarget& T, bool BlastRules) {
    const TAIWorld& w = AIWorld();
    if (w.WorldEdge == weWrap) return FlyWrapping(X, Y, PX, PY, VX, VY, EraseRadius, T, BlastRules);
    const zbFloat vx0 = VX, vy0 = VY;
    bool nearCentre = EraseRadius != 0;
    const int64_t erase = SignedRaw(zbFloatFromInt(EraseRadius));
    const int64_t e75 = SignedRaw(zbFloatMulInt(zbFloatFromInt(EraseRadius), 3) * zb_0_25);
    const int64_t cx = SignedRaw(zbFloatFromInt(X)), cy = SignedRaw(zbFloatFromInt(Y));
    const weapon_test_detail::TFlightProbe air(nullptr, std::max(T.Radius, 0));
    const weapon_test_detail::TFlightProbe terrain(nullptr, T.Radius);
    const TDrowning water(w);
    const int64_t gravity = SignedRaw(w.Gravity);
    const bool mayLeap = !w.Gravity.IsNeg;
    int64_t px = SignedRaw(PX), py = SignedRaw(PY), vx = SignedRaw(VX), vy = SignedRaw(VY);
    int32_t fall = 0;
    uint32_t step = 0;
    while (step < MaxFlightSteps) {
        // A leap always leaves the last tick to the loop, which looks at where it ends.
        if (mayLeap) {
            const uint32_t limit = MaxFlightSteps - step - 1;
            step += nearCentre ? LeapNearCentre(water, gravity, cx, cy, erase, e75, px, py, vx, vy, limit)
                               : LeapThroughAir(air, water, gravity, px, py, vx, vy, limit);
        }
        ++step;
        px += vx;
        py += vy;
        vy += gravity;
        if (nearCentre) {
            const int64_t ax = std::abs(cx - px), ay = std::abs(cy - py);
            nearCentre = ax + ay < erase && (ax < e75 || ay < e75);
        }
        if (!nearCentre && terrain.MeetsTerrain(RawTrunc(px), RawTrunc(py))) {
            fall = ImpactDamage(T, FromSignedRaw(vx), FromSignedRaw(vy), vx0, vy0, BlastRules);
            break;
        }
        if (water.At(px, py)) {
            fall = -1;
            break;
        }
    }
    PX = FromSignedRaw(px);
    PY = FromSignedRaw(py);
    return fall;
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
    if (!FlightMemoOn) return FlyThrown(X, Y, PX, PY, VX, VY, EraseRadius, T, BlastRules);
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
    const int32_t fall = FlyThrown(X, Y, PX, PY, VX, VY, EraseRadius, T, BlastRules);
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

namespace {

// Where a bot standing there would be within reach of an explosion of a rating (its own entry
// has radius 9), over the explosion and all those it sets off, and whether the bot's own entry
// was within reach.
struct TBlastSpan {
    int32_t MinX = INT32_MAX, MaxX = INT32_MIN, MinY = INT32_MAX, MaxY = INT32_MIN;
    bool SelfTouched = false;

    void Add(int32_t X, int32_t Y, int32_t Radius) {
        const int32_t r = Radius + 9 / 2 - 1;
        MinX = std::min(MinX, X - r);
        MaxX = std::max(MaxX, X + r);
        MinY = std::min(MinY, Y - r);
        MaxY = std::max(MaxY, Y + r);
    }
    void Merge(const TBlastSpan& Other) {
        MinX = std::min(MinX, Other.MinX);
        MaxX = std::max(MaxX, Other.MaxX);
        MinY = std::min(MinY, Other.MinY);
        MaxY = std::max(MaxY, Other.MaxY);
        SelfTouched = SelfTouched || Other.SelfTouched;
    }
    bool Covers(int32_t X, int32_t Y) const { return X >= MinX && X <= MaxX && Y >= MinY && Y <= MaxY; }
};

// The span of the explosion being rated, which the explosions it sets off add to.
TBlastSpan* OpenSpan = nullptr;

int32_t RateExplosion(PGear Me, int32_t X, int32_t Y, int32_t Radius, uint32_t Flags) {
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
        if (i == last && OpenSpan != nullptr) OpenSpan->SelfTouched = true;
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

// Explosions already rated in this decision. A rating depends on the explosion, on which targets
// are gone when it goes off (a chain marks those it destroys) and on the bot's own entry, and on
// nothing else that changes while the land and the targets stay as they are: the same blast
// points come back again and again, for other targets, other weapons and, from farther away,
// other places and hedgehogs. A rating is taken again where the bot's own entry is gone, stands
// where it stood, or stands where no explosion of the rating could reach it; it brings back the
// marks it left. Only for lists of at most 64 entries, whose marks fit one word.
struct TBlastMemo {
    int32_t X = 0, Y = 0, Radius = 0;
    uint32_t Flags = 0;
    uint64_t GoneIn = 0;
    uint32_t Generation = 0;
    bool AnyGoneIn = false, AnyGoneOut = false;
    int32_t SelfX = 0, SelfY = 0;
    int32_t Result = 0;
    uint64_t GoneOut = 0;
    TBlastSpan Span;
};
constexpr size_t BlastMemoSize = size_t{1} << 16;
std::vector<TBlastMemo> BlastMemo;

// A target is marked gone only with AnyGone set, so without it no entry needs a look.
uint64_t GoneBits(uint32_t Last) {
    if (!AITargets.AnyGone) return 0;
    uint64_t bits = 0;
    for (uint32_t i = 0; i <= Last; ++i)
        if (AITargets.Items[i].Gone) bits |= uint64_t{1} << i;
    return bits;
}

// From the marks From (those the list holds) to To: only the entries that differ change.
void SetGoneBits(uint64_t From, uint64_t To) {
    for (uint64_t change = From ^ To; change != 0; change &= change - 1) {
        const int i = std::countr_zero(change);
        AITargets.Items[static_cast<size_t>(i)].Gone = ((To >> i) & 1) != 0;
    }
}

}  // namespace

int32_t ScoreExplosion(PGear Me, int32_t X, int32_t Y, int32_t Radius, uint32_t Flags) {
    if (AIWorld().WorldEdge == weWrap) X = RoundNearest(WrapX(zbFloatFromInt(X)));
    FillSelf(Me);
    const uint32_t last = std::min(AITargets.Count, MaxAITargets);
    if (!FlightMemoOn || last >= 64) return RateExplosion(Me, X, Y, Radius, Flags);
    const uint64_t goneIn = GoneBits(last);
    const bool anyGoneIn = AITargets.AnyGone;
    const TAITarget& self = AITargets.Items[last];
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t k : {uint64_t{static_cast<uint32_t>(X)} << 32 | static_cast<uint32_t>(Y),
                       uint64_t{static_cast<uint32_t>(Radius)} << 32 | Flags << 1 | (anyGoneIn ? 1u : 0u), goneIn})
        h = (h ^ k) * 0xBF58476D1CE4E5B9ull;
    TBlastMemo& m = BlastMemo[(h ^ (h >> 31)) & (BlastMemoSize - 1)];
    if (m.Generation == FlightMemoGeneration && m.X == X && m.Y == Y && m.Radius == Radius && m.Flags == Flags &&
        m.GoneIn == goneIn && m.AnyGoneIn == anyGoneIn) {
        const bool selfGone = ((goneIn >> last) & 1) != 0;
        if (selfGone || (m.SelfX == self.X && m.SelfY == self.Y) ||
            (!m.Span.SelfTouched && !m.Span.Covers(self.X, self.Y))) {
            SetGoneBits(goneIn, m.GoneOut);
            AITargets.AnyGone = m.AnyGoneOut;
            if (OpenSpan != nullptr) OpenSpan->Merge(m.Span);
            return m.Result;
        }
    }
    TBlastSpan span;
    span.Add(X, Y, Radius);
    TBlastSpan* const outer = OpenSpan;
    OpenSpan = &span;
    const int32_t r = RateExplosion(Me, X, Y, Radius, Flags);
    OpenSpan = outer;
    if (outer != nullptr) outer->Merge(span);
    m.X = X;
    m.Y = Y;
    m.Radius = Radius;
    m.Flags = Flags;
    m.GoneIn = goneIn;
    m.AnyGoneIn = anyGoneIn;
    m.Generation = FlightMemoGeneration;
    m.SelfX = self.X;
    m.SelfY = self.Y;
    m.Result = r;
    m.GoneOut = GoneBits(last);
    m.AnyGoneOut = AITargets.AnyGone;
    m.Span = span;
    return r;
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

namespace {

// One target of a push: Points gain what it does to T.
void ShoveTarget(PGear Me, TAITarget& T, int32_t X, int32_t Y, int32_t Radius, int32_t Power, zbFloat VX, zbFloat VY,
                 uint32_t Flags, bool& NotMattering, int64_t& Points) {
    if (T.Passed) {
        if ((Flags & rfMarkPassed) == 0) T.Passed = false;
        return;
    }
    if (!T.Counts) {
        NotMattering = true;
        return;
    }
    if (std::abs(T.X - X) + std::abs(T.Y - Y) >= Radius) return;
    const int32_t d = Radius - TruncDistance(T.X - X, T.Y - Y);
    if (d <= 0) return;
    zbFloat px = zbFloatFromInt(T.X), py = zbFloatFromInt(T.Y - 2);
    int32_t fall = 0;
    if (Flags & rfMarkPassed) T.Passed = true;
    if (!T.Gone && (Flags & rfTrackFall) != 0 && T.Value > 0 && T.Value > Power) {
        fall = SimulateShoveFlight(px, py, BarrelVX(T, VX, VY), VY, T);
        if (fall > 0) fall = Scaled(fall);
    }
    CountPushed(Me, T, Power, d, fall, px, py, VX < zb_0_035, (Flags & rfTrackFall) | rfErasesLand, Points);
}

}  // namespace

int32_t ScoreShove(PGear Me, int32_t X, int32_t Y, int32_t Radius, int32_t Power, int32_t Kick, zbFloat DirX,
                   zbFloat DirY, uint32_t Flags) {
    const zbFloat vx = zbFloatMulInt(DirX, Kick) * zb_0_01, vy = zbFloatMulInt(DirY, Kick) * zb_0_01;
    bool notMattering = false;
    int64_t points = 0;
    const uint32_t count = std::min(AITargets.Count, MaxAITargets);
    for (uint32_t i = 0; i < count; ++i)
        ShoveTarget(Me, AITargets.Items[i], X, Y, Radius, Power, vx, vy, Flags, notMattering, points);
    return FinishPoints(points, notMattering);
}

TShoveScope ShoveScope(int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY, int32_t Radius) {
    TShoveScope scope;
    const uint32_t count = std::min(AITargets.Count, MaxAITargets);
    if (count > 64) return scope;
    scope.Valid = true;
    for (uint32_t i = 0; i < count; ++i) {
        const TAITarget& t = AITargets.Items[i];
        if (!t.Counts && !t.Passed) scope.NotMattering = true;
        if (int64_t{t.X} > int64_t{MinX} - Radius && int64_t{t.X} < int64_t{MaxX} + Radius &&
            int64_t{t.Y} > int64_t{MinY} - Radius && int64_t{t.Y} < int64_t{MaxY} + Radius)
            scope.Among |= uint64_t{1} << i;
    }
    return scope;
}

int32_t ScoreShoveIn(const TShoveScope& Scope, PGear Me, int32_t X, int32_t Y, int32_t Radius, int32_t Power,
                     int32_t Kick, zbFloat DirX, zbFloat DirY, uint32_t Flags) {
    // Without the mark every passed target is cleared, wherever it is: the whole list is looked at.
    if (!Scope.Valid || (Flags & rfMarkPassed) == 0)
        return ScoreShove(Me, X, Y, Radius, Power, Kick, DirX, DirY, Flags);
    const zbFloat vx = zbFloatMulInt(DirX, Kick) * zb_0_01, vy = zbFloatMulInt(DirY, Kick) * zb_0_01;
    // A target that does not count is never marked passed, so it is there for every push.
    bool notMattering = Scope.NotMattering;
    int64_t points = 0;
    for (uint64_t among = Scope.Among; among != 0; among &= among - 1)
        ShoveTarget(Me, AITargets.Items[std::countr_zero(among)], X, Y, Radius, Power, vx, vy, Flags, notMattering,
                    points);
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
    if (BlastMemo.empty()) BlastMemo.resize(BlastMemoSize);
    // A new generation forgets every flight of the last decision without touching the table.
    if (++FlightMemoGeneration == 0) {
        for (TFlightMemo& m : FlightMemo) m.Generation = 0;
        for (TBlastMemo& m : BlastMemo) m.Generation = 0;
        FlightMemoGeneration = 1;
    }
    FlightMemoOn = true;
}

void EndFlightMemo() {
    FlightMemoOn = false;
}

uint32_t FlightMemoStretch() {
    return FlightMemoOn ? FlightMemoGeneration : 0;
}

// A terrain bit is a word above 255; gear stamps alone do not count.
bool LandProbeSolid(int32_t X, int32_t Y, int32_t R) {
    return weapon_test_detail::TFlightProbe(nullptr, R).MeetsTerrain(X, Y);
}

bool LandProbeNotSelf(int32_t X, int32_t Y, int32_t R) {
    return (TLandWords(AILand()).Corners(X, Y, R) & 0xFF7F) != 0;
}

bool LandProbeAwayFromSelf(PGear Gear, int32_t X, int32_t Y, int32_t R) {
    return weapon_test_detail::TFlightProbe(Gear, R).Hits(X, Y);
}

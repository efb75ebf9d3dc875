// The weapon test table and the tests of the weapons that fly a ballistic path.
//
// Flights here are worked out in doubles: the tests only choose what the bot will do, and that
// choice reaches the game as ordinary commands, so it never has to agree between machines.
#include "ai/weapon_tests.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "ai/ratings.h"
#include "ai/world_view.h"
#include "core/cmd_settings.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "world/teams.h"

using namespace weapon_test_detail;

// Finds, weapon by weapon, the launch settings that rate best against one target. The tests that
// loop over flight times solve for the velocity that reaches the target in that time, drop speeds
// above 1 pixel per tick, fly the shot with FlyShot and rate its end point through Explosion. The
// chosen trial's settings go into Shot and its rating is returned, RatingRejected meaning no
// usable shot. PrepareAIFlights readies the block map and the flight memo for the land as it
// stands, and ForgetAIFlights must drop them before that land changes. The noise and random
// choices here share one AIRandom state, so the order of draws affects the plan.
double AIWindSpeed = 0;

// Indexed by ammo type; a weapon not assigned here keeps the default entry. Several weapons borrow
// a test: the gas bomb and the sticky mine are planned as grenades, the sine gun and the minigun
// as shotguns, so a change to one of those tests changes them all.
const std::array<TAIWeaponTestEntry, amCount> AIWeaponTests = [] {
    std::array<TAIWeaponTestEntry, amCount> t{};
    t[amGrenade] = {AITestGrenade, 0};
    t[amClusterBomb] = {AITestClusterBomb, 0};
    t[amBazooka] = {AITestBazooka, 0};
    t[amBee] = {AITestBee, AITestRare};
    t[amShotgun] = {AITestShotgun, 0};
    t[amDEagle] = {AITestDEagle, AITestShots};
    t[amDynamite] = {AITestDynamite, AITestOnce};
    t[amFirePunch] = {AITestFirePunch, AITestOnce};
    t[amWhip] = {AITestWhip, AITestOnce};
    t[amBaseballBat] = {AITestBaseballBat, AITestOnce};
    t[amAirAttack] = {AITestAirAttack, AITestRare};
    t[amMortar] = {AITestMortar, 0};
    t[amKamikaze] = {AITestKamikaze, 0};
    t[amCake] = {AITestCake, AITestRare | AITestOnce};
    t[amWatermelon] = {AITestWatermelon, 0};
    t[amDrill] = {AITestDrill, 0};
    t[amSniperRifle] = {AITestSniperRifle, 0};
    t[amMolotov] = {AITestMolotov, 0};
    t[amGasBomb] = {AITestGrenade, 0};
    t[amSineGun] = {AITestShotgun, 0};
    t[amSMine] = {AITestGrenade, 0};
    t[amHammer] = {AITestHammer, AITestOnce};
    t[amMinigun] = {AITestShotgun, 0};
    return t;
}();

namespace {

// splitmix64: small, fast and good enough for noise.
uint64_t AIRandomState = 0x2545F4914F6CDD1Dull;

// Flights that never land (zero or upward gravity) are given up after this many ticks.
constexpr int32_t MaxFlightTicks = 200000;

}  // namespace

// Old blocks and remembered flights go first, because both describe the land they were made from.
// If the land view is empty or differs in size from the game's land, neither is rebuilt, and the
// probes work without a block map.
void PrepareAIFlights() {
    EndFlightMemo();
    ForgetLandBlocks();
    const TCollisionArray& land = AILand();
    if (land.Empty() || land.Width != LAND_WIDTH || land.Height != LAND_HEIGHT) return;
    BuildLandBlocks(land);
    BeginFlightMemo();
}

void ForgetAIFlights() {
    ForgetLandBlocks();
    EndFlightMemo();
}

void SeedAIRandom(uint64_t NewSeed) {
    AIRandomState = NewSeed;
}

// Answers a value from 0 to N - 1 by scaling the upper 32 bits: an upper half of 0x80000000 with N
// = 300 gives 150. N = 0 answers 0 without advancing the state, which the level 1 shots rely on
// when their noise range comes out as zero.
uint32_t AIRandom(uint32_t N) {
    if (N == 0) return 0;
    uint64_t z = (AIRandomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<uint32_t>(((z >> 32) * N) >> 32);
}

namespace weapon_test_detail {

// Splits the size into 32 whole and 32 fraction bits and keeps the sign apart: -1.5 becomes whole
// 1, fraction 0x80000000, negative. The cap at 2e9 keeps the whole part from running out of its 32
// bits.
zbFloat ToZb(double V) {
    const double a = std::min(std::fabs(V), 2e9);
    const double whole = std::floor(a);
    const uint64_t frac = static_cast<uint64_t>((a - whole) * 4294967296.0);
    return zbFloatRaw((static_cast<uint64_t>(whole) << 32) + std::min<uint64_t>(frac, 0xFFFFFFFFull), V < 0);
}

int32_t PlusMinus(int32_t N) {
    return AIRandom(2) == 1 ? -N : N;
}

// Clears the Gone marks after each rating, so that one trial's victims are still there for the
// next. Weapon tests should rate blasts through here rather than call ScoreExplosion directly.
int32_t Explosion(PGear Me, int32_t X, int32_t Y, int32_t Radius, uint32_t Flags) {
    const int32_t r = ScoreExplosion(Me, X, Y, Radius, Flags);
    ClearGoneMarks();
    return r;
}

// Prefers the hedgehog's own gear, since Me may be another record; the probe takes the shooter's
// position from whichever gear is returned.
PGear ShooterGear(PGear Me) {
    if (Me->Hedgehog != nullptr && Me->Hedgehog->Gear != nullptr) return Me->Hedgehog->Gear;
    return Me;
}

bool FlightHits(PGear Shooter, int32_t X, int32_t Y, int32_t R) {
    return TFlightProbe(Shooter, R).Hits(X, Y);
}

double FlightClearance(int32_t X, int32_t Y, int32_t R) {
    return TFlightProbe(nullptr, R).Clearance(X, Y);
}

// The shooter's position is read once, here, so a probe describes the moment it was built. Without
// a shooter the position keeps its defaults.
TFlightProbe::TFlightProbe(PGear Shooter, int32_t R) : Words(AILand()), Blocks(LandBlocks()), Radius(R) {
    if (Shooter != nullptr) {
        ShooterX = zbFloatRound(Shooter->X);
        ShooterY = zbFloatRound(Shooter->Y);
    }
}

// Measured from straight up, clockwise, with 2048 for half a turn: a shot to the right gives 1024,
// one to the left -1024. VY is negated because y grows downwards.
int32_t AimAngle(double VX, double VY) {
    return Trunc(std::atan2(VX, -VY) * 2048.0 / std::numbers::pi);
}

int32_t BoxDistance(int32_t DX, int32_t DY) {
    return std::abs(DX) + std::abs(DY);
}

}  // namespace weapon_test_detail

namespace {

// Both the start and the result of a flight: FlyShot overwrites all of it, so a test must copy the
// launch velocity beforehand if it needs it for the angle and power. HX and HY are the truncated
// end point.
struct TFlight {
    double X = 0, Y = 0, VX = 0, VY = 0;
    int32_t T = 0;  // remaining time, counts down per tick
    int32_t HX = 0, HY = 0;
};

enum TFlightEnd : uint8_t { feOnTimer, feBelowWater, feUnbounded };

double Mx(PGear Me) {
    return zbFloatToDouble(Me->X);
}
double My(PGear Me) {
    return zbFloatToDouble(Me->Y);
}

// A speed of 1 pixel per tick matches power 1500 in Speed1500, so a faster launch cannot be fired.
bool TooStrong(double VX, double VY) {
    return VX * VX + VY * VY > 1;
}

// What a flight looks at on the ticks it looks: the block map's clearance and, where that does not
// rule a hit out, the probe's corners; with the maps' pointers and bounds in hand.
struct TShotLooks {
    explicit TShotLooks(const TFlightProbe& Probe) : P(Probe) {
        const TLandBlocks& b = Probe.Blocks;
        // The grid has to be larger than the probe; otherwise the unsigned limits below would wrap
        // round to huge values. With a grid 4096 wide and radius 5, the last left edge is 4095 -
        // 10 = 4085.
        Fast = b.Air != nullptr && b.Any != nullptr && Probe.Radius >= 0 && b.GridWidth > 2 * Probe.Radius &&
               b.GridHeight > 2 * Probe.Radius;
        if (!Fast) return;
        Air = b.Air;
        Any = b.Any;
        Wide = b.Wide;
        BitsWide = b.BitsWide;
        GridWidth = static_cast<uint32_t>(b.GridWidth);
        GridHeight = static_cast<uint32_t>(b.GridHeight);
        LastLeft = static_cast<uint64_t>(b.GridWidth - 1 - 2 * Probe.Radius);
        LastTop = static_cast<uint64_t>(b.GridHeight - 1 - 2 * Probe.Radius);
        Span = static_cast<size_t>(2 * Probe.Radius);
        Reach = static_cast<double>(Probe.Radius) + 1;
    }
    // True on a hit at (X, Y); otherwise Clear becomes the probe's clearance there (as
    // TFlightProbe::Hits and Clearance answer).
    bool Look(int32_t X, int32_t Y, double& Clear) const {
        if (!Fast) return LookSlowly(X, Y, Clear);
        Clear = 0;
        // The unsigned casts turn negative coordinates into huge ones, so one comparison per axis
        // covers both edges.
        if (static_cast<uint32_t>(X) < GridWidth && static_cast<uint32_t>(Y) < GridHeight) {
            const uint8_t d =
                Air[static_cast<size_t>(Y >> TLandBlocks::Shift) * Wide + static_cast<size_t>(X >> TLandBlocks::Shift)];
            if (d > 1) {
                // The map counts in blocks of 8 pixels: d = 3 with radius 5 leaves 16 - 6 = 10
                // pixels of free movement. A result of zero or less proves nothing, so the corners
                // are tested below.
                Clear = (d - 1) * 8 - Reach;
                // Open air around every corner of the probe: no hit.
                if (Clear > 0) return false;
            }
        }
        const uint64_t l = static_cast<uint64_t>(int64_t{X} - P.Radius),
                       t = static_cast<uint64_t>(int64_t{Y} - P.Radius);
        // A probe square that is not wholly inside the grid counts as no hit.
        if (l > LastLeft || t > LastTop) return false;
        const uint8_t* top = Any + t * BitsWide;
        const uint8_t* bottom = top + Span * BitsWide;
        const uint64_t r = l + Span;
        // Tests the four corners in the one-bit-per-pixel map: x >> 3 picks the byte and x & 7 the
        // bit. A set bit only means that something is there; the probe itself decides whether it
        // counts as a hit.
        if (((((top[l >> 3] | bottom[l >> 3]) >> (l & 7)) | ((top[r >> 3] | bottom[r >> 3]) >> (r & 7))) & 1) == 0)
            return false;
        return P.Hits(X, Y);
    }
    bool LookSlowly(int32_t X, int32_t Y, double& Clear) const;

    const TFlightProbe& P;
    bool Fast = false;
    const uint8_t* Air = nullptr;
    const uint8_t* Any = nullptr;
    size_t Wide = 0, BitsWide = 0, Span = 0;
    uint32_t GridWidth = 0, GridHeight = 0;
    uint64_t LastLeft = 0, LastTop = 0;
    double Reach = 0;
};

bool TShotLooks::LookSlowly(int32_t X, int32_t Y, double& Clear) const {
    if (P.Hits(X, Y)) return true;
    Clear = P.Clearance(X, Y);
    return false;
}

// Flies until the probe hits or the end rule stops it; true on a hit. On the timer the flight
// stops when T falls below TimerFloor.
template <bool OnTimer, bool Wrap>
bool FlyShotUntil(const TShotLooks& Looks, TFlight& F, double Wind, int32_t TimerFloor) {
    // Each tick moves first, then adds wind and gravity, then looks for a hit, and only then
    // applies the end rule, so a hit on the last tick still counts. The velocity left in F
    // therefore already includes the acceleration of the final tick.
    const TAIWorld& world = AIWorld();
    const double left = world.LeftX, right = world.RightX, width = world.RightX - world.LeftX;
    const double wind = Wind, gravity = world.GravityDbl, water = world.WaterLine;
    const double pull = std::max(std::fabs(wind), std::fabs(gravity));
    double x = F.X, y = F.Y, vx = F.VX, vy = F.VY;
    int32_t t = F.T;
    bool hit = false;
    // How far the flight may still move through open air without looking at the land.
    double clear = 0;
    for (int32_t n = 0; n < MaxFlightTicks; ++n) {
        // Leaps are left out under a wrapping edge, because each tick there has to check whether
        // the shot crossed it.
        if (!Wrap && clear > 4) {
            // Through open air many ticks are taken at once: their sum in closed form. The
            // move stays within the clearance (and above the water when that ends the flight).
            double room = clear;
            if (!OnTimer) room = std::min(room, water - y);
            const double speed = std::max(std::fabs(vx), std::fabs(vy));
            // Solves k * speed + k * k * pull <= room for the largest whole k. With speed 0.5,
            // pull 0.0005 and room 10 this gives 19 ticks, bounded by 9.68 pixels; a 20th would
            // reach 10.2.
            double k = pull > 0 ? std::floor((std::sqrt(speed * speed + 4 * pull * room) - speed) / (2 * pull))
                                : (speed > 0 ? std::floor(room / speed) : room);
            // The leap may use up the timer down to its floor but not pass it, so the flight ends
            // on the same tick as it would in single steps.
            if (OnTimer) k = std::min<double>(k, static_cast<double>(t) - TimerFloor);
            k = std::min<double>(k, MaxFlightTicks - n - 1);
            if (k >= 2) {
                // The first tick moves at the old velocity, so k ticks collect 0 + 1 + ... + (k -
                // 1) shares of acceleration.
                const double tri = k * (k - 1) / 2;
                x += k * vx + wind * tri;
                y += k * vy + gravity * tri;
                vx += k * wind;
                vy += k * gravity;
                t -= static_cast<int32_t>(k);
                // The loop header adds the remaining one, which makes the leap count as k ticks
                // towards the limit.
                n += static_cast<int32_t>(k) - 1;
                // Subtracts the upper bound rather than the true distance, so the clearance can
                // only be underestimated.
                clear -= k * speed + k * k * pull;
                continue;
            }
        }
        if (Wrap) {
            if (x < left) {
                x += width;
                // The clearance was measured on the other side of the world, so the land must be
                // looked at again at once.
                clear = 0;
            } else if (x > right) {
                x -= width;
                clear = 0;
            }
        }
        x += vx;
        y += vy;
        clear -= std::max(std::fabs(vx), std::fabs(vy));
        vx += wind;
        vy += gravity;
        --t;
        if (clear <= 0 && Looks.Look(Trunc(x), Trunc(y), clear)) {
            hit = true;
            break;
        }
        // With floor 1 a flight without a hit ends at T = 0; with floor -300 it ends at -301,
        // which is how the callers recognise that the time ran out.
        if (OnTimer ? t < TimerFloor : y > water) break;
    }
    F.X = x;
    F.Y = y;
    F.VX = vx;
    F.VY = vy;
    F.T = t;
    F.HX = Trunc(x);
    F.HY = Trunc(y);
    return hit;
}

// Chooses the loop built for this end rule and edge, which keeps those two decisions out of each
// tick. The tests ignore the returned hit and judge by T, HX and HY instead.
bool FlyShot(PGear Me, TFlight& F, bool Wind, int32_t Probe, TFlightEnd End, int32_t TimerFloor) {
    const TFlightProbe probe(ShooterGear(Me), Probe);
    const TShotLooks looks(probe);
    const double wind = Wind ? AIWindSpeed : 0;
    const bool wrap = AIWorld().WorldEdge == weWrap;
    if (End == feOnTimer)
        return wrap ? FlyShotUntil<true, true>(looks, F, wind, TimerFloor)
                    : FlyShotUntil<true, false>(looks, F, wind, TimerFloor);
    return wrap ? FlyShotUntil<false, true>(looks, F, wind, TimerFloor)
                : FlyShotUntil<false, false>(looks, F, wind, TimerFloor);
}

// Shifts the target by one world width to the far side of the shooter. In a world from 0 to 4000,
// a shooter at 3500 and a target at 200 give 4200, which is 700 pixels to the right instead of
// 3300 to the left.
int32_t WrapImage(double MX, int32_t TX) {
    return MX > TX ? TX + (AIWorld().RightX - AIWorld().LeftX) : TX - (AIWorld().RightX - AIWorld().LeftX);
}

// The target's x or, under a wrapping edge on a coin flip, its mirror across the wrap.
int32_t AimX(double MX, const TAITarget& Target) {
    if (AIWorld().WorldEdge == weWrap && AIRandom(2) == 0) return WrapImage(MX, Target.X);
    return Target.X;
}

// At level 1 the trials are scattered over seven points around the target: radius 10 gives offsets
// from -60 to 60 in steps of 20. Since each trial is rated where it lands, this widens the search
// rather than spoiling the aim.
int32_t LevelOneSpread(const TAITarget& Target, int32_t Level) {
    if (Level != 1) return 0;
    return (static_cast<int32_t>(AIRandom(7)) - 3) * Target.Radius * 2;
}

// Only level 1 pays for following thrown targets through land with the crater already taken out.
uint32_t BlastFlags(int32_t Level) {
    return Level == 1 ? rfTrackFall | rfErasesLand : 0;
}

int32_t Speed1500(double VX, double VY) {
    return Trunc(std::sqrt(VX * VX + VY * VY) * 1500);
}

bool IsEnemyHog(const TAITarget& Target) {
    return Target.GearType == gtHedgehog && Target.Value > 0;
}

// A rocket that harms nothing near an enemy still earns a little for coming close.
int32_t NearMiss(int32_t R, const TAITarget& Target, int32_t HX, int32_t HY) {
    // Only an exact zero is replaced, so harm, benefit and rejection pass unchanged. The
    // consolation is at most 1024, one health point, and drops by 1 for each 64 pixels: 640 pixels
    // away gives 1014.
    if (R != 0 || !IsEnemyHog(Target)) return R;
    if (AIWorld().GameFlags & gfSolidLand) return RatingRejected;
    return 1024 - BoxDistance(HX - Target.X, HY - Target.Y) / 64;
}

int32_t Clamp32(int64_t V) {
    return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
}

}  // namespace

namespace {

// Drills on in steps of the flight's speed while the probe still meets terrain, the drill is not
// yet near the target, it stays in the land and Steps last. Where the block map shows solid rock
// all around, the steps that cannot stop it are taken without looking at the words: they are the
// same sums, only unchecked.
void DrillThrough(TFlight& F, const TAITarget& Target, int32_t& Steps) {
    // Expects F's velocity to be the drill's step already and Steps to be positive. It moves F and
    // counts Steps down, but leaves HX and HY for the caller to refresh.
    constexpr int32_t probe = 5, near = 22;
    const TFlightProbe terrain(nullptr, probe);
    const TLandBlocks& blocks = terrain.Blocks;
    const double stride = std::max(std::fabs(F.VX), std::fabs(F.VY)), boxStride = std::fabs(F.VX) + std::fabs(F.VY);
    const int32_t w = static_cast<int32_t>(LAND_WIDTH), h = static_cast<int32_t>(LAND_HEIGHT);
    int32_t hx = Trunc(F.X), hy = Trunc(F.Y);
    for (;;) {
        // The probe's corners stay in solid blocks, and the drill stays at least near of the
        // target (each truncated coordinate, now and then, may be one off), for k more steps.
        const double rock = blocks.SolidClearance(hx, hy, probe) - 0.01;
        const double toTarget = BoxDistance(hx - Target.X, hy - Target.Y) - near - 4;
        if (rock > 2 * stride && toTarget > 2 * boxStride) {
            // With 20 pixels of rock, a stride of 0.5, 200 pixels to the target and a box stride
            // of 0.7, k is the smaller of 40 and 285. Capping at Steps - 1 leaves at least one
            // step for the checked part below.
            int32_t k = Trunc(std::min(rock / stride, toTarget / boxStride));
            k = std::min(k, Steps - 1);
            for (int32_t i = 0; i < k; ++i) {
                // Added step by step instead of multiplied by k, so that rounding matches the
                // checked steps exactly.
                F.X += F.VX;
                F.Y += F.VY;
            }
            Steps -= std::max(k, 0);
        }
        F.X += F.VX;
        F.Y += F.VY;
        --Steps;
        hx = Trunc(F.X);
        hy = Trunc(F.Y);
        // Stops near the target, outside the land, in the open or when the steps run out; the
        // caller tells these apart by position and by the steps left.
        if (BoxDistance(hx - Target.X, hy - Target.Y) < near || F.X < 0 || F.Y < 0 || hx > w || hy > h ||
            !terrain.MeetsTerrain(hx, hy) || Steps <= 0)
            break;
    }
}

}  // namespace

int32_t AITestBazooka(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    const double mX = Mx(Me), mY = My(Me);
    Shot.FuseTime = 0;
    Shot.BlastRadius = 0;
    int32_t best = RatingRejected;
    int32_t T = 350;
    do {
        // Flight times grow by a random stride, so repeated decisions try different arcs. At level
        // 1 the first lies between 700 and 999, and the search ends once T passes 4250; higher
        // levels take wider strides and stop sooner.
        T += 300 + Level * 50 + static_cast<int32_t>(AIRandom(300));
        const int32_t aim = AimX(mX, Target) + PlusMinus(2) + LevelOneSpread(Target, Level);
        TFlight f{mX, mY, 0, 0, T, 0, 0};
        // Cancels the drift the wind will add: covering 600 pixels in 1000 ticks without wind
        // needs 0.6 per tick. The vertical part does the same for gravity.
        f.VX = (aim - mX) / T - AIWindSpeed * T / 2;
        f.VY = (Target.Y + 1 - mY) / T - AIWorld().GravityDbl * T / 2;
        // Continue jumps to the loop condition, and T has already grown, so the next trial uses a
        // longer flight.
        if (TooStrong(f.VX, f.VY)) continue;
        const double vx = f.VX, vy = f.VY;
        // The rocket may fly 300 ticks past its planned time before the trial is given up.
        FlyShot(Me, f, true, 5, feOnTimer, -300);
        int32_t r = f.T < -300 ? RatingRejected : Explosion(Me, f.HX, f.HY, 101, BlastFlags(Level));
        r = NearMiss(r, Target, f.HX, f.HY);
        // Below level 3 a tie goes to the later, longer flight. The noise on angle and power is
        // added after the rating and is zero at level 1, where both random ranges yield only 0.
        if (r > best || (r == best && Level < 3)) {
            Shot.Angle =
                AimAngle(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>((Level - 1) * 9))));
            Shot.Power =
                Speed1500(vx, vy) - static_cast<int32_t>(AIRandom(static_cast<uint32_t>((Level - 1) * 17 + 1)));
            Shot.BlastRadius = 100;
            Shot.BlastX = f.HX;
            Shot.BlastY = f.HY;
            best = r;
        }
    } while (T <= 5050 - Level * 800);
    return best;
}

int32_t AITestDrill(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    if (Level > 3) return RatingRejected;
    const double mX = Mx(Me), mY = My(Me);
    Shot.FuseTime = 0;
    Shot.BlastRadius = 0;
    int32_t best = RatingRejected;
    int32_t T = 350;
    int32_t steps = 0;
    do {
        T += 300 + Level * 50 + static_cast<int32_t>(AIRandom(300));
        const int32_t aim = AimX(mX, Target) + PlusMinus(2);
        TFlight f{mX, mY, 0, 0, T, 0, 0};
        f.VX = (aim - mX) / T - AIWindSpeed * T / 2;
        // Aims 35 pixels above the target, so that the drill comes in from higher up and bores the
        // rest of the way.
        f.VY = (Target.Y - 35 - mY) / T - AIWorld().GravityDbl * T / 2;
        if (TooStrong(f.VX, f.VY)) continue;
        const double vx = f.VX, vy = f.VY;
        FlyShot(Me, f, true, 5, feBelowWater, 0);
        if (LandProbeSolid(f.HX, f.HY, 5) && BoxDistance(f.HX - Target.X, f.HY - Target.Y) > 21) {
            // With the velocity scaled to half a pixel per step below, 500 steps allow at most 250
            // pixels of boring.
            steps = 500;
            const double len = std::sqrt(f.VX * f.VX + f.VY * f.VY);
            if (len > 0) {
                f.VX = f.VX * 0.5 / len;
                f.VY = f.VY * 0.5 / len;
            }
            DrillThrough(f, Target, steps);
            f.HX = Trunc(f.X);
            f.HY = Trunc(f.Y);
        }
        // A drill that would come out into the open away from the target is no use at all.
        if (f.HY < AIWorld().WaterLine - 5 && steps > 0 && BoxDistance(f.HX - Target.X, f.HY - Target.Y) > 21)
            return RatingRejected;
        const int32_t r = Explosion(Me, f.HX, f.HY, 101, BlastFlags(Level));
        if (r >= best) {
            Shot.Angle =
                AimAngle(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>((Level - 1) * 9))));
            Shot.Power =
                Speed1500(vx, vy) - static_cast<int32_t>(AIRandom(static_cast<uint32_t>((Level - 1) * 17 + 1)));
            Shot.BlastRadius = 100;
            Shot.BlastX = f.HX;
            Shot.BlastY = f.HY;
            best = Clamp32(int64_t{r} - 2500);
        }
    } while (T <= 5050 - Level * 800);
    return best;
}

int32_t AITestGrenade(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    const double mX = Mx(Me), mY = My(Me);
    int32_t best = RatingRejected;
    int32_t T = 0;
    Shot.BlastRadius = 0;
    do {
        // T is the fuse in milliseconds and grows by whole seconds. Level 1 tries 1000 to 4000,
        // level 5 only 1000 and 2000.
        T += 1000;
        const int32_t aim = AimX(mX, Target) + LevelOneSpread(Target, Level);
        TFlight f{mX, mY, 0, 0, T, 0, 0};
        // The arc is planned for 24 ticks more than the fuse: 512 pixels with a fuse of 1000 need
        // 512 / 1024 = 0.5 per tick. Wind is left out here and in the flight.
        f.VX = (aim - mX) / (T + 24);
        f.VY = (Target.Y - mY) / (T + 24) - AIWorld().GravityDbl * ((T + 24) / 2);
        if (TooStrong(f.VX, f.VY)) continue;
        const double vx = f.VX, vy = f.VY;
        // Without a hit the grenade ends in mid-air at T = 0, and the blast is rated there.
        FlyShot(Me, f, false, 5, feOnTimer, 1);
        // Landing more than 50 ms before the fuse ends gives the target time to walk away.
        const int32_t r = f.T >= 50 ? RatingRejected : Explosion(Me, f.HX, f.HY, 101, BlastFlags(Level));
        if (r > best && r > 0) {
            Shot.Angle = AimAngle(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>(Level * 3))));
            Shot.Power =
                Speed1500(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>(Level))) * 20);
            Shot.FuseTime = T;
            Shot.BlastRadius = 100;
            Shot.BlastX = f.HX;
            Shot.BlastY = f.HY;
            best = r;
        }
    } while (T <= 4500 - Level * 512);
    return best;
}

int32_t AITestClusterBomb(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    const double mX = Mx(Me), mY = My(Me);
    int32_t best = RatingRejected;
    int32_t T = 500;
    Shot.BlastRadius = 0;
    do {
        T += 900;
        // Aims 10 pixels past the target and, below, 50 pixels above it, so the bomb should burst
        // over the target.
        const int32_t aim = mX < Target.X ? Target.X + 10 : Target.X - 10;
        TFlight f{mX, mY, 0, 0, T, 0, 0};
        f.VX = (aim - mX) / (T + 24);
        f.VY = (Target.Y - 50 - mY) / (T + 24) - AIWorld().GravityDbl * ((T + 24) / 2);
        if (TooStrong(f.VX, f.VY)) continue;
        const double vx = f.VX, vy = f.VY;
        FlyShot(Me, f, false, 5, feOnTimer, 1);
        const int32_t r = f.T >= 50 ? RatingRejected : Explosion(Me, f.HX, f.HY, 41, 0);
        if (r > 0) {
            Shot.Angle = AimAngle(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>(Level * 2))));
            Shot.Power =
                Speed1500(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>(Level))) * 15);
            // The fuse takes whole seconds only: flights of 1400, 2300, 3200 and 4100 get fuses of
            // 1000, 2000, 3000 and 4000.
            Shot.FuseTime = (T / 1000) * 1000;
            Shot.BlastRadius = 90;
            Shot.BlastX = f.HX;
            Shot.BlastY = f.HY;
            best = r;
        }
    } while (T != 4100);
    return best;
}

int32_t AITestWatermelon(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    const double mX = Mx(Me), mY = My(Me);
    int32_t best = RatingRejected;
    int32_t T = 500;
    Shot.BlastRadius = 0;
    do {
        T += 900;
        const int32_t aim = AimX(mX, Target);
        TFlight f{mX, mY, 0, 0, T, 0, 0};
        f.VX = (aim - mX) / (T + 24);
        f.VY = (Target.Y - 50 - mY) / (T + 24) - AIWorld().GravityDbl * ((T + 24) / 2);
        if (TooStrong(f.VX, f.VY)) continue;
        const double vx = f.VX, vy = f.VY;
        FlyShot(Me, f, false, 5, feOnTimer, 1);
        int32_t r = RatingRejected;
        // The melon and then its pieces about 120 px lower.
        if (f.T < 50) r = Clamp32(int64_t{Explosion(Me, f.HX, f.HY, 200, 0)} + Explosion(Me, f.HX, f.HY + 120, 200, 0));
        // Trials at or below the best so far leave Shot alone, so a tie keeps the shorter flight.
        if (r > best) {
            Shot.Angle = AimAngle(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>(Level))));
            Shot.Power =
                Speed1500(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>(Level))) * 15);
            Shot.FuseTime = (T / 1000) * 1000;
            Shot.BlastRadius = 300;
            Shot.BlastX = f.HX;
            Shot.BlastY = f.HY;
            best = r;
        }
    } while (T != 4100);
    return best;
}

int32_t AITestMolotov(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    const double mX = Mx(Me), mY = My(Me);
    int32_t best = RatingRejected;
    int32_t T = 0;
    Shot.BlastRadius = 0;
    do {
        // T is only the planned flight time here. It stays a multiple of 300, so the whole-number
        // T / 2 in the gravity term loses nothing.
        T += 300;
        const int32_t aim = AimX(mX, Target);
        TFlight f{mX, mY, 0, 0, T, 0, 0};
        f.VX = (aim - mX) / T;
        f.VY = (Target.Y - mY) / T - AIWorld().GravityDbl * (T / 2);
        if (TooStrong(f.VX, f.VY)) continue;
        const double vx = f.VX, vy = f.VY;
        FlyShot(Me, f, false, 5, feOnTimer, 1);
        const int32_t r = f.T >= 50 ? RatingRejected : Explosion(Me, f.HX, f.HY, 97, 0);
        if (r > best) {
            Shot.Angle = AimAngle(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>(Level))));
            Shot.Power =
                Speed1500(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>(Level))) * 15);
            Shot.BlastRadius = 100;
            Shot.BlastX = f.HX;
            Shot.BlastY = f.HY;
            best = r;
        }
    } while (T <= 5050 - Level * 800);
    return best;
}

// Finds the flight time at a launch speed of exactly 1 pixel per tick, taking the larger root,
// which is the steep lob. With gravity 0.001 and a target 600 pixels away at the same height, d is
// 0.64 and the time 1897. It answers 0 without gravity or when the target is out of reach.
int32_t MortarFlightTime(int32_t TX, int32_t TY, int32_t MX, int32_t MY) {
    const double g = AIWorld().GravityDbl;
    if (!(g > 0) && !(g < 0)) return 0;
    const double dy = static_cast<double>(TY) - MY, dx = static_cast<double>(TX) - MX;
    const double b = -g * dy - 1;
    const double d = b * b - (dx * dx + dy * dy) * g * g;
    if (d < 0 || std::sqrt(d) - b < 0) return 0;
    return Trunc(std::sqrt(2 * (std::sqrt(d) - b) / (g * g)));
}

// There is a single trial, because the fixed speed leaves just one high arc. TooStrong is not
// needed, since MortarFlightTime already assumes speed 1, and Power is a constant rather than a
// launch strength.
int32_t AITestMortar(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    if (Level > 2) return RatingRejected;
    const double mX = Mx(Me), mY = My(Me);
    Shot.BlastRadius = 0;
    const int32_t T = MortarFlightTime(Target.X, Target.Y, Trunc(mX), Trunc(mY));
    if (T <= 0) return RatingRejected;
    TFlight f{mX, mY, 0, 0, T, 0, 0};
    f.VX = (Target.X - mX) / T;
    f.VY = (Target.Y - mY) / T - AIWorld().GravityDbl * (T / 2);
    const double vx = f.VX, vy = f.VY;
    FlyShot(Me, f, false, 4, feBelowWater, 0);
    // A shell still rising when it hits meets something on the way up, not the target.
    if (f.HY >= AIWorld().WaterLine || f.VY < 0) return RatingRejected;
    const int32_t r = Explosion(Me, f.HX, f.HY, 91, 0);
    if (r <= 0) return RatingRejected;
    Shot.Angle = AimAngle(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>(Level))));
    Shot.Power = 1;
    Shot.BlastRadius = 100;
    Shot.BlastX = f.HX;
    Shot.BlastY = f.HY;
    return r;
}

namespace {

// Flies in two stages: up to 500 ticks under gravity, cut short by water, then up to 5000 ticks of
// homing without gravity. HX and HY are written only on a hit, so the caller must not use them
// after a rejection.
int32_t SimulateBeeFlight(PGear Me, double X, double Y, double VX, double VY, int32_t TX, int32_t TY, int32_t& HX,
                          int32_t& HY) {
    const TFlightProbe probe(ShooterGear(Me), 5);
    auto rate = [&] {
        HX = Trunc(X);
        HY = Trunc(Y);
        return Explosion(Me, HX, HY, 101, rfTrackFall | rfErasesLand);
    };
    // The probe is looked at only once the bee may have moved out of the open air the block map
    // showed around it at the last look: the flight itself is summed tick by tick as ever.
    double clear = 0;
    const auto hits = [&](double Moved) {
        clear -= Moved;
        if (clear > 0) return false;
        const int32_t hx = Trunc(X), hy = Trunc(Y);
        if (probe.Hits(hx, hy)) return true;
        clear = probe.Clearance(hx, hy);
        return false;
    };
    const double gravity = AIWorld().GravityDbl, water = AIWorld().WaterLine;
    for (int32_t n = 0; n < 500; ++n) {
        X += VX;
        Y += VY;
        const double moved = std::max(std::fabs(VX), std::fabs(VY));
        VY += gravity;
        if (hits(moved)) return rate();
        if (Y >= water) break;
    }
    // The speed reached at the end of the first stage is kept through the homing stage; steering
    // changes only the direction.
    const double speed = std::sqrt(VX * VX + VY * VY);
    for (int32_t c = 5000; c > 0; --c) {
        // Every 16th tick the velocity is pulled towards the target in proportion to the distance,
        // 0.064 for 1000 pixels, and then scaled back to the kept speed. A distant target
        // therefore turns the bee harder than a near one.
        if (c % 16 == 0) {
            VX += (TX - X) * 0.000064;
            VY += (TY - Y) * 0.000064;
            const double len = std::sqrt(VX * VX + VY * VY);
            if (len > 0) {
                VX = VX * speed / len;
                VY = VY * speed / len;
            }
        }
        X += VX;
        Y += VY;
        if (hits(std::max(std::fabs(VX), std::fabs(VY)))) return rate();
    }
    return RatingRejected;
}

}  // namespace

int32_t AITestBee(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    if (Level != 1) return RatingRejected;
    const double mX = Mx(Me), mY = My(Me);
    int32_t best = RatingRejected;
    for (int32_t i = 0; i <= 8; ++i)
        for (int32_t j = 0; j <= 1; ++j) {
            const int32_t power = 180 + static_cast<int32_t>(AIRandom(1300));
            // Tries nine tilts to each side of straight up in steps of 120, at most 960 where 1024
            // is level. Straight up comes twice, with a different random power each time.
            const int32_t a = j == 0 ? -i * 120 : i * 120;
            const double ang = a * std::numbers::pi / 2048;
            // Same convention as AimAngle, so a can be stored as Shot.Angle directly; power 1500
            // would be 1 pixel per tick.
            const double vx = power * std::sin(ang) / 1500, vy = -power * std::cos(ang) / 1500;
            int32_t hx = 0, hy = 0;
            const int32_t r = SimulateBeeFlight(Me, mX, mY, vx, vy, Target.X, Target.Y, hx, hy);
            if (r > best) {
                Shot.BlastRadius = 100;
                Shot.BlastX = hx;
                Shot.BlastY = hy;
                Shot.Angle = a;
                Shot.Power = power;
                best = r;
            }
        }
    // The bee needs a target point besides its angle and power, and it is the same for all the
    // trials, so it is set once after them.
    Shot.PutX = Target.X;
    Shot.PutY = Target.Y;
    // The deduction of 5000, nearly 5 health points, makes the bee win only when it is clearly
    // better than another weapon. A positive rating below 5000 comes back negative, yet still
    // above RatingRejected.
    return best > 0 ? best - 5000 : RatingRejected;
}

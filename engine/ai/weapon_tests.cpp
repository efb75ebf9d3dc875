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

double AIWindSpeed = 0;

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

// One byte per 8 x 8 block of land cells: 0 when any word of the block is not zero, else the
// distance in blocks to the nearest such block.
constexpr int32_t AirBlockShift = 3;
std::vector<uint8_t> AirBlocks;
int32_t AirBlocksWide = 0;
bool AirBlocksReady = false;

}  // namespace

void PrepareAIFlights() {
    EndFlightMemo();
    const int32_t w = static_cast<int32_t>(LAND_WIDTH), h = static_cast<int32_t>(LAND_HEIGHT);
    AirBlocksReady = false;
    const TCollisionArray& land = AILand();
    if (land.Empty() || land.Width != w || land.Height != h) return;
    AirBlocksWide = (w + 7) >> AirBlockShift;
    const int32_t high = (h + 7) >> AirBlockShift;
    AirBlocks.assign(static_cast<size_t>(AirBlocksWide) * static_cast<size_t>(high), 0);
    for (int32_t y = 0; y < h; ++y) {
        const uint16_t* row = land[y];
        uint8_t* blocks =
            AirBlocks.data() + static_cast<size_t>(y >> AirBlockShift) * static_cast<size_t>(AirBlocksWide);
        for (int32_t bx = 0; bx < AirBlocksWide; ++bx) {
            const int32_t x0 = bx << AirBlockShift, x1 = std::min(x0 + 8, w);
            uint16_t any = 0;
            for (int32_t x = x0; x < x1; ++x) any |= row[x];
            if (any != 0) blocks[bx] = 1;
        }
    }
    // Each empty block learns how many blocks away (in the larger of the two directions) the
    // nearest block with land is, so a flight knows how far it may go before it must look.
    const auto at = [&](int32_t bx, int32_t by) -> uint8_t& {
        return AirBlocks[static_cast<size_t>(by) * static_cast<size_t>(AirBlocksWide) + static_cast<size_t>(bx)];
    };
    constexpr uint8_t far = 250;
    for (uint8_t& b : AirBlocks) b = b != 0 ? 0 : far;
    for (int32_t by = 0; by < high; ++by)
        for (int32_t bx = 0; bx < AirBlocksWide; ++bx) {
            uint8_t d = at(bx, by);
            if (d == 0) continue;
            if (bx > 0) d = std::min<uint8_t>(d, static_cast<uint8_t>(at(bx - 1, by) + 1));
            if (by > 0) {
                d = std::min<uint8_t>(d, static_cast<uint8_t>(at(bx, by - 1) + 1));
                if (bx > 0) d = std::min<uint8_t>(d, static_cast<uint8_t>(at(bx - 1, by - 1) + 1));
                if (bx + 1 < AirBlocksWide) d = std::min<uint8_t>(d, static_cast<uint8_t>(at(bx + 1, by - 1) + 1));
            }
            at(bx, by) = d;
        }
    for (int32_t by = high - 1; by >= 0; --by)
        for (int32_t bx = AirBlocksWide - 1; bx >= 0; --bx) {
            uint8_t d = at(bx, by);
            if (d == 0) continue;
            if (bx + 1 < AirBlocksWide) d = std::min<uint8_t>(d, static_cast<uint8_t>(at(bx + 1, by) + 1));
            if (by + 1 < high) {
                d = std::min<uint8_t>(d, static_cast<uint8_t>(at(bx, by + 1) + 1));
                if (bx + 1 < AirBlocksWide) d = std::min<uint8_t>(d, static_cast<uint8_t>(at(bx + 1, by + 1) + 1));
                if (bx > 0) d = std::min<uint8_t>(d, static_cast<uint8_t>(at(bx - 1, by + 1) + 1));
            }
            at(bx, by) = d;
        }
    AirBlocksReady = true;
    BeginFlightMemo();
}

void ForgetAIFlights() {
    AirBlocksReady = false;
    EndFlightMemo();
}

void SeedAIRandom(uint64_t NewSeed) {
    AIRandomState = NewSeed;
}

uint32_t AIRandom(uint32_t N) {
    if (N == 0) return 0;
    uint64_t z = (AIRandomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<uint32_t>(((z >> 32) * N) >> 32);
}

namespace weapon_test_detail {

int32_t Trunc(double V) {
    if (!(V > -1e9)) return -1000000000;
    if (V > 1e9) return 1000000000;
    return static_cast<int32_t>(V);
}

zbFloat ToZb(double V) {
    const double a = std::min(std::fabs(V), 2e9);
    const double whole = std::floor(a);
    const uint64_t frac = static_cast<uint64_t>((a - whole) * 4294967296.0);
    return zbFloatRaw((static_cast<uint64_t>(whole) << 32) + std::min<uint64_t>(frac, 0xFFFFFFFFull), V < 0);
}

int32_t PlusMinus(int32_t N) {
    return AIRandom(2) == 1 ? -N : N;
}

int32_t Explosion(PGear Me, int32_t X, int32_t Y, int32_t Radius, uint32_t Flags) {
    const int32_t r = ScoreExplosion(Me, X, Y, Radius, Flags);
    ClearGoneMarks();
    return r;
}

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

TFlightProbe::TFlightProbe(PGear Shooter, int32_t R) : Land(AILand()), Radius(R) {
    if (Shooter != nullptr) {
        ShooterX = zbFloatRound(Shooter->X);
        ShooterY = zbFloatRound(Shooter->Y);
    }
    if (AirBlocksReady) {
        Blocks = AirBlocks.data();
        BlocksWide = AirBlocksWide;
    }
}

bool TFlightProbe::Hits(int32_t X, int32_t Y) const {
    // LandProbeAwayFromSelf on the view's land: the four corners, none of them outside the land,
    // and near the shooter only where its centre has gear stamps. The corners come first: in
    // open air they alone decide.
    if (Land.Empty()) return false;
    const int64_t l = int64_t{X} - Radius, r = int64_t{X} + Radius, t = int64_t{Y} - Radius, b = int64_t{Y} + Radius;
    if (l < 0 || t < 0 || r > INT32_MAX || b > INT32_MAX) return false;
    if (!IsLandX(static_cast<int32_t>(l)) || !IsLandX(static_cast<int32_t>(r)) || !IsLandY(static_cast<int32_t>(t)) ||
        !IsLandY(static_cast<int32_t>(b)))
        return false;
    const uint16_t* top = Land[static_cast<int32_t>(t)];
    const uint16_t* bottom = Land[static_cast<int32_t>(b)];
    if ((top[l] | top[r] | bottom[l] | bottom[r]) == 0) return false;
    if (IsLandCell(X, Y)) {
        const int64_t dx = int64_t{X} - ShooterX, dy = int64_t{Y} - ShooterY;
        if (dx * dx + dy * dy < 256 && (Land[Y][X] & 0x7F) == 0) return false;
    }
    return true;
}

double TFlightProbe::Clearance(int32_t X, int32_t Y) const {
    if (Blocks == nullptr || X < 0 || Y < 0 || X >= Land.Width || Y >= Land.Height) return 0;
    const uint8_t d = Blocks[static_cast<size_t>(Y >> AirBlockShift) * static_cast<size_t>(BlocksWide) +
                             static_cast<size_t>(X >> AirBlockShift)];
    // Cells of a block d blocks away lie at least (d - 1) * 8 + 1 cells off; one more for the
    // truncation of a moving point.
    return d <= 1 ? 0 : (d - 1) * 8 + 1 - Radius - 2;
}

int32_t AimAngle(double VX, double VY) {
    return Trunc(std::atan2(VX, -VY) * 2048.0 / std::numbers::pi);
}

int32_t BoxDistance(int32_t DX, int32_t DY) {
    return std::abs(DX) + std::abs(DY);
}

}  // namespace weapon_test_detail

namespace {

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

bool TooStrong(double VX, double VY) {
    return VX * VX + VY * VY > 1;
}

// Flies until the probe hits or the end rule stops it; true on a hit. On the timer the flight
// stops when T falls below TimerFloor.
bool Fly(PGear Me, TFlight& F, bool Wind, int32_t Probe, TFlightEnd End, int32_t TimerFloor) {
    const TFlightProbe probe(ShooterGear(Me), Probe);
    const bool wrap = AIWorld().WorldEdge == weWrap;
    const TAIWorld& world = AIWorld();
    const double left = world.LeftX, right = world.RightX, width = world.RightX - world.LeftX;
    const double wind = Wind ? AIWindSpeed : 0, gravity = AIWorld().GravityDbl, water = AIWorld().WaterLine;
    const double pull = std::max(std::fabs(wind), std::fabs(gravity));
    double x = F.X, y = F.Y, vx = F.VX, vy = F.VY;
    int32_t t = F.T;
    bool hit = false;
    // How far the flight may still move through open air without looking at the land.
    double clear = 0;
    for (int32_t n = 0; n < MaxFlightTicks; ++n) {
        if (clear > 4 && !wrap) {
            // Through open air many ticks are taken at once: their sum in closed form. The
            // move stays within the clearance (and above the water when that ends the flight).
            double room = clear;
            if (End != feOnTimer) room = std::min(room, water - y);
            const double speed = std::max(std::fabs(vx), std::fabs(vy));
            double k = pull > 0 ? std::floor((std::sqrt(speed * speed + 4 * pull * room) - speed) / (2 * pull))
                                : (speed > 0 ? std::floor(room / speed) : room);
            if (End == feOnTimer) k = std::min<double>(k, static_cast<double>(t) - TimerFloor);
            k = std::min<double>(k, MaxFlightTicks - n - 1);
            if (k >= 2) {
                const double tri = k * (k - 1) / 2;
                x += k * vx + wind * tri;
                y += k * vy + gravity * tri;
                vx += k * wind;
                vy += k * gravity;
                t -= static_cast<int32_t>(k);
                n += static_cast<int32_t>(k) - 1;
                clear -= k * speed + k * k * pull;
                continue;
            }
        }
        if (wrap) {
            if (x < left) {
                x += width;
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
        if (clear <= 0) {
            const int32_t hx = Trunc(x), hy = Trunc(y);
            if (probe.Hits(hx, hy)) {
                hit = true;
                break;
            }
            clear = probe.Clearance(hx, hy);
        }
        if (End == feOnTimer && t < TimerFloor) break;
        if (End != feOnTimer && y > water) break;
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

int32_t WrapImage(double MX, int32_t TX) {
    return MX > TX ? TX + (AIWorld().RightX - AIWorld().LeftX) : TX - (AIWorld().RightX - AIWorld().LeftX);
}

// The target's x or, under a wrapping edge on a coin flip, its mirror across the wrap.
int32_t AimX(double MX, const TAITarget& Target) {
    if (AIWorld().WorldEdge == weWrap && AIRandom(2) == 0) return WrapImage(MX, Target.X);
    return Target.X;
}

int32_t LevelOneSpread(const TAITarget& Target, int32_t Level) {
    if (Level != 1) return 0;
    return (static_cast<int32_t>(AIRandom(7)) - 3) * Target.Radius * 2;
}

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
    if (R != 0 || !IsEnemyHog(Target)) return R;
    if (AIWorld().GameFlags & gfSolidLand) return RatingRejected;
    return 1024 - BoxDistance(HX - Target.X, HY - Target.Y) / 64;
}

int32_t Clamp32(int64_t V) {
    return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t AITestBazooka(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot) {
    const double mX = Mx(Me), mY = My(Me);
    Shot.FuseTime = 0;
    Shot.BlastRadius = 0;
    int32_t best = RatingRejected;
    int32_t T = 350;
    do {
        T += 300 + Level * 50 + static_cast<int32_t>(AIRandom(300));
        const int32_t aim = AimX(mX, Target) + PlusMinus(2) + LevelOneSpread(Target, Level);
        TFlight f{mX, mY, 0, 0, T, 0, 0};
        f.VX = (aim - mX) / T - AIWindSpeed * T / 2;
        f.VY = (Target.Y + 1 - mY) / T - AIWorld().GravityDbl * T / 2;
        if (TooStrong(f.VX, f.VY)) continue;
        const double vx = f.VX, vy = f.VY;
        Fly(Me, f, true, 5, feOnTimer, -300);
        int32_t r = f.T < -300 ? RatingRejected : Explosion(Me, f.HX, f.HY, 101, BlastFlags(Level));
        r = NearMiss(r, Target, f.HX, f.HY);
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
        f.VY = (Target.Y - 35 - mY) / T - AIWorld().GravityDbl * T / 2;
        if (TooStrong(f.VX, f.VY)) continue;
        const double vx = f.VX, vy = f.VY;
        Fly(Me, f, true, 5, feBelowWater, 0);
        if (LandProbeSolid(f.HX, f.HY, 5) && BoxDistance(f.HX - Target.X, f.HY - Target.Y) > 21) {
            steps = 500;
            const double len = std::sqrt(f.VX * f.VX + f.VY * f.VY);
            if (len > 0) {
                f.VX = f.VX * 0.5 / len;
                f.VY = f.VY * 0.5 / len;
            }
            do {
                f.X += f.VX;
                f.Y += f.VY;
                --steps;
            } while (BoxDistance(Trunc(f.X) - Target.X, Trunc(f.Y) - Target.Y) >= 22 && f.X >= 0 && f.Y >= 0 &&
                     Trunc(f.X) <= static_cast<int32_t>(LAND_WIDTH) &&
                     Trunc(f.Y) <= static_cast<int32_t>(LAND_HEIGHT) && LandProbeSolid(Trunc(f.X), Trunc(f.Y), 5) &&
                     steps > 0);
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
        T += 1000;
        const int32_t aim = AimX(mX, Target) + LevelOneSpread(Target, Level);
        TFlight f{mX, mY, 0, 0, T, 0, 0};
        f.VX = (aim - mX) / (T + 24);
        f.VY = (Target.Y - mY) / (T + 24) - AIWorld().GravityDbl * ((T + 24) / 2);
        if (TooStrong(f.VX, f.VY)) continue;
        const double vx = f.VX, vy = f.VY;
        Fly(Me, f, false, 5, feOnTimer, 1);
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
        const int32_t aim = mX < Target.X ? Target.X + 10 : Target.X - 10;
        TFlight f{mX, mY, 0, 0, T, 0, 0};
        f.VX = (aim - mX) / (T + 24);
        f.VY = (Target.Y - 50 - mY) / (T + 24) - AIWorld().GravityDbl * ((T + 24) / 2);
        if (TooStrong(f.VX, f.VY)) continue;
        const double vx = f.VX, vy = f.VY;
        Fly(Me, f, false, 5, feOnTimer, 1);
        const int32_t r = f.T >= 50 ? RatingRejected : Explosion(Me, f.HX, f.HY, 41, 0);
        if (r > 0) {
            Shot.Angle = AimAngle(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>(Level * 2))));
            Shot.Power =
                Speed1500(vx, vy) + PlusMinus(static_cast<int32_t>(AIRandom(static_cast<uint32_t>(Level))) * 15);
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
        Fly(Me, f, false, 5, feOnTimer, 1);
        int32_t r = RatingRejected;
        // The melon and then its pieces about 120 px lower.
        if (f.T < 50) r = Clamp32(int64_t{Explosion(Me, f.HX, f.HY, 200, 0)} + Explosion(Me, f.HX, f.HY + 120, 200, 0));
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
        T += 300;
        const int32_t aim = AimX(mX, Target);
        TFlight f{mX, mY, 0, 0, T, 0, 0};
        f.VX = (aim - mX) / T;
        f.VY = (Target.Y - mY) / T - AIWorld().GravityDbl * (T / 2);
        if (TooStrong(f.VX, f.VY)) continue;
        const double vx = f.VX, vy = f.VY;
        Fly(Me, f, false, 5, feOnTimer, 1);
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

int32_t MortarFlightTime(int32_t TX, int32_t TY, int32_t MX, int32_t MY) {
    const double g = AIWorld().GravityDbl;
    if (!(g > 0) && !(g < 0)) return 0;
    const double dy = static_cast<double>(TY) - MY, dx = static_cast<double>(TX) - MX;
    const double b = -g * dy - 1;
    const double d = b * b - (dx * dx + dy * dy) * g * g;
    if (d < 0 || std::sqrt(d) - b < 0) return 0;
    return Trunc(std::sqrt(2 * (std::sqrt(d) - b) / (g * g)));
}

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
    Fly(Me, f, false, 4, feBelowWater, 0);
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

int32_t SimulateBeeFlight(PGear Me, double X, double Y, double VX, double VY, int32_t TX, int32_t TY, int32_t& HX,
                          int32_t& HY) {
    const TFlightProbe probe(ShooterGear(Me), 5);
    auto rate = [&] {
        HX = Trunc(X);
        HY = Trunc(Y);
        return Explosion(Me, HX, HY, 101, rfTrackFall | rfErasesLand);
    };
    for (int32_t n = 0; n < 500; ++n) {
        X += VX;
        Y += VY;
        VY += AIWorld().GravityDbl;
        if (probe.Hits(Trunc(X), Trunc(Y))) return rate();
        if (Y >= AIWorld().WaterLine) break;
    }
    const double speed = std::sqrt(VX * VX + VY * VY);
    for (int32_t c = 5000; c > 0; --c) {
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
        if (probe.Hits(Trunc(X), Trunc(Y))) return rate();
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
            const int32_t a = j == 0 ? -i * 120 : i * 120;
            const double ang = a * std::numbers::pi / 2048;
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
    Shot.PutX = Target.X;
    Shot.PutY = Target.Y;
    return best > 0 ? best - 5000 : RatingRejected;
}

// Weapon tests: for every ammo kind the bot may attack with, a routine that searches the ways of
// firing it from where a simulated hedgehog stands at one target, rates each outcome and fills in
// how to fire the best one. The tests only simulate; nothing here changes the world.
#pragma once

#include <array>
#include <cstdint>

#include "ai/land_probe.h"
#include "ai/targets.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/gears.h"

struct TAIShot {
    int32_t FuseTime = 0;  // ms; the plan sets the timer to FuseTime div 1000
    int32_t Shots = 0;
    int32_t Angle = 0;  // pi/2048 units: 0 up, +-1024 level, negative to the left
    int32_t Power = 0;  // ms to hold the attack key
    int32_t BlastX = 0, BlastY = 0;
    int32_t BlastRadius = 0;  // a place to keep away from afterwards; 0 for none
    int32_t PutX = 0, PutY = 0;
};

using TAIWeaponTest = int32_t (*)(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);

// Test flags: tried only at the start and when walking passes 4096 ms; not aimed at a target (run
// for the first target only); sets Shots.
inline constexpr uint32_t AITestRare = 1, AITestOnce = 2, AITestShots = 4;

struct TAIWeaponTestEntry {
    TAIWeaponTest Test = nullptr;
    uint32_t Flags = 0;
};

extern const std::array<TAIWeaponTestEntry, amCount> AIWeaponTests;

// The wind the tests fly with, taken from the world when a place's tests begin.
extern double AIWindSpeed;

// The bot's own random source for delays and aiming noise. It is seeded from the cosmetic source
// on the game thread before a decision starts, so the decisions of a run with a seeded cosmetic
// source repeat exactly, and the think thread never shares a generator with the game thread.
void SeedAIRandom(uint64_t NewSeed);
uint32_t AIRandom(uint32_t N);

// The block maps of the land (ai/land_probe.h) that let flights through open air and drills
// through rock skip the land words, and the memory of the thrown targets' flights (ratings.h).
// Built from the land of the AI's view when a decision starts (that land does not change while
// the thread reads it) and forgotten when it ends or the view is refreshed; without them every
// probe reads the land itself.
void PrepareAIFlights();
void ForgetAIFlights();

// Flight time of a mortar shell of speed 1 from (MX, MY) through (TX, TY); 0 when out of reach.
int32_t MortarFlightTime(int32_t TX, int32_t TY, int32_t MX, int32_t MY);

int32_t AITestBazooka(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestDrill(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestGrenade(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestClusterBomb(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestWatermelon(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestMolotov(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestMortar(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestBee(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);

int32_t AITestShotgun(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestDEagle(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestSniperRifle(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestBaseballBat(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestFirePunch(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestWhip(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestKamikaze(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestHammer(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestAirAttack(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestDynamite(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);
int32_t AITestCake(PGear Me, const TAITarget& Target, int32_t Level, TAIShot& Shot);

// Shared by the test families.
namespace weapon_test_detail {
// Truncation toward zero, clamped so that a wild flight never converts out of range.
inline int32_t Trunc(double V) {
    if (!(V > -1e9)) return -1000000000;
    if (V > 1e9) return 1000000000;
    return static_cast<int32_t>(V);
}
zbFloat ToZb(double V);
// N, negated on a coin flip.
int32_t PlusMinus(int32_t N);
// ScoreExplosion followed by its clean-up.
int32_t Explosion(PGear Me, int32_t X, int32_t Y, int32_t Radius, uint32_t Flags);
// The hedgehog's real gear, which the land probes leave out near the launch point.
PGear ShooterGear(PGear Me);
// LandProbeAwayFromSelf on the view's land.
bool FlightHits(PGear Shooter, int32_t X, int32_t Y, int32_t R);
// How many pixels a point may move from (X, Y) before a probe of half-size R could hit; 0 when
// unknown.
double FlightClearance(int32_t X, int32_t Y, int32_t R);
// The two of them for one flight, with what they read looked up once.
struct TFlightProbe {
    TFlightProbe(PGear Shooter, int32_t R);
    bool Hits(int32_t X, int32_t Y) const {
        // LandProbeAwayFromSelf on the view's land: the four corners, none of them outside the
        // land, and near the shooter only where its centre has gear stamps. The corners come
        // first: in open air they alone decide.
        if (Blocks.Any != nullptr ? !Blocks.Corners(Blocks.Any, X, Y, Radius) : Words.Corners(X, Y, Radius) == 0)
            return false;
        if (Words.Inside(X, Y)) {
            const int64_t dx = int64_t{X} - ShooterX, dy = int64_t{Y} - ShooterY;
            if (dx * dx + dy * dy < 256 && (Words.At(X, Y) & 0x7F) == 0) return false;
        }
        return true;
    }
    double Clearance(int32_t X, int32_t Y) const { return Blocks.AirClearance(X, Y, Radius); }
    // Whether a corner of the probe around (X, Y) meets terrain (LandProbeSolid).
    bool MeetsTerrain(int32_t X, int32_t Y) const {
        return Blocks.Terrain != nullptr ? Blocks.Corners(Blocks.Terrain, X, Y, Radius)
                                         : (Words.Corners(X, Y, Radius) & 0xFF00) != 0;
    }

    TLandWords Words;
    TLandBlocks Blocks;
    int32_t Radius;
    int32_t ShooterX = 0, ShooterY = 0;
};
int32_t AimAngle(double VX, double VY);
int32_t BoxDistance(int32_t DX, int32_t DY);
}  // namespace weapon_test_detail

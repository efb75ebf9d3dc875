// Ratings of candidate attacks against the target list, in 1/1024 of a health point: harm to
// enemies counts positive, harm to the bot's own side negative and weighted. Nothing here changes
// the world; flights of thrown targets are simulated on the land as it stands.
#pragma once

#include <cstdint>

#include "core/zbfloat.h"
#include "world/gears.h"

struct TAITarget;

inline constexpr int32_t RatingRejected = static_cast<int32_t>(0xE0000000u);

// Rating flags.
inline constexpr uint32_t rfTrackFall = 1, rfErasesLand = 2, rfMarkPassed = 4;

// Scale of every damage the ratings count; 1 unless the bot plays weaker.
extern zbFloat AIDamageScale;

int32_t ScoreExplosion(PGear Me, int32_t X, int32_t Y, int32_t Radius, uint32_t Flags);
// Clears the Gone marks a rating left; weapon tests call it after every ScoreExplosion.
void ClearGoneMarks();
int32_t ScoreShove(PGear Me, int32_t X, int32_t Y, int32_t Radius, int32_t Power, int32_t Kick, zbFloat DirX,
                   zbFloat DirY, uint32_t Flags);
// The targets a sequence of pushes at points within a rectangle can reach, for pushes that mark
// what they count: ScoreShoveIn answers as ScoreShove does, looking only at those targets.
struct TShoveScope {
    uint64_t Among = 0;
    bool NotMattering = false;
    bool Valid = false;
};
TShoveScope ShoveScope(int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY, int32_t Radius);
int32_t ScoreShoveIn(const TShoveScope& Scope, PGear Me, int32_t X, int32_t Y, int32_t Radius, int32_t Power,
                     int32_t Kick, zbFloat DirX, zbFloat DirY, uint32_t Flags);
int32_t ScoreShotgunHit(PGear Me, zbFloat DirX, zbFloat DirY, int32_t X, int32_t Y);
int32_t ScoreHammerHit(PGear Me);

// Fall damage of a thrown target, or -1 when it drowns or leaves through a sea edge. PX, PY end
// where it hits the land. A flight that meets neither land nor water within a step bound (zero or
// upward gravity) ends with no damage where it stands.
int32_t SimulateBlastFlight(int32_t X, int32_t Y, zbFloat& PX, zbFloat& PY, zbFloat VX, zbFloat VY, int32_t EraseRadius,
                            const TAITarget& Target);
int32_t SimulateShoveFlight(zbFloat& PX, zbFloat& PY, zbFloat VX, zbFloat VY, const TAITarget& Target);
// While the land stays as it is (one decision), flights are worked out once and remembered.
void BeginFlightMemo();
void EndFlightMemo();
// Non-zero while flights are remembered, and different for every such stretch: what the weapon
// tests remember of a stretch is theirs to key on it.
uint32_t FlightMemoStretch();

// Probes of the four corner words of a square of half-size R; a corner outside the land answers
// false.
bool LandProbeSolid(int32_t X, int32_t Y, int32_t R);
bool LandProbeNotSelf(int32_t X, int32_t Y, int32_t R);
bool LandProbeAwayFromSelf(PGear Gear, int32_t X, int32_t Y, int32_t R);

// Collision circles and touch lists: the table of gears stamped into the land's collision words,
// the queries that list gears touching or crossed by another gear (all filling the one shared
// result list TouchingGears), the gears collected around a melee weapon, and the hit marks that
// keep one attack from hitting a gear twice.
#pragma once

#include <array>
#include <cstdint>

#include "core/variables.h"
#include "core/zbfloat.h"

inline constexpr uint32_t MaxCollisionCircles = 1024;
// Above this many entries, mines, sticky mines and knives get no circle, so that the last
// entries stay free for other kinds.
inline constexpr uint32_t CollisionCircleKindLimit = 823;
inline constexpr uint32_t MaxTouchingGears = 1024;
inline constexpr uint32_t MaxCollectedGears = 1024;
inline constexpr uint32_t MaxHitMarks = 1024;

struct TCollisionCircle {
    int32_t X = 0, Y = 0;  // the gear's rounded position when it was stamped
    int32_t Radius = 0;    // its radius then
    PGear Gear = nullptr;
};

struct TGearTouchList {
    uint32_t Count = 0;
    std::array<PGear, MaxTouchingGears> Gears{};
    // Touch queries: the querying gear's own position; segment queries: the meeting point.
    std::array<int32_t, MaxTouchingGears> X{}, Y{};
};

struct TCollectedGears {
    uint32_t Count = 0;
    std::array<PGear, MaxCollectedGears> Gears{};
};

// One mark per gear, kept by uid: the mark outlives the gear it was made for without ever
// matching a later gear.
struct THitMarks {
    uint32_t Count = 0;
    std::array<uint32_t, MaxHitMarks> GearUids{};
    std::array<int32_t, MaxHitMarks> AttackUids{};
};

extern std::array<TCollisionCircle, MaxCollisionCircles> CollisionCircles;
extern uint32_t CollisionCircleCount;
extern TGearTouchList TouchingGears;
extern TCollectedGears CollectedGears;
extern THitMarks HitMarks;

// Empties the circle table, the collected gears and the hit marks.
void InitCollisionModule();

// Stamps a gear into the land and enters it in the table; nothing when it is already stamped or
// the table has no room for its kind.
void AddCollisionCircle(PGear Gear);
// Erases the gear's stamp and takes it out of the table; nothing when it is not stamped.
void RemoveCollisionCircle(PGear Gear);

// Table entries whose circle overlaps the gear's circle enlarged by 2 pixels.
TGearTouchList* GearsTouching(PGear Gear);
// The same over every other gear of the gear list, at their present positions.
TGearTouchList* GearsTouchingAnyGear(PGear Gear);
// Gears of the list that the moving gear meets between (X1, Y1) and (X2, Y2), with the points.
TGearTouchList* GearsAlongSegment(PGear Gear, zbFloat X1, zbFloat Y1, zbFloat X2, zbFloat Y2);
// The same over the gears of the circle table.
TGearTouchList* CircleGearsAlongSegment(PGear Gear, zbFloat X1, zbFloat Y1, zbFloat X2, zbFloat Y2);
// The segment test against one gear, with the segment's values worked out by the caller.
void SegmentHitsGear(bool& Hit, int32_t& HitX, int32_t& HitY, zbFloat X1, zbFloat Y1, zbFloat DX, zbFloat DY,
                     zbFloat LengthSquared, zbFloat Reach, int32_t ExtraRadius, PGear Target);

void CollectGearsNear(PGear Gear, int32_t Distance);
TGearTouchList* CollectedGearsTouching(PGear Gear);
void DropCollectedGear(PGear Gear);
void ClearCollectedGears();

// True when this attack may hit the gear now (a later attack than the last one that hit it).
bool MarkGearHitBy(PGear Gear, int32_t AttackUid);
void ForgetHitMarksUpTo(int32_t Uid);
void ClearHitMarks();

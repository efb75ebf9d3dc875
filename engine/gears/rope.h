// The rope: the shot, the hook's flight, the swing around the land and the fall after letting go,
// all carried by one gtRope gear, and the list of the rope's bend points that the swing keeps and
// the rope drawing reads.
#pragma once

#include <array>
#include <cstdint>

#include "core/variables.h"
#include "core/zbfloat.h"
#include "world/gears.h"

// One bend of the rope around a corner of the land.
struct TRopeNode {
    // The pivot that held the rope before this bend (entry 0: where the hook bit).
    zbFloat X, Y;
    // Rope taken from the free length between that pivot and the next bend point.
    zbFloat SegmentLength;
    // The side the rope wrapped to, and the rope's direction when it wrapped: undoing the bend
    // reads them to tell a swing back from a swing through.
    bool TurnSide = false;
    bool DirXNegative = false;
    bool DirYNegative = false;
    bool MostlyVertical = false;
};

inline constexpr uint32_t RopeMaxNodes = 3840;

// The node list, shared by every rope gear (its count, RopeNodeCount, is kept by the world, which
// empties it for every new rope gear). Fixed arrays so that the swing never allocates.
// Degrees of the first segment when the first bend was made, for drawing the hook.
extern float RopeHookAngle;
extern std::array<TRopeNode, RopeMaxNodes + 1> RopeNodes;
// Whole-pixel copies of the nodes; the drawing fills the two entries after the last node (the
// pivot and the hedgehog) itself.
struct TRopeVertex {
    float X = 0.0f;
    float Y = 0.0f;
};
extern std::array<TRopeVertex, RopeMaxNodes + 3> RopeNodeVertices;

void doStepRope(PGear Gear);
void doStepRopeAttach(PGear Gear);
void doStepRopeWork(PGear Gear);
void doStepRopeAfterAttack(PGear Gear);

// Lets go of the rope: the hedgehog falls free and the rope gear goes.
void DetachRopeAndDelete(PGear Gear, PGear HH);
// Lets go of the rope in the air: the gear stays for the fall, during which it may be shot again.
void DetachRopeAndFall(PGear Gear, PGear HH);
// Takes one rope from the owner's ammo, once per rope gear.
void ChargeRopeAmmo(PGear Gear, PGear HH);

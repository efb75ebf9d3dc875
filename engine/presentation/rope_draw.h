// Rope drawing: the rope from its hook through the bend points to the pivot and on to the
// hedgehog, as a chain of node sprites every RopeStep pixels (in RopeLayers passes) or as a plain
// two-tone line strip, and the hook at its end. It draws from a plain description of the rope so
// that it does not depend on how the rope gear keeps its bends.
#pragma once

#include <cstdint>
#include <span>

// A world position with its fraction (a fixed-point value taken as a double).
struct TRopePoint {
    double X = 0, Y = 0;
};

struct TRopeView {
    std::span<const TRopePoint> Nodes;  // bend points; entry 0 is where the hook holds
    TRopePoint Pivot;                   // the rope gear
    TRopePoint Hog;                     // the swinging hedgehog
    double DirX = 0, DirY = 0;          // the rope gear's direction of motion
    bool HasHog = false;                // the owner hedgehog is on the field
    bool HasLength = false;             // the rope is out (its length is not zero)
    bool PlainLines = false;            // the rope gear asks for the line form
    uint32_t Tint = 0xD8D8D8FF;         // rope colour, RGBA from the high byte down
    double HookAngle = 0;               // degrees, while the hook holds a bend point
};

// The whole rope and its hook; nothing without the hedgehog.
void DrawRope(const TRopeView& Rope);
// The line form: a dark wide strip under a narrower one in the rope's colour.
void DrawRopeLines(const TRopeView& Rope);
// One pass of the sprite form: the nodes whose running number modulo the layer count is Layer.
void DrawRopeNodes(const TRopeView& Rope, int32_t Layer);
// Nodes along one straight piece from (X1, Y1) to (X2, Y2) in screen units; Walked is the rope
// length behind this piece and NextNode the length at which the next node falls.
void DrawRopeNodeSegment(double X1, double Y1, double X2, double Y2, uint32_t Layer, double& Walked, double& NextNode);

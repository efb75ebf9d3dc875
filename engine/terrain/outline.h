// Outline helpers shared by the land generators: the scan-line flood fill of the collision
// layer, drawing an outline point list into it, and smoothing outlines with cubic Bezier curves.
// Everything is integer or zbFloat arithmetic so that every machine builds the same land.
#pragma once

#include <array>
#include <cstdint>

#include "core/zbfloat.h"

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend constexpr bool operator==(TPoint A, TPoint B) { return A.X == B.X && A.Y == B.Y; }
};

// A point whose X is OutlineBreakX ends one closed piece of an outline.
inline constexpr int32_t OutlineBreakX = -32768;
inline constexpr uint32_t OutlinePointsCapacity = 32768;

// An outline point list. Generators may keep extra points (their fill seeds) behind Count.
struct TOutlinePoints {
    uint32_t Count = 0;
    std::array<TPoint, OutlinePointsCapacity> Points{};
};

inline constexpr bool IsOutlineBreak(TPoint P) {
    return P.X == OutlineBreakX;
}

// The step of the Bezier parameter: just under 0.2, so each segment gives six points.
inline constexpr zbFloat BezierStep = zbFloatRaw(0x33333333);

struct TFillSpan {
    int32_t XLeft = 0;
    int32_t XRight = 0;
    int32_t Y = 0;    // row to scan next (already moved by Dir)
    int32_t Dir = 0;  // -1 upwards, +1 downwards
};
inline constexpr int32_t FillStackSize = 8193;

// Fills the region connected to (X, Y) whose words are neither Border nor Value with Value. The
// seed must lie inside the land; a seed outside is reported and nothing is filled. A stack
// overflow is the fatal "FillLand: stack overflow".
void FillLand(int32_t X, int32_t Y, uint16_t Border, uint16_t Value);
void PushFillSpan(int32_t XLeft, int32_t XRight, int32_t Y, int32_t Dir);
void PopFillSpan(int32_t& XLeft, int32_t& XRight, int32_t& Y, int32_t& Dir);
// Number of spans currently on the fill stack (for tests).
int32_t FillStackDepth();

// Draws the edges between consecutive points of each piece with Value; the closing edge of a
// piece is drawn only when the piece repeats its first point (as the smoother's output does).
void DrawOutlinePolygon(const TOutlinePoints& Outline, uint16_t Value);

// Replaces every closed piece by cubic Bezier curves through its points.
void SmoothOutlineBezier(TOutlinePoints& Outline, zbFloat Step);
// Appends the smoothed form of the closed piece Src[StartI .. EndI] to Dest.
void SmoothOutlineLoop(TOutlinePoints& Dest, const TOutlinePoints& Src, int32_t StartI, int32_t EndI, zbFloat Step);
// The control vector at P2 from its neighbours P1 (previous) and P3 (next).
void BezierControlVector(TPoint P1, TPoint P2, TPoint P3, zbFloat& VX, zbFloat& VY);

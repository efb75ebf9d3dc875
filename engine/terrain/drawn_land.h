// Hand-drawn maps: the points the front end sends with "draw", kept in drawing order, and their
// rendering as thick strokes of land (or erasers) stretched over the play area.
#pragma once

#include <cstdint>
#include <string_view>

// One point in the 4096 x 2048 reference space (land coordinates once rendered).
struct TDrawnPoint {
    int16_t X = 0;
    int16_t Y = 0;
    uint8_t Flags = 0;  // 0x80 starts a stroke, 0x40 erases, 0..63 width code
    TDrawnPoint* Next = nullptr;
};
using PDrawnPoint = TDrawnPoint*;

inline constexpr uint8_t dpfNewStroke = 0x80;
inline constexpr uint8_t dpfErase = 0x40;
inline constexpr uint8_t dpfWidthMask = 0x3F;
inline constexpr int32_t DrawnRecordSize = 5;
// Most points a map may hold; "draw" data beyond it is refused with a message.
inline constexpr uint32_t MaxDrawnPoints = 1u << 20;

// First-in first-out list of the points; the module owns the records.
extern PDrawnPoint DrawnPointsHead;
extern PDrawnPoint DrawnPointsTail;
extern uint32_t DrawnPointCount;

// The "draw" handler: appends the whole 5-byte records of Data.
void AppendDrawnPoints(std::string_view Data);
// Draws the stored points into the sized land.
void RenderDrawnPoints();
// The radius of a stroke with width code Code on a play area PlayWidth wide.
int32_t DrawnStrokeRadius(uint8_t Code, int32_t PlayWidth);

void InitDrawnLand();
void FreeDrawnLand();

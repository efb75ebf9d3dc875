// Hand-drawn maps: the "draw" command keeps the front end's points in one list in drawing order;
// the land generation renders them once the play area is known.
#include "terrain/drawn_land.h"

#include <algorithm>
#include <string>

#include "core/commands.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/script_hooks.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_lines.h"
#include "terrain/land_paint.h"
#include "terrain/land_sprites.h"

PDrawnPoint DrawnPointsHead = nullptr;
PDrawnPoint DrawnPointsTail = nullptr;
uint32_t DrawnPointCount = 0;

namespace {

// The reference space is 4096 x 2048; points may lie a little outside it (a thick stroke at the
// edge), but no further than the widest stroke reaches.
constexpr int32_t ClampMinX = -318, ClampMaxX = 4414;
constexpr int32_t ClampMinY = -318, ClampMaxY = 2366;

void CmdDraw(std::string& Arg) {
    AppendDrawnPoints(Arg);
}

int16_t ReadBigEndian16(const unsigned char* P) {
    return static_cast<int16_t>((P[0] << 8) | P[1]);
}

}  // namespace

void AppendDrawnPoints(std::string_view Data) {
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Data.data());
    // A record cut short at the end is not part of the data.
    for (size_t Off = 0; Off + DrawnRecordSize <= Data.size(); Off += DrawnRecordSize) {
        // The points come from outside; an endless stream must not grow the list without end.
        if (DrawnPointCount >= MaxDrawnPoints) {
            Warn("Too many points in the drawn map");
            return;
        }
        auto* Point = new TDrawnPoint;
        Point->X = static_cast<int16_t>(std::clamp<int32_t>(ReadBigEndian16(Bytes + Off), ClampMinX, ClampMaxX));
        Point->Y = static_cast<int16_t>(std::clamp<int32_t>(ReadBigEndian16(Bytes + Off + 2), ClampMinY, ClampMaxY));
        Point->Flags = Bytes[Off + 4];
        if (DrawnPointsTail)
            DrawnPointsTail->Next = Point;
        else
            DrawnPointsHead = Point;
        DrawnPointsTail = Point;
        ++DrawnPointCount;
    }
}

int32_t DrawnStrokeRadius(uint8_t Code, int32_t PlayWidth) {
    return ((Code & dpfWidthMask) * 5 + 3) * PlayWidth / 4096;
}

void RenderDrawnPoints() {
    PDrawnPoint P = DrawnPointsHead;
    // Points before the first stroke belong to the game style script.
    while (P && !(P->Flags & dpfNewStroke)) {
        CallScriptHook3("onSpecialPoint", P->X, P->Y, P->Flags);
        P = P->Next;
    }

    int32_t PrevX = 0, PrevY = 0;
    int32_t Radius = 0;
    uint16_t Value = 0;
    uint32_t Count = 0;
    int32_t StrokeIndex = 0;  // strokes drawn so far
    for (; P; P = P->Next) {
        P->X = static_cast<int16_t>(P->X * playWidth / 4096 + (LAND_WIDTH - playWidth) / 2);
        P->Y = static_cast<int16_t>(P->Y * playHeight / 2048 + (LAND_HEIGHT - playHeight));
        if (P->Flags & dpfNewStroke) {
            // Tell the front end which stroke had no effect, so it can drop it.
            if (StrokeIndex > 0 && Count == 0 && AdvancedMapGenOn)
                PostIpcMessage("|" + std::to_string(StrokeIndex - 1));
            Radius = DrawnStrokeRadius(P->Flags, playWidth);
            Value = (P->Flags & dpfErase) ? 0 : lfBasic;
            Count = FillLandDisc(P->X, P->Y, Radius, Value);
            ++StrokeIndex;
        } else {
            Count += DrawLandStroke(PrevX, PrevY, P->X, P->Y, Radius, Value);
        }
        PrevX = P->X;
        PrevY = P->Y;
    }

    // Strokes reach over the edges of the play area; nothing may stay there.
    if (TopY > 0) ClearLandRect(0, 0, LAND_WIDTH, TopY);
    if (LeftX > 0) ClearLandRect(0, TopY, LeftX, LAND_HEIGHT - TopY);
    if (RightX < LAND_WIDTH - 1) ClearLandRect(RightX + 1, TopY, LAND_WIDTH - RightX - 1, LAND_HEIGHT - TopY);
}

void InitDrawnLand() {
    FreeDrawnLand();
    RegisterCommand("draw", CmdDraw, false);
}

void FreeDrawnLand() {
    while (DrawnPointsHead) {
        PDrawnPoint Next = DrawnPointsHead->Next;
        delete DrawnPointsHead;
        DrawnPointsHead = Next;
    }
    DrawnPointsTail = nullptr;
    DrawnPointCount = 0;
}

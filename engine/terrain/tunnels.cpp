// Tunnels and row holes: bands cut by digging weapons and hammers, with a burnt rim.
#include "terrain/tunnels.h"

#include <algorithm>

#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_lines.h"
#include "terrain/land_tiles.h"

namespace {

// The burnt rim on basic and object land; Damaged also marks the cell as rim, and Mark tags its
// chunk for the despeckle sweep.
inline void RimCell(int32_t X, int32_t Y, bool Damaged, bool Mark) {
    if (!IsLandCell(X, Y)) return;
    uint16_t& Word = LandCollision[Y][X];
    if (!(Word & (lfBasic | lfObject))) return;
    LandColorAt(X, Y) = BorderColorOpaque;
    Word &= static_cast<uint16_t>(~lfIce);
    if (Damaged) Word |= lfDamaged;
    if (Mark) LandDirtyAt(X, Y) = 1;
}

// Removes one cell like an explosion does, except that a cell turned transparent keeps its RGB.
inline void CarveCell(int32_t X, int32_t Y) {
    if (!IsLandCell(X, Y)) return;
    uint16_t& Word = LandCollision[Y][X];
    if (Word & lfIndestructible) return;
    uint32_t& Color = LandColorAt(X, Y);
    if ((Word & lfBasic) && (Color >> 24) == 255 && !NoLandBackground)
        Color = BackgroundTexturePixel(X, Y);
    else if ((Word & (lfBasic | lfObject)) || (Color >> 24) < 255)
        // Removed land never stays drawn: without a background, opaque dirt turns transparent too.
        Color &= 0x00FFFFFFu;
    Word = 0;
}

inline void RimAt(zbFloat PX, zbFloat PY, bool Damaged, bool Mark) {
    RimCell(zbFloatRound(PX), zbFloatRound(PY), Damaged, Mark);
}

// Eight lines of rim beside the tunnel, each from eight steps before Side to eight after its end.
void RimBand(zbFloat& SideX, zbFloat& SideY, zbFloat DX, zbFloat DY, zbFloat NX, zbFloat NY, zbFloat BackX,
             zbFloat BackY, int32_t Ticks, bool Damaged, bool Mark) {
    for (int Line = 0; Line < 8; ++Line) {
        zbFloat PX = SideX - BackX, PY = SideY - BackY;
        for (int64_t Step = 0; Step < int64_t(Ticks) + 17; ++Step) {
            PX += DX;
            PY += DY;
            RimAt(PX, PY, Damaged, Mark);
        }
        SideX -= NX;
        SideY -= NY;
    }
}

}  // namespace

void CarveTunnelCap(zbFloat& PX, zbFloat& PY, zbFloat DX, zbFloat DY, bool Mark) {
    for (int Step = 0; Step < 8; ++Step) {
        PX += DX;
        PY += DY;
        RimAt(PX, PY, true, Mark);
    }
}

int32_t CarveTunnelSegment(zbFloat X, zbFloat Y, zbFloat DX, zbFloat DY, int32_t Ticks, int32_t HalfWidth) {
    const bool Mark = HalfWidth > 1;
    // N = (DY, -DX) steps from one line of the band to the next.
    const zbFloat NX = DY, NY = zbFloatNeg(DX);
    const zbFloat BackX = zbFloatMulInt(DX, 8), BackY = zbFloatMulInt(DY, 8);
    zbFloat SideX = X + zbFloatMulInt(DY, HalfWidth + 8);
    zbFloat SideY = Y - zbFloatMulInt(DX, HalfWidth + 8);

    RimBand(SideX, SideY, DX, DY, NX, NY, BackX, BackY, Ticks, Mark, Mark);
    for (int64_t K = -int64_t(HalfWidth); K <= HalfWidth; ++K) {
        zbFloat PX = SideX - BackX, PY = SideY - BackY;
        CarveTunnelCap(PX, PY, DX, DY, Mark);
        PX = SideX;
        PY = SideY;
        for (int64_t Step = 0; Step < int64_t(Ticks) + 1; ++Step) {
            PX += DX;
            PY += DY;
            CarveCell(zbFloatRound(PX), zbFloatRound(PY));
        }
        CarveTunnelCap(PX, PY, DX, DY, Mark);
        SideX -= NX;
        SideY -= NY;
    }
    // The far side is always rim, so that the sweep can find it later even when not tagged now.
    RimBand(SideX, SideY, DX, DY, NX, NY, BackX, BackY, Ticks, true, Mark);

    const int64_t GX = std::abs(int64_t(zbFloatRound(zbFloatMulInt(DX, Ticks))));
    const int64_t GY = std::abs(int64_t(zbFloatRound(zbFloatMulInt(DY, Ticks))));
    const int64_t X0 = zbFloatRound(X), Y0 = zbFloatRound(Y);
    const int64_t Pad = 2 * int64_t(HalfWidth) + 4;
    int64_t XMin = X0 - Pad - GX, XMax = X0 + Pad + GX;
    int64_t YMin = Y0 - Pad - GY, YMax = Y0 + Pad + GY;

    int32_t Result = 0;
    if (WorldEdge == weWrap) {
        if (XMin < LeftX || XMax < LeftX)
            Result = 1;
        else if (XMin > RightX || XMax > RightX)
            Result = 2;
    }
    XMin = std::max<int64_t>(XMin, 0);
    YMin = std::max<int64_t>(YMin, 0);
    XMax = std::min<int64_t>(XMax, LAND_WIDTH);
    YMax = std::min<int64_t>(YMax, LAND_HEIGHT);
    if (XMax > XMin && YMax > YMin && XMin < LAND_WIDTH && YMin < LAND_HEIGHT)
        UpdateLandTexture(int32_t(XMin), int32_t(XMax - XMin), int32_t(YMin), int32_t(YMax - YMin), false);
    return Result;
}

void CarveTunnel(zbFloat X, zbFloat Y, zbFloat DX, zbFloat DY, int32_t Ticks, int32_t HalfWidth) {
    const int32_t R = CarveTunnelSegment(X, Y, DX, DY, Ticks, HalfWidth);
    if (R == 1)
        CarveTunnelSegment(X + zbFloatFromInt(playWidth), Y, DX, DY, Ticks, HalfWidth);
    else if (R == 2)
        CarveTunnelSegment(X - zbFloatFromInt(playWidth), Y, DX, DY, Ticks, HalfWidth);
}

void CarveRowHoles(const TRowSpan* Spans, int32_t Radius, int32_t Y, uint32_t StepY, uint8_t Count) {
    if (LAND_WIDTH <= 0 || LAND_HEIGHT <= 0) return;
    // The play area bounds the columns; the land bounds them too, so that a stale or unset play
    // area can never send a write outside the grid.
    const int64_t ColMin = std::max<int64_t>(LeftX, 0), ColMax = std::min<int64_t>(RightX, LAND_WIDTH - 1);
    auto ForBand = [&](int64_t Widen, auto&& Cell) {
        for (int32_t I = 0; I < Count; ++I) {
            const int64_t Yi = int64_t(Y) + int64_t(I) * StepY;
            const int64_t Y1 = std::max<int64_t>(0, Yi - Widen), Y2 = std::min<int64_t>(LAND_HEIGHT - 1, Yi + Widen);
            const int64_t X1 = std::max<int64_t>(ColMin, int64_t(Spans[I].Left) - Widen);
            const int64_t X2 = std::min<int64_t>(ColMax, int64_t(Spans[I].Right) + Widen);
            for (int64_t Row = Y1; Row <= Y2; ++Row)
                for (int64_t Col = X1; Col <= X2; ++Col) Cell(int32_t(Col), int32_t(Row));
        }
    };
    ForBand(Radius, [](int32_t X, int32_t Row) { CarveCell(X, Row); });
    // The rim pass marks indestructible object land too: only the kind of land decides.
    ForBand(int64_t(Radius) + 4, [](int32_t X, int32_t Row) {
        uint16_t& Word = LandCollision[Row][X];
        if (!(Word & (lfBasic | lfObject))) return;
        LandColorAt(X, Row) = BorderColorOpaque;
        Word = static_cast<uint16_t>((Word & ~lfIce) | lfDamaged);
        LandDirtyAt(X, Row) = 1;
    });
    UpdateLandTexture(0, LAND_WIDTH, 0, LAND_HEIGHT, false);
}

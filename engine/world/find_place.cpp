// Place finding: columns are scanned top down for a gap at least as tall as the gear with ground
// under it, one spot per column is kept, and one of those is picked. Every choice is a draw of the
// game generator, in a fixed order.
#include "world/find_place.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/log.h"
#include "core/random.h"
#include "core/utils.h"
#include "core/zbfloat.h"
#include "terrain/land.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

struct TSpot {
    int32_t X = 0, Y = 0;
};

constexpr uint32_t MaxColumnSpots = 1024;
constexpr uint32_t MaxPicks = 2048;

// Both lists live here rather than on the stack: they are 24 KB together, and place finding runs on
// the main thread only.
std::array<TSpot, MaxColumnSpots> ColumnSpots;
std::array<TSpot, MaxPicks> Picks;

// The rules of one pass: whether the spacing test runs, what makes a row free (no bit of FreeMask
// in the span), what makes it ground (a bit of GroundMask).
struct TPassRules {
    bool Spacing;
    uint16_t FreeMask;
    uint16_t GroundMask;
};
constexpr std::array<TPassRules, 3> PassRules = {{
    {true, 0xFFFF, lfLandMask},
    {false, 0xFFFF, lfLandMask},
    {false, lfLandMask, 0xFFFF},
}};

int32_t ClampToInt32(int64_t V) {
    return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
}

bool SpotHasGround(const TPassRules& Rules, TGearType Kind, int32_t X, int32_t Y, int32_t R) {
    const int32_t Half = ClampToInt32(int64_t{R} - 1);
    const int32_t Below = ClampToInt32(int64_t{Y} + 1);
    const int32_t Reach = ClampToInt32(int64_t{R} + 1);
    if (Kind == gtExplosives) {
        if (Rules.Spacing && !SpotClearOfGears(X, ClampToInt32(int64_t{Y} - R), 60, 60)) return false;
        return LandNearColumnEdge(X, Below, Half, 3, 0xFFFF) ||
               static_cast<int64_t>(CountLandRunInRow(X, Below, Half, Reach, 0xFFFF, 0)) > R;
    }
    if (Rules.Spacing && !SpotClearOfGears(X, ClampToInt32(int64_t{Y} - R), 110, 110)) return false;
    return LandNearColumnEdge(X, Below, Half, 3, lfIce) || CountLandRunInRow(X, Below, Half, Reach, 0xFFFF, lfIce) >= 1;
}

// Every usable gap of column X, top down; the count of spots in ColumnSpots.
uint32_t ScanColumn(const TPassRules& Rules, PGear Gear, bool Fall, int32_t X) {
    const int64_t R = Gear->Radius;
    const int32_t Half = ClampToInt32(R - 1);
    const int64_t Water = WaterLine;
    auto RowFree = [&](int64_t Y) { return CountLandRunInRow(X, ClampToInt32(Y), Half, 1, Rules.FreeMask, 0) == 0; };
    auto RowGround = [&](int64_t Y) {
        return CountLandRunInRow(X, ClampToInt32(Y), Half, 1, Rules.GroundMask, 0) != 0;
    };
    uint32_t Count = 0;
    int64_t Y = std::min<int64_t>(TopY, 1024) - 2 * R;
    while (Y < Water) {
        do {
            Y += 2;
        } while (Y < Water && !RowFree(Y));
        const int64_t Top = Y;
        do {
            ++Y;
            // Below the land no row can be ground: the search would only count up to the water.
            if (Y >= LAND_HEIGHT && Y < Water) Y = Water;
        } while (Y < Water && !RowGround(Y));
        if (Y - Top > 2 * R && Y < Water && SpotHasGround(Rules, Gear->GearType, X, ClampToInt32(Y), ClampToInt32(R))) {
            if (Count < MaxColumnSpots) ColumnSpots[Count++] = {X, ClampToInt32(Fall ? Top + R : Y - R)};
        }
        Y += 10;
    }
    return Count;
}

// One pass: sweeps across Left .. Right with a shrinking column step until one sweep found spots.
uint32_t RunPass(const TPassRules& Rules, PGear Gear, bool Fall, int32_t Left, int32_t Right) {
    uint32_t PickCount = 0;
    // A land narrower than 16 columns still steps by one column, so a sweep always ends.
    int32_t Step = std::max(LAND_WIDTH / 16, 1);
    do {
        const int32_t Dir = RandomBelow(2) == 0 ? -1 : 1;
        const int32_t Offset =
            std::max(static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(Step))), LAND_WIDTH / 2048);
        int64_t X = Dir > 0 ? int64_t{Left} + Offset : int64_t{Right} - Offset;
        do {
            const uint32_t Count = ScanColumn(Rules, Gear, Fall, ClampToInt32(X));
            if (Count > 0) {
                const TSpot Spot = ColumnSpots[RandomBelow(Count)];
                if (PickCount < MaxPicks) Picks[PickCount++] = Spot;
            }
            X += int64_t{Dir} * Step;
        } while (Dir > 0 ? X <= Right : X >= Left);
        Step -= 60;
    } while (PickCount == 0 && Step >= 70);
    return PickCount;
}

void DeleteUnplacedGear(PGear& Gear) {
    if (Gear->GearType == gtHedgehog && Gear->Hedgehog != nullptr) Gear->Hedgehog->Effects[heResurrectable] = 0;
    if (DeferUnplacedGearDeletion)
        Gear->Message |= gmDelete;
    else
        DeleteGear(Gear);
    Gear = nullptr;
}

// The last chance of a hedgehog at game start: random points, the spacing shrinking every 100
// tries.
bool PickRandomHogSpot(PGear Gear, int32_t Left, int32_t Right) {
    for (int32_t T = 1; T <= 1000; ++T) {
        const int64_t PX = int64_t{Left} + RandomBelowAtLeastOne(int64_t{Right} - Left - 18) + 9;
        const int64_t PY = int64_t{TopY} + RandomBelowAtLeastOne(int64_t{LAND_HEIGHT} - TopY - 64) + 48;
        const int32_t D = 100 / std::max(T / 100, 1);
        const int32_t X = ClampToInt32(PX), Y = ClampToInt32(PY);
        if (SpotClearOfGears(X, Y, D, D)) {
            Gear->State |= gsttmpFlag;
            Gear->X = zbFloatFromInt(X);
            Gear->Y = zbFloatFromInt(Y);
            LogLine("Picked a spot for hog at coordinates (" + IntToText(X) + "," + IntToText(Y) + ")");
            return true;
        }
    }
    return false;
}

}  // namespace

bool DeferUnplacedGearDeletion = false;

uint32_t CountLandRunInRow(int32_t X, int32_t Y, int32_t HalfWidth, int32_t N, uint16_t MaskIn, uint16_t MaskOut) {
    if (!IsLandY(Y) || Y >= LandCollision.Height || N <= 0) return 0;
    const int64_t From = std::max<int64_t>(int64_t{X} - HalfWidth, 0);
    const int64_t To = std::min<int64_t>(int64_t{X} + HalfWidth, std::min(LAND_WIDTH, LandCollision.Width) - 1);
    const uint16_t* Row = LandCollision[Y];
    uint32_t Count = 0;
    for (int64_t I = From; I <= To; ++I) {
        const uint16_t Word = Row[I];
        if ((Word & MaskIn) != 0 && (Word & MaskOut) == 0) {
            if (++Count >= static_cast<uint32_t>(N)) break;
        }
    }
    return Count;
}

bool LandNearColumnEdge(int32_t X, int32_t Y, int32_t HalfWidth, int32_t N, uint16_t Mask) {
    if (!IsLandY(Y) || Y >= LandCollision.Height || int64_t{X} - HalfWidth < 0 ||
        int64_t{X} + HalfWidth >= std::min(LAND_WIDTH, LandCollision.Width) || N < 2)
        return false;
    const uint16_t* Row = LandCollision[Y];
    int32_t Hits = 0;
    for (int64_t D = int64_t{HalfWidth} - N + 2; D <= HalfWidth; ++D) {
        // A span narrower than N - 1 columns reaches past its own middle; such cells are only
        // read when they lie inside the land.
        for (const int64_t C : {int64_t{X} - D, int64_t{X} + D}) {
            if (C < 0 || C >= LandCollision.Width) continue;
            if ((Row[C] & Mask) != 0 && ++Hits >= N) return true;
        }
    }
    return false;
}

bool SpotClearOfGears(int32_t X, int32_t Y, int32_t RX, int32_t RY) {
    // Squares of the radii as 32-bit products; a zero radius is read as 1 rather than divided by.
    const int32_t RX2 = std::max(static_cast<int32_t>(static_cast<uint32_t>(RX) * static_cast<uint32_t>(RX)), 1);
    const int32_t RY2 = std::max(static_cast<int32_t>(static_cast<uint32_t>(RY) * static_cast<uint32_t>(RY)), 1);
    const zbFloat FX = zbFloatFromInt(X), FY = zbFloatFromInt(Y);
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        if (G->GearType > gtExplosives) continue;
        const zbFloat E = zbFloatDivInt(zbFloatSquare(FY - G->Y), RY2) + zbFloatDivInt(zbFloatSquare(FX - G->X), RX2);
        if (!(E > zb_1)) return false;
    }
    return true;
}

bool TryFindPlace(PGear Gear, bool Fall, int32_t Left, int32_t Right, bool TryHarder) {
    if (Gear == nullptr) return false;
    const int32_t R = Gear->Radius;
    if (WorldEdge != weNone) {
        Left = std::max(Left, ClampToInt32(int64_t{LeftX} + R));
        Right = std::min(Right, ClampToInt32(int64_t{RightX} - R));
    }
    uint32_t PickCount = 0;
    for (size_t Pass = 0; Pass < PassRules.size() && PickCount == 0; ++Pass) {
        if (Pass > 0 && !TryHarder) break;
        PickCount = RunPass(PassRules[Pass], Gear, Fall, Left, Right);
    }
    if (PickCount > 0) {
        const TSpot Spot = Picks[RandomBelow(PickCount)];
        Gear->X = zbFloatFromInt(Spot.X);
        Gear->Y = zbFloatFromInt(Spot.Y);
        LogLine("Assigned Gear coordinates (" + IntToText(Spot.X) + "," + IntToText(Spot.Y) + ")");
        return true;
    }
    ReportError("Can't find place for Gear", false);
    return Gear->GearType == gtHedgehog && GameTime == 0 && PickRandomHogSpot(Gear, Left, Right);
}

void FindPlace(PGear& Gear, bool Fall, int32_t Left, int32_t Right, bool TryHarder) {
    if (Gear == nullptr || TryFindPlace(Gear, Fall, Left, Right, TryHarder)) return;
    DeleteUnplacedGear(Gear);
}

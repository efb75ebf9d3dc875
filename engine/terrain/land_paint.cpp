// Land painting: span modes over runs of a row, the disc walk, explosion holes, disc fills, gear
// circle stamps and freezing.
#include "terrain/land_paint.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "core/images.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_lines.h"
#include "terrain/land_tiles.h"

namespace {

// Changes the land in place by cutting discs into horizontal runs and applying one operation to
// the cells of a run. ModifyLandDisc takes its steps from WalkDisc, ForCircleSpans turns a step
// into at most four clipped runs, and ApplyLandSpanMode carries out the chosen mode on them. Two
// shared layers are involved, the collision words and the colours, and LandColorShift maps land
// cells to colour cells. Several modes read the words to decide about colours, so
// CarveExplosionHole paints before it clears the words and adds the rim last. Freezing uses the
// same runs or, for water, a plain rectangle.
constexpr uint16_t NotFreeBits = 0xF700;  // every land bit but ice

uint32_t AlphaOf(uint32_t C) {
    return C >> 24;
}

// The ice look tiled over frozen land; without the sprite's image only the tint is applied.
const SDL_Surface* IceTexture() {
    return SpritesData[sprIceTexture].Surface;
}

// The remainders tile the image: colour column 300 of a 256-pixel-wide image reads column 44. CX
// and CY must not be negative, because their remainders would be negative too. An image without
// area gives 0 before the division.
uint32_t IceTexturePixel(int32_t CX, int32_t CY) {
    const SDL_Surface* S = IceTexture();
    if (S == nullptr || S->w <= 0 || S->h <= 0) return 0;
    const uint32_t* Pixels = static_cast<const uint32_t*>(S->pixels);
    return Pixels[static_cast<size_t>(CY % S->h) * static_cast<size_t>(S->w) + static_cast<size_t>(CX % S->w)];
}

// Luminance of an 0xAABBGGRR colour, rounded to nearest with halves to even. Computed in
// millionths so that every machine gets the same grey.
uint32_t GreyLevel(uint32_t C) {
    // The weights add up to exactly 1000000, so white gives 255 and the result fits a byte. Pure
    // red gives 212671 * 255 = 54231105, that is 54 with a remainder of 231105, and stays 54.
    const uint64_t S = 212671ull * (C & 0xFF) + 715160ull * ((C >> 8) & 0xFF) + 72169ull * ((C >> 16) & 0xFF);
    uint64_t Q = S / 1000000, R = S % 1000000;
    if (R > 500000 || (R == 500000 && (Q & 1))) ++Q;
    return static_cast<uint32_t>(Q);
}

// The ice look of one colour; ice texture pixel taken at colour cell (CX, CY).
uint32_t IceLook(uint32_t C, int32_t CX, int32_t CY) {
    const bool HaveTexture = IceTexture() != nullptr;
    if (C != 0) {
        uint32_t G = GreyLevel(C);
        // Lifts dark greys into the upper half before tinting: 54 becomes 182, while 200 stays as
        // it is.
        if (G < 128) G += 128;
        G = std::min<uint32_t>(G, 255);
        C = (C & 0xFF000000u) | (G << 16) | (G << 8) | G;
        C = BlendPixelOver(C, IceTintColor);
        if (HaveTexture) C = BlendPixelOver(C, IceTexturePixel(CX, CY));
    } else {
        C = (IceTintColor & 0x00FFFFFFu) | 0xE8000000u;
        if (HaveTexture) C = BlendPixelOver(C, IceTexturePixel(CX, CY));
        // Keeps a formerly empty cell just short of opaque. ExplodeCell takes only alpha 255 for
        // solid dirt, so at 254 it clears the cell instead of giving it background texture.
        if (AlphaOf(C) == 255) C = (C & 0x00FFFFFFu) | 0xFE000000u;
    }
    return C;
}

// Span mode 1 on one cell: returns 1 when it took the background texture.
inline uint32_t ExplodeCell(uint16_t Word, uint32_t& Color, int32_t X, int32_t Y) {
    if (Word & lfIndestructible) return 0;
    if ((Word & lfBasic) && AlphaOf(Color) == 255) {
        if (!NoLandBackground) {
            Color = BackgroundTexturePixel(X, Y);
            return 1;
        }
        // Without a background texture removed dirt has nothing to show; leaving the opaque
        // colour would draw land where the collision word no longer has any.
        Color = BorderColor;
        return 0;
    }
    // An opaque colour on a cell that is neither basic nor object land stays, for example opaque
    // background texture exposed by an earlier hole.
    if ((Word & lfObject) || AlphaOf(Color) < 255) Color = BorderColor;
    return 0;
}

void FreezeCell(int32_t X, int32_t Y, uint32_t& Color) {
    uint16_t& Word = LandCollision[Y][X];
    // Skipping land that is already frozen also keeps the overlapping runs of one disc from
    // applying the ice look twice for the same land cell.
    if ((Word & lfIce) || X < LeftX || X > RightX || Y < TopY) return;
    const int32_t N = CountFreeNeighbours(X, Y);
    if (!HeadlessMode) {
        // The count includes the cell itself. From 2 to 7 the cell lies on an edge and gets the
        // outline; a translucent pixel keeps its alpha there, so soft edges stay soft. With 0 or 1
        // it is interior, and 8 or 9, which includes the land's border, is treated like interior.
        if (N >= 2 && N <= 7) {
            const uint32_t A = AlphaOf(Color);
            if (A >= 1 && A <= 254)
                Color = (IceOutlineColor & 0x00FFFFFFu) | (Color & 0xFF000000u);
            else if (A == 0 || Word > 255)
                Color = IceOutlineColor;
        } else if (Word > 255) {
            Color = IceLook(Color, X >> LandColorShift, Y >> LandColorShift);
        }
    }
    if (Word > 255) Word |= lfIce;
}

// The runs of one disc step, clipped, handed to Run(row, x1, x2) in the fixed order.
template <typename TRun>
uint32_t ForCircleSpans(int32_t X, int32_t Y, int32_t DX, int32_t DY, TRun&& Run) {
    uint32_t Count = 0;
    const int64_t MaxX = LAND_WIDTH - 1;
    auto Rows = [&](int64_t Half, int64_t RowOff) {
        // Beside the land the clipping leaves X1 greater than X2. Such a run is still handed over,
        // so Run must accept an empty one.
        const int64_t X1 = std::max<int64_t>(0, int64_t(X) - Half);
        const int64_t X2 = std::min<int64_t>(int64_t(X) + Half, MaxX);
        for (const int64_t R : {int64_t(Y) + RowOff, int64_t(Y) - RowOff})
            if (R >= 0 && R < LAND_HEIGHT) Count += Run(int32_t(R), int32_t(X1), int32_t(X2));
    };
    // Step (2, 5) gives half-width 2 on rows Y + 5 and Y - 5, then half-width 5 on rows Y + 2 and
    // Y - 2. With a row offset of 0 both rows are the same and the run is handed over twice.
    Rows(DX, DY);
    Rows(DY, DX);
    return Count;
}

}  // namespace

uint32_t ApplyLandSpanMode(int32_t Y, int32_t X1, int32_t X2, uint8_t Mode) {
    if (X1 > X2) return 0;
    uint16_t* Words = LandCollision[Y];
    uint32_t* Colors = LandColors[Y >> LandColorShift];
    const int32_t S = LandColorShift;
    uint32_t Count = 0;
    switch (Mode) {
        case lsmClear:
            for (int32_t X = X1; X <= X2; ++X)
                if (!(Words[X] & lfIndestructible) && (!NoLandBackground || Words[X] > 255))
                    Colors[X >> S] = BorderColor;
            break;
        case lsmExplode:
            for (int32_t X = X1; X <= X2; ++X) Count += ExplodeCell(Words[X], Colors[X >> S], X, Y);
            break;
        case lsmRim:
            for (int32_t X = X1; X <= X2; ++X) {
                const uint16_t W = Words[X];
                // Cells holding only ice have neither bit, so they get no rim.
                if ((W & lfIndestructible) || !(W & (lfBasic | lfObject))) continue;
                Colors[X >> S] = BorderColorOpaque;
                Words[X] = static_cast<uint16_t>((W & ~lfIce) | lfDamaged);
                // This tag is what makes CleanDirtyLandChunks visit the chunk later.
                LandDirtyAt(X, Y) = 1;
            }
            break;
        case lsmFreeze:
            for (int32_t X = X1; X <= X2; ++X) FreezeCell(X, Y, Colors[X >> S]);
            break;
        case lsmObjectUp:
            // The counter stops at its mask, so adding 0x10 cannot carry into the bits above it.
            for (int32_t X = X1; X <= X2; ++X)
                if ((Words[X] & lfNotHHObjMask) < lfNotHHObjMask) Words[X] = static_cast<uint16_t>(Words[X] + 0x10);
            break;
        case lsmObjectDown:
            // FillLandDisc may have wiped the counter while the gear was still stamped. Without
            // the test for 0 the subtraction would then borrow from the higher bits.
            for (int32_t X = X1; X <= X2; ++X)
                if (Words[X] & lfNotHHObjMask) Words[X] = static_cast<uint16_t>(Words[X] - 0x10);
            break;
        case lsmHedgehogUp:
            for (int32_t X = X1; X <= X2; ++X)
                if ((Words[X] & lfHHMask) < lfHHMask) Words[X] = static_cast<uint16_t>(Words[X] + 1);
            break;
        case lsmHedgehogDown:
            for (int32_t X = X1; X <= X2; ++X)
                if (Words[X] & lfHHMask) Words[X] = static_cast<uint16_t>(Words[X] - 1);
            break;
        case lsmCrateOn:
            for (int32_t X = X1; X <= X2; ++X) Words[X] |= lfCurHogCrate;
            break;
        case lsmCrateOff:
            for (int32_t X = X1; X <= X2; ++X) Words[X] &= static_cast<uint16_t>(~lfCurHogCrate);
            break;
        default:
            break;
    }
    return Count;
}

uint32_t ApplyCircleSpans(int32_t X, int32_t Y, int32_t DX, int32_t DY, uint8_t Mode) {
    return ForCircleSpans(X, Y, DX, DY,
                          [Mode](int32_t R, int32_t X1, int32_t X2) { return ApplyLandSpanMode(R, X1, X2, Mode); });
}

// Runs overlap within one disc. Radius 2 walks the steps (0, 2) and (1, 2), and the first one
// alone covers the middle row twice. The counter modes can therefore add more than one per stamp,
// and the explode count can exceed the number of cells.
uint32_t ModifyLandDisc(int32_t X, int32_t Y, int32_t Radius, uint8_t Mode) {
    uint32_t Count = 0;
    WalkDisc(Radius, [&](int32_t DX, int32_t DY) { Count += ApplyCircleSpans(X, Y, DX, DY, Mode); });
    return Count;
}

uint32_t FillLandDisc(int32_t X, int32_t Y, int32_t Radius, uint16_t Value) {
    uint32_t Count = 0;
    auto Fill = [Value](int32_t R, int32_t X1, int32_t X2) {
        uint32_t Changed = 0;
        uint16_t* Words = LandCollision[R];
        for (int32_t I = X1; I <= X2; ++I) {
            if (Words[I] & lfIndestructible) continue;
            // Compared before the write, so a cell met again by an overlapping run already holds
            // Value and is counted once.
            if (Words[I] != Value) ++Changed;
            Words[I] = Value;
        }
        return Changed;
    };
    WalkDisc(Radius, [&](int32_t DX, int32_t DY) { Count += ForCircleSpans(X, Y, DX, DY, Fill); });
    return Count;
}

// Unstamping must repeat the centre, radius and kind of the stamp, since the counters are taken
// down along the same runs. The crate mark is a single bit without a count, so removing one circle
// also clears it where another overlaps.
void UpdateGearCircleInLand(int32_t X, int32_t Y, int32_t Radius, bool Add, bool CurHogCrate, bool IsHedgehog) {
    uint8_t Mode;
    if (CurHogCrate)
        Mode = Add ? lsmCrateOn : lsmCrateOff;
    else if (IsHedgehog)
        Mode = Add ? lsmHedgehogUp : lsmHedgehogDown;
    else
        Mode = Add ? lsmObjectUp : lsmObjectDown;
    ModifyLandDisc(X, Y, Radius, Mode);
}

uint32_t CarveExplosionHole(int32_t X, int32_t Y, int32_t Radius) {
    // The order matters. Exploding and clearing read the old words, so they come before the fill.
    // The rim comes after it, because emptied cells are then skipped and only land still standing
    // within Radius + 4 is burnt.
    const uint32_t Count = ModifyLandDisc(X, Y, Radius, lsmExplode);
    // The background texture stays only as a 15-pixel band inside the edge of a large hole.
    if (Radius > 20) ModifyLandDisc(X, Y, Radius - 15, lsmClear);
    FillLandDisc(X, Y, Radius, 0);
    ModifyLandDisc(X, Y, Radius + 4, lsmRim);
    // One more than the rim's reach, as the box ends are exclusive. At X = 100 and Radius = 10 the
    // rim covers 86 to 114 and the box runs from 85 up to, but not including, 115.
    const int64_t R = int64_t(Radius) + 5;
    const int64_t X0 = std::max<int64_t>(0, X - R), X1 = std::min<int64_t>(X + R, LAND_WIDTH);
    const int64_t Y0 = std::max<int64_t>(0, Y - R), Y1 = std::min<int64_t>(Y + R, LAND_HEIGHT);
    if (X1 > X0 && Y1 > Y0) UpdateLandTexture(int32_t(X0), int32_t(X1 - X0), int32_t(Y0), int32_t(Y1 - Y0), false);
    return Count;
}

void FreezeWaterArea(int32_t X, int32_t Y, int32_t Radius, int32_t Width) {
    if (LAND_WIDTH <= 0 || LAND_HEIGHT <= 0) return;
    const int64_t Bottom = std::min<int64_t>(WaterLine, LAND_HEIGHT - 1);
    int64_t Left = 0, Right = LAND_WIDTH - 1;
    if (WorldEdge != weNone) {
        Left = std::max<int64_t>(LeftX, 0);
        Right = std::min<int64_t>(RightX, LAND_WIDTH - 1);
    }
    int64_t X0, X1, Y0, Y1;
    if (Y < WaterLine) {
        // The sea beyond a world edge: a band of the given width at the edge nearer the point.
        Y0 = std::max<int64_t>(int64_t(Y) - Radius, 0);
        Y1 = std::min<int64_t>(int64_t(Y) + Radius, Bottom);
        if (X > LeftX) {
            X0 = std::max<int64_t>(int64_t(RightX) - Width, Left);
            X1 = Right;
        } else {
            X0 = Left;
            X1 = std::min<int64_t>(int64_t(LeftX) + Width, Right);
        }
    } else {
        // With X = 300, Radius = 50, WaterLine = 1000 and Width = 20 this selects columns 250 to
        // 350 and rows 980 to 1000, provided the land reaches that far.
        X0 = std::max<int64_t>(int64_t(X) - Radius, Left);
        X1 = std::min<int64_t>(int64_t(X) + Radius, Right);
        Y0 = std::max<int64_t>(int64_t(WaterLine) - Width, 0);
        Y1 = Bottom;
    }
    if (X0 > X1 || Y0 > Y1) return;
    for (int64_t CY = Y0; CY <= Y1; ++CY) {
        uint16_t* Words = LandCollision[int32_t(CY)];
        for (int64_t CX = X0; CX <= X1; ++CX) {
            // Only a word of exactly 0 freezes, so land and cells stamped by gears are left alone.
            // The new word holds the ice bit alone, which CountFreeNeighbours still counts as
            // free.
            if (Words[CX] != 0) continue;
            Words[CX] = lfIce;
            if (!HeadlessMode) IceTintPixel(int32_t(CX) >> LandColorShift, int32_t(CY) >> LandColorShift);
        }
    }
    UpdateLandTexture(int32_t(X0), int32_t(X1 - X0 + 1), int32_t(Y0), int32_t(Y1 - Y0 + 1), true);
}

uint32_t BlendPixelOver(uint32_t Under, uint32_t Over) {
    const uint32_t Au = AlphaOf(Under), Ao = AlphaOf(Over);
    if (Au == 0 || Ao == 255) return Over;
    uint32_t Result = std::min<uint32_t>(Au + Ao, 255) << 24;
    for (int Shift = 0; Shift <= 16; Shift += 8) {
        const uint32_t U = (Under >> Shift) & 0xFF, O = (Over >> Shift) & 0xFF;
        // Under is weighted by its own alpha and by what Over lets through. An opaque 200 under a
        // 100 of alpha 128 gives 99 + 50 = 149; both divisions round down.
        const uint32_t C = std::min<uint32_t>(U * Au * (255 - Ao) / 65025 + O * Ao / 255, 255);
        Result |= C << Shift;
    }
    return Result;
}

int32_t CountFreeNeighbours(int32_t X, int32_t Y) {
    int32_t Count = 0;
    for (int32_t Y1 = Y - 1; Y1 <= Y + 1; ++Y1)
        for (int32_t X1 = X - 1; X1 <= X + 1; ++X1) {
            // One neighbour outside the land ends the count at once, so 9 means either nine free
            // cells or a block crossing the border.
            if (!IsLandCell(X1, Y1)) return 9;
            if ((LandCollision[Y1][X1] & NotFreeBits) == 0) ++Count;
        }
    return Count;
}

void IceTintPixel(int32_t CX, int32_t CY) {
    if (HeadlessMode) return;
    uint32_t& C = LandColors[CY][CX];
    C = IceLook(C, CX, CY);
}

// CX and CY must be the colour cell belonging to X and Y; they are used as given, not derived
// here.
uint32_t ExplosionPixel(int32_t X, int32_t Y, int32_t CX, int32_t CY) {
    return ExplodeCell(LandCollision[Y][X], LandColors[CY][CX], X, Y);
}

void FreezeLandCell(int32_t X, int32_t Y, int32_t CX, int32_t CY) {
    FreezeCell(X, Y, LandColors[CY][CX]);
}

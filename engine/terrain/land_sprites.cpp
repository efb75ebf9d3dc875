// Sprite placement and erasing: a frame of a sprite's image used as a stamp of land. Frames lie
// in columns of image height div frame height frames; a frame pixel counts when its alpha is
// not 0. Frame numbers come from scripts and tools, so they are checked against the image.
#include "terrain/land_sprites.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/images.h"
#include "core/script_hooks.h"
#include "core/utils.h"
#include "terrain/land.h"
#include "terrain/land_tiles.h"

namespace {

// Stamps a sprite frame into the land, erases its shape from it, or shows where it would collide,
// treating each pixel with alpha as one land cell. FindFrame checks the frame number and locates
// the frame before pixels are read. TryPlaceOnLand and EraseLand then flip and lock the shared
// image, test the opaque pixels in a first pass and change land only in a second, so a refusal
// leaves the land untouched. Once the image is unlocked, UpdatePlacedBox reports the changed area,
// and a placement ends with the script hooks. PlaceCollisionImage only reads the land, and
// ClearLandRect works without a sprite.
const char* const NoSurfaceMessage = "Assert SpritesData[Obj].Surface failed";
const char* const Not32BitMessage = "It should be 32 bpp sprite";

// Where a frame lies in its sprite's image.
struct TFrameArea {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// Flips the shared sprite image as asked and undoes the flips when it goes out of scope, so
// every return leaves the image as it was.
class TSpriteFlip {
  public:
    TSpriteFlip(SDL_Surface* S, bool Horiz, bool Vert) : S_(S), Horiz_(Horiz), Vert_(Vert) {
        if (Vert_) flipSurface(S_, true);
        if (Horiz_) flipSurface(S_, false);
    }
    // Each flip is its own inverse and the two directions do not affect each other, so repeating
    // them in the same order restores the image.
    ~TSpriteFlip() {
        if (Vert_) flipSurface(S_, true);
        if (Horiz_) flipSurface(S_, false);
    }
    // A copy would undo the flips a second time and leave the shared image flipped.
    TSpriteFlip(const TSpriteFlip&) = delete;
    TSpriteFlip& operator=(const TSpriteFlip&) = delete;

  private:
    SDL_Surface* S_;
    bool Horiz_, Vert_;
};

// Takes 64-bit coordinates so that callers can test a position before narrowing it to an index.
inline bool InLand(int64_t X, int64_t Y) {
    return X >= 0 && Y >= 0 && X < LAND_WIDTH && Y < LAND_HEIGHT;
}

// The pitch is in bytes, so the row offset is added before the cast to 32-bit pixels. Callers must
// hold the surface lock and have checked for four bytes per pixel.
uint32_t Pixel(const SDL_Surface* S, int32_t X, int32_t Y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(S->pixels) + Y * S->pitch)[X];
}

// The frame's place in the image, or false (with a console line) when the sprite has no such
// frame. A frame outside the image would read past its pixels.
bool FindFrame(TSprite Obj, int32_t Frame, TFrameArea& Area) {
    const TSpriteInfo& Info = SpritesData[Obj];
    // The count is 0 for a sprite without an image or with a frame size of 0 or less. Every frame
    // number is then refused here, which protects the image access and the divisions below.
    const int32_t Count = SpriteFrameCount(Obj);
    if (Frame < 0 || Frame >= Count) {
        Warn("Sprite " + SpriteName(Obj) + " has no frame " + std::to_string(Frame) + " (it has " +
             std::to_string(Count) + ")");
        return false;
    }
    // Frames run down a column first. With frames of 32 x 32 in an image 128 high there are 4 per
    // column, so frame 6 lies at Left 32, Top 64.
    const int32_t PerColumn = Info.Surface->h / Info.Height;
    Area.Left = (Frame / PerColumn) * Info.Width;
    Area.Top = (Frame % PerColumn) * Info.Height;
    Area.Width = Info.Width;
    Area.Height = Info.Height;
    return true;
}

// The rectangle of land to upload again after a change: the whole image placed at (X, Y),
// inside the play area's left and top and the land's right and bottom.
void UpdatePlacedBox(int32_t X, int32_t Y, const SDL_Surface* S, int32_t& W, int32_t& H) {
    // The box is as large as the whole image, so it covers the frame wherever that lies in the
    // image. W and H are also results: TryPlaceOnLand uses them for the hook position, and they
    // can be 0 or negative when the box falls outside, in which case nothing is uploaded.
    const int32_t XL = std::max(LeftX, X);
    W = static_cast<int32_t>(std::min<int64_t>(int64_t(X) + S->w, LAND_WIDTH) - XL);
    const int32_t YT = std::max(TopY, Y);
    H = static_cast<int32_t>(std::min<int64_t>(int64_t(Y) + S->h, LAND_HEIGHT) - YT);
    if (W > 0 && H > 0 && IsLandX(XL) && IsLandY(YT)) UpdateLandTexture(XL, W, YT, H, true);
}

uint8_t TintChannel(uint32_t Value, uint8_t T) {
    // Rounding up keeps a channel above 0 when both the value and the tint are above 0, so a
    // visible pixel does not lose its last bit of alpha. A value of 200 with tint 128 gives 100.39
    // and becomes 101.
    return static_cast<uint8_t>(std::ceil((T / 255.0) * Value));
}

// The two byte orders differ: the tint carries red in its highest byte and alpha in its lowest,
// while the pixel has red lowest and alpha highest.
uint32_t TintPixel(uint32_t P, uint32_t Tint) {
    const uint8_t R = TintChannel(P & 0xFF, static_cast<uint8_t>(Tint >> 24));
    const uint8_t G = TintChannel((P >> 8) & 0xFF, static_cast<uint8_t>(Tint >> 16));
    const uint8_t B = TintChannel((P >> 16) & 0xFF, static_cast<uint8_t>(Tint >> 8));
    const uint8_t A = TintChannel(P >> 24, static_cast<uint8_t>(Tint));
    return uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16) | (uint32_t(A) << 24);
}

}  // namespace

int32_t SpriteFrameCount(TSprite Obj) {
    if (Obj >= sprCount) return 0;
    const TSpriteInfo& Info = SpritesData[Obj];
    const SDL_Surface* S = Info.Surface;
    if (!S || Info.Width <= 0 || Info.Height <= 0) return 0;
    // Partial frames at the right or bottom of the image are not counted, since both divisions
    // round down.
    return (S->w / Info.Width) * (S->h / Info.Height);
}

bool TryPlaceOnLand(int32_t X, int32_t Y, TSprite Obj, int32_t Frame, bool DoPlace, bool OutOfMap, bool Force,
                    bool Behind, bool FlipHoriz, bool FlipVert, uint16_t LandFlags, uint32_t Tint) {
    // The out-of-map form only tests. It accepts cells outside the land, so the writing pass,
    // which indexes the arrays without checks, must not run for it.
    if (OutOfMap) DoPlace = false;
    if (Obj >= sprCount) return false;
    SDL_Surface* S = SpritesData[Obj].Surface;
    if (!Ensure(S != nullptr, NoSurfaceMessage)) return false;
    TFrameArea Area;
    if (!FindFrame(Obj, Frame, Area)) return false;

    {
        // Declared before the lock, so on leaving the block the surface is unlocked first and
        // flipped back afterwards. The block ends before the upload and the hooks, which therefore
        // find the shared image restored.
        TSpriteFlip Flip(S, FlipHoriz, FlipVert);
        TSurfaceLock Lock(S);
        if (!EnsureSDL(Lock.Ok(), "TryPlaceOnLand")) return false;
        if (!Ensure(S->format->BytesPerPixel == 4, Not32BitMessage)) return false;
        const uint32_t AMask = S->format->Amask;

        // Positions come from scripts and tools: the cells are worked out in 64 bits.
        for (int32_t FY = 0; FY < Area.Height; ++FY) {
            const int64_t Yy = int64_t(Y) + FY;
            for (int32_t FX = 0; FX < Area.Width; ++FX) {
                if ((Pixel(S, Area.Left + FX, Area.Top + FY) & AMask) == 0) continue;
                const int64_t Xx = int64_t(X) + FX;
                if (OutOfMap) {
                    // Cells outside the land count as free here, and InLand must come first
                    // because it guards the array access. Force skips the collision test
                    // altogether.
                    if (InLand(Xx, Yy) && !Force && LandCollision[int32_t(Yy)][int32_t(Xx)] != 0) return false;
                } else {
                    // The frame must lie strictly inside the play area.
                    if (Yy <= TopY || Yy >= LAND_HEIGHT || Xx <= LeftX || Xx >= RightX) return false;
                    // Force lifts only this test, not the bounds above. Any non-zero word blocks,
                    // including one that holds nothing but gear stamps.
                    if (!Force && LandCollision[int32_t(Yy)][int32_t(Xx)] != 0) return false;
                }
            }
        }
        if (!DoPlace) return true;

        // Every opaque pixel passed the test above, so its cell lies inside the land.
        for (int32_t FY = 0; FY < Area.Height; ++FY) {
            for (int32_t FX = 0; FX < Area.Width; ++FX) {
                const uint32_t P = Pixel(S, Area.Left + FX, Area.Top + FY);
                if ((P & AMask) == 0) continue;
                const int32_t Xx = static_cast<int32_t>(int64_t(X) + FX), Yy = static_cast<int32_t>(int64_t(Y) + FY);
                uint16_t& Word = LandCollision[Yy][Xx];
                uint32_t& Color = LandColorAt(Xx, Yy);
                // Behind leaves existing land words as they are. Otherwise the word is replaced,
                // not merged.
                if (!Behind || (Word & lfLandMask) == 0) {
                    // The old colour helps to choose the kind of land, so this must run before the
                    // colour is written below. With only lfIndestructible given, a cell whose
                    // colour has alpha 255 becomes basic land, and one with alpha 0 becomes object
                    // land.
                    if ((LandFlags & lfBasic) || ((Color >> 24) > 0x80 && (LandFlags & (lfObject | lfIce)) == 0))
                        Word = LandFlags | lfBasic;
                    else if (LandFlags & lfIce)
                        Word = LandFlags;
                    else
                        Word = LandFlags | lfObject;
                }
                // Behind fills in only colours that are exactly 0, even where the word was kept.
                // The all-ones tint would change nothing, so the floating-point work is skipped
                // for it.
                if (!Behind || Color == 0) Color = Tint == 0xFFFFFFFFu ? P : TintPixel(P, Tint);
            }
        }
    }

    int32_t W = 0, H = 0;
    UpdatePlacedBox(X, Y, S, W, H);
    // The offset is half the clipped image size, not the frame size. An image 64 wide placed
    // unclipped at X = 100 reports 132.
    const int32_t CX = static_cast<int32_t>(int64_t(X) + W / 2), CY = static_cast<int32_t>(int64_t(Y) + H / 2);
    // The hooks run after the land is written and reported, so scripts see the finished placement.
    // The girder and rubber hooks pass the frame where this one passes the sprite.
    CallScriptHook3("onSpritePlacement", Obj, CX, CY);
    if (Obj == sprAmGirder) CallScriptHook3("onGirderPlacement", Frame, CX, CY);
    if (Obj == sprAmRubber) CallScriptHook3("onRubberPlacement", Frame, CX, CY);
    return true;
}

// Places without Force, so any occupied cell refuses the whole frame. Without the indestructible
// bit the flags are 0, and each cell becomes basic or object land according to the colour it had.
bool TryPlaceOnLand(int32_t X, int32_t Y, TSprite Obj, int32_t Frame, bool DoPlace, bool Indestructible) {
    return TryPlaceOnLand(X, Y, Obj, Frame, DoPlace, false, false, false, false, false,
                          Indestructible ? lfIndestructible : uint16_t(0), 0xFFFFFFFFu);
}

bool TryPlaceOnLand(int32_t X, int32_t Y, TSprite Obj, int32_t Frame, bool DoPlace, uint16_t LandFlags) {
    return TryPlaceOnLand(X, Y, Obj, Frame, DoPlace, false, false, false, false, false, LandFlags, 0xFFFFFFFFu);
}

// Overwrites occupied cells but can still return false: each opaque pixel must lie strictly inside
// the play area, and the frame must exist.
bool ForcePlaceOnLand(int32_t X, int32_t Y, TSprite Obj, int32_t Frame, uint16_t LandFlags, uint32_t Tint, bool Behind,
                      bool FlipHoriz, bool FlipVert) {
    return TryPlaceOnLand(X, Y, Obj, Frame, true, false, true, Behind, FlipHoriz, FlipVert, LandFlags, Tint);
}

void EraseLand(int32_t X, int32_t Y, TSprite Obj, int32_t Frame, uint16_t LandFlags, bool EraseOnLFMatch,
               bool OnlyEraseLF, bool FlipHoriz, bool FlipVert) {
    if (Obj >= sprCount) return;
    SDL_Surface* S = SpritesData[Obj].Surface;
    if (!Ensure(S != nullptr, NoSurfaceMessage)) return;
    TFrameArea Area;
    if (!FindFrame(Obj, Frame, Area)) return;
    {
        TSpriteFlip Flip(S, FlipHoriz, FlipVert);
        TSurfaceLock Lock(S);
        if (!EnsureSDL(Lock.Ok(), "EraseLand")) return;
        if (!Ensure(S->format->BytesPerPixel == 4, Not32BitMessage)) return;
        const uint32_t AMask = S->format->Amask;

        for (int32_t FY = 0; FY < Area.Height; ++FY)
            for (int32_t FX = 0; FX < Area.Width; ++FX) {
                if ((Pixel(S, Area.Left + FX, Area.Top + FY) & AMask) == 0) continue;
                const int64_t Xx = int64_t(X) + FX, Yy = int64_t(Y) + FY;
                // One opaque pixel outside the play area cancels the whole erasure, without a
                // message. The second pass relies on this when it narrows the coordinates and
                // indexes the arrays.
                if (!(TopY < Yy && Yy < LAND_HEIGHT && LeftX < Xx && Xx < RightX)) return;
            }

        for (int32_t FY = 0; FY < Area.Height; ++FY)
            for (int32_t FX = 0; FX < Area.Width; ++FX) {
                if ((Pixel(S, Area.Left + FX, Area.Top + FY) & AMask) == 0) continue;
                const int32_t Xx = static_cast<int32_t>(int64_t(X) + FX), Yy = static_cast<int32_t>(int64_t(Y) + FY);
                uint16_t& Word = LandCollision[Yy][Xx];
                // One shared bit is enough for a match. With LandFlags 0 nothing matches, so
                // nothing is erased in this mode.
                if (EraseOnLFMatch && (Word & LandFlags) == 0) continue;
                if (OnlyEraseLF) {
                    // Removes just the given bits and keeps the colour: basic land with ice,
                    // erased with lfIce, remains basic land and still looks frozen.
                    Word = static_cast<uint16_t>(Word & ~LandFlags);
                } else {
                    LandColorAt(Xx, Yy) = 0;
                    // Clears the gear stamps in the low byte as well, and indestructible land is
                    // not spared as it is in FillLandDisc.
                    Word = 0;
                }
            }
    }
    int32_t W = 0, H = 0;
    UpdatePlacedBox(X, Y, S, W, H);
}

// Returns a new surface of the frame's size that the caller must free, or null on failure. Blocked
// pixels are opaque white, and the rest are fully transparent.
SDL_Surface* PlaceCollisionImage(int32_t X, int32_t Y, TSprite Obj, int32_t Frame) {
    if (Obj >= sprCount) return nullptr;
    SDL_Surface* S = SpritesData[Obj].Surface;
    if (!Ensure(S != nullptr, NoSurfaceMessage)) return nullptr;
    TFrameArea Area;
    if (!FindFrame(Obj, Frame, Area)) return nullptr;
    SDL_Surface* Out = nullptr;
    {
        TSurfaceLock Lock(S);
        if (!EnsureSDL(Lock.Ok(), "SDL_LockSurface")) return nullptr;
        if (!Ensure(S->format->BytesPerPixel == 4, Not32BitMessage)) return nullptr;
        Out = SDL_CreateRGBSurface(0, Area.Width, Area.Height, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        if (!Ensure(Out != nullptr, "GetPlaceCollisionTex: fail to create surface")) return nullptr;
        // Lives only to the end of the block, so the new surface is unlocked again before it is
        // returned.
        TSurfaceLock OutLock(Out);
        if (!EnsureSDL(OutLock.Ok(), "GetPlaceCollisionTex")) {
            SDL_FreeSurface(Out);
            return nullptr;
        }
        const uint32_t AMask = S->format->Amask;
        for (int32_t FY = 0; FY < Area.Height; ++FY) {
            uint32_t* Row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Out->pixels) + FY * Out->pitch);
            for (int32_t FX = 0; FX < Area.Width; ++FX) {
                const int64_t Xx = int64_t(X) + FX, Yy = int64_t(Y) + FY;
                bool Hit = false;
                // A pixel is a hit when its cell lies outside the bounds or its word is not 0.
                // InLand stands before the array read because the play area's limits alone do not
                // guarantee a valid index.
                if (Pixel(S, Area.Left + FX, Area.Top + FY) & AMask)
                    Hit = !(TopY <= Yy && Yy < LAND_HEIGHT && LeftX <= Xx && Xx <= RightX && InLand(Xx, Yy) &&
                            LandCollision[int32_t(Yy)][int32_t(Xx)] == 0);
                Row[FX] = Hit ? 0xFFFFFFFFu : 0x00FFFFFFu;
            }
        }
    }
    return Out;
}

void ClearLandRect(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
    // Kept inside the land whatever the caller passes.
    const int32_t X1 = std::max(0, X), Y1 = std::max(0, Y);
    // The right and bottom ends are exclusive, and the sums are made in 64 bits so that a large
    // size cannot overflow. A size of 0 or less leaves an empty range, and the function returns.
    const int32_t X2 = static_cast<int32_t>(std::min<int64_t>(int64_t(X) + Width, LAND_WIDTH));
    const int32_t Y2 = static_cast<int32_t>(std::min<int64_t>(int64_t(Y) + Height, LAND_HEIGHT));
    if (X1 >= X2 || Y1 >= Y2) return;
    // Row by row: a drawn map clears the whole land beside its play area this way.
    const int32_t Shift = LandColorShift;
    for (int32_t Yy = Y1; Yy < Y2; ++Yy) {
        std::fill(LandCollision[Yy] + X1, LandCollision[Yy] + X2, uint16_t(0));
        uint32_t* Colors = LandColors[Yy >> Shift];
        // The last colour cell comes from the last land cell, X2 - 1. With a shift of 1, land
        // cells 3 to 5 clear colour cells 1 and 2, and colour cell 1 also belongs to land cell 2
        // outside the rectangle. Nothing is reported to the texture tiles here, so a caller that
        // needs the picture refreshed must do that itself.
        std::fill(Colors + (X1 >> Shift), Colors + ((X2 - 1) >> Shift) + 1, 0u);
    }
}

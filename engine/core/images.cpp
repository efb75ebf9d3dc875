// Images that shape the game: the data folders, the image loader, the shared image operations
// and the sprite images a game keeps.
#include "core/images.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/bit_rows.h"
#include "core/data_layer.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"

std::array<std::string, dpCount> DataPaths;
std::array<TSpriteInfo, sprCount> SpritesData;
int32_t MaxTextureSize = 1024;

namespace {

bool Transparent(uint32_t Pixel) {
    return (Pixel >> 24) == 0;
}
uint32_t ColourWithoutAlpha(uint32_t Pixel) {
    return Pixel & 0x00FFFFFFu;
}

// One pass over Row (and Below, when given) of Width pixels. The writes keep every pixel's
// transparency and read only opaque pixels, which nothing writes, so only the pixels where
// transparency changes from the one before or to the one below do anything; the row is read 64
// pixels at a time as bits and only those pixels are visited, in order.
// Masks holds the row's transparency as bits on entry and the row below's on return (the row
// below is read once, for both of its passes).
// BelowMasks has room for the row below's transparency, which is read there first (the writes
// keep it).
void FillRowNeighbours(uint32_t* Row, uint32_t* Below, uint32_t Width, uint64_t* Masks, uint64_t* BelowMasks) {
    if (Below) RowMaskOfClearAlpha(Below, static_cast<int32_t>(Width), BelowMasks);
    uint64_t Before = 0;  // the transparency of the pixel before the current word
    for (uint32_t X0 = 0; X0 < Width; X0 += 64) {
        const int32_t Count = static_cast<int32_t>(std::min<uint32_t>(64, Width - X0));
        const uint64_t Inside = Count == 64 ? ~uint64_t(0) : (uint64_t(1) << Count) - 1;
        const uint64_t Clear = Masks[X0 / 64];
        const uint64_t ClearBefore = (Clear << 1) | Before;
        uint64_t Visit = (Clear ^ ClearBefore) & Inside & (X0 == 0 ? ~uint64_t(1) : ~uint64_t(0));
        if (Below) {
            Masks[X0 / 64] = BelowMasks[X0 / 64];
            Visit |= Clear ^ Masks[X0 / 64];
        }
        Before = (Clear >> (Count - 1)) & 1;
        for (; Visit != 0; Visit &= Visit - 1) {
            const int32_t K = LowestBit(Visit);
            const uint32_t x = X0 + static_cast<uint32_t>(K);
            const bool transparent = (Clear >> K) & 1;
            const bool previousTransparent = (ClearBefore >> K) & 1;
            bool skipBelow = false;
            if (x > 0 && transparent != previousTransparent) {
                if (transparent) {
                    Row[x] = ColourWithoutAlpha(Row[x - 1]);
                    skipBelow = true;
                } else {
                    Row[x - 1] = ColourWithoutAlpha(Row[x]);
                }
            }
            if (Below && !skipBelow && Transparent(Below[x]) != transparent) {
                if (transparent)
                    Row[x] = ColourWithoutAlpha(Below[x]);
                else
                    Below[x] = ColourWithoutAlpha(Row[x]);
            }
        }
    }
}

// Four 8-bit channels filling 32 bits: SDL_GetRGBA and SDL_MapRGBA of such a format are plain
// shifts, done here without a call per pixel. The shifts are copied out of the format, which the
// pixel writes could otherwise be taken to change.
struct TChannels {
    const SDL_PixelFormat* Format;
    bool Direct;
    uint8_t R, G, B, A;  // shifts
};

TChannels ChannelsOf(const SDL_PixelFormat* F) {
    const bool Direct = F->BytesPerPixel == 4 && F->Rloss == 0 && F->Gloss == 0 && F->Bloss == 0 && F->Aloss == 0 &&
                        (F->Rmask | F->Gmask | F->Bmask | F->Amask) == 0xFFFFFFFFu;
    return TChannels{F, Direct, F->Rshift, F->Gshift, F->Bshift, F->Ashift};
}

void SplitChannels(uint32_t P, const TChannels& C, uint8_t& R, uint8_t& G, uint8_t& B, uint8_t& A) {
    if (!C.Direct) {
        SDL_GetRGBA(P, C.Format, &R, &G, &B, &A);
        return;
    }
    R = static_cast<uint8_t>(P >> C.R);
    G = static_cast<uint8_t>(P >> C.G);
    B = static_cast<uint8_t>(P >> C.B);
    A = static_cast<uint8_t>(P >> C.A);
}

uint32_t JoinChannels(const TChannels& C, uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
    if (!C.Direct) return SDL_MapRGBA(C.Format, R, G, B, A);
    return uint32_t(R) << C.R | uint32_t(G) << C.G | uint32_t(B) << C.B | uint32_t(A) << C.A;
}

bool IsSkyRow(TSprite S) {
    return S == sprHorizont || S == sprHorizontL || S == sprHorizontR || S == sprSky || S == sprSkyL || S == sprSkyR;
}

}  // namespace

void ResetSpritesData() {
    SpritesData = SpritesDataDefault;
}

TSurfaceLock::TSurfaceLock(SDL_Surface* S) : S_(S), Locked_(SDL_MUSTLOCK(S)) {
    if (Locked_ && SDL_LockSurface(S) != 0) {
        Locked_ = false;
        Failed_ = true;
    }
}

TSurfaceLock::~TSurfaceLock() {
    if (Locked_) SDL_UnlockSurface(S_);
}

uint32_t* SurfacePixelRow(SDL_Surface* S, int32_t Y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(S->pixels) + Y * S->pitch);
}

bool IsSurface32Bit(const SDL_Surface* S) {
    return S && S->format->BytesPerPixel == 4;
}

SDL_Surface* LoadImage(std::string_view FileName, int32_t Flags) {
    const bool Critical = (Flags & ilCritical) != 0;
    const std::string S = "Loading " + std::string(FileName) + ".png [flags: " + std::to_string(Flags) + "]";
    const std::string Path = std::string(FileName) + ".png";
    SDL_Surface* Raw = nullptr;
    bool Opened = false;
    if (DataFileExists(Path)) {
        if (SDL_RWops* Rw = OpenDataRWopsForRead(Path)) {
            Opened = true;
            Raw = IMG_Load_RW(Rw, 1);
        }
    }
    if (!Raw) {
        if (Opened) {
            ReportError(S + " failed", false);
            CheckOrReportSDL(false, "LoadImage: " + S + " failed", Critical);
        } else {
            ReportError(S + " failed", Critical);
        }
        return nullptr;
    }
    if (!(Flags & ilNoSizeLimit) && (Raw->w > MaxTextureSize || Raw->h > MaxTextureSize)) {
        SDL_FreeSurface(Raw);
        ReportError(S + " failed due to size", Critical && !HeadlessMode);
        return SDL_CreateRGBSurface(0, 2, 2, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    }
    // The engine's pixel format (red in the low byte, alpha in the high byte) for 24-bit images and
    // 32-bit ones with red elsewhere; palette images stay as they are, so that the readers that
    // need 32 bits (map images and masks) can tell and refuse them.
    SDL_Surface* Img = Raw;
    if (Raw->format->BitsPerPixel == 24 ||
        (Raw->format->BitsPerPixel == 32 && Raw->format->Rshift > Raw->format->Bshift)) {
        Img = SDL_ConvertSurfaceFormat(Raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(Raw);
    }
    if (CheckOrReportSDL(Img != nullptr, "LoadImage: " + S + " failed", Critical) || !Img) return nullptr;
    if (Flags & ilColorKey) {
        if (CheckOrReport(SDL_SetColorKey(Img, SDL_TRUE, 0) == 0, "Error setting transparent color", true)) {
            SDL_FreeSurface(Img);
            return nullptr;
        }
    }
    std::string Tag;
    if ((Flags & (ilDigestPixels | ilDigestAlpha)) && Img->format->BytesPerPixel == 4) {
        const bool Locked = SDL_MUSTLOCK(Img) && SDL_LockSurface(Img) == 0;
        const auto* Bytes = static_cast<const uint8_t*>(Img->pixels);
        if (Flags & ilDigestPixels) {
            for (int32_t Y = 0; Y < Img->h; ++Y)
                ImageDigest = Adler32Update(ImageDigest, Bytes + Y * Img->pitch, Img->w * 4);
            Tag = " [CD: " + std::to_string(ImageDigest) + "]";
        } else {
            std::vector<uint8_t> Alpha(static_cast<size_t>(Img->w));
            for (int32_t Y = 0; Y < Img->h; ++Y) {
                for (int32_t X = 0; X < Img->w; ++X) Alpha[static_cast<size_t>(X)] = Bytes[Y * Img->pitch + X * 4 + 3];
                ImageDigest = Adler32Update(ImageDigest, Alpha.data(), Img->w);
            }
            Tag = " [AD: " + std::to_string(ImageDigest) + "]";
        }
        if (Locked) SDL_UnlockSurface(Img);
    }
    ConsoleWriteLine(S + " ok (" + std::to_string(Img->w) + "x" + std::to_string(Img->h) + ")" + Tag);
    return Img;
}

SDL_Surface* LoadDataImage(TDataPath Path, std::string_view Name, int32_t Flags) {
    return LoadImage(DataPaths[Path] + "/" + std::string(Name), Flags);
}

SDL_Surface* LoadDataImageAltPath(TDataPath Path, TDataPath AltPath, std::string_view Name, int32_t Flags) {
    if (AltPath == dpNone) return LoadDataImage(Path, Name, Flags);
    if (SDL_Surface* S = LoadDataImage(Path, Name, Flags & ~ilCritical)) return S;
    return LoadDataImage(AltPath, Name, Flags);
}

SDL_Surface* LoadDataImageAltFile(TDataPath Path, std::string_view Name, std::string_view AltName, int32_t Flags) {
    if (AltName.empty()) return LoadDataImage(Path, Name, Flags);
    if (SDL_Surface* S = LoadDataImage(Path, Name, Flags & ~ilCritical)) return S;
    return LoadDataImage(Path, AltName, Flags);
}

void flipSurface(SDL_Surface* Surface, bool Vertical) {
    if (CheckOrReport(IsSurface32Bit(Surface), "flipSurface failed, expecting 32 bit surface", true) ||
        !IsSurface32Bit(Surface))
        return;
    TSurfaceLock Lock(Surface);
    const int32_t W = Surface->w, H = Surface->h;
    if (Vertical) {
        for (int32_t y = 0; y < H / 2; ++y)
            std::swap_ranges(SurfacePixelRow(Surface, y), SurfacePixelRow(Surface, y) + W,
                             SurfacePixelRow(Surface, H - 1 - y));
    } else {
        for (int32_t y = 0; y < H; ++y) std::reverse(SurfacePixelRow(Surface, y), SurfacePixelRow(Surface, y) + W);
    }
}

void rotateSurface(SDL_Surface* Src, SDL_Surface* Dst) {
    const bool SrcOk = IsSurface32Bit(Src), DstOk = IsSurface32Bit(Dst);
    if (CheckOrReport(SrcOk, "rotateSurface failed, expecting 32 bit surface", true)) return;
    if (CheckOrReport(DstOk, "rotateSurface failed, expecting 32 bit surface", true)) return;
    if (!NoFatalError || !SrcOk || !DstOk) return;
    // Only a destination of the turned size is written; any other would be read or written past.
    if (Dst->w != Src->h || Dst->h != Src->w) return;
    TSurfaceLock LockSrc(Src), LockDst(Dst);
    int32_t i = 0;
    for (int32_t x = 0; x < Src->w; ++x)
        for (int32_t y = Src->h - 1; y >= 0; --y, ++i)
            SurfacePixelRow(Dst, i / Dst->w)[i % Dst->w] = SurfacePixelRow(Src, y)[x];
}

void BlendSurfaceRect(SDL_Surface* Src, SDL_Surface* Dst, int32_t SrcX, int32_t SrcY, int32_t Width, int32_t Height,
                      int32_t DstX, int32_t DstY) {
    if (!IsSurface32Bit(Src) || !IsSurface32Bit(Dst)) return;
    // The rectangle is cut to what lies inside both images on every side.
    const int64_t X0 = std::max({int64_t{0}, -int64_t{SrcX}, -int64_t{DstX}});
    const int64_t Y0 = std::max({int64_t{0}, -int64_t{SrcY}, -int64_t{DstY}});
    const int64_t X1 = std::min({int64_t{Width}, int64_t{Src->w} - SrcX, int64_t{Dst->w} - DstX});
    const int64_t Y1 = std::min({int64_t{Height}, int64_t{Src->h} - SrcY, int64_t{Dst->h} - DstY});
    if (X0 >= X1 || Y0 >= Y1) return;
    TSurfaceLock LockSrc(Src), LockDst(Dst);
    TChannels SF = ChannelsOf(Src->format), DF = ChannelsOf(Dst->format);
    SF.Direct = DF.Direct = SF.Direct && DF.Direct;
    if (SF.Direct && SF.R == DF.R && SF.G == DF.G && SF.B == DF.B && SF.A == 24 && DF.A == 24) {
        // The same layout on both sides with alpha in the top byte (the land and theme images):
        // the pixels are mixed where they lie, a fully transparent source pixel leaves the
        // destination as it is, and an opaque one (or one over nothing) is copied.
        for (int64_t oy = Y0; oy < Y1; ++oy) {
            const uint32_t* SRow = SurfacePixelRow(Src, static_cast<int32_t>(SrcY + oy)) + SrcX;
            uint32_t* DRow = SurfacePixelRow(Dst, static_cast<int32_t>(DstY + oy)) + DstX;
            for (int64_t ox = X0; ox < X1; ++ox) {
                const uint32_t Sp = SRow[ox], Dp = DRow[ox];
                const uint32_t sa = Sp >> 24, da = Dp >> 24;
                if (sa == 255 || da == 0) {
                    DRow[ox] = Sp;
                } else if (sa != 0) {
                    uint32_t Out = ((255 - da) * sa / 255 + da) << 24;
                    for (int Shift = 0; Shift < 24; Shift += 8)
                        Out |= ((((Dp >> Shift) & 0xFF) * (255 - sa) + ((Sp >> Shift) & 0xFF) * sa) / 255) << Shift;
                    DRow[ox] = Out;
                }
            }
        }
        return;
    }
    for (int64_t oy = Y0; oy < Y1; ++oy) {
        const uint32_t* SRow = SurfacePixelRow(Src, static_cast<int32_t>(SrcY + oy));
        uint32_t* DRow = SurfacePixelRow(Dst, static_cast<int32_t>(DstY + oy));
        for (int64_t ox = X0; ox < X1; ++ox) {
            const uint32_t Sp = SRow[SrcX + ox];
            uint32_t& D = DRow[DstX + ox];
            uint8_t sr, sg, sb, sa, dr, dg, db, da;
            SplitChannels(Sp, SF, sr, sg, sb, sa);
            SplitChannels(D, DF, dr, dg, db, da);
            if (sa == 255 || da == 0) {
                D = JoinChannels(DF, sr, sg, sb, sa);
                continue;
            }
            auto Mix = [sa](uint8_t dv, uint8_t sv) { return static_cast<uint8_t>((dv * (255 - sa) + sv * sa) / 255); };
            D = JoinChannels(DF, Mix(dr, sr), Mix(dg, sg), Mix(db, sb),
                             static_cast<uint8_t>((255 - da) * sa / 255 + da));
        }
    }
}

int32_t SpriteLoadFlags(TSprite Sprite) {
    const TSpriteInfo& Info = SpritesData[Sprite];
    int32_t Flags = 0x1 | ilColorKey;
    if (Info.Critical) Flags |= ilCritical;
    if (Info.DigestAlpha) Flags |= ilDigestAlpha;
    return Flags;
}

bool StoreSkipsSprite(TSprite S) {
    if ((QualityFlags & (0x1 | 0x4)) && IsSkyRow(S)) return true;
    if ((QualityFlags & 0x100) && (S == sprSplash || S == sprDroplet || S == sprSDSplash || S == sprSDDroplet))
        return true;
    if ((QualityFlags & 0x40) && !ThemeSnow && (S == sprFlake || S == sprSDFlake)) return true;
    if (CloudCount == 0 && S == sprCloud) return true;
    if (FlakeCount == 0 && S == sprFlake) return true;
    if (HeadlessMode && !SpritesData[S].AlwaysLoad) return true;
    return !NoFatalError;
}

void ConvertToGrayscale(SDL_Surface* Surface) {
    if (!Surface || Surface->format->BytesPerPixel != 4) return;
    for (int y = 0; y < Surface->h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Surface->pixels) + y * Surface->pitch);
        for (int x = 0; x < Surface->w; ++x) {
            uint8_t r, g, b, a;
            SDL_GetRGBA(row[x], Surface->format, &r, &g, &b, &a);
            // Red term plus green term, then blue; rounded to nearest, ties to even.
            double l = std::nearbyint(0.212671 * r + 0.71516 * g + 0.072169 * b);
            const uint8_t grey = l > 255.0 ? 255 : static_cast<uint8_t>(l);
            row[x] = SDL_MapRGBA(Surface->format, grey, grey, grey, a);
        }
    }
}

void FillTransparentNeighbours(uint32_t* Pixels, uint32_t RowCount, uint32_t Width) {
    if (!Pixels || RowCount == 0 || Width == 0) return;
    // The transparency of the row being worked, 64 pixels to a word; the capacity is kept.
    static std::vector<uint64_t> Masks, BelowMasks;
    Masks.resize((Width + 63) / 64);
    BelowMasks.resize((Width + 63) / 64);
    RowMaskOfClearAlpha(Pixels, static_cast<int32_t>(Width), Masks.data());
    for (uint32_t y = 0; y + 1 < RowCount; ++y)
        FillRowNeighbours(Pixels + y * Width, Pixels + (y + 1) * Width, Width, Masks.data(), BelowMasks.data());
    FillRowNeighbours(Pixels + (RowCount - 1) * Width, nullptr, Width, Masks.data(), BelowMasks.data());
}

void FillTransparentNeighbours(SDL_Surface* Surface) {
    if (!Surface || Surface->format->BytesPerPixel != 4) return;
    if (Surface->w < 2 && Surface->h < 2) return;
    // Rows of width pixels lying end to end, as the engine's images are made.
    FillTransparentNeighbours(static_cast<uint32_t*>(Surface->pixels), static_cast<uint32_t>(Surface->h),
                              static_cast<uint32_t>(Surface->w));
}

void LoadSpriteImage(TSprite S) {
    TSpriteInfo& Info = SpritesData[S];
    SDL_Surface* Img = LoadDataImageAltPath(Info.Path, Info.AltPath, Info.FileName, SpriteLoadFlags(S));
    if (!Img) {
        Info.Surface = nullptr;
        return;
    }
    if (Info.ImageSizeFromImage) {
        Info.ImageWidth = Img->w;
        Info.ImageHeight = Img->h;
    }
    if (Info.SizeFromImage) {
        Info.Width = Img->w;
        // A theme's water frame count comes unchecked from its file; a count below 1 keeps the
        // whole image as one frame rather than dividing by it.
        int32_t Frames = 1;
        if (S == sprWater) Frames = WaterAnimFrames;
        if (S == sprSDWater) Frames = SDWaterAnimFrames;
        Info.Height = Img->h / (Frames > 0 ? Frames : 1);
    }
    if (S == sprAMAmmos || S == sprAMAmmosBW) {
        const std::string_view Overlay = Info.FileName.substr(0, Info.FileName.size() - 5);
        if (SDL_Surface* Over = LoadDataImage(Info.Path, Overlay, 0x1 | ilColorKey)) {
            BlendSurfaceRect(Over, Img, 0, 0, Over->w, Over->h, 0, 0);
            SDL_FreeSurface(Over);
        }
    }
    // A second load without a mode change in between replaces the kept image.
    if (Info.Surface && Info.Surface != Img) SDL_FreeSurface(Info.Surface);
    Info.Surface = Img;
}

void LoadSpriteImages() {
    for (size_t i = 0; i < sprCount; ++i) {
        const auto S = static_cast<TSprite>(i);
        if (StoreSkipsSprite(S)) continue;
        LoadSpriteImage(S);
    }
}

void FreeSpriteImages() {
    for (TSpriteInfo& Info : SpritesData)
        if (Info.Surface) {
            SDL_FreeSurface(Info.Surface);
            Info.Surface = nullptr;
        }
}

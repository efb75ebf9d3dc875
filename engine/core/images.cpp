// Images that shape the game: the data folders, the image loader, the shared image operations
// and the sprite images a game keeps.
#include "core/images.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// One pass over Row (and Below, when given) of Width pixels.
void FillRowNeighbours(uint32_t* Row, uint32_t* Below, uint32_t Width) {
    bool previousTransparent = false;
    for (uint32_t x = 0; x < Width; ++x) {
        const bool transparent = Transparent(Row[x]);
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
        previousTransparent = transparent;
    }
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
    for (int64_t oy = Y0; oy < Y1; ++oy) {
        const uint32_t* SRow = SurfacePixelRow(Src, static_cast<int32_t>(SrcY + oy));
        uint32_t* DRow = SurfacePixelRow(Dst, static_cast<int32_t>(DstY + oy));
        for (int64_t ox = X0; ox < X1; ++ox) {
            const uint32_t Sp = SRow[SrcX + ox];
            uint32_t& D = DRow[DstX + ox];
            uint8_t sr, sg, sb, sa, dr, dg, db, da;
            SDL_GetRGBA(Sp, Src->format, &sr, &sg, &sb, &sa);
            SDL_GetRGBA(D, Dst->format, &dr, &dg, &db, &da);
            if (sa == 255 || da == 0) {
                D = SDL_MapRGBA(Dst->format, sr, sg, sb, sa);
                continue;
            }
            auto Mix = [sa](uint8_t dv, uint8_t sv) { return static_cast<uint8_t>((dv * (255 - sa) + sv * sa) / 255); };
            D = SDL_MapRGBA(Dst->format, Mix(dr, sr), Mix(dg, sg), Mix(db, sb),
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
    for (uint32_t y = 0; y + 1 < RowCount; ++y) FillRowNeighbours(Pixels + y * Width, Pixels + (y + 1) * Width, Width);
    FillRowNeighbours(Pixels + (RowCount - 1) * Width, nullptr, Width);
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

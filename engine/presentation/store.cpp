// Graphics store: the sprite table and its loading, the image loader every module reads images
// through, and the fixed text textures of a game.
#include "presentation/store.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/random.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/gl_setup.h"
#include "presentation/keys.h"
#include "presentation/text.h"
#include "presentation/window.h"
#include "world/ammo.h"

std::array<std::string, dpCount> DataPaths;
std::array<TSpriteInfo, sprCount> SpritesData;
int32_t MaxTextureSize = 1024;
PTexture PauseTexture, AfkTexture, SyncTexture;

namespace {

bool IsSkyRow(TSprite S) {
    return S == sprHorizont || S == sprHorizontL || S == sprHorizontR || S == sprSky || S == sprSkyL || S == sprSkyR;
}

// A message texture in yellow with the big font.
PTexture RenderMessage(const std::string& Text) {
    return RenderString(Text, 0xFFFFFF00, fntBig);
}

void LoadSprite(TSprite S, bool Reload) {
    TSpriteInfo& Info = SpritesData[S];
    SDL_Surface* Img =
        Reload ? Info.Surface : LoadDataImageAltPath(Info.Path, Info.AltPath, Info.FileName, SpriteLoadFlags(S));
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
    if ((S == sprAMAmmos || S == sprAMAmmosBW) && !Reload) {
        const std::string_view Overlay = Info.FileName.substr(0, Info.FileName.size() - 5);
        if (SDL_Surface* Over = LoadDataImage(Info.Path, Overlay, 0x1 | ilColorKey)) {
            BlendSurfaceRect(Over, Img, 0, 0, Over->w, Over->h, 0, 0);
            SDL_FreeSurface(Over);
        }
    }
    if (!HeadlessMode) {
        ReleaseTexture(Info.Texture);
        Info.Texture = Surface2Tex(Img, IsSkyRow(S));
        if (Info.Texture) {
            if (IsSkyRow(S)) Info.Texture->scaleFactor = 2;
            Info.Texture->priority = Info.Priority;
            if (gl.TexParameterf) gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, Info.Priority);
            // The water strip repeats across but not down, so its lowest row does not bleed
            // into its top one.
            if ((S == sprWater || S == sprSDWater) && (QualityFlags & (0x10 | 0x200)) == 0 && gl.TexParameteri)
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    if (!Reload) {
        // A second load without a mode change in between replaces the kept image.
        if (Info.Surface && Info.Surface != Img) SDL_FreeSurface(Info.Surface);
        Info.Surface = Img;
    }
}

}  // namespace

PTexture RenderPlainWhiteText(const std::string& Text) {
    if (HeadlessMode) return nullptr;
    const int32_t Font = PickFontForText(Text, fntNormal);
    if (Font < 0 || Font >= fntCount || !Fonts[static_cast<size_t>(Font)].Handle) return nullptr;
    SDL_Surface* Raw =
        TTF_RenderUTF8_Blended(Fonts[static_cast<size_t>(Font)].Handle, Text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!Raw) return nullptr;
    SDL_Surface* Converted = SDL_ConvertSurfaceFormat(Raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(Raw);
    if (!Converted) return nullptr;
    PTexture Tex = Surface2Tex(Converted, false);
    SDL_FreeSurface(Converted);
    return Tex;
}

std::string ConfirmPromptText() {
    return FillPlaceholdersCore(MsgTexts[sidConfirm], {KeyBindToName("confirm"), KeyBindToName("quit")});
}

void InitStoreModule() {
    CachedHatName = "NoHat";
    TeamGraphics = {};
    ClanHealthBarTex = {};
    InitWindowModule();
}

void FreeStoreModule() {
    FreeStoreGraphics(false);
    FreeFonts();
    FreeWindowModule();
}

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

void LoadCrosshair() {
    SDL_Surface* S = LoadDataImage(dpGraphics, "Crosshair", 0x1 | ilCritical);
    if (!S) return;
    ReleaseTexture(CrosshairTexture);
    CrosshairTexture = Surface2Tex(S, false);
    SDL_FreeSurface(S);
}

void StoreLoad(bool Reload) {
    LogLine("StoreLoad()");
    // A load may follow an earlier one (a mode change before the game starts makes every texture
    // once already); what that one made goes first so nothing is left unowned.
    ReleaseStoreTextures();
    if (!HeadlessMode) {
        LoadCrosshair();
        if (!NoFatalError) return;
        LoadTeamGraves();
        if (!NoFatalError) return;
        ChefHatTexture = LoadHatTexture("Reserved/chef");
    }
    if (!Reload) DrawLoadingProgress();

    for (size_t i = 0; i < sprCount; ++i) {
        const auto S = static_cast<TSprite>(i);
        if (StoreSkipsSprite(S)) continue;
        LoadSprite(S, Reload);
    }
    if (HeadlessMode || !NoFatalError) {
        IMG_Quit();
        return;
    }

    LoadTeamGraphics(fntNormal);
    if (!NoFatalError) return;
    if (!Reload) DrawLoadingProgress();
    if (SDL_Surface* Hog = LoadDataImage(dpGraphics, "Hedgehog", 0x1 | ilCritical | ilColorKey)) {
        HedgehogTexture = Surface2Tex(Hog, false);
        SDL_FreeSurface(Hog);
    }
    if (!NoFatalError) return;
    RefreshAllHealthTags();

    PauseTexture = RenderMessage(MsgTexts[sidPaused]);
    AfkTexture = RenderMessage(MsgTexts[sidAFK]);
    ConfirmTexture = RenderMessage(ConfirmPromptText());
    SyncTexture = RenderMessage(MsgTexts[sidSync]);
    if (!Reload) DrawLoadingProgress();

    for (size_t a = 0; a < AmmoProps.size(); ++a) {
        const size_t Id = AmmoProps[a].NameStrId;
        const std::string Name = Id < AmmoNameTexts.size() ? AmmoNameTexts[Id] : std::string();
        if (CheckOrReport(!Name.empty(), "No default text/translation found for ammo type #" + std::to_string(a) + "!",
                          true))
            return;
        const PTexture Tex = RenderPlainWhiteText(Name);
        if (CheckOrReport(Tex != nullptr, "Name-texture creation for ammo type #" + std::to_string(a) + " failed!",
                          true))
            return;
        ReleaseTexture(AmmoProps[a].NameTex);
        AmmoProps[a].NameTex = Tex;
    }

    for (size_t n = 0; n < CountDigitTextures.size(); ++n) {
        const std::string Text = FillPlaceholdersCore(MsgTexts[sidAmmoCount], {std::to_string(n)});
        const PTexture Tex = RenderPlainWhiteText(Text);
        if (CheckOrReport(Tex != nullptr, "Number texture creation for ammo type #" + std::to_string(n) + " failed!",
                          true))
            return;
        ReleaseTexture(CountDigitTextures[n]);
        CountDigitTextures[n] = Tex;
    }
    if (!Reload) DrawLoadingProgress();
    IMG_Quit();
}

void ReleaseStoreTextures() {
    for (TSpriteInfo& Info : SpritesData) ReleaseTexture(Info.Texture);
    if (MissionIconsSurface) {
        SDL_FreeSurface(MissionIconsSurface);
        MissionIconsSurface = nullptr;
    }
    for (PTexture* T : {&ChefHatTexture, &CrosshairTexture, &AmmoInfoTexture, &PauseTexture, &AfkTexture, &SyncTexture,
                        &ConfirmTexture, &HudGlyphTexture, &HealthBarTexture, &HedgehogTexture})
        ReleaseTexture(*T);
    for (TAmmoProperties& A : AmmoProps) ReleaseTexture(A.NameTex);
    for (PTexture& T : CountDigitTextures) ReleaseTexture(T);
    FreeTeamGraphics();
}

void FreeStoreGraphics(bool Reload) {
    if (!Reload)
        for (TSpriteInfo& Info : SpritesData)
            if (Info.Surface) {
                SDL_FreeSurface(Info.Surface);
                Info.Surface = nullptr;
            }
    ReleaseStoreTextures();
    FreeFramebuffers();
}

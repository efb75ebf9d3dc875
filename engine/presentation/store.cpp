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

// Builds and drops the textures a game draws with. StoreLoad first empties everything through
// ReleaseStoreTextures, then works in stages: crosshair and graves, sprites, team graphics, fixed
// messages, ammo names and counts. After several stages it tests NoFatalError and stops there,
// leaving what was already made in the globals, where the next ReleaseStoreTextures finds it.
// Textures are owned through these global pointers, and ReleaseTexture sets each one to null, so
// releasing twice does no harm.
std::array<PTexture, sprCount> SpriteTextures;
PTexture PauseTexture, AfkTexture, SyncTexture;

namespace {

// These sprites share two treatments in MakeSpriteTexture: clamped edges and a scaleFactor of 2.
bool IsSkyRow(TSprite S) {
    return S == sprHorizont || S == sprHorizontL || S == sprHorizontR || S == sprSky || S == sprSkyL || S == sprSkyR;
}

// A message texture in yellow with the big font.
PTexture RenderMessage(const std::string& Text) {
    return RenderString(Text, 0xFFFFFF00, fntBig);
}

// The sprite's texture from its kept image; nothing in headless mode or without an image.
void MakeSpriteTexture(TSprite S) {
    const TSpriteInfo& Info = SpritesData[S];
    // The release comes before the early return, so a sprite that gets no new texture ends with a
    // null slot instead of keeping its former one.
    ReleaseTexture(SpriteTextures[S]);
    if (HeadlessMode || !Info.Surface) return;
    SpriteTextures[S] = Surface2Tex(Info.Surface, IsSkyRow(S));
    if (PTexture T = SpriteTextures[S]) {
        if (IsSkyRow(S)) T->scaleFactor = 2;
        T->priority = Info.Priority;
        // Surface2Tex leaves the new texture bound, so the parameter calls here and below act on
        // it; binding another texture in between would change the wrong one. The function pointers
        // are tested because they are null without a GL context.
        if (gl.TexParameterf) gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, Info.Priority);
        // The water strip repeats across but not down, so its lowest row does not bleed into
        // its top one.
        if ((S == sprWater || S == sprSDWater) && (QualityFlags & (0x10 | 0x200)) == 0 && gl.TexParameteri)
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

}  // namespace

PTexture RenderPlainWhiteText(const std::string& Text) {
    if (HeadlessMode) return nullptr;
    // The font picked may differ from the one asked for, so its index is checked again before it
    // is used on the table.
    const int32_t Font = PickFontForText(Text, fntNormal);
    if (Font < 0 || Font >= fntCount || !Fonts[static_cast<size_t>(Font)].Handle) return nullptr;
    SDL_Surface* Raw =
        TTF_RenderUTF8_Blended(Fonts[static_cast<size_t>(Font)].Handle, Text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!Raw) return nullptr;
    // Surface2Tex takes only four-byte pixels and uploads them as GL_RGBA; on a little-endian
    // machine ABGR8888 has exactly that byte order.
    SDL_Surface* Converted = SDL_ConvertSurfaceFormat(Raw, SDL_PIXELFORMAT_ABGR8888, 0);
    // Freed before the conversion is checked, so the failing path has nothing left to clean up.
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
    // The assignments in this function call no ReleaseTexture. Run it before the first load or
    // after FreeStoreModule, while the team tables hold no live textures.
    Fonts = FontsDefault;
    CachedHatName = "NoHat";
    TeamGraphics = {};
    ClanHealthBarTex = {};
}

void FreeStoreModule() {
    FreeStoreGraphics();
    FreeFonts();
}

void LoadCrosshair() {
    SDL_Surface* S = LoadDataImage(dpGraphics, "Crosshair", 0x1 | ilCritical);
    // The old texture is released only once a new image is there, so a failed load leaves the
    // current crosshair as it was.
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

    // The loop also runs in headless mode, where MakeSpriteTexture makes nothing. Skipped sprites
    // keep the null slot left by the release above.
    for (size_t i = 0; i < sprCount; ++i) {
        const auto S = static_cast<TSprite>(i);
        if (StoreSkipsSprite(S)) continue;
        MakeSpriteTexture(S);
    }
    // A headless load ends here, so the team graphics, messages and ammo texts below are made only
    // when there is a window.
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
        // An id beyond the name table becomes an empty name, so the check below reports it just
        // like a missing translation. CheckOrReport returns true when its condition failed.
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

    // The index is the number shown: entry 5 holds the count text with 5 filled in.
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
    for (PTexture& T : SpriteTextures) ReleaseTexture(T);
    if (MissionIconsSurface) {
        SDL_FreeSurface(MissionIconsSurface);
        MissionIconsSurface = nullptr;
    }
    // The list holds addresses because ReleaseTexture must null the globals themselves. A new
    // texture global filled by StoreLoad belongs here too, or a reload would overwrite its pointer
    // while the old record stays in TextureList.
    for (PTexture* T : {&ChefHatTexture, &CrosshairTexture, &AmmoInfoTexture, &PauseTexture, &AfkTexture, &SyncTexture,
                        &ConfirmTexture, &HudGlyphTexture, &HealthBarTexture, &HedgehogTexture})
        ReleaseTexture(*T);
    for (TAmmoProperties& A : AmmoProps) ReleaseTexture(A.NameTex);
    for (PTexture& T : CountDigitTextures) ReleaseTexture(T);
    FreeTeamGraphics();
}

void FreeStoreGraphics() {
    // StoreLoad calls only this half, which is why the framebuffers survive a reload.
    ReleaseStoreTextures();
    FreeFramebuffers();
}

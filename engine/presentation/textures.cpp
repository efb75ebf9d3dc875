// Textures: minimal until the module lands (records and the list, no GL objects).
#include "presentation/textures.h"

#include <SDL2/SDL.h>

#include <string>

#include "core/log.h"

namespace {
PTexture TextureList = nullptr;

PTexture NewTexture(int32_t Width, int32_t Height) {
    PTexture t = new TTexture;
    t->W = Width;
    t->H = Height;
    t->NextTexture = TextureList;
    if (TextureList) TextureList->PrevTexture = t;
    TextureList = t;
    return t;
}
}  // namespace

void InitTextureModule() { TextureList = nullptr; }

void FreeTextureModule() {
    while (TextureList) {
        PTexture t = TextureList;
        LogLine("Texture not freed: width=" + std::to_string(t->W) + ", height=" + std::to_string(t->H));
        ReleaseTexture(t);
    }
}

PTexture CreateTexture(int32_t Width, int32_t Height, const void*) { return NewTexture(Width, Height); }

PTexture Surface2Tex(SDL_Surface* Surface, bool) {
    if (!Surface) return nullptr;
    return NewTexture(Surface->w, Surface->h);
}

void ReleaseTexture(PTexture& Tex) {
    if (!Tex) return;
    if (Tex->PrevTexture) Tex->PrevTexture->NextTexture = Tex->NextTexture;
    if (Tex->NextTexture) Tex->NextTexture->PrevTexture = Tex->PrevTexture;
    if (TextureList == Tex) TextureList = Tex->NextTexture;
    delete Tex;
    Tex = nullptr;
}

void DrawTexture(int32_t, int32_t, PTexture, float) {}
void DrawTextureInset(int32_t, int32_t, PTexture, float, float) {}

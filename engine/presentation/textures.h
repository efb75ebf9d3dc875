// OpenGL textures: one list of every texture made, creation from raw pixels or 32-bit images
// (padded to powers of two where needed), release, and the pixel fixes made before an upload.
#pragma once

#include <array>
#include <cstdint>

struct SDL_Surface;

struct TVertex2f {
    float X = 0.0f;
    float Y = 0.0f;
};

struct TTexture;
using PTexture = TTexture*;

struct TTexture {
    uint32_t texId = 0;  // GL texture name; 0 when none could be made
    int32_t width = 0;   // image size before any padding
    int32_t height = 0;
    int32_t scaleFactor = 1;
    float ratioX = 1.0f;  // width / padded width
    float ratioY = 1.0f;
    float priority = 0.0f;
    // Every texel of the upload (padding included) has alpha 255: drawn untinted or with an
    // opaque tint, blending it would give exactly its own colours.
    bool opaque = false;
    // Rows from the top whose every texel has alpha 0, and whether the edges clamp (so that
    // filtering near the top row never reaches the bottom one).
    int32_t clearTopRows = 0;
    bool clamped = false;
    std::array<TVertex2f, 4> quad{};
    std::array<TVertex2f, 4> texCoords{};
    PTexture next = nullptr;  // the next newer texture
    PTexture prev = nullptr;  // the next older texture
};

// The newest live texture; older ones follow along prev.
extern PTexture TextureList;

void InitTextureModule();
// Reports and releases every texture still in the list.
void FreeTextureModule();

// A texture of exactly Width x Height RGBA pixels, clamped at the edges; made in every mode.
PTexture CreateTexture(int32_t Width, int32_t Height, const void* Pixels);
// Puts new pixels (as many as the texture made by CreateTexture holds) into Tex.
void ReplaceTexturePixels(PTexture Tex, const void* Pixels);
// The texture of a 32-bit image; nil in headless mode. The image's pixels are changed in place
// (grey conversion, transparent edge colours); the caller keeps and frees it.
PTexture Surface2Tex(SDL_Surface* Surface, bool EnableClamp);
// Unlinks and frees the record and its GL texture and sets Tex to nil; nothing when Tex is nil.
void ReleaseTexture(PTexture& Tex);
// quad from width and height, texCoords from the two ratios.
void ResetTextureCoords(PTexture Tex);
// Wrap and filter modes of the texture bound to GL_TEXTURE_2D; whether its edges clamp.
bool SetTextureParameters(bool EnableClamp);

// Drawing helpers for the themes of the data set: integer-only shapes, grain and gradients, so
// every image comes out byte-identical on every build.
#pragma once

#include <cstdint>

#include "datagen.h"

namespace theme_art {

using datagen::Image;

// A fixed hash of a cell and a salt (0 .. 2^32-1).
uint32_t Grain(int x, int y, uint32_t salt);
uint8_t Clamp8(int v);
// base +- spread by the grain of the cell.
uint32_t Noisy(int r, int g, int b, int spread, int x, int y, uint32_t salt, uint8_t a = 255);
// Colour a..b at step t of n (0..n).
uint32_t Lerp(uint32_t a, uint32_t b, int t, int n);

void FillRect(Image& img, int x0, int y0, int w, int h, uint32_t c);
void FillEllipse(Image& img, int cx, int cy, int rx, int ry, uint32_t c);
void FillCircle(Image& img, int cx, int cy, int r, uint32_t c);
// A filled triangle with corners a, b, c.
void FillTriangle(Image& img, int ax, int ay, int bx, int by, int cx, int cy, uint32_t col);
// Every opaque pixel of img becomes c (keeps the shape), for collision masks.
Image Silhouette(const Image& img, uint32_t c);

// Seamless textures of size x size (size a power of two).
Image SoilTexture(int size, int r, int g, int b, int r2, int g2, int b2, uint32_t salt);
// A sky gradient from top colour to bottom colour.
Image SkyGradient(int w, int h, uint32_t top, uint32_t bottom);
// Rolling ridges over the bottom of a transparent image; the ridge tiles across the width.
Image Ridges(int w, int h, uint32_t near, uint32_t far, int height_pct, uint32_t salt);
// Water strips: frames of w x frame_h stacked vertically, the wave crest moving per frame.
Image WaterFrames(int w, int frame_h, int frames, uint32_t deep, uint32_t top);
// Cloud frames of 256 x 128 stacked vertically.
Image CloudFrames(int frames, uint32_t colour, uint32_t salt);
// A girder or plank of w x h: a frame of beams.
Image Girder(int w, int h, uint32_t beam, uint32_t edge);
// Land chunks: frames of 32 x 32 stacked vertically, rough lumps of the land colour.
Image Chunks(int frames, uint32_t colour, uint32_t salt);

}  // namespace theme_art

// Screenshots: the engine pixel format, and pictures of the window or the land written as PNG
// files by short-lived "snapshot" threads, so that the frame never waits on the disk.
//
// A capture (one screenshot, or the two land dumps) is announced on the console only once every
// file of it has been written: "Screenshot saved: <path>" when all were, "Screenshot failed." and
// a chat line otherwise. The writers are joined before the engine exits.
#pragma once

#include <SDL_pixels.h>
#include <SDL_surface.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// RGBA bytes in memory (red in the low byte of a pixel word), as GL_RGBA / GL_UNSIGNED_BYTE.
extern SDL_PixelFormat* EnginePixelFormat;
inline constexpr uint32_t EngineRedMask = 0xFF, EngineGreenMask = 0xFF00, EngineBlueMask = 0xFF0000,
                          EngineAlphaMask = 0xFF000000;

// The pixels handed to a writer thread, which owns them from then on.
struct TScreenshotRequest {
    std::vector<uint8_t> Buffer;  // 4 bytes per pixel, bottom row first
    std::string FileName;         // the full file name
    int32_t Width = 0, Height = 0;
    size_t BufferSize = 0;
};

void InitPixelFormat();
// Joins every writer still running (announcing its capture), then frees the format.
void FreePixelFormat();

// A 24-bit surface, or a 32-bit one whose red is not in the low byte, is converted into the
// engine pixel format and the surface given freed (nullptr when the conversion fails); any
// other surface is returned as it is.
SDL_Surface* ToEnginePixelFormat(SDL_Surface* Surface);

// Kind 0 the window (scaled down by Downscale), 1 the collision land in one colour per kind of
// land, 2 the land's colour pixels. True when the pixels were captured and their writer started.
bool TakeScreenshot(std::string_view Path, uint32_t Downscale, uint32_t Kind);

// The screenshots taken between these two calls form one capture announced under Name. Started
// false: a picture could not be captured, which the caller has reported; nothing is announced.
void BeginCapture(std::string_view Name);
void EndCapture(bool Started);
// Main thread, once per frame: joins finished writers and announces finished captures.
void PollScreenshotWriters();
// Joins every writer and announces every capture (at exit, and for tests).
void FinishScreenshotWriters();

// In place: Factor x Factor blocks averaged into one opaque pixel, packed from the start.
void DownscalePixels(uint8_t* Pixels, int32_t Width, int32_t Height, uint32_t Factor);
// The collision dump's colour of a land collision word, as a pixel word (red in the low byte).
uint32_t LandDumpColour(uint16_t Word);

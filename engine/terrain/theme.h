// Theme description: reads "theme.cfg" of the current theme folder into the theme's game
// variables (sky, water, clouds, flakes, music, rope look) and into the object and spray tables
// that the land placement uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/images.h"     // TDataPath
#include "core/variables.h"  // TRGBA

struct SDL_Surface;

inline constexpr int32_t MaxThemeObjects = 32;      // slots of ThemeObjects
inline constexpr int32_t MaxThemeSprays = 32;       // slots of ThemeSprays
inline constexpr int32_t MaxThemeRects = 16;        // inland, outland, anchor rectangles and overlays
inline constexpr int32_t MaxThemeObjectCount = 32;  // highest "max count" of an object

// A rectangle relative to an object image's top left corner.
struct TThemeRect {
    int32_t X = 0, Y = 0, W = 0, H = 0;
};

struct TThemeOverlay {
    int32_t X = 0, Y = 0;  // relative to the object
    SDL_Surface* Surf = nullptr;
    int32_t Width = 0, Height = 0;
};

struct TThemeObject {
    std::string Name;
    SDL_Surface* Surf = nullptr;
    SDL_Surface* Mask = nullptr;
    std::array<TThemeRect, MaxThemeRects> InlandRects{}, OutlandRects{}, AnchorRects{};
    std::array<TThemeOverlay, MaxThemeRects> Overlays{};
    int32_t InlandCount = 0, OutlandCount = 0, AnchorCount = 0, OverlayCount = 0;
    int32_t Width = 0, Height = 0;
    int32_t MaxCount = 0;
};

struct TThemeSpray {
    SDL_Surface* Surf = nullptr;
    int32_t Width = 0, Height = 0;
    int32_t MaxCount = 0;
};

struct TThemeObjects {
    int32_t Count = 0;
    std::array<TThemeObject, MaxThemeObjects> Objects;
};

struct TThemeSprays {
    int32_t Count = 0;
    std::array<TThemeSpray, MaxThemeSprays> Sprays;
};

extern TThemeObjects ThemeObjects;
extern TThemeSprays ThemeSprays;

// Colours of the sky that the theme sets; the clear colour is the one the window is cleared to
// (the sudden-death tint is applied to it).
extern TRGBA SkyColor;
extern uint8_t RQSkyColorRed, RQSkyColorGreen, RQSkyColorBlue;
extern uint8_t ClearColorRed, ClearColorGreen, ClearColorBlue;
// Music file names (under "/Music") that the music module plays.
extern std::string ThemeMusic, ThemeSDMusic, ThemeFallbackMusic, ThemeFallbackSDMusic;

// The image loader the reader uses for objects, masks, overlays and sprays: LoadDataImage of the
// store. Tests and the fuzzer put their own in place to read descriptions without image files.
using TThemeImageLoader = SDL_Surface* (*)(TDataPath Path, std::string_view Name, int32_t Flags);
extern TThemeImageLoader ThemeImageLoader;

// Reads the current theme's description into ThemeObjects and ThemeSprays.
void LoadCurrentTheme();
// Reads DataPaths[dpTheme] + "/theme.cfg"; every failure is fatal.
void ReadThemeConfig(TThemeObjects& Objects, TThemeSprays& Sprays);
// Handles one line of the file. Returns the fatal message of a broken line ("" when the line is
// fine or ignored); the reader reports it.
std::string ApplyThemeLine(std::string_view Line, TThemeObjects& Objects, TThemeSprays& Sprays);

// Four numbers from the front of Value (the fourth ends at the next "," or the line's end); the
// fields read are removed from Value.
void ParseThemeRect(TThemeRect& Rect, std::string& Value);
// X, Y and an image name; the image is loaded from the theme folder.
void ParseThemeOverlay(TThemeOverlay& Overlay, std::string& Value);
// Reports fatally a rectangle that exceeds its object's image.
void CheckRectInsideImage(uint32_t ImageWidth, uint32_t ImageHeight, uint32_t X, uint32_t Y, uint32_t W, uint32_t H);

// The grey of a colour in greyscale mode (luminance, rounded half to even, at most 255).
uint8_t ThemeGrey(uint8_t R, uint8_t G, uint8_t B);

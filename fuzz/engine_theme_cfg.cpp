// Fuzzes the theme description reader: the input is split into lines as the data layer reads a
// file (a line feed ends a line, carriage returns are skipped, a line keeps 255 characters) and
// handed to the line handler until a line is broken, as the reader stops there with a fatal
// report. Images come from a stand-in loader that makes small surfaces, so that every object
// read is also placed on a small land: rectangles and offsets from the file must never reach
// outside the land or the tables. Fatal reports on the way (a rectangle outside its image, a
// missing overlay image) come back here as returns.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry.h"
#include "core/errors.h"
#include "core/random.h"
#include "core/variables.h"
#include "engine_fatal_return.h"
#include "presentation/store.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/theme.h"
#include "terrain/theme_objects.h"

namespace {

// A small image for every name, its size taken from the name; names that start with "x" are
// missing.
SDL_Surface* FuzzImage(TDataPath, std::string_view Name, int32_t) {
    if (!Name.empty() && Name[0] == 'x') return nullptr;
    uint32_t H = 2166136261u;
    for (char C : Name) H = (H ^ uint8_t(C)) * 16777619u;
    const int W = 1 + int(H % 24), Ht = 1 + int((H >> 8) % 24);
    SDL_Surface* S = SDL_CreateRGBSurface(0, W, Ht, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    if (!S) return nullptr;
    for (int Y = 0; Y < Ht; ++Y)
        for (int X = 0; X < W; ++X)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(S->pixels) + Y * S->pitch)[X] =
                ((X + Y + int(H)) % 3 == 0) ? 0u : 0xFF000000u | (H & 0xFFFFFF);
    return S;
}

bool Initialised = false;

void ReadAndPlace(std::string_view Text, TThemeObjects& Objects, TThemeSprays& Sprays) {
    std::string Line;
    bool Broken = false;
    for (size_t I = 0; I <= Text.size() && !Broken; ++I) {
        if (I == Text.size() || Text[I] == '\n') {
            Broken = !ApplyThemeLine(Line, Objects, Sprays).empty();
            Line.clear();
        } else if (Text[I] != '\r' && Line.size() < 255) {
            Line += Text[I];
        }
    }
    if (Objects.Count > MaxThemeObjects || Sprays.Count > MaxThemeSprays) __builtin_trap();
    // A broken line stops the reader with a fatal report; a file read to its end kept the limits.
    for (int32_t I = 0; I < (Broken ? 0 : Objects.Count); ++I) {
        const TThemeObject& O = Objects.Objects[size_t(I)];
        if (O.InlandCount > MaxThemeRects || O.OutlandCount > MaxThemeRects || O.AnchorCount > MaxThemeRects ||
            O.OverlayCount > MaxThemeRects)
            __builtin_trap();
    }

    if (!Broken) {
        // Place each object and spray once on a land with some ground, from a fixed seed. The
        // land starts as the copy made once of a land with ground below row 32.
        static const std::vector<uint16_t> Ground = [] {
            std::vector<uint16_t> Cells(LandCollision.Cells.size(), 0);
            for (int32_t Y = 32; Y < LAND_HEIGHT; ++Y)
                for (int32_t X = 0; X < LAND_WIDTH; ++X) Cells[size_t(Y) * size_t(LAND_WIDTH) + size_t(X)] = lfBasic;
            return Cells;
        }();
        std::memcpy(LandCollision.Cells.data(), Ground.data(), Ground.size() * sizeof(uint16_t));
        std::memset(LandColors.Cells.data(), 0, LandColors.Cells.size() * sizeof(uint32_t));
        LeftX = 0;
        RightX = LAND_WIDTH - 1;
        TopY = 0;
        SeedRandom("fuzz", false);
        for (int32_t I = 0; I < Objects.Count; ++I) {
            TThemeObject& O = Objects.Objects[size_t(I)];
            if (O.MaxCount < 1 || O.MaxCount > MaxThemeObjectCount) continue;  // only complete lines
            O.MaxCount = 1;
            ResetPlacedRects();
            TryPutThemeObject(O);
        }
        // The surface sprays are drawn on, made once and cleared for each input.
        static SDL_Surface* const Surface =
            SDL_CreateRGBSurface(0, LAND_WIDTH, LAND_HEIGHT, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        if (Surface != nullptr) SDL_FillRect(Surface, nullptr, 0);
        for (int32_t I = 0; Surface && I < Sprays.Count; ++I) {
            TThemeSpray& S = Sprays.Sprays[size_t(I)];
            S.MaxCount = 1;
            ResetPlacedRects();
            TryPutSpray(S, Surface);
        }
        ResetPlacedRects();
    }
}

}  // namespace

void FuzzEngineInput(const uint8_t* Data, size_t Size) {
    if (!Initialised) {
        PreInitVariables();
        InitModules({modVariables, modCommands, modLand});
        RegisterFatalReturn();  // the command registry was started afresh
        // Small: the placement tries every few cells of the land, and the images are at most 24
        // cells a side.
        SetLandSize(64, 64);
        Initialised = true;
    }
    HeadlessMode = true;
    ThemeImageLoader = &FuzzImage;
    static TThemeObjects Objects;
    static TThemeSprays Sprays;
    Objects.Count = 0;
    Sprays.Count = 0;

    RunCatchingFatal(
        [&] { ReadAndPlace(std::string_view(reinterpret_cast<const char*>(Data), Size), Objects, Sprays); });
    ReleaseThemeImages(Objects, Sprays);
}

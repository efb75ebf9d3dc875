// Fuzzes the outside input of map sources: the first byte picks the source.
//  - Even: hand-drawn points. The rest is cut into "draw" arguments of at most 255 bytes (as the
//    link delivers them), then rendered on the smallest drawn map: scaled points, strokes of any
//    width and erasers must stay inside the land.
//  - Odd: a map mask. Two bytes give its width and height (1 .. 256); the rest are its pixels,
//    stamped onto a land sized from the mask. Every mask colour must map to a known word.
#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/data_layer.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/random.h"
#include "core/variables.h"
#include "presentation/store.h"
#include "terrain/drawn_land.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"

namespace {

std::string_view MaskBytes;
int MaskW = 1, MaskH = 1;

// The mask from the input; pixels beyond the input are transparent.
SDL_Surface* FuzzMask(TDataPath, std::string_view Name, int32_t) {
    if (Name != "mask") return nullptr;
    SDL_Surface* S = SDL_CreateRGBSurfaceWithFormat(0, MaskW, MaskH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!S) return nullptr;
    for (int Y = 0; Y < MaskH; ++Y)
        for (int X = 0; X < MaskW; ++X) {
            const size_t I = (size_t(Y) * MaskW + X) * 4;
            uint32_t P = 0;
            for (size_t K = 0; K < 4; ++K)
                if (I + K < MaskBytes.size()) P |= uint32_t(uint8_t(MaskBytes[I + K])) << (8 * K);
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(S->pixels) + Y * S->pitch)[X] = P;
        }
    return S;
}

bool Initialised = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return 0;
    if (!Initialised) {
        PreInitVariables();
        // An empty data folder: the map folder has no map.cfg and no image files.
        static char DataFolder[] = "/tmp/zb_fuzz_map_data_XXXXXX";
        static char UserFolder[] = "/tmp/zb_fuzz_map_user_XXXXXX";
        if (!mkdtemp(DataFolder) || !mkdtemp(UserFolder)) __builtin_trap();
        DataPrefix = DataFolder;
        UserPrefix = UserFolder;
        InitModules({modDataLayer});
        Initialised = true;
    }
    InitModules({modVariables, modLand});
    HeadlessMode = true;
    NoFatalError = true;
    const std::string_view Rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);

    if ((Data[0] & 1) == 0) {
        FreeModules({modDrawnLand});
        for (size_t Off = 0; Off < Rest.size(); Off += 255) AppendDrawnPoints(Rest.substr(Off, 255));
        cFeatureSize = 1 + (Data[0] >> 1) % 3;  // the small maps keep each run quick
        GenerateDrawnLand();
        FreeModules({modDrawnLand});
    } else if (Rest.size() >= 2) {
        MaskW = 1 + uint8_t(Rest[0]);
        MaskH = 1 + uint8_t(Rest[1]);
        MaskBytes = Rest.substr(2);
        MapImageLoader = &FuzzMask;
        DataPaths[dpMap] = "/Maps/Fuzz";
        LoadMapMask();
        MapImageLoader = LoadDataImage;
        for (uint16_t V : LandCollision.Cells)
            if (V != 0 && V != lfBasic && V != lfIndestructible && V != lfObject && V != (lfObject | lfIce) &&
                V != (lfObject | lfBouncy))
                __builtin_trap();
    }
    FreeModules({modLand});
    return 0;
}

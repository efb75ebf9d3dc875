// Fuzzes the outside input of map sources on small lands (at most 128 cells per side), so that
// each input takes a fraction of a millisecond. The first byte picks the source:
//  - bits 0-1 = 0: hand-drawn points. The rest (up to 24 points) is one "draw" argument, rendered
//    on a play area sized from bytes 1 and 2: scaled points, strokes of any width and erasers
//    must stay inside the play area.
//  - 1: a map folder with "map.png", "map.cfg" and "mask.png"; 2: a folder with only a mask.
//    Bytes 1 and 2 give the image size (1 .. 128 each), byte 3 the length of the "map.cfg" text
//    that follows; the rest are the pixels of the map image and then of the mask. Bit 2 of the
//    first byte makes the map image 24-bit, which the reader refuses with a fatal report.
//    Every mask colour must map to a known collision word.
#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/variables.h"
#include "engine_fatal_return.h"
#include "presentation/store.h"
#include "terrain/drawn_land.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"

namespace {

std::string DataFolder, UserFolder;

// The folders made for the run go when the fuzzer ends.
void RemoveFolders() {
    std::error_code Ignored;
    std::filesystem::remove_all(DataFolder, Ignored);
    std::filesystem::remove_all(UserFolder, Ignored);
}
std::string_view MapBytes, MaskBytes;
int ImageW = 1, ImageH = 1;
bool MapImage24 = false;
bool FolderHasMap = false;

// An image of the map folder from the input; pixels beyond the input are transparent.
SDL_Surface* FuzzImage(TDataPath, std::string_view Name, int32_t) {
    std::string_view Bytes;
    int Depth = 32;
    if (Name == "map" && FolderHasMap) {
        Bytes = MapBytes;
        Depth = MapImage24 ? 24 : 32;
    } else if (Name == "mask") {
        Bytes = MaskBytes;
    } else {
        return nullptr;
    }
    SDL_Surface* S = SDL_CreateRGBSurfaceWithFormat(0, ImageW, ImageH, Depth,
                                                    Depth == 32 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!S) return nullptr;
    const size_t RowBytes = size_t(ImageW) * size_t(Depth / 8);
    for (int Y = 0; Y < ImageH; ++Y) {
        uint8_t* Row = static_cast<uint8_t*>(S->pixels) + Y * S->pitch;
        const size_t At = std::min(Bytes.size(), size_t(Y) * RowBytes);
        const size_t Have = std::min(RowBytes, Bytes.size() - At);
        std::memcpy(Row, Bytes.data() + At, Have);
        std::memset(Row + Have, 0, RowBytes - Have);
    }
    return S;
}

// The land grids stay allocated from input to input (a land of the same size is not
// reallocated), but every input starts from empty ones.
template <typename TGrid>
void ZeroGrid(TGrid& Grid) {
    if (!Grid.Cells.empty()) std::memset(Grid.Cells.data(), 0, Grid.Cells.size() * sizeof(Grid.Cells[0]));
}

// The "map.cfg" of the map folder: the input's text, or no file.
void WriteMapCfg(std::string_view Text, bool Present) {
    const std::string Path = DataFolder + "/Maps/Fuzz/map.cfg";
    if (!Present) {
        std::remove(Path.c_str());
        return;
    }
    if (FILE* F = std::fopen(Path.c_str(), "wb")) {
        std::fwrite(Text.data(), 1, Text.size(), F);
        std::fclose(F);
    }
}

// The checks of what an input left walk the whole land; their compares say nothing about the
// input and are left out of the coverage instrumentation, which would cost more than the drawing.
__attribute__((no_sanitize("coverage"))) void CheckSpanEmpty(int32_t Y, int32_t X0, int32_t X1) {
    const uint16_t* Row = LandCollision[Y];
    for (int32_t X = std::max(X0, 0); X < std::min(X1, LAND_WIDTH); ++X)
        if (Row[X] != 0) __builtin_trap();
}

__attribute__((no_sanitize("coverage"))) void CheckKnownWords() {
    CheckKnownWords();
}

// Points an input may draw: each stroke costs its length times its width, and many long strokes
// explore nothing that a few do not.
constexpr size_t MaxFuzzDrawnPoints = 12;

void DrawnMap(uint8_t WidthByte, uint8_t HeightByte, std::string_view Points) {
    FreeDrawnLand();
    AppendDrawnPoints(Points.substr(0, MaxFuzzDrawnPoints * DrawnRecordSize));
    // The play area as the drawn map generator lays it out, only smaller.
    playWidth = 32 + WidthByte * 96 / 255;
    playHeight = 16 + HeightByte * 48 / 255;
    SetLandSize(uint32_t(playWidth), uint32_t(playHeight));
    LeftX = (LAND_WIDTH - playWidth) / 2;
    RightX = LeftX + playWidth - 1;
    TopY = LAND_HEIGHT - playHeight;
    RenderDrawnPoints();
    // Nothing stays outside the play area: the rows above it and the columns beside it.
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) {
        if (Y < TopY) {
            CheckSpanEmpty(Y, 0, LAND_WIDTH);
        } else {
            CheckSpanEmpty(Y, 0, LeftX);
            CheckSpanEmpty(Y, RightX + 1, LAND_WIDTH);
        }
    }
}

void MapFolder(bool WithMap, std::string_view Rest) {
    const size_t CfgLength = std::min(Rest.size(), size_t(uint8_t(Rest[0])));
    WriteMapCfg(Rest.substr(1, CfgLength), CfgLength > 0);
    Rest.remove_prefix(std::min(Rest.size(), 1 + CfgLength));
    const size_t MapSize = WithMap ? size_t(ImageW) * size_t(ImageH) * (MapImage24 ? 3 : 4) : 0;
    MapBytes = Rest.substr(0, std::min(Rest.size(), MapSize));
    MaskBytes = Rest.substr(MapBytes.size());
    FolderHasMap = WithMap;
    if (WithMap)
        LoadMapImage();
    else
        LoadMapMask();
    if (WithMap && NoFatalError && (MapHogLimit == 0 || LAND_WIDTH < ImageW)) __builtin_trap();
    CheckKnownWords();
}

}  // namespace

void FuzzEngineInput(const uint8_t* Data, size_t Size) {
    if (Size < 3) return;
    if (DataFolder.empty()) {
        PreInitVariables();
        // The folders live in memory where that is possible: "map.cfg" is written for every input.
        const std::string Base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string DataDir = Base + "/zb_fuzz_map_data_XXXXXX", UserDir = Base + "/zb_fuzz_map_user_XXXXXX";
        if (!mkdtemp(DataDir.data()) || !mkdtemp(UserDir.data())) __builtin_trap();
        DataFolder = DataDir;
        UserFolder = UserDir;
        std::atexit(RemoveFolders);
        const std::string Maps = DataFolder + "/Maps", Folder = Maps + "/Fuzz";
        if (mkdir(Maps.c_str(), 0700) != 0 || mkdir(Folder.c_str(), 0700) != 0) __builtin_trap();
        DataPrefix = DataDir;
        UserPrefix = UserDir;
        InitModules({modDataLayer});
    }
    InitModules({modVariables, modCommands});
    RegisterFatalReturn();
    InitModules({modLand});
    ZeroGrid(LandCollision);
    ZeroGrid(LandColors);
    ZeroGrid(LandDirtyChunks);
    HeadlessMode = true;
    MapImageLoader = &FuzzImage;
    DataPaths[dpMap] = "/Maps/Fuzz";
    const std::string_view Rest(reinterpret_cast<const char*>(Data) + 3, Size - 3);
    ImageW = 1 + Data[1] / 2;
    ImageH = 1 + Data[2] / 2;
    MapImage24 = (Data[0] & 4) != 0;
    RunCatchingFatal([&] {
        switch (Data[0] & 3) {
            case 0:
                DrawnMap(Data[1], Data[2], Rest);
                break;
            case 1:
                if (!Rest.empty()) MapFolder(true, Rest);
                break;
            default:
                if (!Rest.empty()) MapFolder(false, Rest);
                break;
        }
    });
    // What an input allocates it frees, so that the fuzzer's leak check stays quiet.
    FreeModules({modCommands, modDrawnLand});
    MapImageLoader = LoadDataImage;
}

// Land generation entry: the map sources (map folders, the five generators), the border and
// bottom border, greyscale and edge colours, and the play bounds of borderless maps. Everything
// here that draws from the game generator does so in one fixed order.
#include "terrain/land_gen.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>

#include "core/bit_rows.h"
#include "core/cmd_settings.h"
#include "core/data_layer.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/log.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/variables.h"
#include "terrain/drawn_land.h"
#include "terrain/land.h"
#include "terrain/land_colour.h"
#include "terrain/land_preview.h"
#include "terrain/maze_gen.h"
#include "terrain/perlin_gen.h"
#include "terrain/template_gen.h"
#include "terrain/templates.h"
#include "terrain/theme.h"
#include "terrain/theme_objects.h"

// Builds one playable land from start to end: GenerateLand loads the theme, takes the shape from a
// map image, a mask or one of the generators, then borders, decorates, greys and publishes it.
// Every source sizes the land with SetLandSize first and then sets LeftX, RightX and TopY inside
// it, which all later steps rely on. The steps share the collision and colour grids and these
// globals. Errors travel through NoFatalError, so a step that fails just returns and its caller
// stops. The order of generator draws must stay as it is, or the same seed gives another land.
bool LandBorderActive = false;
// Set before the land is coloured, because DrawLandBorderImage then looks for lfLandMask bits
// instead of lfBasic. It also lets a map folder land receive girders and objects.
bool LandFromMask = false;
uint32_t MapHogLimit = 0;
bool MapHasGirders = false;
// The image loads in this code go through this pointer, apart from the theme. The caller owns the
// surface it returns and frees it with SDL_FreeSurface.
TMapImageLoader MapImageLoader = LoadDataImage;
// Null counts as no clans, which GenerateFortsLand turns into a fatal error.
int32_t (*FortClanCount)() = nullptr;
std::string (*FortNameOfClan)(PClan Clan) = nullptr;

namespace {

using TSurfaceGuard = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Image flags of the map folder's images and the forts (colour key, no size limit); the critical
// form ends the run when the file is missing.
constexpr int32_t MapImageFlags = 0x0D;
constexpr int32_t MapImageFlagsCritical = 0x0F;
constexpr int32_t LandBackTexFlags = 0x0C;

// Used both for the rows LandNeedsBorder inspects and for the width of the painted ring.
constexpr int32_t BorderThickness = 6;
constexpr int32_t BottomBorderRows = 24;
constexpr uint32_t DefaultMapHogLimit = 18;

bool MapFolderSet() {
    return !DataPaths[dpMap].empty();
}

// The last path element of the map folder: the map's name.
std::string MapFolderName() {
    // For example "Maps/Castle" gives "Castle"; a path without a slash is returned whole.
    const std::string& Folder = DataPaths[dpMap];
    const size_t Slash = Folder.rfind('/');
    return Slash == std::string::npos ? Folder : Folder.substr(Slash + 1);
}

bool FeatureSizeInRange(std::string_view What) {
    return Ensure(cFeatureSize >= 1 && cFeatureSize <= 25,
                  std::string(What) + ": feature size " + std::to_string(cFeatureSize) + " is outside 1 to 25");
}

// The image's size must fit a land this engine can hold: one absurd file must not make it
// reserve gigabytes.
bool MapImageSizeAcceptable(int64_t Width, int64_t Height);
bool MapImageSizeAcceptable(const SDL_Surface* Image) {
    return MapImageSizeAcceptable(Image->w, Image->h);
}

// Centres the play area and rests it on the bottom of the land, which must be sized already.
// RightX is inclusive: an image of 3000 by 1500 on a land of 4096 by 2048 gives LeftX 548, RightX
// 3547 and TopY 548.
void SetPlayAreaFromImage(int32_t Width, int32_t Height) {
    playHeight = Height;
    playWidth = Width;
    LeftX = (LAND_WIDTH - Width) / 2;
    RightX = LeftX + Width - 1;
    TopY = LAND_HEIGHT - Height;
}

// Writes without a bounds check, so callers test or clamp the coordinates first. Whatever the cell
// held is replaced, in collision and in colour.
void SetBorderCell(int32_t X, int32_t Y) {
    LandCollision[Y][X] = lfIndestructible;
    LandColorAt(X, Y) = BorderStripeColor(X, Y);
}

}  // namespace

// Without the flag, a land that crowds its ceiling gets a border too. Cells are counted over six
// rows but compared with half of one land row: on a width of 4096, 342 columns filled through all
// six rows make 2052 cells, more than 2048, while 341 columns make 2046 and do not.
bool LandNeedsBorder() {
    if (GameFlags & gfBorder) return true;
    int32_t Count = 0;
    for (int32_t Y = TopY; Y < std::min(TopY + BorderThickness, LAND_HEIGHT); ++Y)
        for (int32_t X = std::max(LeftX, 0); X <= std::min(RightX, LAND_WIDTH - 1); ++X)
            Count += LandCollision[Y][X] != 0;
    return Count > LAND_WIDTH / 2;
}

// Works in two passes: first the collision words outside the play area become solid with their
// colours left alone, then a ring six cells thick inside the play area gets both collision and
// stripes.
void PaintLandBorder() {
    // Everything above the play area, and without a world edge everything beside it too.
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) {
        uint16_t* Row = LandCollision[Y];
        if (Y < TopY) {
            FillWords(Row, static_cast<size_t>(LAND_WIDTH), lfIndestructible);
        } else if (WorldEdge == weNone) {
            // The clamps keep both counts from going negative when the play area reaches or passes
            // the edge of the land.
            FillWords(Row, static_cast<size_t>(std::clamp(LeftX, 0, LAND_WIDTH)), lfIndestructible);
            const int32_t Right = std::clamp(RightX + 1, 0, LAND_WIDTH);
            FillWords(Row + Right, static_cast<size_t>(LAND_WIDTH - Right), lfIndestructible);
        }
    }
    // With a wrapping or bouncing edge the sides stay open and only the top strip is painted.
    const bool Sides = WorldEdge != weWrap && WorldEdge != weBounce;
    for (int32_t I = 0; I < BorderThickness; ++I) {
        if (Sides)
            for (int32_t Y = TopY; Y < LAND_HEIGHT; ++Y) {
                if (IsLandX(LeftX + I)) SetBorderCell(LeftX + I, Y);
                if (IsLandX(RightX - I)) SetBorderCell(RightX - I, Y);
            }
        if (!IsLandY(TopY + I)) continue;
        for (int32_t X = std::max(LeftX, 0); X <= std::min(RightX, LAND_WIDTH - 1); ++X) SetBorderCell(X, TopY + I);
    }
}

void MakeLandGrey() {
    if (QualityFlags & rqHalfColourMap) {
        // The colour grid has half the land's size here, so the play bounds are halved as well.
        // Grey is the plain mean: channels 30, 60 and 90 all become 60. Alpha is kept.
        for (int32_t Y = TopY / 2; Y < LAND_HEIGHT / 2; ++Y)
            for (int32_t X = LeftX / 2; X <= RightX / 2; ++X) {
                uint32_t& C = LandColors[Y][X];
                const uint32_t Grey = ((C & 0xFF) + ((C >> 8) & 0xFF) + ((C >> 16) & 0xFF)) / 3;
                C = (C & 0xFF000000u) | (Grey << 16) | (Grey << 8) | Grey;
            }
        return;
    }
    for (int32_t Y = TopY; Y < LAND_HEIGHT; ++Y)
        for (int32_t X = LeftX; X <= RightX; ++X) {
            uint32_t& C = LandColors[Y][X];
            const uint32_t Grey = ThemeGrey(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
            C = (C & 0xFF000000u) | (Grey << 16) | (Grey << 8) | Grey;
        }
}

namespace {

// Transparent colour cells next to opaque ones take an opaque neighbour's colour, so that
// scaled textures show no dark fringe.
void FillLandColorEdges() {
    FillTransparentNeighbours(LandColors.Cells.data(), static_cast<uint32_t>(LandColors.Height),
                              static_cast<uint32_t>(LandColors.Width));
}

// Width and height from the header of the PNG file at Path; false when there is no such file or
// it does not start like a PNG.
bool PeekPngSize(const std::string& Path, uint32_t& Width, uint32_t& Height) {
    // Only the first 24 bytes are read: the 8-byte signature, the chunk length, the chunk type at
    // offset 12, then width and height. Width and Height are written only on success.
    PDataFile F = OpenDataFileForRead(Path);
    if (!F) return false;
    unsigned char Head[24] = {};
    const bool Read = ReadDataBytes(F, Head, sizeof Head) == int64_t(sizeof Head);
    CloseDataFile(F);
    static constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!Read || std::memcmp(Head, Signature, 8) != 0 || std::memcmp(Head + 12, "IHDR", 4) != 0) return false;
    // PNG stores numbers with the highest byte first, so the bytes 00 00 10 00 give 4096 on any
    // machine.
    auto BE32 = [](const unsigned char* P) {
        return uint32_t(P[0]) << 24 | uint32_t(P[1]) << 16 | uint32_t(P[2]) << 8 | uint32_t(P[3]);
    };
    Width = BE32(Head + 16);
    Height = BE32(Head + 20);
    return true;
}

// The 64-bit parameters keep header values above the signed 32-bit range positive, so they are
// refused as too large. The sides are tested before the product is formed.
bool MapImageSizeAcceptable(int64_t Width, int64_t Height) {
    return Width > 0 && Height > 0 && Width <= MaxMapImageSide && Height <= MaxMapImageSide &&
           Width * Height <= MaxMapImageCells;
}

// One image of the map folders. Its size is checked from the file's header first, so that an
// absurd image is refused before it is decoded. Nil after a fatal error.
SDL_Surface* LoadCheckedMapImage(TDataPath Path, const std::string& Name, int32_t Flags) {
    uint32_t W = 0, H = 0;
    // A file that is missing or has no PNG header passes this test unmeasured and is left to the
    // loader.
    if (PeekPngSize(DataPaths[Path] + "/" + Name + ".png", W, H) &&
        !Ensure(MapImageSizeAcceptable(W, H), "Map dimensions too big!"))
        return nullptr;
    return MapImageLoader(Path, Name, Flags);
}

// A map folder image, else the same name in the mission maps.
SDL_Surface* LoadMapFolderImage(std::string_view Name, bool CriticalInMissions) {
    if (SDL_Surface* Image = LoadCheckedMapImage(dpMap, std::string(Name), MapImageFlags)) return Image;
    // A null image without an error means that the file was not found, so the mission maps are
    // tried. After a fatal error, such as a refused size, there is no second attempt.
    if (!NoFatalError) return nullptr;
    const std::string MapName = MapFolderName();
    // The name becomes part of a path below, so it has to pass the name check first.
    if (!IsSafeDataName(MapName)) return nullptr;
    return LoadCheckedMapImage(dpMissionMaps, MapName + "/" + std::string(Name),
                               CriticalInMissions ? MapImageFlagsCritical : MapImageFlags);
}

// Collision word of one mask pixel; -1 keeps the word as it is.
int32_t MaskPixelWord(uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
    // Alpha comes first, so a transparent black pixel is empty and not basic land. A channel
    // counts as set at any value above 0: (10, 200, 3) is object land just like white. Mixes of
    // exactly two channels, such as yellow, match no case and give -1.
    if (A == 0) return 0;
    if (R && G && B) return lfObject;
    if (!R && !G && !B) return lfBasic;
    if (R && !G && !B) return lfIndestructible;
    if (!R && !G && B) return lfObject | lfIce;
    if (!R && G && !B) return lfObject | lfBouncy;
    return -1;
}

// Reads one decimal LongWord; 0 when the text is not a number.
uint32_t ParseHogLimit(std::string_view Text) {
    uint32_t Value = 0;
    // The whole text must be digits: "18" gives 18, while "18x", "-3" and a number too large for
    // 32 bits give 0, which ReadMapHogLimit replaces by the default.
    const auto [End, Err] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Err != std::errc() || End != Text.data() + Text.size()) return 0;
    return Value;
}

}  // namespace

uint32_t PickTemplateIndex() {
    uint32_t Index = 0;
    if (QualityFlags & rqSmallLand) {
        Index = TemplateFilterLists[1][RandomBelow(static_cast<uint32_t>(TemplateFilterLists[1].size()))];
    } else {
        if (TemplateFilter == 0) {
            // A random filter, weighted by the number of templates it holds.
            int32_t R = static_cast<int32_t>(RandomBelow(51));
            // Walks the filters from 1, taking each list's size off R until it turns negative.
            // With lists of 6 and 9 templates, a draw of 10 leaves 4 and then -5, which picks
            // filter 2. The lists must hold at least 51 templates together, or the walk would pass
            // their end. The choice stays in TemplateFilter after the call.
            do {
                ++TemplateFilter;
                R -= static_cast<int32_t>(TemplateFilterLists[TemplateFilter].size());
            } while (R >= 0);
        } else {
            // The result is dropped: the call takes the place of the filter draw above, so a
            // preset filter asks the generator as often as a random one.
            RandomBelow(1);
        }
        if (TemplateFilter >= 1 && TemplateFilter <= 5) {
            const auto& List = TemplateFilterLists[TemplateFilter];
            Index = List[RandomBelow(static_cast<uint32_t>(List.size()))];
        } else if (TemplateFilter == 6) {
            // A template chosen by number; a number below the table selects its first entry.
            Index = static_cast<uint32_t>(std::clamp<int32_t>(TemplateNumber, 0, LandTemplateCount - 1));
            // Dropped as well; it takes the place of the draw from a list in the branch above.
            RandomBelow(2);
        }
    }
    ConsoleWriteLine("Selected template #" + std::to_string(Index) + " using filter #" +
                     std::to_string(TemplateFilter));
    return Index;
}

// Grows in steps with the map: size 1 gives 6, size 6 gives 16, size 7 gives 20, size 10 gives 32,
// size 11 gives 48 and all larger ones 64.
uint32_t DrawnMapHogLimit(int32_t Fs) {
    if (Fs <= 6) return static_cast<uint32_t>(std::max(2 * Fs + 4, 0));
    if (Fs <= 10) return static_cast<uint32_t>(4 * Fs - 8);
    if (Fs == 11) return 48;
    return 64;
}

void DrawnMapPlaySize(int32_t Fs, int32_t& Width, int32_t& Height) {
    // The formula below would fall short here through integer division: 315 * 13 + 4096 is 8191
    // and 157 * 13 + 2048 is 4089.
    if (Fs == 25) {
        Width = 8192;
        Height = 4096;
        return;
    }
    int32_t BaseW = 4096, BaseH = 2048, First = 12, Last = 25;
    if (Fs <= 5) {
        BaseW = 1024, BaseH = 512, First = 1, Last = 6;
    } else if (Fs <= 11) {
        BaseW = 2048, BaseH = 1024, First = 6, Last = 12;
    }
    // Linear within each band, with the step rounded down before it is multiplied. For size 3 the
    // width is 1024 / 5 = 204, times 2, plus 1024, which is 1432; the height is 102 * 2 + 512 =
    // 716.
    Width = (BaseW / (Last - First)) * (Fs - First) + BaseW;
    Height = (BaseH / (Last - First)) * (Fs - First) + BaseH;
}

void GenerateDrawnLand() {
    if (!FeatureSizeInRange("Drawn land")) return;
    int32_t Fs = cFeatureSize;
    // Taken before the preview shrinks the size, so the preview still reports the limit of the
    // real map.
    MapHogLimit = DrawnMapHogLimit(Fs);
    // The front end's picture is small; the largest maps would only slow it down.
    if (RunMode == rmLandPreview) cFeatureSize = Fs = 1;
    int32_t W = 0, H = 0;
    DrawnMapPlaySize(Fs, W, H);
    playWidth = W;
    playHeight = H;
    if (RunMode != rmLandPreview)
        ConsoleWriteLine("Drawn map size: cFeatureSize=" + std::to_string(Fs) + " playWidth=" + std::to_string(W) +
                         " playHeight=" + std::to_string(H));
    SetLandSize(static_cast<uint32_t>(W), static_cast<uint32_t>(H));
    MapHasGirders = true;
    LeftX = (LAND_WIDTH - playWidth) / 2;
    RightX = LeftX + playWidth - 1;
    TopY = LAND_HEIGHT - playHeight;
    RenderDrawnPoints();
}

void GenerateFortsLand() {
    if (!FeatureSizeInRange("Forts land")) return;
    // The width of one clan's slot: 1104 cells at feature size 1, 1584 at 25.
    const int32_t FortWidth = cFeatureSize * 20 + 1084;
    const int32_t Clans = FortClanCount ? std::clamp(FortClanCount(), 0, MaxClans) : 0;
    // Without a clan there is no fort to stand on and no width to size the land by.
    if (!Ensure(Clans > 0, "Forts land: there are no clans")) return;
    for (int32_t I = 0; I < Clans; ++I) {
        // Both draws are made in every round, even when they turn out equal, so the number of
        // draws depends only on the clan count.
        const uint32_t A = RandomBelow(static_cast<uint32_t>(Clans));
        const uint32_t B = RandomBelow(static_cast<uint32_t>(Clans));
        if (A != B) std::swap(ClanSlotsByCreation[A], ClanSlotsByCreation[B]);
    }
    playWidth = Clans * FortWidth;
    SetLandSize(static_cast<uint32_t>(playWidth), 2048);
    playHeight = 1200;
    LeftX = (LAND_WIDTH - playWidth) / 2;
    RightX = LeftX + playWidth - 1;
    TopY = LAND_HEIGHT - 1200;
    ConsoleWriteLine("Generating forts land...");

    for (int32_t I = 0; I < Clans && NoFatalError; ++I) {
        // Drawn for every clan, also where the position alone decides below, to keep the sequence
        // of draws the same.
        const bool Coin = RandomBelow(2) == 0;
        bool RightHand = false;
        // On a land with ends, or with just two clans, the first fort is the left-hand one, the
        // last the right-hand one, and the coin decides those between. On a wrapped land with more
        // clans there are no ends, so the coin decides for all.
        if (WorldEdge != weWrap || Clans == 2)
            RightHand = I != 0 && (I == Clans - 1 || Coin);
        else
            RightHand = Coin;
        const std::string Fort = FortNameOfClan ? FortNameOfClan(ClanSlotsByCreation[I]) : std::string();
        if (!IsSafeDataName(Fort)) {
            Fatal("Refused fort name \"" + Fort + "\"");
            return;
        }
        bool Mirror = false;
        SDL_Surface* Image = nullptr;
        if (RightHand) Image = MapImageLoader(dpForts, Fort + "R", MapImageFlags);
        // Reached for left-hand forts and for right-hand ones without their own "R" image; the
        // latter use the "L" image mirrored.
        if (!Image) {
            Image = MapImageLoader(dpForts, Fort + "L", MapImageFlagsCritical);
            Mirror = RightHand;
        }
        if (!Image) return;
        TSurfaceGuard Guard(Image, &SDL_FreeSurface);
        // Each fort is centred in its slot and stands on the bottom row: an image 1000 wide in a
        // slot of 1104 starts 52 cells in.
        BlitImageToLand(LeftX + I * FortWidth + (FortWidth - Image->w) / 2, LAND_HEIGHT - Image->h, 0, Image, 0,
                        Mirror);
    }
}

void ReadMapHogLimit() {
    ConsoleWriteLine("Fetching map HH limit");
    MapHogLimit = 0;
    const std::string Path = DataPaths[dpMap] + "/map.cfg";
    if (PDataFile F = OpenDataFileForRead(Path)) {
        std::string Line;
        // The first line names the theme; the second holds the limit.
        // Lines are read cut, so a file of one endless line cannot fill the memory.
        if (ReadDataLine(F, Line) > 0 && !DataFileAtEnd(F)) {
            ReadDataLine(F, Line);
            // A line this long may have been cut, so a number in it could be incomplete and is not
            // used.
            if (Line.size() >= MaxMapCfgLine)
                Warn("Map config line too long: " + Path);
            else
                MapHogLimit = ParseHogLimit(Line);
        }
        CloseDataFile(F);
    }
    if (MapHogLimit == 0) MapHogLimit = DefaultMapHogLimit;
}

void LoadMapImage() {
    ConsoleWriteLine("Loading land from file...");
    DrawLoadingProgress();
    SDL_Surface* Image = LoadMapFolderImage("map", true);
    // An image can arrive together with an error; no guard owns it yet, so it is freed by hand.
    if (!Image || !NoFatalError) {
        if (Image) SDL_FreeSurface(Image);
        return;
    }
    TSurfaceGuard Guard(Image, &SDL_FreeSurface);
    // Measures the decoded image, which also covers files whose header could not be read
    // beforehand.
    if (!Ensure(MapImageSizeAcceptable(Image), "Map dimensions too big!")) return;
    SetLandSize(static_cast<uint32_t>(Image->w), static_cast<uint32_t>(Image->h));
    ReadMapHogLimit();
    SetPlayAreaFromImage(Image->w, Image->h);
    if (Ensure(Image->format->BytesPerPixel == 4, "Map should be 32bit"))
        BlitImageToLand(LeftX, TopY, Image->w, Image, 0, false);
    // The image is released before the mask is loaded, so that the two are not held in memory
    // together.
    Guard.reset();
    if (NoFatalError) LoadMapMask();
}

void LoadMapMask() {
    SDL_Surface* Mask = LoadMapFolderImage("mask", false);
    if (!Mask) return;
    TSurfaceGuard Guard(Mask, &SDL_FreeSurface);
    if (Mask->format->BytesPerPixel != 4) return;
    // A width of 0 means that no map image came first, so the mask itself sizes the land.
    // Otherwise it is laid over the existing land, whose size and play area stay.
    if (LAND_WIDTH == 0) {
        if (!Ensure(MapImageSizeAcceptable(Mask), "Map dimensions too big!")) return;
        ReadMapHogLimit();
        SetLandSize(static_cast<uint32_t>(Mask->w), static_cast<uint32_t>(Mask->h));
        SetPlayAreaFromImage(Mask->w, Mask->h);
    }
    // Assumed until the first basic pixel turns up in the loop; only then is the background
    // texture loaded.
    NoLandBackground = true;
    if (SDL_MUSTLOCK(Mask) && !EnsureSDL(SDL_LockSurface(Mask) == 0, "SDL_LockSurface")) return;
    if (NoFatalError) {
        // Centred and resting on the bottom like the map image. A mask larger than the land gives
        // negative offsets, and the pixels that fall outside are skipped.
        const int32_t X0 = (LAND_WIDTH - Mask->w) / 2;
        const int32_t Y0 = LAND_HEIGHT - Mask->h;
        for (int32_t MY = 0; MY < Mask->h; ++MY) {
            const int32_t Y = Y0 + MY;
            if (!IsLandY(Y)) continue;
            const auto* Row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(Mask->pixels) +
                                                                static_cast<size_t>(MY) * Mask->pitch);
            for (int32_t MX = 0; MX < Mask->w; ++MX) {
                const int32_t X = X0 + MX;
                if (!IsLandX(X)) continue;
                uint8_t R, G, B, A;
                SDL_GetRGBA(Row[MX], Mask->format, &R, &G, &B, &A);
                const int32_t Word = MaskPixelWord(R, G, B, A);
                if (Word < 0) continue;
                if (Word == lfBasic) NoLandBackground = false;
                // A transparent pixel writes 0, so the mask can also take away collision that the
                // map image gave.
                LandCollision[Y][X] = static_cast<uint16_t>(Word);
            }
        }
    }
    if (SDL_MUSTLOCK(Mask)) SDL_UnlockSurface(Mask);
    if (!NoLandBackground) {
        if (LandBackSurface) SDL_FreeSurface(LandBackSurface);
        LandBackSurface = MapImageLoader(dpTheme, "LandBackTex", LandBackTexFlags);
        if (LandBackSurface && GrayscaleMode) ConvertToGrayscale(LandBackSurface);
    }
}

void AddBottomBorder() {
    // With the water line at 2048 this covers rows 2024 to 2047.
    for (int32_t Y = WaterLine - 1; Y >= WaterLine - BottomBorderRows; --Y) {
        if (!IsLandY(Y)) continue;
        for (int32_t X = std::max(LeftX, 0); X <= std::min(RightX, LAND_WIDTH - 1); ++X) SetBorderCell(X, Y);
    }
}

bool GenerateLandShape(bool Preview) {
    switch (MapGen) {
        case mgRandom:
            GenerateTemplateLand(LandTemplates[PickTemplateIndex()]);
            break;
        case mgMaze:
            SetLandSize(4096, 2048);
            GenerateMazeLand();
            break;
        case mgPerlin:
            SetLandSize(4096, 2048);
            GeneratePerlinLand();
            break;
        case mgDrawn:
            GenerateDrawnLand();
            break;
        case mgForts:
            if (Preview) {
                GenerateFortsPreviewLand();
            } else {
                // Forts set the team flag themselves, and only for a real land, not for a preview.
                GameFlags |= gfDivideTeams;
                GenerateFortsLand();
            }
            break;
        default:
            Fatal("Unknown mapgen");
            return false;
    }
    return NoFatalError;
}

void GenerateLand() {
    LandBorderActive = false;
    LandFromMask = false;
    LoadCurrentTheme();
    if (!NoFatalError) return;

    if (!MapFolderSet()) {
        ConsoleWriteLine("Generating land...");
        if (!GenerateLandShape(false)) return;
        // Forts are skipped because their images bring their own colours.
        if (MapGen != mgForts) RenderLandSurface();
    } else if (DataFileExists(DataPaths[dpMap] + "/map.png")) {
        LoadMapImage();
    } else if (DataFileExists(DataPaths[dpMap] + "/mask.png")) {
        LandFromMask = true;
        LoadMapMask();
        // A mask that could not be used leaves no land to colour.
        if (LAND_WIDTH == 0 && NoFatalError) Fatal("Map mask could not be loaded: " + DataPaths[dpMap]);
        if (NoFatalError) RenderLandSurface();
    } else {
        // Neither file is in the folder, but LoadMapFolderImage still looks for the map under the
        // mission maps, where a missing file is fatal.
        LoadMapImage();
    }
    if (!NoFatalError) return;
    DrawLoadingProgress();

    // Decided on the finished shape, before the border itself fills the rows that are counted.
    LandBorderActive = LandNeedsBorder();
    if (LandBorderActive) PaintLandBorder();
    if (GameFlags & gfBottomBorder) AddBottomBorder();
    // Comes after the generators, since GenerateDrawnLand switches girders on.
    if (GameFlags & gfDisableGirders) MapHasGirders = false;

    // Image and fort maps carry their own decoration.
    if (MapGen == mgForts || (MapFolderSet() && !LandFromMask))
        DrawLoadingProgress();
    else
        PlaceGirdersAndObjects();
    // Runs before the error check, so the images are released even when placing failed.
    ReleaseThemeObjectImages();
    if (!NoFatalError) return;

    // Comes after borders and objects so that they turn grey too, and before the edge fill, which
    // then spreads colours that are already grey.
    if (GrayscaleMode) MakeLandGrey();
    FillLandColorEdges();
    if (WorldEdge != weNone && !LandBorderActive) ComputePlayBounds();
    PushLandGlobals();
}

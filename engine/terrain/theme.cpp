// Theme description: the "theme.cfg" reader. Every line is a key and a comma-separated value;
// colours and counts go into the theme's game variables, "object" and "spray" lines fill the
// tables that the land placement uses. The tables have fixed sizes: a file that declares more
// than they hold is broken, like one whose counts exceed their limits.
#include "terrain/theme.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/data_layer.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/log.h"
#include "core/utils.h"
#include "core/variables.h"

// Turns the lines of a theme's "theme.cfg" into game state. ReadThemeConfig empties both tables,
// then hands each line to ApplyThemeLine, which splits it at the first "=" and looks the key up in
// ThemeKeys. A row either writes game variables directly or fills a table slot and returns an
// error text, which the reader passes to Ensure. Handlers eat a value from the front, field by
// field, so the order of their reads is the file format. Object lines must come before the anchors
// and overlays lines that name them.
TThemeObjects ThemeObjects;
TThemeSprays ThemeSprays;

TRGBA SkyColor{0, 0, 0, 255};
uint8_t RQSkyColorRed = 0, RQSkyColorGreen = 0, RQSkyColorBlue = 0;
uint8_t ClearColorRed = 0, ClearColorGreen = 0, ClearColorBlue = 0;
// A reading resets only the table counts, so a key that is absent from the file leaves its
// variable as it was; for the two SD names that is "sdmusic.ogg" at first.
std::string ThemeMusic, ThemeSDMusic = "sdmusic.ogg", ThemeFallbackMusic, ThemeFallbackSDMusic = "sdmusic.ogg";

// Object, mask, overlay and spray images are all loaded through this pointer, so replacing it
// before a reading redirects every one of them.
TThemeImageLoader ThemeImageLoader = &LoadDataImage;

namespace {

// Image flags of the theme's pictures.
constexpr int32_t ObjectMaskFlags = 0x2C;         // digest of every pixel, no size limit, colour key
constexpr int32_t ObjectImageFlags = 0x1E;        // critical, digest of the alpha, no size limit, colour key
constexpr int32_t MaskedObjectImageFlags = 0x0E;  // critical, no size limit, colour key
// Same value as ObjectImageFlags: an overlay is loaded like an object that has no mask.
constexpr int32_t OverlayImageFlags = 0x1E;
constexpr int32_t SprayImageFlags = 0x09;

// A field that is not the last of its key: the text up to the next ",", which is consumed with
// it. Without a "," left the field is empty and nothing is consumed, so that the following
// field still reads the rest of the line.
std::string NextField(std::string& Value) {
    // Example: "7,8" gives "7" and leaves "8"; a second call then returns an empty field and still
    // leaves "8" for the key's last field. Blanks around the field are kept, so callers trim.
    const std::size_t Comma = Value.find(',');
    if (Comma == std::string::npos) return {};
    std::string Field = Value.substr(0, Comma);
    Value.erase(0, Comma + 1);
    return Field;
}

// A field that ends at the next "," or at the end of the line.
std::string NextFieldOrRest(std::string& Value) {
    const std::size_t Comma = Value.find(',');
    if (Comma == std::string::npos) {
        std::string Field = std::move(Value);
        // A moved-from string has an unspecified content, so it is cleared explicitly; later reads
        // must find an empty value here.
        Value.clear();
        return Field;
    }
    return NextField(Value);
}

int32_t Number(std::string_view Field) {
    return TextToInt(TrimBlanks(Field));
}

struct TColorFields {
    uint8_t R, G, B;
};

// Consumes two fields and takes all that is left as blue, so a colour must be the last thing in
// its value. Greyscale is applied here, so callers store the result without converting it again.
TColorFields ReadColor(std::string& Value) {
    TColorFields C;
    // The cast keeps the low 8 bits rather than clamping: 256 becomes 0 and -1 becomes 255.
    C.R = static_cast<uint8_t>(Number(NextField(Value)));
    C.G = static_cast<uint8_t>(Number(NextField(Value)));
    C.B = static_cast<uint8_t>(Number(Value));
    if (GrayscaleMode) C.R = C.G = C.B = ThemeGrey(C.R, C.G, C.B);
    return C;
}

// Used for colours that are already in the water arrays; colours read from the file are greyed in
// ReadColor instead. Alpha is left alone.
void GreyEntries(std::array<TRGBA, 8>& Colors) {
    for (TRGBA& C : Colors) C.r = C.g = C.b = ThemeGrey(C.r, C.g, C.b);
}

// Fills every second entry, starting at First: the "top" keys pass 1 and set entries 1, 3, 5 and
// 7, the "bottom" keys pass 0 and set 0, 2, 4 and 6. Neither key disturbs the other's entries.
void SetWaterEntries(std::array<TRGBA, 8>& Colors, int32_t First, const TColorFields& C) {
    for (int32_t I = First; I < 8; I += 2) Colors[static_cast<std::size_t>(I)] = TRGBA{C.R, C.G, C.B, 255};
}

// Scales the file's count by the sky's width: a span of 4096 keeps the count, one of 8192 doubles
// it. Only the low 16 bits of N count, and the product is formed in 64 bits so that it cannot
// overflow before the shift.
int32_t CloudsFromCount(int32_t N) {
    return static_cast<int32_t>((static_cast<int64_t>(N & 0xFFFF) * SkySpanWidth) >> 12);
}

std::string CountMessage(std::string_view Head, int32_t Limit, int32_t Count) {
    return std::string(Head) + std::to_string(Limit) + " (it was " + std::to_string(Count) + ").";
}

// Names of theme images come from a data file: they must stay inside the theme folder.
std::string UnsafeNameMessage(std::string_view Name) {
    return "Broken theme. Image name must be a plain name inside the theme folder: " + std::string(Name);
}

// Takes the pointer by reference so that the caller's copy becomes null too, which makes a second
// call harmless.
void FreeSurface(SDL_Surface*& S) {
    if (S) SDL_FreeSurface(S);
    S = nullptr;
}

// A slot about to be reused: images a previous reading left are freed, counts start at 0.
void ClearObjectSlot(TThemeObject& Obj) {
    FreeSurface(Obj.Surf);
    FreeSurface(Obj.Mask);
    for (TThemeOverlay& O : Obj.Overlays) FreeSurface(O.Surf);
    // Must come after the frees: the assignment overwrites the surface pointers, and with them the
    // last way to reach those images from the slot.
    Obj = TThemeObject{};
}

// Removes four fields per rectangle from Value, so that the next read starts right behind the last
// one. Count must already be checked against MaxThemeRects. The returned text is always empty.
std::string ReadRects(std::string& Value, int32_t Count, std::array<TThemeRect, MaxThemeRects>& Rects) {
    for (int32_t I = 0; I < Count; ++I) ParseThemeRect(Rects[static_cast<std::size_t>(I)], Value);
    return {};
}

std::string ApplyObjectLine(std::string Value, TThemeObjects& Objects) {
    if (Objects.Count >= MaxThemeObjects)
        return CountMessage("Broken theme. Theme object count should be no more than ", MaxThemeObjects,
                            Objects.Count + 1);
    TThemeObject& Obj = Objects.Objects[static_cast<std::size_t>(Objects.Count)];
    ClearObjectSlot(Obj);
    // The slot counts as used before its line is checked, so a refused line still leaves a partly
    // filled entry in the table.
    ++Objects.Count;

    Obj.Name = TrimBlanks(NextField(Value));
    if (!IsSafeDataName(Obj.Name)) return UnsafeNameMessage(Obj.Name);
    // The mask is loaded first because its presence decides the flags of the main image: with a
    // mask, the image is loaded without the digest of its alpha.
    Obj.Mask = ThemeImageLoader(dpTheme, Obj.Name + "_mask", ObjectMaskFlags);
    Obj.Surf = ThemeImageLoader(dpTheme, Obj.Name, Obj.Mask ? MaskedObjectImageFlags : ObjectImageFlags);
    if (Obj.Surf) {
        Obj.Width = Obj.Surf->w;
        Obj.Height = Obj.Surf->h;
    }

    Obj.MaxCount = Number(NextField(Value));
    // The unsigned view catches negative numbers with the upper limit: -1 becomes 4294967295,
    // which is above 32. Zero needs its own test.
    if (static_cast<uint32_t>(Obj.MaxCount) == 0 || static_cast<uint32_t>(Obj.MaxCount) > MaxThemeObjectCount)
        return CountMessage("Broken theme. Object's max. count should be between 1 and ", MaxThemeObjectCount,
                            Obj.MaxCount);

    // An odd number of separators left means the inland count is given; otherwise there is one
    // inland rectangle.
    int32_t Commas = 0;
    for (char Ch : Value) Commas += Ch == ',';
    // A rectangle has four fields. With both counts, "1,0,0,9,9,1,0,0,5,5" has 9 separators, which
    // is odd, so the leading 1 is the count. Without the inland count, "0,0,9,9,1,0,0,5,5" has 8,
    // so one rectangle is read at once. Value must hold exactly what follows the max. count at
    // this point.
    Obj.InlandCount = Commas % 2 == 0 ? 1 : Number(NextField(Value));
    if (Obj.InlandCount > MaxThemeRects)
        return CountMessage("Broken theme. Object's inland rectangle count should be no more than ", MaxThemeRects,
                            Obj.InlandCount);
    ReadRects(Value, Obj.InlandCount, Obj.InlandRects);

    // May end the line, since an outland count of 0 has no rectangles after it.
    Obj.OutlandCount = Number(NextFieldOrRest(Value));
    if (Obj.OutlandCount > MaxThemeRects)
        return CountMessage("Broken theme. Object's outland rectangle count should be no more than ", MaxThemeRects,
                            Obj.OutlandCount);
    ReadRects(Value, Obj.OutlandCount, Obj.OutlandRects);
    return {};
}

// Exact, case-sensitive match; with duplicate names the first declared object wins. The pointer
// refers into the fixed table and shows a later object only if the slot is reused.
TThemeObject* FindObject(TThemeObjects& Objects, std::string_view Name) {
    for (int32_t I = 0; I < Objects.Count; ++I)
        if (Objects.Objects[static_cast<std::size_t>(I)].Name == Name)
            return &Objects.Objects[static_cast<std::size_t>(I)];
    return nullptr;
}

std::string ApplyAnchorsLine(std::string Value, TThemeObjects& Objects) {
    const std::string Name = TrimBlanks(NextField(Value));
    TThemeObject* Obj = FindObject(Objects, Name);
    // An object that has not been declared by an earlier line is not an error; the anchors are
    // dropped.
    if (!Obj) return {};
    // A count of 0 doubles as "not declared yet", so a line that declares 0 anchors does not block
    // a later one. ClearObjectSlot brings the count back to 0 when the slot is reused.
    if (Obj->AnchorCount != 0) return "Broken theme. Duplicate anchors declaration for object " + Name;
    Obj->AnchorCount = Number(NextFieldOrRest(Value));
    if (Obj->AnchorCount > MaxThemeRects)
        return CountMessage("Broken theme. Object's anchor rectangle count should be no more than ", MaxThemeRects,
                            Obj->AnchorCount);
    return ReadRects(Value, Obj->AnchorCount, Obj->AnchorRects);
}

std::string ApplyOverlaysLine(std::string Value, TThemeObjects& Objects) {
    const std::string Name = TrimBlanks(NextField(Value));
    TThemeObject* Obj = FindObject(Objects, Name);
    if (!Obj) return {};
    if (Obj->OverlayCount != 0) return "Broken theme. Duplicate overlays declaration for object " + Name;
    Obj->OverlayCount = Number(NextFieldOrRest(Value));
    if (Obj->OverlayCount > MaxThemeRects)
        return CountMessage("Broken theme. Object's overlay count should be no more than ", MaxThemeRects,
                            Obj->OverlayCount);
    for (int32_t I = 0; I < Obj->OverlayCount; ++I) {
        TThemeOverlay& O = Obj->Overlays[static_cast<std::size_t>(I)];
        // Checked here rather than in ParseThemeOverlay, so that the refusal is a reported error.
        std::string Probe = Value;
        // Skips X and Y on the copy to reach the image name; Value stays whole, because
        // ParseThemeOverlay reads the same three fields from it again.
        NextField(Probe);
        NextField(Probe);
        const std::string ImageName = TrimBlanks(NextFieldOrRest(Probe));
        if (!IsSafeDataName(ImageName)) return UnsafeNameMessage(ImageName);
        ParseThemeOverlay(O, Value);
    }
    return {};
}

std::string ApplySprayLine(std::string Value, TThemeSprays& Sprays) {
    if (Sprays.Count >= MaxThemeSprays)
        return CountMessage("Broken theme. Spray count should be no more than ", MaxThemeSprays, Sprays.Count + 1);
    TThemeSpray& Spray = Sprays.Sprays[static_cast<std::size_t>(Sprays.Count)];
    // Frees the image of an earlier reading before the next line overwrites the pointer.
    FreeSurface(Spray.Surf);
    Spray = TThemeSpray{};
    ++Sprays.Count;
    const std::string Name = TrimBlanks(NextField(Value));
    if (!IsSafeDataName(Name)) return UnsafeNameMessage(Name);
    Spray.Surf = ThemeImageLoader(dpTheme, Name, SprayImageFlags);
    if (Spray.Surf) {
        Spray.Width = Spray.Surf->w;
        Spray.Height = Spray.Surf->h;
    }
    Spray.MaxCount = Number(Value);
    return {};
}

void ApplyFlakes(std::string Value, int32_t& Count, int32_t& Frames, int32_t& FrameTicks, int32_t& Rotation,
                 int32_t& FallSpeed) {
    Count = Number(NextFieldOrRest(Value));
    // A plain "0" is a complete value. The other four settings then keep what they had, rather
    // than being read from an empty rest.
    if (Count == 0) return;
    Frames = Number(NextField(Value));
    FrameTicks = Number(NextField(Value));
    Rotation = Number(NextField(Value));
    FallSpeed = Number(Value);
}

void ApplyTriple(std::string Value, int32_t& A, int32_t& B, int32_t& C) {
    A = Number(NextField(Value));
    B = Number(NextField(Value));
    C = Number(Value);
}

// Sets the drawn sky, as fractions from 0 to 1, together with the clear colour in bytes, so the
// two stay the same. Both "sky" and "rq-sky" end here, so the later line in the file wins.
void SetSky(const TColorFields& C) {
    SetSkyColor(C.R / 255.0, C.G / 255.0, C.B / 255.0);
    ClearColorRed = C.R;
    ClearColorGreen = C.G;
    ClearColorBlue = C.B;
}

// A theme key either sets game variables (Set) or fills the object and spray tables (Read, which
// returns an error text, empty when the line was good). Keys are matched after trimming, case
// and all.
struct TThemeKey {
    std::string_view Key;
    // Each row needs exactly one of Set and Read: ApplyThemeLine calls Set when it is there and
    // otherwise calls Read without testing it.
    void (*Set)(std::string& Value);
    std::string (*Read)(std::string& Value, TThemeObjects& Objects, TThemeSprays& Sprays) = nullptr;
};

void SetColourFromTheme(std::string& Value, uint8_t& R, uint8_t& G, uint8_t& B) {
    const TColorFields C = ReadColor(Value);
    R = C.R;
    G = C.G;
    B = C.B;
}

// The size must equal the number of rows: a missing row would leave an entry with an empty key and
// no handler. Lines act in file order, and "clouds" and "water-opacity" write the SD variable as
// well, so their "sd-" keys only last when they come later in the file.
constexpr std::array<TThemeKey, 30> ThemeKeys = {{
    {"sky",
     [](std::string& V) {
         const TColorFields C = ReadColor(V);
         SkyColor = TRGBA{C.R, C.G, C.B, 255};
         SetSky(C);
     }},
    {"rq-sky",
     [](std::string& V) {
         // Without the rqPlainSky bit the line is ignored and the colour from "sky" stays in
         // force.
         if ((QualityFlags & rqPlainSky) == 0) return;
         SetColourFromTheme(V, RQSkyColorRed, RQSkyColorGreen, RQSkyColorBlue);
         SetSky(TColorFields{RQSkyColorRed, RQSkyColorGreen, RQSkyColorBlue});
     }},
    {"sd-tint",
     [](std::string& V) {
         uint8_t R = static_cast<uint8_t>(Number(NextField(V)));
         uint8_t G = static_cast<uint8_t>(Number(NextField(V)));
         uint8_t B = static_cast<uint8_t>(Number(NextField(V)));
         const uint8_t A = static_cast<uint8_t>(Number(V));
         // The fourth field is the alpha; it is read apart and is not part of the grey.
         if (GrayscaleMode) R = G = B = ThemeGrey(R, G, B);
         SDTint = TRGBA{R, G, B, A};
     }},
    {"border",
     [](std::string& V) {
         SetColourFromTheme(V, BorderRed, BorderGreen, BorderBlue);
         // Red goes in the lowest byte: 1, 2, 3 gives 1 + 512 + 196608 = 0x030201. The opaque form
         // sets the top byte to 255.
         BorderColor = uint32_t(BorderRed) + uint32_t(BorderGreen) * 256u + uint32_t(BorderBlue) * 65536u;
         BorderColorOpaque = BorderColor | 0xFF000000u;
     }},
    {"water-top", [](std::string& V) { SetWaterEntries(WaterVertexColors, 1, ReadColor(V)); }},
    {"water-bottom", [](std::string& V) { SetWaterEntries(WaterVertexColors, 0, ReadColor(V)); }},
    {"water-opacity", [](std::string& V) { WaterOpacity = SDWaterOpacity = static_cast<uint8_t>(Number(V)); }},
    {"water-animation",
     [](std::string& V) { ApplyTriple(std::move(V), WaterAnimFrames, WaterAnimFrameTicks, WaterAnimSpeed); }},
    {"sd-water-top", [](std::string& V) { SetWaterEntries(SDWaterVertexColors, 1, ReadColor(V)); }},
    {"sd-water-bottom", [](std::string& V) { SetWaterEntries(SDWaterVertexColors, 0, ReadColor(V)); }},
    {"sd-water-opacity", [](std::string& V) { SDWaterOpacity = static_cast<uint8_t>(Number(V)); }},
    {"sd-water-animation",
     [](std::string& V) { ApplyTriple(std::move(V), SDWaterAnimFrames, SDWaterAnimFrameTicks, SDWaterAnimSpeed); }},
    {"music", [](std::string& V) { ThemeMusic = TrimBlanks(V); }},
    {"sd-music", [](std::string& V) { ThemeSDMusic = TrimBlanks(V); }},
    {"fallback-music", [](std::string& V) { ThemeFallbackMusic = TrimBlanks(V); }},
    {"fallback-sd-music", [](std::string& V) { ThemeFallbackSDMusic = TrimBlanks(V); }},
    {"clouds", [](std::string& V) { CloudCount = SDCloudCount = CloudsFromCount(Number(V)); }},
    {"sd-clouds", [](std::string& V) { SDCloudCount = CloudsFromCount(Number(V)); }},
    {"flakes",
     [](std::string& V) {
         ApplyFlakes(std::move(V), FlakeCount, FlakeFrames, FlakeFrameTicks, FlakeRotation, FlakeFallSpeed);
     }},
    {"sd-flakes",
     [](std::string& V) {
         ApplyFlakes(std::move(V), SDFlakeCount, SDFlakeFrames, SDFlakeFrameTicks, SDFlakeRotation, SDFlakeFallSpeed);
     }},
    {"flatten-flakes", [](std::string&) { FlattenFlakes = true; }},
    {"flatten-clouds", [](std::string&) { FlattenClouds = true; }},
    {"ice", [](std::string&) { ThemeIce = true; }},
    {"snow", [](std::string&) { ThemeSnow = true; }},
    {"rope-step",
     [](std::string& V) {
         // Read whole and untrimmed: a trailing blank makes the number malformed.
         RopeStep = TextToInt(V);
         if (RopeStep < 1) RopeStep = 1;
     }},
    {"rope-layers",
     [](std::string& V) {
         const int32_t N = TextToInt(V);
         // Clamps to 1 to 16: 0 becomes 1 and 20 becomes 16.
         RopeLayers = N < 1 ? 1 : N > 16 ? 16 : N;
     }},
    {"object", nullptr,
     [](std::string& V, TThemeObjects& Objects, TThemeSprays&) { return ApplyObjectLine(std::move(V), Objects); }},
    {"anchors", nullptr,
     [](std::string& V, TThemeObjects& Objects, TThemeSprays&) { return ApplyAnchorsLine(std::move(V), Objects); }},
    {"overlays", nullptr,
     [](std::string& V, TThemeObjects& Objects, TThemeSprays&) { return ApplyOverlaysLine(std::move(V), Objects); }},
    {"spray", nullptr,
     [](std::string& V, TThemeObjects&, TThemeSprays& Sprays) { return ApplySprayLine(std::move(V), Sprays); }},
}};

// A key listed twice would leave its second row dead.
constexpr bool KeysAreUnique() {
    for (size_t I = 0; I < ThemeKeys.size(); ++I)
        for (size_t J = I + 1; J < ThemeKeys.size(); ++J)
            if (ThemeKeys[I].Key == ThemeKeys[J].Key) return false;
    return true;
}
// Checked at compile time, so a repeated key stops the build.
static_assert(KeysAreUnique());

}  // namespace

uint8_t ThemeGrey(uint8_t R, uint8_t G, uint8_t B) {
    // The weights add up to 1, so a grey input keeps its value. Example: 100, 150, 200 gives 21.27
    // + 107.27 + 14.43 = 142.97, which rounds to 143.
    const double Grey = (R * 0.212671 + G * 0.71516) + B * 0.072169;
    const double Rounded = std::nearbyint(Grey);  // the default rounding mode: halves to even
    return Rounded > 255.0 ? 255 : static_cast<uint8_t>(Rounded);
}

// The fields are read in separate statements because each read shortens Value. "1,2,30,40,5" fills
// the rectangle and leaves "5", the start of whatever follows.
void ParseThemeRect(TThemeRect& Rect, std::string& Value) {
    Rect.X = Number(NextField(Value));
    Rect.Y = Number(NextField(Value));
    Rect.W = Number(NextField(Value));
    Rect.H = Number(NextFieldOrRest(Value));
}

void ParseThemeOverlay(TThemeOverlay& Overlay, std::string& Value) {
    Overlay.X = Number(NextField(Value));
    Overlay.Y = Number(NextField(Value));
    const std::string Name = TrimBlanks(NextFieldOrRest(Value));
    // The overlay owns its surface, so the old one is released before the pointer is replaced.
    // Surf must therefore be null or a live surface on entry.
    if (Overlay.Surf) SDL_FreeSurface(Overlay.Surf);
    Overlay.Surf = ThemeImageLoader(dpTheme, Name, OverlayImageFlags);
    // The size follows the image, so a failed load resets it to 0 instead of keeping that of the
    // previous image.
    Overlay.Width = Overlay.Surf ? Overlay.Surf->w : 0;
    Overlay.Height = Overlay.Surf ? Overlay.Surf->h : 0;
}

void CheckRectInsideImage(uint32_t ImageWidth, uint32_t ImageHeight, uint32_t X, uint32_t Y, uint32_t W, uint32_t H) {
    // The sum is taken in 64 bits: in 32 bits, 4294967295 + 2 would wrap to 1 and pass. A
    // rectangle that ends exactly at the edge is accepted. A failure here returns, so one call
    // reports at most one axis.
    if (!Ensure(uint64_t(X) + W <= ImageWidth, "Broken theme. Object's rectangle exceeds image: x + w (" +
                                                   std::to_string(X) + " + " + std::to_string(W) + ") > Width (" +
                                                   std::to_string(ImageWidth) + ")"))
        return;
    Ensure(uint64_t(Y) + H <= ImageHeight, "Broken theme. Object's rectangle exceeds image: y + h (" +
                                               std::to_string(Y) + " + " + std::to_string(H) + ") > Height (" +
                                               std::to_string(ImageHeight) + ")");
}

std::string ApplyThemeLine(std::string_view Line, TThemeObjects& Objects, TThemeSprays& Sprays) {
    // The ";" marks a comment only as the very first character; leading blanks are not skipped.
    if (Line.empty() || Line[0] == ';') return {};
    const std::size_t Eq = Line.find('=');
    if (Eq == std::string_view::npos) return {};
    const std::string Key = TrimBlanks(Line.substr(0, Eq));
    // Not trimmed here: the handlers decide, and the rope keys parse the text as it stands.
    // Further "=" signs belong to the value.
    std::string Value(Line.substr(Eq + 1));

    const auto Row = std::find_if(ThemeKeys.begin(), ThemeKeys.end(), [&](const TThemeKey& K) { return K.Key == Key; });
    if (Row == ThemeKeys.end()) return {};  // keys this engine does not know are skipped
    if (Row->Set != nullptr) {
        Row->Set(Value);
        return {};
    }
    return Row->Read(Value, Objects, Sprays);
}

void ReadThemeConfig(TThemeObjects& Objects, TThemeSprays& Sprays) {
    DrawLoadingProgress();
    // Greys the water colours already in place, because the file may set only some of them or
    // none.
    if (GrayscaleMode) {
        GreyEntries(WaterVertexColors);
        GreyEntries(SDWaterVertexColors);
    }
    const std::string Path = DataPaths[dpTheme] + "/" + "theme.cfg";
    ConsoleWriteLine("Reading objects info...");
    PDataFile F = OpenDataFileForRead(Path);
    if (!Ensure(F != nullptr, "Error loading theme. File could not be opened: " + Path)) return;

    // Only the counts are reset, and only once the file is open. Images from an earlier reading
    // stay in their slots until ClearObjectSlot or ApplySprayLine reuses them.
    Objects.Count = 0;
    Sprays.Count = 0;
    std::string Line;
    // NoFatalError ends the loop once a broken line has been reported, so later lines do not add
    // to a half-read theme.
    while (!DataFileAtEnd(F) && NoFatalError) {
        const int Last = ReadDataLine(F, Line);
        const std::string Error = ApplyThemeLine(Line, Objects, Sprays);
        Ensure(Error.empty(), Error);
        // Tested after the line has been applied, so the text delivered by the final read still
        // counts.
        if (Last <= 0) break;
    }
    CloseDataFile(F);
    DrawLoadingProgress();
}

// Binds the reader to the global tables. The functions below it take the tables as parameters, but
// the variables set by the keys are global whichever tables are passed.
void LoadCurrentTheme() {
    ReadThemeConfig(ThemeObjects, ThemeSprays);
}

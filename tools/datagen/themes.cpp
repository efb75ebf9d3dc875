// Themes/<name>: the three themes of the data set, "Nature" (the default), "Desert" and "Snow".
// Each has its description "theme.cfg" (every key the engine reads appears in at least one of
// them), its land textures and border decoration, sky, horizon, water, clouds, flakes, chunks,
// girder, and land objects with masks, anchors and overlays, and sprays.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datagen.h"
#include "presentation/store.h"
#include "theme_art.h"

namespace {

using datagen::Image;
using datagen::Rgba;
using namespace theme_art;

// Each drawing below begins as an image filled with this value, so pixels that no later call
// touches stay clear. All four bytes are zero, which makes alpha zero whatever the channel order.
// Later fills go over earlier ones, so the order of the calls in a drawing decides which part lies
// in front.
constexpr uint32_t Transparent = 0;

// ---- Border decorations: 32 rows; 0-15 lie over the top of a land run, 16-31 under its bottom.

Image GrassBorder() {
    // Blades and rim are chosen per column from different Grain inputs, so the two edges vary
    // independently. A blade is 8 to 15 rows high and starts at row 1 to 8, which keeps it inside
    // the upper half. The row loops meet at 16, the line between the two halves, and must not
    // cross it.
    Image img(128, 32, Transparent);
    for (int x = 0; x < 128; ++x) {
        const int blade = 8 + int(Grain(x, 0, 7) % 8);
        for (int y = 16 - blade; y < 16; ++y) img.At(x, y) = Noisy(60, 150, 40, 18, x, y, 8);
        // The rim is 3 to 7 rows deep and fades by 30 per row. At its deepest, row 22, alpha is
        // 255 - 6 * 30 = 75. A rim of more than 9 rows would take the value below zero and wrap in
        // the uint8_t cast.
        const int rim = 3 + int(Grain(x, 1, 9) % 5);
        for (int y = 16; y < 16 + rim; ++y) img.At(x, y) = Rgba(70, 45, 25, uint8_t(255 - (y - 16) * 30));
    }
    return img;
}

// The dune shape comes from the column alone and repeats every 32 columns, so the 128-column strip
// holds four whole dunes and joins up when tiled. A width that is not a multiple of 32 would break
// that join.
Image SandBorder() {
    Image img(128, 32, Transparent);
    for (int x = 0; x < 128; ++x) {
        // At x % 32 == 0 the lip is 4 + 16 / 4 = 8 rows, at 16 it is 4 rows, and at 31 it is 4 +
        // 15 / 4 = 7, so the next dune continues smoothly.
        const int lip = 4 + std::abs((x % 32) - 16) / 4;  // gentle dunes along the top
        for (int y = 16 - lip; y < 16; ++y) img.At(x, y) = Noisy(236, 206, 150, 10, x, y, 11);
        // Six rows of shade fade by 40 each, from alpha 255 at row 16 to 55 at row 21. A seventh
        // row would still fit (15), an eighth would wrap.
        for (int y = 16; y < 22; ++y) img.At(x, y) = Rgba(150, 110, 60, uint8_t(255 - (y - 16) * 40));
    }
    return img;
}

Image SnowBorder() {
    Image img(128, 32, Transparent);
    for (int x = 0; x < 128; ++x) {
        // Dividing x by 8 gives eight neighbouring columns the same grain, so the snow lies in
        // flat steps instead of single-column spikes. The cap is 10 to 15 rows and leaves at least
        // row 0 clear.
        const int cap = 10 + int(Grain(x / 8, 0, 13) % 6);
        for (int y = 16 - cap; y < 16; ++y) img.At(x, y) = Noisy(245, 250, 255, 6, x, y, 14);
        // Icicles under the land.
        const int icicle = (x % 12 < 3) ? 10 - (x % 12) * 3 : 2;
        // In each group of 12 columns the first three hang 10, 7 and 4 rows down and the others 2,
        // which gives a slanted icicle beside a thin crust. The longest ends at row 25, inside the
        // 32-row strip.
        for (int y = 16; y < 16 + icicle; ++y) img.At(x, y) = Rgba(190, 225, 250, 220);
    }
    return img;
}

// ---- Objects: an image, its collision mask where it has one.

// A broad-leaved tree, 64 x 112: the canopy is object land, the trunk ordinary land.
void NatureTree(Image& img, Image& mask) {
    // The trunk is drawn first so that the canopy covers its top. The mask is derived only after
    // all the parts are drawn, so it follows the finished outline.
    img = Image(64, 112, Transparent);
    FillRect(img, 26, 52, 12, 60, Rgba(110, 72, 40));
    FillRect(img, 22, 104, 20, 8, Rgba(96, 62, 34));  // roots
    FillCircle(img, 32, 34, 30, Rgba(46, 128, 44));
    FillCircle(img, 20, 30, 14, Rgba(64, 150, 56));
    FillCircle(img, 42, 24, 12, Rgba(70, 160, 60));
    mask = Silhouette(img, Rgba(255, 255, 255));
    // The whole silhouette begins as object land, then trunk and roots are repainted black. The
    // trunk is repainted from row 66, not from row 52 where it begins in the image, because the
    // canopy reaches down to row 64 and must stay object land in front of it. These rectangles
    // repeat the image's columns, so move both together.
    FillRect(mask, 26, 66, 12, 46, Rgba(0, 0, 0));
    FillRect(mask, 22, 104, 20, 8, Rgba(0, 0, 0));
}

// It has no mask, and WriteObject is given nullptr for it. The inland rectangle in NatureConfig
// (12, 24, 24, 3) lies at the narrowing foot of the large ellipse, so a change of shape here calls
// for a new rectangle there.
Image NatureRock() {
    Image img(48, 28, Transparent);
    FillEllipse(img, 24, 16, 23, 12, Rgba(128, 128, 134));
    FillEllipse(img, 18, 12, 10, 5, Rgba(160, 160, 166));
    return img;
}

Image NatureBush() {
    Image img(40, 28, Transparent);
    FillEllipse(img, 12, 16, 11, 10, Rgba(40, 110, 40));
    FillEllipse(img, 28, 16, 11, 10, Rgba(48, 120, 44));
    FillEllipse(img, 20, 10, 12, 9, Rgba(56, 136, 50));
    return img;
}

// This is the overlay that NatureConfig lays on the bush at offset 0, -4. It has the bush's width
// of 40, so its columns line up with the bush without a horizontal shift.
Image NatureBushFlowers() {
    Image img(40, 12, Transparent);
    for (int i = 0; i < 5; ++i) {
        // Centres run over columns 5, 12, 19, 26 and 33 and rows 4 to 7. With radius 3 the
        // blossoms cover at most rows 1 to 10 of the 12, so none is cut off.
        const int cx = 5 + i * 7, cy = 6 + int(Grain(i, 0, 21) % 4) - 2;
        FillCircle(img, cx, cy, 3, Rgba(230, 60, 80));
        img.At(cx, cy) = Rgba(255, 230, 80);
    }
    return img;
}

Image Flowers() {
    Image img(24, 14, Transparent);
    for (int i = 0; i < 3; ++i) {
        const int cx = 4 + i * 8, cy = 5 + (i % 2) * 3;
        // The stem's height is 14 - cy, so it ends on the bottom row whatever the flower's height:
        // from row 5 it is 9 pixels long, from row 8 it is 6. The blossom comes afterwards and
        // hides the stem's top.
        FillRect(img, cx, cy, 1, 14 - cy, Rgba(40, 120, 40));
        FillCircle(img, cx, cy, 3, i == 1 ? Rgba(250, 240, 90) : Rgba(240, 120, 200));
    }
    return img;
}

// Colour a goes to the odd pebbles and b to the even ones. The salt feeds both the height and the
// width of each pebble, so Nature (6) and Desert (16) get different arrangements from the same
// code; grain rows 0 and 1 keep height and width independent.
Image Pebbles(uint32_t a, uint32_t b, uint32_t salt) {
    Image img(20, 12, Transparent);
    for (int i = 0; i < 4; ++i)
        FillEllipse(img, 3 + i * 5, 4 + int(Grain(i, 0, salt) % 5), 2 + int(Grain(i, 1, salt) % 2), 2, i % 2 ? a : b);
    return img;
}

// A cactus, 40 x 84; its mask is bouncy object land (green only).
void DesertCactus(Image& img, Image& mask) {
    img = Image(40, 84, Transparent);
    const uint32_t green = Rgba(70, 140, 70), dark = Rgba(50, 110, 50);
    FillEllipse(img, 20, 42, 7, 40, green);
    FillRect(img, 4, 30, 6, 18, green);
    FillRect(img, 4, 44, 16, 5, green);
    FillRect(img, 30, 20, 6, 20, green);
    FillRect(img, 20, 36, 16, 5, green);
    // The comma joins both assignments into one loop body. Spots fall on rows 8, 14 up to 74 in
    // column 18 and three rows lower in column 23, ending at row 77. They lie on the body ellipse,
    // so they change its colour but not the silhouette taken next.
    for (int y = 8; y < 80; y += 6) img.At(18, y) = dark, img.At(23, y + 3) = dark;
    mask = Silhouette(img, Rgba(0, 255, 0));
}

Image DesertSkull() {
    Image img(32, 22, Transparent);
    FillEllipse(img, 16, 10, 12, 9, Rgba(235, 230, 215));
    FillRect(img, 10, 16, 12, 6, Rgba(225, 220, 205));
    FillCircle(img, 11, 9, 3, Rgba(40, 30, 30));
    FillCircle(img, 21, 9, 3, Rgba(40, 30, 30));
    return img;
}

Image DesertBones() {
    Image img(22, 10, Transparent);
    FillRect(img, 3, 4, 16, 2, Rgba(230, 225, 210));
    // Each end of the shaft gets two knobs, at rows 3 and 6, one on either side of its rows 4 and
    // 5. The comma keeps both circles inside the loop.
    for (int x : {2, 19}) FillCircle(img, x, 3, 2, Rgba(230, 225, 210)), FillCircle(img, x, 6, 2, Rgba(230, 225, 210));
    return img;
}

// A snowman, 40 x 64: snow is object land, the bottom ball ordinary land.
void SnowMan(Image& img, Image& mask) {
    img = Image(40, 64, Transparent);
    const uint32_t snow = Rgba(245, 248, 255);
    FillCircle(img, 20, 50, 14, snow);
    FillCircle(img, 20, 28, 10, snow);
    FillCircle(img, 20, 12, 8, snow);
    // Hat and nose are drawn after the head so that they cover it. They are also in place before
    // the silhouette is taken, so the mask counts them as snow.
    FillRect(img, 13, 0, 14, 6, Rgba(30, 30, 40));                  // hat
    FillTriangle(img, 20, 12, 29, 14, 20, 15, Rgba(240, 130, 30));  // nose
    img.At(17, 10) = img.At(23, 10) = Rgba(20, 20, 20);
    mask = Silhouette(img, Rgba(255, 255, 255));
    // The circle repeats the bottom ball's centre and radius, and the two must stay equal. Where
    // the middle ball overlaps it, around rows 36 to 38, the mask becomes ordinary land, since
    // this fill comes last.
    FillCircle(mask, 20, 50, 14, Rgba(0, 0, 0));
}

// An iceberg, 96 x 64, that stands on the bottom of the land; its mask is ice (blue only).
void SnowIceberg(Image& img, Image& mask) {
    // The base runs along row 63, the last one, so the ice touches the lower edge of the image
    // across its width. The second triangle stands out to the right of the first as a lower peak,
    // so the silhouette has to wait for both.
    img = Image(96, 64, Transparent);
    FillTriangle(img, 0, 63, 40, 4, 95, 63, Rgba(200, 230, 250));
    FillTriangle(img, 30, 63, 62, 16, 90, 63, Rgba(170, 210, 240));
    mask = Silhouette(img, Rgba(0, 0, 255));
}

// A snowy pine, 48 x 96: branches are object land, the trunk ordinary land.
void SnowPine(Image& img, Image& mask) {
    img = Image(48, 96, Transparent);
    FillRect(img, 20, 70, 8, 26, Rgba(100, 70, 45));
    for (int i = 0; i < 3; ++i) {
        // Tiers start at rows 4, 26 and 48 and each is 34 rows high, so a tier begins 12 rows
        // above the base of the one before and covers that part. The snow cap takes the top 14
        // rows of its tier and must be drawn after the green.
        const int top = 4 + i * 22;
        FillTriangle(img, 24, top, 2 + i * 0, top + 34, 45, top + 34, Rgba(30, 90, 60));
        FillTriangle(img, 24, top, 14, top + 14, 34, top + 14, Rgba(240, 245, 255));
    }
    mask = Silhouette(img, Rgba(255, 255, 255));
    // The trunk begins at row 70 in the image, but rows 70 to 81 lie behind the lowest tier, whose
    // base is at row 82. Only from there down does the mask turn to ordinary land.
    FillRect(mask, 20, 82, 8, 14, Rgba(0, 0, 0));
}

Image Frost() {
    Image img(20, 12, Transparent);
    for (int i = 0; i < 6; ++i) {
        // Crosses sit three columns apart and are three wide, so neighbours touch without
        // overlapping. Rows 2 to 9 for the centre keep the vertical arm between rows 1 and 10.
        const int cx = 2 + i * 3, cy = 2 + int(Grain(i, 3, 31) % 8);
        FillRect(img, cx - 1, cy, 3, 1, Rgba(220, 240, 255, 200));
        FillRect(img, cx, cy - 1, 1, 3, Rgba(220, 240, 255, 200));
    }
    return img;
}

// Falling leaves (two frames) and snow flakes (four frames), 64 x 64 each, stacked vertically.
Image LeafFlakes() {
    // The frames are centred on rows 32 and 96, the middle of each 64-row half. The second swaps
    // the ellipse's radii, so the leaf seems to turn as the frames alternate.
    Image img(64, 128, Transparent);
    FillEllipse(img, 32, 32, 10, 5, Rgba(200, 120, 40));
    FillEllipse(img, 32, 96, 5, 10, Rgba(170, 140, 40));
    return img;
}

Image SnowFlakes() {
    Image img(64, 256, Transparent);
    for (int f = 0; f < 4; ++f) {
        // The centre moves by whole frames (32, 96, 160, 224) while the arm grows from 4 to 7. An
        // arm of r needs 2 * r + 1 pixels to be symmetric about the centre: 9 in the first frame,
        // 15 in the last.
        const int cy = f * 64 + 32, r = 4 + f;
        FillRect(img, 32 - r, cy, 2 * r + 1, 1, Rgba(255, 255, 255));
        FillRect(img, 32, cy - r, 1, 2 * r + 1, Rgba(255, 255, 255));
        FillCircle(img, 32, cy, 2, Rgba(255, 255, 255));
    }
    return img;
}

// The flake a snow gear stamps into the land, one frame at the sprite table's size: its alpha goes
// into the image digest and its colour into the land, so each theme brings its own instead of
// leaving it to the shared fallback.
Image SnowStamp(uint32_t c) {
    // The size is read from the sprite table, so the stamp follows a change made there. The two
    // rectangles, one inset by a column and the other by a row, together cover everything but the
    // four corner pixels. For a 5 x 5 sprite that fills 21 of 25. Both sides must be greater than
    // 2 for the insets to leave something to fill.
    const int w = SpritesDataDefault[sprSnow].Width, h = SpritesDataDefault[sprSnow].Height;
    Image img(w, h, Transparent);
    FillRect(img, 1, 0, w - 2, h, c);
    FillRect(img, 0, 1, w, h - 2, c);
    return img;
}

// ---- Writing a theme

struct TThemeImages {
    // The data part fills this by position, in this order. All ten members have the same type, so
    // two swapped arguments still compile and end up under each other's file names.
    Image LandTex, LandBackTex, Border, Sky, Horizon, Water, Clouds, Chunk, Girder, Snow;
};

// The folder must end in a slash, because file names are appended to it directly. The names are
// fixed here, so the themes differ only in the pictures they pass in.
void WriteCommon(const std::filesystem::path& root, const std::string& folder, const TThemeImages& t) {
    datagen::WritePng(root, folder + "LandTex.png", t.LandTex);
    datagen::WritePng(root, folder + "LandBackTex.png", t.LandBackTex);
    datagen::WritePng(root, folder + "Border.png", t.Border);
    // The sky and horizon each have a left and right continuation beyond the land.
    for (const char* n : {"Sky.png", "SkyL.png", "SkyR.png"}) datagen::WritePng(root, folder + n, t.Sky);
    for (const char* n : {"horizont.png", "horizontL.png", "horizontR.png"})
        datagen::WritePng(root, folder + n, t.Horizon);
    datagen::WritePng(root, folder + "BlueWater.png", t.Water);
    datagen::WritePng(root, folder + "Clouds.png", t.Clouds);
    datagen::WritePng(root, folder + "Chunk.png", t.Chunk);
    datagen::WritePng(root, folder + "Girder.png", t.Girder);
    datagen::WritePng(root, folder + "Snow.png", t.Snow);
}

// The name has to be the one used in the object line of theme.cfg. A null mask means that no mask
// file is written at all, instead of an empty one; a given mask is stored beside the image with
// the suffix _mask.
void WriteObject(const std::filesystem::path& root, const std::string& folder, const char* name, const Image& img,
                 const Image* mask) {
    datagen::WritePng(root, folder + name + ".png", img);
    if (mask) datagen::WritePng(root, folder + name + "_mask.png", *mask);
}

// The adjacent literals join into one string, so each line needs its own \n or two settings would
// run together. Rectangles are x, y, width, height in the object's own pixels: the tree's inland
// one (22, 104, 20, 6) lies in the roots that NatureTree draws at 22, 104. Object, overlay and
// spray names must match the PNG names written below.
const char* const NatureConfig =
    "; Nature: green hills under a blue sky, trees, rocks and flowering bushes\n"
    "sky = 117, 141, 186\n"
    "rq-sky = 117, 141, 186\n"
    "border = 46, 120, 30\n"
    "sd-tint = 120, 110, 150, 255\n"
    "water-top = 84, 92, 157\n"
    "water-bottom = 52, 60, 125\n"
    "water-opacity = 128\n"
    "water-animation = 1, 0, 100\n"
    "sd-water-top = 182, 144, 201\n"
    "sd-water-bottom = 150, 112, 169\n"
    "sd-water-opacity = 128\n"
    "sd-water-animation = 1, 0, 100\n"
    "music = nature.ogg\n"
    "sd-music = sdmusic.ogg\n"
    "fallback-music = nature.ogg\n"
    "fallback-sd-music = sdmusic.ogg\n"
    "clouds = 9\n"
    "sd-clouds = 12\n"
    "flakes = 8, 2, 200, 20, 30\n"
    "sd-flakes = 0\n"
    "rope-step = 4\n"
    "rope-layers = 1\n"
    "; name, max count, inland count, inland rectangles, outland count, outland rectangles\n"
    "object = tree, 3, 1, 22, 104, 20, 6, 1, 0, 0, 64, 88\n"
    "anchors = tree, 1, 26, 100, 12, 8\n"
    "object = rock, 2, 1, 12, 24, 24, 3, 1, 0, 0, 48, 10\n"
    "; without an inland count: one inland rectangle\n"
    "object = bush, 4, 10, 24, 20, 3, 1, 0, 0, 40, 10\n"
    "overlays = bush, 1, 0, -4, bushflowers\n"
    "spray = flowers, 12\n"
    "spray = pebbles, 10\n";

// The cactus is tied to DesertCactus by its numbers: the inland rectangle (14, 78, 12, 5) and the
// anchor (14, 76, 12, 8) lie at the foot of the body, while the outland one takes the full width
// of 40 down to row 63.
const char* const DesertConfig =
    "; Desert: sand dunes under a hot sky, cacti and bones\n"
    "sky = 236, 200, 140\n"
    "rq-sky = 230, 190, 130\n"
    "border = 200, 160, 90\n"
    "sd-tint = 170, 90, 60, 255\n"
    "water-top = 90, 150, 170\n"
    "water-bottom = 40, 90, 120\n"
    "water-opacity = 160\n"
    "water-animation = 1, 0, 100\n"
    "sd-water-top = 160, 90, 70\n"
    "sd-water-bottom = 110, 50, 40\n"
    "sd-water-opacity = 200\n"
    "sd-water-animation = 1, 0, 60\n"
    "music = desert.ogg\n"
    "sd-music = sdmusic.ogg\n"
    "fallback-music = nature.ogg\n"
    "fallback-sd-music = sdmusic.ogg\n"
    "clouds = 4\n"
    "sd-clouds = 6\n"
    "flatten-clouds = 1\n"
    "flakes = 0\n"
    "sd-flakes = 20, 2, 200, 20, 60\n"
    "rope-step = 5\n"
    "rope-layers = 2\n"
    "object = cactus, 4, 1, 14, 78, 12, 5, 1, 0, 0, 40, 64\n"
    "anchors = cactus, 1, 14, 76, 12, 8\n"
    "object = skull, 2, 1, 8, 18, 16, 3, 1, 0, 0, 32, 8\n"
    "spray = bones, 6\n"
    "spray = stones, 12\n";

// Both water animations begin with 2, in step with the two-frame strips written for this theme. In
// the iceberg line the numbers after its name are a maximum of 1, one inland rectangle of four
// zeros, and an outland count of 0, so no outland rectangle follows.
const char* const SnowConfig =
    "; Snow: frozen hills, snowmen, pines and icebergs; girders are icy\n"
    "sky = 160, 190, 225\n"
    "rq-sky = 160, 190, 225\n"
    "border = 230, 240, 255\n"
    "sd-tint = 110, 120, 170, 255\n"
    "water-top = 120, 170, 210\n"
    "water-bottom = 60, 100, 150\n"
    "water-opacity = 140\n"
    "water-animation = 2, 200, 80\n"
    "sd-water-top = 130, 130, 190\n"
    "sd-water-bottom = 80, 80, 140\n"
    "sd-water-opacity = 150\n"
    "sd-water-animation = 2, 150, 80\n"
    "music = snow.ogg\n"
    "sd-music = sdmusic.ogg\n"
    "fallback-music = nature.ogg\n"
    "fallback-sd-music = sdmusic.ogg\n"
    "clouds = 12\n"
    "sd-clouds = 16\n"
    "flakes = 80, 4, 120, 30, 60\n"
    "sd-flakes = 120, 4, 100, 40, 90\n"
    "flatten-flakes = 1\n"
    "snow = 1\n"
    "ice = 1\n"
    "rope-step = 4\n"
    "rope-layers = 1\n"
    "object = snowman, 3, 1, 10, 58, 20, 4, 1, 0, 0, 40, 44\n"
    "object = pine, 3, 1, 16, 90, 16, 5, 1, 0, 0, 48, 74\n"
    "anchors = pine, 1, 18, 86, 12, 8\n"
    "; an empty first inland rectangle: stands on the bottom of the land\n"
    "object = iceberg, 1, 1, 0, 0, 0, 0, 0\n"
    "spray = frost, 14\n";

}  // namespace

// Each theme has its own block, which lets f be declared anew and frees the images before the next
// theme is drawn.
ZB_DATA_PART(themes) {
    {
        const std::string f = "Themes/Nature/";
        datagen::WriteTextFile(root, f + "theme.cfg", NatureConfig);
        // The braces follow the member order of TThemeImages. WaterFrames is given the same
        // colours as water-bottom and water-top in the configuration, here 52, 60, 125 and 84, 92,
        // 157, so change them in both places. The same holds for the other two themes.
        WriteCommon(root, f,
                    {SoilTexture(128, 120, 84, 50, 86, 58, 30, 1), SoilTexture(128, 70, 50, 32, 52, 36, 22, 2),
                     GrassBorder(), SkyGradient(512, 256, Rgba(90, 130, 215), Rgba(170, 200, 235)),
                     Ridges(512, 256, Rgba(60, 120, 70), Rgba(120, 160, 150), 45, 3),
                     WaterFrames(64, 48, 1, Rgba(52, 60, 125), Rgba(84, 92, 157)),
                     CloudFrames(4, Rgba(245, 245, 250, 230), 4), Chunks(4, Rgba(120, 84, 50), 5),
                     Girder(128, 24, Rgba(150, 100, 60), Rgba(110, 70, 40)), SnowStamp(Rgba(250, 250, 255))});
        Image tree, treeMask;
        // Image and mask are returned through references because the mask is made from the
        // finished image; both start empty and are replaced by the call.
        NatureTree(tree, treeMask);
        WriteObject(root, f, "tree", tree, &treeMask);
        WriteObject(root, f, "rock", NatureRock(), nullptr);
        WriteObject(root, f, "bush", NatureBush(), nullptr);
        // Overlays and sprays have no object line of their own and no mask, so they are written
        // directly.
        datagen::WritePng(root, f + "bushflowers.png", NatureBushFlowers());
        datagen::WritePng(root, f + "flowers.png", Flowers());
        datagen::WritePng(root, f + "pebbles.png", Pebbles(Rgba(150, 150, 150), Rgba(110, 100, 90), 6));
        datagen::WritePng(root, f + "Flake.png", LeafFlakes());
    }
    {
        const std::string f = "Themes/Desert/";
        datagen::WriteTextFile(root, f + "theme.cfg", DesertConfig);
        WriteCommon(root, f,
                    {SoilTexture(128, 214, 176, 112, 188, 146, 86, 11), SoilTexture(128, 150, 120, 76, 120, 96, 60, 12),
                     SandBorder(), SkyGradient(512, 256, Rgba(230, 170, 110), Rgba(250, 225, 170)),
                     Ridges(512, 256, Rgba(200, 150, 90), Rgba(235, 200, 150), 35, 13),
                     WaterFrames(64, 48, 1, Rgba(40, 90, 120), Rgba(90, 150, 170)),
                     CloudFrames(4, Rgba(255, 245, 230, 200), 14), Chunks(4, Rgba(214, 176, 112), 15),
                     Girder(128, 24, Rgba(170, 120, 70), Rgba(120, 80, 40)), SnowStamp(Rgba(255, 245, 225))});
        Image cactus, cactusMask;
        DesertCactus(cactus, cactusMask);
        WriteObject(root, f, "cactus", cactus, &cactusMask);
        WriteObject(root, f, "skull", DesertSkull(), nullptr);
        datagen::WritePng(root, f + "bones.png", DesertBones());
        datagen::WritePng(root, f + "stones.png", Pebbles(Rgba(170, 130, 80), Rgba(130, 100, 60), 16));
    }
    {
        const std::string f = "Themes/Snow/";
        datagen::WriteTextFile(root, f + "theme.cfg", SnowConfig);
        WriteCommon(
            root, f,
            {SoilTexture(128, 170, 190, 214, 140, 160, 190, 21), SoilTexture(128, 110, 125, 150, 90, 105, 130, 22),
             SnowBorder(), SkyGradient(512, 256, Rgba(120, 150, 200), Rgba(210, 225, 245)),
             Ridges(512, 256, Rgba(220, 230, 245), Rgba(170, 190, 220), 50, 23),
             WaterFrames(64, 48, 2, Rgba(60, 100, 150), Rgba(120, 170, 210)),
             CloudFrames(4, Rgba(235, 240, 250, 235), 24), Chunks(4, Rgba(200, 215, 235), 25),
             Girder(128, 24, Rgba(150, 190, 230), Rgba(100, 140, 190)), SnowStamp(Rgba(235, 245, 255))});
        Image snowman, snowmanMask, pine, pineMask, iceberg, icebergMask;
        SnowMan(snowman, snowmanMask);
        SnowPine(pine, pineMask);
        SnowIceberg(iceberg, icebergMask);
        WriteObject(root, f, "snowman", snowman, &snowmanMask);
        WriteObject(root, f, "pine", pine, &pineMask);
        WriteObject(root, f, "iceberg", iceberg, &icebergMask);
        datagen::WritePng(root, f + "frost.png", Frost());
        // Its sudden-death water moves in two frames like its water, so it brings its own strip.
        datagen::WritePng(root, f + "SDWater.png", WaterFrames(64, 48, 2, Rgba(80, 80, 140), Rgba(130, 130, 190)));
        datagen::WritePng(root, f + "Flake.png", SnowFlakes());
    }
}

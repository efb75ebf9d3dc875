// Graphics/: every image of the engine's sprite table at its frame size, plus the other images the
// store, the team graphics and the window read (hedgehog sheet, crosshair, flags, graves, hats,
// mission icons, loading animation, window icon). Frames are laid out down columns, as the
// engine reads them, and no sheet is taller or wider than 1024 pixels, the smallest texture side
// the engine accepts. Shapes are simple and flat so a game stays readable: hedgehogs are brown
// spiky balls with a face, weapons grey and dark metal, crates wooden, effects soft discs.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "datagen.h"
#include "hog_poses.h"
#include "presentation/store.h"
#include "theme_art.h"

namespace {

using datagen::Image;
using datagen::Rgba;
using namespace theme_art;

// Clear has alpha 0 as well as colour 0. Outline and the icon copy in AmmoIcon test the top byte
// of a pixel to tell empty from drawn, so an empty canvas must start from a value whose top byte
// is 0.
constexpr uint32_t Clear = 0;
constexpr uint32_t Ink = Rgba(30, 24, 20);
constexpr uint32_t Spikes = Rgba(110, 70, 40);
constexpr uint32_t Face = Rgba(236, 200, 160);
constexpr uint32_t Metal = Rgba(120, 126, 136);
constexpr uint32_t DarkMetal = Rgba(60, 64, 72);
constexpr uint32_t Wood = Rgba(170, 120, 60);
constexpr uint32_t White = Rgba(255, 255, 255);
constexpr uint32_t Red = Rgba(210, 40, 40);
constexpr uint32_t Yellow = Rgba(250, 210, 40);
constexpr uint32_t Green = Rgba(60, 180, 70);
constexpr uint32_t Blue = Rgba(60, 110, 220);
constexpr uint32_t Orange = Rgba(245, 140, 30);

// The tooltip and the mission panel cut the icon of ammo kind n at (32 x ((n - 1) div 16),
// 32 x ((n - 1) mod 16)).
constexpr int AmmoIconsPerColumn = 16;

// Ends the whole run with exit status 1, so nothing after the first failed check is made. Images
// written before that point stay on disk. The function must not return, because Check relies on it
// to stop a bad image from going on to be written.
[[noreturn]] void Fail(const std::string& Message) {
    std::fprintf(stderr, "zbdatagen: %s\n", Message.c_str());
    std::exit(1);
}

// sin of k/16 turns, times 1024.
constexpr std::array<int, 16> Sin16 = {0, 392,  724,  946,  1024,  946,  724,  392,
                                       0, -392, -724, -946, -1024, -946, -724, -392};
// The double modulo brings negative steps into the table: k = -3 gives -3 + 16 = 13, whose entry
// is -946. A plain k % 16 would stay negative and index outside the array. Callers may therefore
// pass angles below 0 or above 15.
int SinT(int k) {
    return Sin16[size_t(((k % 16) + 16) % 16)];
}
// Cosine is sine a quarter turn ahead, and a quarter turn is 4 of the 16 steps. Callers scale with
// CosT(k) * r / 1024, multiplying before they divide; the other order would cut nearly all values
// to 0.
int CosT(int k) {
    return SinT(k + 4);
}

// A disc whose alpha falls from MaxAlpha at the centre to 0 at the rim.
void SoftDisc(Image& img, int cx, int cy, int r, uint32_t rgb, int maxAlpha) {
    // Frames that shrink a disc step by step may arrive at a radius of 0 or less. Those draw
    // nothing, and the division by r * r below never sees a zero.
    if (r <= 0) return;
    // The loops are clamped to the image, so a centre near the edge or outside it is allowed and
    // just loses the part that falls outside.
    for (int y = std::max(0, cy - r); y <= std::min(img.Height - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(img.Width - 1, cx + r); ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 > r * r) continue;
            // Alpha falls with the square of the distance, so the middle stays strong and the rim
            // fades quickly. With r = 10 and maxAlpha = 200, a pixel 5 away has d2 = 25 and gets
            // 200 * 75 / 100 = 150. On the rim itself the result is 0.
            const int a = maxAlpha * (r * r - d2) / (r * r);
            // Overlapping discs are not blended: the pixel goes whole to whichever has the greater
            // alpha, and a tie keeps what was there. A later disc therefore shows only where it is
            // stronger than the earlier one, whatever the drawing order suggests.
            if (a > int(img.At(x, y) >> 24)) img.At(x, y) = (rgb & 0xFFFFFFu) | (uint32_t(a) << 24);
        }
}

// Paints the pixels whose distance from the centre lies between r0 and r1, both included, and
// overwrites what is there. Comparing squares avoids a root. The colour is stored with its own
// alpha, so a translucent ring replaces the pixels under it instead of tinting them.
void Ring(Image& img, int cx, int cy, int r0, int r1, uint32_t c) {
    for (int y = std::max(0, cy - r1); y <= std::min(img.Height - 1, cy + r1); ++y)
        for (int x = std::max(0, cx - r1); x <= std::min(img.Width - 1, cx + r1); ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 >= r0 * r0 && d2 <= r1 * r1) img.At(x, y) = c;
        }
}

// A line of round dots of radius r from (x0, y0) to (x1, y1).
void ThickLine(Image& img, int x0, int y0, int x1, int y1, int r, uint32_t c) {
    // One step for each pixel along the longer axis leaves no gaps between dots: (4, 28) to (26,
    // 4) takes max(22, 24) = 24 steps and 25 dots. The 1 covers a line whose two ends are equal,
    // where steps would otherwise be 0 and the division below would fail.
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int i = 0; i <= steps; ++i) FillCircle(img, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, r, c);
}

// Gives every transparent pixel next to an opaque one the ink colour, so shapes read on any sky.
void Outline(Image& img, uint32_t c = Ink) {
    // Neighbours are tested on this copy while ink goes into img. Reading img itself would take
    // fresh ink for part of the shape and let the outline run across the rest of the image. For
    // the same reason a second call on the same image adds another ring of ink around the first.
    Image src = img;
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x) {
            // A pixel with some alpha is part of the drawing and is left alone, however faint it
            // is.
            if (src.At(x, y) >> 24) continue;
            // Only the four direct neighbours count, and they must have alpha above 128, so faint
            // edges of soft or glassy shapes get no ink. A shape that reaches the edge of the
            // image has no room for an outline on that side, which is why many shapes here keep a
            // margin.
            const bool touches =
                (x > 0 && (src.At(x - 1, y) >> 24) > 128) || (x + 1 < img.Width && (src.At(x + 1, y) >> 24) > 128) ||
                (y > 0 && (src.At(x, y - 1) >> 24) > 128) || (y + 1 < img.Height && (src.At(x, y + 1) >> 24) > 128);
            if (touches) img.At(x, y) = c;
        }
}

// Seven-segment digit d (0-9) in a w x h box at (x, y); other values draw a dash.
void Digit(Image& img, int x, int y, int w, int h, int d, uint32_t c) {
    static constexpr std::array<uint8_t, 10> Segs = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // Bits 0 to 5 are the segments clockwise from the top bar, and bit 6 is the middle bar, as the
    // tests below show. Out-of-range values light only bit 6. Callers use that on purpose by
    // passing -1 when they want a dash.
    const uint8_t s = d >= 0 && d <= 9 ? Segs[size_t(d)] : 0x40;
    // Segments are a fifth of the width thick but at least one pixel, so small digits stay
    // visible. A 16 x 24 box at y = 4 gets t = 3 and a middle bar starting at m = 4 + 12 - 1 = 15.
    const int t = std::max(1, w / 5), m = y + h / 2 - t / 2;
    if (s & 0x01) FillRect(img, x, y, w, t, c);
    if (s & 0x02) FillRect(img, x + w - t, y, t, h / 2, c);
    // The lower uprights start at the middle bar and take h - h / 2 instead of h / 2, so an odd
    // height loses no row to rounding.
    if (s & 0x04) FillRect(img, x + w - t, m, t, h - h / 2, c);
    if (s & 0x08) FillRect(img, x, y + h - t, w, t, c);
    if (s & 0x10) FillRect(img, x, m, t, h - h / 2, c);
    if (s & 0x20) FillRect(img, x, y, t, h / 2, c);
    if (s & 0x40) FillRect(img, x, m, w, t, c);
}

// A hedgehog of about the frame's size facing right; Turn tilts it (sixteenths of a turn),
// Lift raises it by that many pixels.
void Hog(Image& img, int turn = 0, int lift = 0, uint32_t body = Spikes, uint32_t face = Face) {
    // All sizes follow from the shorter side, so one drawing serves the small frames and the
    // 64-pixel window icon. At 64 pixels the body radius is 64 * 3 / 10 = 19 and the centre sits 6
    // pixels below the middle, which leaves room for the spikes.
    const int s = std::min(img.Width, img.Height);
    const int cx = img.Width / 2, cy = img.Height / 2 + s / 10 - lift;
    const int r = s * 3 / 10;
    for (int k = 0; k < 7; ++k) {  // spikes on the back
        // Steps 5 to 11 lie on the left half of the circle, behind a face that looks right. Since
        // y grows downwards and the sine is subtracted, a positive turn tilts the figure
        // anticlockwise on screen.
        const int a = 5 + k + turn;
        // Each spike has its tip s / 8 beyond the body at angle a, one foot inside the body at
        // half the radius and the other on the circle one step further. The body ellipse is
        // painted next and hides the inner ends, so the spikes must come first.
        FillTriangle(img, cx + CosT(a) * r / 1024 / 2, cy - SinT(a) * r / 1024 / 2, cx + CosT(a) * (r + s / 8) / 1024,
                     cy - SinT(a) * (r + s / 8) / 1024, cx + CosT(a + 1) * r / 1024, cy - SinT(a + 1) * r / 1024, body);
    }
    FillEllipse(img, cx, cy, r, r * 4 / 5, body);
    // The face centre moves half a radius from the body centre in the direction of the turn. The
    // parts of the face keep fixed offsets from it, so a tilt shifts the face as a whole without
    // rotating its features.
    const int fx = cx + CosT(turn) * r / 2048, fy = cy - SinT(turn) * r / 2048;
    FillEllipse(img, fx + r / 3, fy + r / 5, r * 3 / 5, r / 2, face);
    FillCircle(img, fx + r * 3 / 4, fy, std::max(1, s / 20), Ink);               // eye
    FillCircle(img, fx + r, fy + r / 4, std::max(1, s / 24), Rgba(40, 20, 20));  // nose
    FillEllipse(img, cx - r / 3, cy + r * 4 / 5, std::max(1, r / 4), std::max(1, r / 6), Rgba(90, 60, 40));
    // The outline comes last so that it runs round spikes, body, face and foot as one shape.
    Outline(img);
}

void Ball(Image& img, uint32_t c, bool fuse = false) {
    // The ball leaves a margin for its outline and for a fuse above it; a 16-pixel frame gets r =
    // 16 * 2 / 5 - 1 = 5. The lower bound of 1 keeps something visible in the smallest frames.
    const int cx = img.Width / 2, cy = img.Height / 2, r = std::max(1, std::min(img.Width, img.Height) * 2 / 5 - 1);
    FillCircle(img, cx, cy, r, c);
    FillCircle(img, cx - r / 3, cy - r / 3, std::max(1, r / 3), Lerp(c, White, 2, 3));
    // The fuse runs from the top row of the frame down to one row into the top of the ball, so no
    // gap appears between them. With cy = 8 and r = 5 it covers rows 0 to 3.
    if (fuse) FillRect(img, cx + r / 3, 0, std::max(1, r / 3), std::max(1, cy - r + 1), Yellow);
    // Frames under 8 pixels wide get no outline, since ink would take up most of such a small
    // picture.
    if (img.Width >= 8) Outline(img);
}

void Crate(Image& img, uint32_t c, uint32_t mark) {
    // The margin of an eighth gives the outline room and also sets the thickness of the band and
    // of the mark. A width of 32 gives m = 4, a box 24 wide, a band 4 high and cross arms 8 thick.
    const int m = img.Width / 8;
    FillRect(img, m, m, img.Width - 2 * m, img.Height - 2 * m, c);
    FillRect(img, m, img.Height / 2 - m / 2, img.Width - 2 * m, m, Lerp(c, Ink, 1, 3));
    // The mark is two crossing bars painted after the band, so the cross stays whole where the
    // band passes behind it.
    FillRect(img, img.Width / 2 - m, img.Height / 3, 2 * m, img.Height / 3, mark);
    FillRect(img, img.Width / 3, img.Height / 2 - m, img.Width / 3, 2 * m, mark);
    Outline(img);
}

// A girder of Length x Thickness centred in the frame along the direction (dx, dy), each -1..1.
void Beam(Image& img, int length, int thickness, int dx, int dy, uint32_t c, uint32_t edge) {
    const int cx = img.Width / 2, cy = img.Height / 2;
    const int n2 = dx * dx + dy * dy;  // 1 straight, 2 diagonal
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x) {
            const int px = x - cx, py = y - cy;
            // These are the pixel's offsets along and across the beam, each sqrt(n2) times too
            // long because (dx, dy) is not a unit vector. The factor n2 in the tests makes up for
            // it: for length 80 on a diagonal, |along| may reach 56, which is about 39.6 real
            // pixels, or half the length.
            const int along = px * dx + py * dy, across = -px * dy + py * dx;
            // |along| / sqrt(n2) <= length / 2 and |across| / sqrt(n2) <= thickness / 2, squared.
            if (4 * along * along > length * length * n2 || 4 * across * across > thickness * thickness * n2) continue;
            // The rim is the outer two pixels on each long side; the ends have none. Thickness 16
            // paints the edge colour where |across| is above 6 on a straight beam. The thickness
            // must be at least 4, because the square would hide a negative difference.
            const bool rim = 4 * across * across > (thickness - 4) * (thickness - 4) * n2;
            img.At(x, y) = rim ? edge : c;
        }
}

// Frames per sprite where the game animates or indexes into a sheet.
int FrameCount(TSprite s) {
    // The count decides how many cells Sheet lays out, and DrawFrame receives it as n and uses it
    // to spread motion and colour over the frames. Changing a number here therefore changes both
    // the size of the sheet and the look of its frames. A sprite without a case gets one frame.
    switch (s) {
        case sprBigDigit:
        case sprBigDigitGray:
        case sprBigDigitGreen:
        case sprBigDigitRed:
            // Frames 0 to 9 are the digits. Frames 10 and 11 fall outside the digit range and so
            // come out as dashes.
            return 12;
        case sprFrame:
            return 2;
        case sprLag:
            return 12;
        case sprArrow:
            return 8;
        case sprTargetP:
        case sprTargetPBack:
        case sprTargetPBackInv:
            return 8;
        case sprBee:
            return 2;
        case sprSmokeTrace:
        case sprEvilTrace:
        case sprBeeTrace:
            return 8;
        case sprExplosion50:
            return 8;
        case sprPower:
            return 16;
        case sprFlame:
            return 8;
        case sprAMSlot:
            return 2;
        case sprAMAmmos:
        case sprAMAmmosBW:
            // Four columns of 16 cells. The overlay loop at the end of the file also runs over 64
            // icons, so the two numbers must change together.
            return 64;
        case sprAMSlotKeys:
            return 10;
        case sprAMCorners:
            return 4;
        case sprFinger:
        case sprFingerBack:
        case sprFingerBackInv:
            return 16;
        case sprAmGirder:
            // Four directions as a short girder, then the same four as a long one.
            return 8;
        case sprAmRubber:
            return 4;
        case sprHHTelepMask:
            return 1;
        case sprSwitch:
            return 8;
        case sprParachute:
            return 4;
        case sprQuestion:
            return 8;
        case sprWindL:
        case sprWindR:
            // The arrows move 4 pixels a frame and repeat every 16 pixels, so 4 frames make one
            // seamless loop.
            return 4;
        case sprPHammer:
            return 4;
        case sprTeleport:
            return 12;
        case sprHHDeath:
            return 16;  // the body, then the soul the team colour tints
        case sprHHIdle:
            return 19;
        case sprTurnsLeft:
            // One frame for each number from 0 to 99, which two digits can just hold.
            return 100;
        case sprKamikaze:
        case sprWhip:
            return 8;
        case sprKowtow:
            return 12;
        case sprSad:
            return 14;
        case sprWave:
            return 16;
        case sprHurrah:
            return 14;
        case sprLemonade:
            return 24;
        case sprShrug:
            return 24;
        case sprJuggle:
            return 49;
        case sprExplPart:
        case sprExplPart2:
            return 8;
        case sprCakeWalk:
        case sprCakeDown:
            return 8;
        case sprSeduction:
            return 4;
        case sprDress:
            return 6;
        case sprBalls:
            return 6;
        case sprPlane:
            return 4;
        case sprSmoke:
        case sprSmokeWhite:
        case sprDust:
        case sprSnowDust:
            return 8;
        case sprShell:
            return 8;
        case sprExplosivesRoll:
            return 8;
        case sprSplash:
        case sprSDSplash:
            return 2;
        case sprDroplet:
        case sprSDDroplet:
            return 4;
        case sprBirdy:
            return 4;
        case sprBubbles:
            return 4;
        case sprFeather:
            return 4;
        case sprPortal:
            return 8;
        case sprChunk:
            return 4;
        case sprSDFlake:
        case sprSDFlakeL:
            return 4;  // the most frames a theme's sudden-death flakes ask for
        case sprNote:
            return 4;
        case sprBulletHit:
            return 4;
        case sprSnowball:
            return 1;
        case sprCross:
            return 1;
        case sprTardis:
            return 4;
        case sprKnife:
            return 2;
        case sprStar:
            return 1;
        case sprCreeper:
            return 4;
        case sprAirMine:
            return 33;  // the last frame marks a mine hidden by the water
        case sprThroughWrap:
            return 2;
        case sprHandPlane:
        case sprHandBallgun:
            return 1;
        case sprCase:
        case sprExplosives:
            return 19;
        case sprFAid:
            return 14;
        case sprUtility:
            return 12;
        case sprFirePunch:
            return 16;
        case sprHandSineGun:
            return 81;
        case sprHandBee:
        case sprHandVamp:
        case sprHandFlamethrower:
        case sprMinigun:
            return 4;
        case sprHandBaseball:
        case sprJetpack:
            // For the jetpack these are the tanks, three flame positions and the underwater mark,
            // in the order DrawFrame tests them.
            return 5;
        case sprSniperRifle:
        case sprHammer:
            return 2;
        case sprPortalGun:
            return 3;
        case sprBotlevels:
        case sprSlider:
        case sprSliderInverted:
            return 1;
        default:
            return 1;
    }
}

// Draws one frame (index f of n) of a sprite.
void DrawFrame(TSprite s, Image& img, int f, int n) {
    // The pose and held-weapon drawers are asked first, in this order, and a true result ends the
    // frame. A case below is reached only when both return false, so a sprite that either of them
    // accepts ignores its case here.
    if (hog_poses::DrawHogSprite(s, img, f, n) || hog_poses::DrawHeldWeapon(s, img, f, n)) return;
    // Shapes are mostly given as fractions of the frame, since the table sets frame sizes and
    // AmmoIcon calls this with a 24 x 24 image whatever the sprite's own size is. Offsets in plain
    // pixels do not scale and suit only the sizes they are used at.
    const int W = img.Width, H = img.Height, cx = W / 2, cy = H / 2, m = std::min(W, H);
    switch (s) {
        case sprWater:
        case sprSDWater:
            break;  // whole sheets, drawn by the caller
        case sprBigDigit:
        case sprBigDigitGray:
        case sprBigDigitGreen:
        case sprBigDigitRed: {
            const uint32_t c = s == sprBigDigit        ? White
                               : s == sprBigDigitGray  ? Rgba(160, 160, 160)
                               : s == sprBigDigitGreen ? Green
                                                       : Red;
            Digit(img, 8, 4, 16, 24, f, c);
            Outline(img);
            break;
        }
        case sprFrame:
            FillRect(img, f == 0 ? 2 : 0, 0, 2, H, Rgba(220, 220, 220));
            break;
        case sprLag:
        case sprPower: {
            // The faint ring is the track. The dots on it start at the right and go anticlockwise
            // up to step f * 16 / n. With 16 frames, frame 0 has one dot and frame 15 the full
            // circle; with the 12 frames of the lag sprite, the last one reaches step 14.
            Ring(img, cx, cy, m / 2 - m / 6, m / 2 - 1, Rgba(200, 200, 200, 160));
            for (int k = 0; k <= f * 16 / n; ++k)
                FillCircle(img, cx + CosT(k) * (m / 2 - m / 8) / 1024, cy - SinT(k) * (m / 2 - m / 8) / 1024,
                           std::max(1, m / 14), s == sprPower ? Lerp(Green, Red, f, n) : White);
            break;
        }
        case sprArrow:
        case sprFinger:
        case sprFingerBack:
        case sprFingerBackInv:
        case sprThroughWrap: {
            // The head rises by a sixteenth of the frame for four frames and then drops back.
            // Sheets of 8 or 16 frames just repeat this cycle. At 32 pixels the steps are 0, 2, 4
            // and 6.
            const int bob = (f % 4) * m / 16;
            const uint32_t c = s == sprFingerBackInv ? White : s == sprFingerBack ? Ink : Yellow;
            FillTriangle(img, cx, H - 2 - bob, 2, H / 2 - bob, W - 3, H / 2 - bob, c);
            // The top of the shaft stays at row 2 while its height shrinks with the bob, so it
            // ends exactly where the head begins. At height 32 and frame 3 it covers rows 2 to 9
            // and the head starts at row 10.
            FillRect(img, cx - W / 6, 2, W / 3, std::max(1, H / 2 - bob - 2), c);
            Outline(img);
            break;
        }
        case sprTargetP:
        case sprTargetPBack:
        case sprTargetPBackInv:
        case sprTarget:
        case sprTargetBee: {
            const uint32_t c = s == sprTargetPBackInv ? White : s == sprTargetPBack ? Ink : Red;
            Ring(img, cx, cy, m / 2 - 4, m / 2 - 2, c);
            Ring(img, cx, cy, m / 4 - 1, m / 4 + 1, s == sprTarget ? White : c);
            FillRect(img, cx - 1, 0, 2, H, c);
            FillRect(img, 0, cy - 1, W, 2, c);
            if (s == sprTarget) FillCircle(img, cx, cy, m / 8, Red);
            break;
        }
        case sprBee: {
            FillEllipse(img, cx, cy, m / 3, m / 4, Yellow);
            for (int k = -1; k <= 1; ++k) FillRect(img, cx + k * m / 6 - 1, cy - m / 4, 3, m / 2, Ink);
            // The wing sits two pixels higher in the second frame, which makes it flap when the
            // two frames alternate.
            FillEllipse(img, cx - m / 8, cy - m / 4 - (f ? 2 : 0), m / 6, m / 8, Rgba(220, 240, 255, 200));
            Outline(img);
            break;
        }
        case sprSmokeTrace:
        case sprSmoke:
        case sprDust:
            // The puff shrinks with age. In a 32-pixel frame with 8 frames the radius goes from 15
            // down to 15 - 7 * 32 / 32 = 8. The white, violet and yellow trails below use the same
            // formula.
            SoftDisc(img, cx, cy, m / 2 - 1 - f * m / (4 * n), Rgba(120, 120, 120), 200);
            break;
        case sprSmokeWhite:
        case sprSnowDust:
            SoftDisc(img, cx, cy, m / 2 - 1 - f * m / (4 * n), White, 220);
            break;
        case sprEvilTrace:
            SoftDisc(img, cx, cy, m / 2 - 1 - f * m / (4 * n), Rgba(160, 40, 200), 220);
            break;
        case sprBeeTrace:
            SoftDisc(img, cx, cy, m / 2 - 1 - f * m / (4 * n), Yellow, 200);
            break;
        case sprFlame: {
            SoftDisc(img, cx, cy + 2, m / 2 - 1 - (f % 3), Orange, 255);
            SoftDisc(img, cx, cy + 3, m / 4, Yellow, 255);
            break;
        }
        case sprExplosion50:
        case sprBigExplosion:
        case sprExplPart:
        case sprExplPart2: {
            // Since f stays below n, the radius loses less than a third of the frame's size over
            // the animation, so the blast shrinks but does not vanish before its last frame.
            const int r = m / 2 - 1 - f * m / (3 * n + 1);
            SoftDisc(img, cx, cy, r, s == sprExplPart2 ? Rgba(120, 120, 120) : Orange, 255);
            SoftDisc(img, cx, cy, r / 2, Yellow, 255);
            break;
        }
        case sprSmokeRing:
            Ring(img, cx, cy, m / 2 - m / 8, m / 2 - 2, Rgba(200, 200, 200, 150));
            break;
        case sprBazookaShell:
        case sprDrill:
        case sprAirDrill:
        case sprNapalmBomb: {
            // The body lies along the x axis with the red nose on the right, so the unrotated
            // picture points right like the other projectiles and the hedgehogs.
            FillEllipse(img, cx, cy, W / 2 - 2, H / 4, s == sprNapalmBomb ? Orange : DarkMetal);
            FillTriangle(img, W - 2, cy, W / 2 + 2, cy - H / 4, W / 2 + 2, cy + H / 4, Red);
            Outline(img);
            break;
        }
        case sprRopeHook:
            ThickLine(img, 2, H - 3, W - 3, 2, 1, Metal);
            FillTriangle(img, W - 2, 0, W - 8, 2, W - 2, 7, Metal);
            break;
        case sprMineOff:
        case sprMineOn:
        case sprMineDead:
        case sprSMineOff:
        case sprSMineOn: {
            FillEllipse(img, cx, cy + 1, W / 2 - 1, H / 3, s == sprMineDead ? Rgba(60, 60, 60) : Rgba(40, 40, 40));
            // The lamp is the only part that tells an armed mine from an idle one: red for the two
            // On sprites, green for the rest.
            FillRect(img, cx - 1, 0, 2, 3, s == sprMineOn || s == sprSMineOn ? Red : Green);
            break;
        }
        case sprCase:
        case sprFAid:
        case sprUtility: {
            if (s == sprCase) Crate(img, Wood, Rgba(120, 80, 40));
            if (s == sprFAid) Crate(img, White, Red);
            if (s == sprUtility) Crate(img, Blue, White);
            // A glint that sweeps across the lid as the crate animates.
            if (f > 0) {
                // The glint starts near the left margin and ends just inside the right one. With W
                // = 64 and n = 19 it goes from 10 at frame 1 to 8 + 44 = 52 at frame 18, on a
                // crate covering 8 to 55. Frame 0 stays plain. It is painted after the crate's
                // outline, so it gets no ink of its own.
                const int gx = W / 8 + (W * 3 / 4 - 4) * f / std::max(n - 1, 1);
                FillRect(img, gx, W / 8, 3, H - H / 4, Rgba(255, 255, 230));
            }
            break;
        }
        case sprDynamite: {
            FillRect(img, cx - m / 6, m / 4, m / 3, m * 2 / 3, Red);
            ThickLine(img, cx, m / 4, cx + m / 5, 2, 0, Yellow);
            Outline(img);
            break;
        }
        case sprBomb:
            Ball(img, Rgba(40, 40, 50), true);
            break;
        case sprClusterBomb:
            Ball(img, Rgba(80, 90, 60), true);
            break;
        case sprClusterParticle:
            Ball(img, Rgba(90, 90, 90));
            break;
        case sprMortar:
            Ball(img, DarkMetal);
            break;
        case sprHellishBomb:
            Ball(img, Rgba(160, 20, 20), true);
            break;
        case sprWatermelon:
            Ball(img, Green);
            break;
        case sprEgg:
            Ball(img, Rgba(240, 235, 210));
            break;
        case sprSnowball:
            Ball(img, White);
            break;
        case sprCheese:
            Ball(img, Yellow);
            break;
        case sprMolotov:
            FillRect(img, cx - m / 6, m / 3, m / 3, m / 2, Rgba(60, 140, 60, 220));
            FillRect(img, cx - 2, 2, 4, m / 3, Orange);
            break;
        case sprAirBomb:
            Ball(img, Rgba(70, 70, 80));
            break;
        case sprSnow:
            FillRect(img, 1, 0, 2, 4, White);
            FillRect(img, 0, 1, 4, 2, White);
            break;
        case sprFlake:
        case sprSDFlake:
        case sprFlakeL:
        case sprSDFlakeL: {
            // Only the tint separates sudden-death flakes from ordinary ones; the shape is shared.
            const uint32_t c = s == sprSDFlake || s == sprSDFlakeL ? Rgba(120, 110, 150) : White;
            FillRect(img, cx - m / 6, cy, m / 3 + 1, 1, c);
            FillRect(img, cx, cy - m / 6, 1, m / 3 + 1, c);
            FillCircle(img, cx, cy, 2, c);
            break;
        }
        case sprCloud:
        case sprSDCloud:
        case sprCloudL:
        case sprSDCloudL:
            break;  // whole sheets
        case sprAMSlot:
            FillRect(img, 1, 1, W - 2, H - 2, f ? Rgba(250, 250, 250, 90) : Rgba(20, 20, 40, 200));
            break;
        case sprAMAmmos:
        case sprAMAmmosBW: {
            // Tile colours run from blue to orange over eight neighbouring cells and then start
            // again, so adjacent kinds are easy to tell apart. This is just the tile; the pictures
            // of the weapons go into the separate overlay sheet.
            const uint32_t c = s == sprAMAmmos ? Lerp(Blue, Orange, f % 8, 7) : Rgba(110, 110, 110);
            FillRect(img, 2, 2, W - 4, H - 4, c);
            break;
        }
        case sprAMSlotKeys:
            FillRect(img, 2, 2, 8, 12, Rgba(40, 40, 40, 200));
            // Labels follow the order of the keys on a keyboard: frame 0 shows 1, frame 8 shows 9
            // and frame 9 shows 0.
            Digit(img, 3, 3, 6, 10, (f + 1) % 10, White);
            break;
        case sprAMCorners:
            FillRect(img, 0, 0, W, H, White);
            break;
        case sprAirplane:
        case sprAmAirplane:
        case sprPlane: {
            FillEllipse(img, cx, cy, W / 2 - 2, H / 6, Rgba(170, 170, 180));
            FillTriangle(img, cx - W / 8, cy, cx + W / 8, cy, cx - W / 16, cy + H / 2 - 2, Rgba(140, 140, 150));
            FillTriangle(img, 2, cy, 2, cy - H / 3, W / 6, cy, Rgba(140, 140, 150));
            Outline(img);
            break;
        }
        case sprAmGirder: {
            // With y growing downwards the directions are flat, falling to the right, upright and
            // falling to the left. Frame 5, for example, is the long girder with direction 5 % 4 =
            // 1.
            static constexpr std::array<std::array<int, 2>, 4> Dir = {{{1, 0}, {1, 1}, {0, 1}, {-1, 1}}};
            Beam(img, f < 4 ? 80 : 150, 16, Dir[size_t(f % 4)][0], Dir[size_t(f % 4)][1], Rgba(150, 150, 160),
                 Rgba(90, 90, 100));
            break;
        }
        case sprAmRubber: {
            static constexpr std::array<std::array<int, 2>, 4> Dir = {{{1, 0}, {1, 1}, {0, 1}, {-1, 1}}};
            // The frame number indexes the table directly, without a modulo, so the frame count of
            // this sprite must not exceed the four directions.
            Beam(img, 120, 12, Dir[size_t(f)][0], Dir[size_t(f)][1], Rgba(230, 120, 160), Rgba(170, 60, 100));
            break;
        }
        case sprGirder:
            Beam(img, 480, 40, 1, 0, Rgba(150, 150, 160, 120), Rgba(90, 90, 100, 200));
            break;
        case sprHHTelepMask: {
            // The hedgehog is drawn on an image of its own because its colours are needed only to
            // find the shape. The white silhouette then replaces the whole frame, and it must keep
            // the frame's size, since Sheet copies w x h pixels from it.
            Image hog(W, H, Clear);
            Hog(hog);
            img = Silhouette(hog, White);
            break;
        }
        case sprSwitch: {
            Ring(img, cx, cy, m / 3, m / 3 + 3, Yellow);
            // Two sixteenths a frame, so the arrowhead goes once round the ring in 8 frames and
            // the loop closes.
            const int k = f * 2;
            FillTriangle(img, cx + CosT(k) * m / 3 / 1024, cy - SinT(k) * m / 3 / 1024, cx, cy,
                         cx + CosT(k + 2) * m / 2048, cy - SinT(k + 2) * m / 2048, Yellow);
            Outline(img);
            break;
        }
        case sprParachute:
            FillEllipse(img, cx, H / 3, W / 2 - 2, H / 4, Lerp(Red, White, f, n));
            ThickLine(img, 4, H / 3, cx, H - 2, 0, Ink);
            ThickLine(img, W - 5, H / 3, cx, H - 2, 0, Ink);
            break;
        case sprRopeNode:
            FillCircle(img, cx, cy, 3, Rgba(200, 170, 110));
            break;
        case sprQuestion: {
            // A thought bubble that swells and shrinks while the bot thinks.
            const int k = f < 4 ? f : 7 - f;
            // The growth k runs 0, 1, 2, 3, 3, 2, 1, 0 over the eight frames, so the last frame
            // matches the first and the loop has no jump.
            FillEllipse(img, cx, cy - 2, m / 2 - 5 + k, m / 3 - 2 + k, White);
            FillCircle(img, cx - 6, H - 4, 2, White);
            Digit(img, cx - 4, cy - 9, 8, 12, -1, Ink);
            Outline(img);
            break;
        }
        case sprPowerBar:
            // Each column is coloured by its share of the width, with W - 1 as the full amount, so
            // the first column is plain green and the last plain red.
            for (int x = 0; x < W; ++x) FillRect(img, x, 4, 1, H - 8, Lerp(Green, Red, x, W - 1));
            break;
        case sprWindBar:
            FillRect(img, 0, 0, W, H, Rgba(20, 20, 40, 200));
            FillRect(img, 1, 1, W - 2, H - 2, Rgba(60, 60, 90, 200));
            break;
        case sprWindL:
        case sprWindR: {
            for (int x = (f * 4) % 16; x < W; x += 16) {
                // The left arrows are the right ones mirrored: as x grows from frame to frame, ax
                // moves towards the left edge. The triangle has its tip at ax and its base 6
                // pixels behind, so it points the way it travels.
                const int ax = s == sprWindL ? W - 1 - x : x;
                FillTriangle(img, ax, cy, ax + (s == sprWindL ? 6 : -6), 1, ax + (s == sprWindL ? 6 : -6), H - 2,
                             Rgba(200, 220, 255));
            }
            break;
        }
        case sprTeleport:
        case sprAmTeleport: {
            // A beam that gathers and fades over the twelve steps of a teleport.
            const int k = f < 6 ? f : 11 - f;
            // Here k climbs from 0 to 5 and falls back to 0, taking width and strength with it:
            // the outer glow goes from half-width 4 and alpha 80 to 14 and 205, the core from 1
            // and 120 to 6 and 220.
            FillEllipse(img, cx, cy, 4 + k * 2, m / 2 - 1, Rgba(120, 200, 255, Clamp8(80 + k * 25)));
            FillEllipse(img, cx, cy, 1 + k, m / 2 - 3, Rgba(230, 250, 255, Clamp8(120 + k * 20)));
            // The three sparks jump about by fixed arithmetic on f and j instead of random
            // numbers, so each run places them alike. The modulo keeps them within 8 pixels left
            // or right of the centre and inside the height.
            for (int j = 0; j < 3; ++j)
                FillRect(img, cx - 8 + ((f * 5 + j * 7) % 17), (f * 3 + j * 11) % H, 2, 2, White);
            break;
        }
        case sprFrozenHog:
            Hog(img, 0, 0, Rgba(150, 190, 230), Rgba(200, 230, 255));
            break;
        case sprInvulnerable:
            Ring(img, cx, cy, m / 2 - 3, m / 2 - 1, Rgba(255, 240, 120, 200));
            break;
        case sprVampiric:
            Ring(img, cx, cy, m / 2 - 3, m / 2 - 1, Rgba(200, 0, 40, 200));
            break;
        case sprCakeWalk:
        case sprCakeDown: {
            // The cake and its icing drop by one pixel in odd frames, which reads as a step. The
            // candle does not move.
            FillRect(img, cx - m / 3, cy - m / 8 + (f % 2), m * 2 / 3, m / 3, Rgba(240, 170, 200));
            FillRect(img, cx - m / 3, cy - m / 8 + (f % 2), m * 2 / 3, m / 10, White);
            FillRect(img, cx - 1, cy - m / 3, 2, m / 5, Yellow);
            Outline(img);
            break;
        }
        case sprSeduction:
            Ring(img, cx, cy, m / 2 - 2 - f * 2, m / 2 - f * 2, Rgba(250, 120, 200, 200));
            break;
        case sprCensored:
            FillRect(img, 0, 0, W, H, Ink);
            FillRect(img, 2, H / 2 - 1, W - 4, 2, White);
            break;
        case sprBalls:
            // The last frame has the full second colour because f is measured against n - 1. That
            // divisor is 0 for a single frame, so this sprite needs a count of at least 2.
            Ball(img, Lerp(Red, Blue, f, n - 1));
            break;
        case sprSpeechCorner:
        case sprThoughtCorner:
        case sprShoutCorner: {
            // The ellipse is centred on the bottom right pixel, so only its upper left quarter
            // falls inside the frame and forms a rounded corner. The ring uses the same centre to
            // put ink along the curve.
            FillEllipse(img, W - 1, H - 1, W - 1, H - 1, White);
            Ring(img, W - 1, H - 1, std::min(W, H) - 2, std::min(W, H), Ink);
            break;
        }
        case sprSpeechEdge:
        case sprThoughtEdge:
        case sprShoutEdge:
            FillRect(img, 0, 0, W, H, White);
            FillRect(img, 0, 0, W, 2, Ink);
            break;
        case sprSpeechTail:
        case sprThoughtTail:
        case sprShoutTail:
            FillTriangle(img, 2, 0, W - 3, 0, 2, H - 1, White);
            ThickLine(img, W - 3, 0, 2, H - 1, 0, Ink);
            break;
        case sprHealth:
        case sprHealthHud:
        case sprHealthPoisonHud:
        case sprMedicHud:
        case sprMedicPoisonHud: {
            const uint32_t c = s == sprHealthPoisonHud || s == sprMedicPoisonHud ? Rgba(160, 60, 200) : Red;
            // Two discs at a third and two thirds of the width with a triangle below them make the
            // heart. The medic versions add a white cross, and the poison versions change only the
            // colour.
            FillCircle(img, W / 3, H / 3, m / 4, c);
            FillCircle(img, W * 2 / 3, H / 3, m / 4, c);
            FillTriangle(img, 1, H / 3 + 1, W - 2, H / 3 + 1, cx, H - 2, c);
            if (s == sprMedicHud || s == sprMedicPoisonHud) {
                FillRect(img, cx - 1, 3, 2, H / 2, White);
                FillRect(img, cx - 4, H / 3, 8, 2, White);
            }
            break;
        }
        case sprVampHud:
            FillTriangle(img, 1, 1, W - 2, 1, cx, H - 2, Rgba(140, 0, 30));
            break;
        case sprKarmaHud:
            Ring(img, cx, cy, m / 3, m / 2 - 1, Rgba(200, 160, 40));
            break;
        case sprHaloHud:
            Ring(img, cx, cy, 3, 5, Yellow);
            break;
        case sprInvulnHUD:
            FillTriangle(img, 1, 1, W - 2, 1, cx, H - 2, Rgba(240, 220, 80));
            break;
        case sprShell:
            FillRect(img, 2, 3, 4, 2, Rgba(200, 170, 60));
            break;
        case sprExplosives:
        case sprExplosivesRoll: {
            FillRect(img, cx - m / 3, m / 8, m * 2 / 3, m * 3 / 4, Red);
            // The band slides down by a sixteenth of the frame each step and wraps after half of
            // it. At 32 pixels frame 7 has it 14 pixels down and frame 8 back at the top.
            FillRect(img, cx - m / 3, m / 8 + (f * m / 16) % (m / 2), m * 2 / 3, m / 12, Yellow);
            if (s == sprExplosivesRoll && f == 1) FillRect(img, cx - 1, m / 8, 2, m * 3 / 4, Ink);  // a turn on
            Outline(img);
            break;
        }
        case sprSplash:
        case sprSDSplash:
            for (int k = 0; k < 7; ++k)
                SoftDisc(img, W / 8 + k * W / 8, H - 6 - (k % 3) * H / 4 - f * 3, 5,
                         s == sprSplash ? Rgba(150, 190, 255) : Rgba(150, 130, 180), 220);
            break;
        case sprDroplet:
        case sprSDDroplet:
            SoftDisc(img, cx, cy, m / 3 - f / 2, s == sprDroplet ? Rgba(150, 190, 255) : Rgba(150, 130, 180), 230);
            break;
        case sprBirdy:
            FillEllipse(img, cx, cy, m / 4, m / 5, Rgba(250, 200, 220));
            FillTriangle(img, cx, cy, cx - m / 3, cy - m / 4 + f * 4, cx - m / 8, cy, Rgba(230, 170, 200));
            FillTriangle(img, cx + m / 4, cy - 2, cx + m / 3 + 4, cy, cx + m / 4, cy + 3, Orange);
            Outline(img);
            break;
        case sprBubbles:
            Ring(img, cx, cy, m / 4 + f / 2, m / 4 + 1 + f / 2, Rgba(200, 230, 255, 220));
            break;
        case sprFeather:
            FillEllipse(img, cx, cy, W / 4, H / 2 - 1, Rgba(240, 240, 240));
            FillRect(img, cx, 0, 1, H, Rgba(150, 150, 150));
            break;
        case sprPiano:
            FillRect(img, 8, H / 3, W - 16, H / 2, Ink);
            for (int x = 12; x < W - 12; x += 8) FillRect(img, x, H * 2 / 3, 6, H / 6, White);
            break;
        case sprPortal:
            // The first half of the frames is the orange portal and the second half the blue one.
            // AmmoIcon draws frame 0, so the icon is orange.
            FillEllipse(img, cx, cy, m / 6, m / 2 - 1, f < n / 2 ? Orange : Blue);
            // Painting with Clear cuts the hole in the middle, so this depends on FillEllipse
            // storing the colour as it is instead of blending it.
            FillEllipse(img, cx, cy, m / 10, m / 2 - 4, Clear);
            break;
        case sprChunk:
            FillEllipse(img, cx, cy, m / 3, m / 4, Rgba(120, 84, 50));
            break;
        case sprNote:
            FillCircle(img, cx - 3, H - 8, 4, Ink);
            FillRect(img, cx, 4, 2, H - 12, Ink);
            FillRect(img, cx, 4, 6, 3, Ink);
            break;
        case sprCross:
            FillRect(img, cx - W / 8, 4, W / 4, H - 8, Rgba(220, 220, 230));
            FillRect(img, 6, H / 4, W - 12, H / 6, Rgba(220, 220, 230));
            Outline(img);
            break;
        case sprBulletHit:
            SoftDisc(img, cx, cy, m / 2 - 2 - f * 2, Yellow, 255);
            break;
        case sprTardis:
            // The box fades by 40 a frame: over its four frames the alpha is 255, 215, 175 and
            // 135. Its window keeps full strength.
            FillRect(img, cx - W / 3, 4, W * 2 / 3, H - 6, Rgba(20, 50, 140, Clamp8(255 - f * 40)));
            FillRect(img, cx - W / 6, H / 5, W / 3, H / 6, White);
            break;
        case sprSlider:
        case sprSliderInverted:
            FillRect(img, 0, 0, W, H, s == sprSlider ? White : Ink);
            break;
        case sprBotlevels:
            // The bars share one baseline: bar k starts at H - 3 - 2k and is 3 + 2k high, so each
            // ends at the bottom of the frame. The heights are 3, 5, 7, 9 and 11.
            for (int k = 0; k < 5; ++k) FillRect(img, 2 + k * 4, H - 3 - k * 2, 3, 3 + k * 2, Lerp(Green, Red, k, 4));
            break;
        case sprKnife:
            ThickLine(img, 8, H - 8, W - 8, 8, 2, Metal);
            FillRect(img, 4, H - 14, 10, 10, Wood);
            break;
        case sprStar:
            FillTriangle(img, cx, 0, 0, H - 1, W - 1, H / 3, Yellow);
            FillTriangle(img, cx, H * 2 / 3, 0, H / 3, W - 1, H - 1, Yellow);
            break;
        case sprIceTexture:
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) img.At(x, y) = Noisy(170, 210, 240, 12, x, y, 77, 255);
            break;
        case sprBoing:
            Ring(img, cx, cy, m / 3, m / 2 - 1, Yellow);
            Ring(img, cx, cy, m / 5, m / 4, Orange);
            break;
        case sprCustom1:
        case sprCustom2:
        case sprCustom3:
        case sprCustom4:
        case sprCustom5:
        case sprCustom6:
        case sprCustom7:
        case sprCustom8: {
            // The subtraction gives 0 to 7 only while the eight custom sprites stand next to each
            // other in this order in the enum. The result sets both the width and the tint.
            const int k = s - sprCustom1;
            FillEllipse(img, cx, cy, W / 2 - 1 - k, H / 3, Lerp(Rgba(120, 90, 60), Rgba(90, 120, 60), k, 7));
            break;
        }
        case sprFrozenAirMine:
        case sprAirMine: {
            // This must be tested before the mine is drawn, since the mark replaces the mine in
            // that frame. The frozen mine has a single frame and does not get here.
            if (f == 32) {  // the mark of a mine under opaque water
                Ring(img, cx, cy, m / 3, m / 3 + 2, White);
                FillTriangle(img, cx - 4, 2, cx + 4, 2, cx, cy - m / 3 - 1, White);
                break;
            }
            FillCircle(img, cx, cy, m / 3, s == sprAirMine ? Rgba(70, 70, 80) : Rgba(150, 200, 240));
            // Frames 0 to 15 carry a green lamp and 16 to 31 a red one, so the two halves of the
            // sheet are two states of the same mine.
            FillCircle(img, cx, cy, m / 8, f >= 16 ? Red : Green);
            if (s == sprFrozenAirMine) Ring(img, cx, cy, m / 3, m / 2 - 2, Rgba(200, 230, 255, 200));
            break;
        }
        case sprCreeper:
            FillEllipse(img, cx, cy + 3, m / 3, m / 4, Yellow);
            FillCircle(img, cx + m / 5, cy - m / 6, m / 6, Yellow);
            FillTriangle(img, cx + m / 3, cy - m / 6, cx + m / 2 - 1, cy - m / 8, cx + m / 3, cy - m / 12, Orange);
            Outline(img);
            break;
        case sprAmPiano:
            FillRect(img, 4, H / 3, W - 8, H / 2, Ink);
            break;
        case sprJetpack:
            if (f == 0) {  // the tanks on the hedgehog's back
                FillRect(img, cx - 15, cy - 6, 5, 14, Red);
                FillRect(img, cx - 10, cy - 6, 5, 14, Rgba(170, 30, 30));
                Outline(img);
            } else if (f < 4) {  // a flame below, behind or in front
                const int fx = f == 1 ? cx - 12 : f == 2 ? cx - 18 : cx - 6;
                // Here the second disc does show: at its centre the outer one has faded to 255 *
                // 21 / 25 = 214, so the yellow with 255 wins there. No outline is drawn in this
                // branch, as ink would put a hard edge on the flame.
                SoftDisc(img, fx, cy + 14, 5, Orange, 255);
                SoftDisc(img, fx, cy + 12, 3, Yellow, 255);
            } else {  // the mark of a hedgehog flying under opaque water
                FillTriangle(img, cx - 6, cy - 8, cx + 6, cy - 8, cx, cy, Yellow);
                Outline(img);
            }
            break;
        case sprTurnsLeft:
            FillRect(img, 0, 0, W, H, Rgba(20, 20, 40, 200));
            // Tens and units go side by side, so frame 37 shows 3 and 7, and numbers below 10 keep
            // a leading zero.
            Digit(img, 1, 3, 6, 10, f / 10, White);
            Digit(img, 9, 3, 6, 10, f % 10, White);
            break;
        default:  // a plain marked disc for anything without a shape of its own
            // The tint steps through nine mixes by the sprite's number, so neighbours in the enum
            // get different colours. A new sprite works without a case of its own, only with this
            // plain look.
            FillCircle(img, cx, cy, m / 3, Lerp(Blue, Orange, int(s) % 9, 8));
            Outline(img);
            break;
    }
}

// Frames per column of a sheet whose cells the engine cuts by a fixed layout rather than by the
// sheet's height: the ammo icons, 16 to a column.
int FixedRows(TSprite s) {
    // A result of 0 means that no fixed layout applies and Sheet may choose the number of rows
    // itself.
    return s == sprAMAmmos || s == sprAMAmmosBW ? AmmoIconsPerColumn : 0;
}

// The frames of a sprite laid down columns, no side over 1024 pixels.
Image Sheet(TSprite s) {
    const TSpriteInfo& info = SpritesDataDefault[s];
    // The frame size comes from the table. The height must be above 0, because the next line
    // divides by it; sprites sized from their image take another path in the main loop.
    const int w = info.Width, h = info.Height, frames = FrameCount(s);
    // A column holds as many frames as fit into 1024 pixels, or all of them if there are fewer.
    // The fixed count comes first for the ammo sheets: cells 32 pixels high would otherwise stack
    // 32 to a column, and the menu, which expects 16, would cut the wrong icons.
    const int rows = FixedRows(s) ? FixedRows(s) : std::min(frames, std::max(1, 1024 / h));
    // Division rounded up. For 100 frames of 32 pixels, rows is 32 and cols is (100 + 31) / 32 =
    // 4, with only 4 frames in the last column. Cells left over stay transparent.
    const int cols = (frames + rows - 1) / rows;
    Image sheet(w * cols, h * rows, Clear);
    for (int f = 0; f < frames; ++f) {
        // Each frame is drawn on an image of its own and copied over afterwards. Shapes and
        // outlines that run past the edge are cut there and cannot spill into the next cell of the
        // sheet.
        Image frame(w, h, Clear);
        DrawFrame(s, frame, f, frames);
        // Frames go down first and then across: with 32 rows, frame 37 lands in column 1, row 5.
        const int ox = (f / rows) * w, oy = (f % rows) * h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) sheet.At(ox + x, oy + y) = frame.At(x, y);
    }
    return sheet;
}

// The folder a sprite's own image goes to: its second folder when it has one (a theme may
// replace it), else its first; theme-only rows come from the themes.
const char* FolderOf(TDataPath p) {
    switch (p) {
        case dpGraphics:
            return "Graphics/";
        case dpAmmoMenu:
            return "Graphics/AmmoMenu/";
        case dpHedgehog:
            return "Graphics/Hedgehog/";
        case dpSuddenDeath:
            return "Graphics/SuddenDeath/";
        // Null tells the main loop to skip the sprite, so a path without a case here produces no
        // image and no error.
        default:
            return nullptr;
    }
}

// Stops the run through Fail on the first false condition. CheckSheet is called before the image
// is written, so a sheet that breaks a rule does not reach the output folder.
void Check(bool ok, const std::string& what) {
    if (!ok) Fail("sprite image check failed: " + what);
}

// The sizes the engine relies on exactly: whole frames, a sheet no larger than the smallest
// texture side, the table's own image size where it carries one, and single-frame bubble pieces
// (the bubble builder reads the whole image as one piece).
void CheckSheet(TSprite s, const Image& img) {
    const TSpriteInfo& info = SpritesDataDefault[s];
    const std::string name(info.FileName);
    Check(img.Width <= 1024 && img.Height <= 1024, name + " is larger than 1024 pixels");
    // Where the size is taken from the image, the table's width and height are no measure for it,
    // so the test for whole frames is left out.
    if (!info.SizeFromImage) {
        Check(img.Width % info.Width == 0 && img.Height % info.Height == 0, name + " is not made of whole frames");
    }
    if (!info.ImageSizeFromImage && info.ImageWidth > 0)
        Check(img.Width == info.ImageWidth && img.Height == info.ImageHeight, name + " differs from its table size");
    // The range test covers the corner, edge and tail sprites of all three bubble kinds, and it
    // holds only while they stand together in the enum between these two names.
    if (s >= sprSpeechCorner && s <= sprShoutTail)
        Check(img.Width == info.Width && img.Height == info.Height, name + " must be exactly one frame");
}

// Style 0 is a level band across the middle third, 1 an upright bar and 2 a disc. Other values
// leave a plain field, and so does passing the same colour twice, as cpu_plain does. The bar is
// centred: 8 + 6 + 8 = 22.
Image Flag(uint32_t a, uint32_t b, int style) {
    Image img(22, 15, a);
    if (style == 0) FillRect(img, 0, 5, 22, 5, b);
    if (style == 1) FillRect(img, 8, 0, 6, 15, b);
    if (style == 2) FillCircle(img, 11, 7, 4, b);
    return img;
}

Image Grave(uint32_t c) {
    Image img(32, 64, Clear);
    // Two frames of 32 x 32 stacked in one image. They differ only in the cross, which sits one
    // pixel higher in the second.
    for (int f = 0; f < 2; ++f) {
        FillEllipse(img, 16, f * 32 + 12, 10, 8, c);
        // The slab is 21 wide, not 20, to match the round top: an ellipse of half-width 10 around
        // x = 16 covers 6 to 26, which is 21 columns.
        FillRect(img, 6, f * 32 + 12, 21, 18, c);
        FillRect(img, 14, f * 32 + 8 - f, 4, 12, Lerp(c, Ink, 1, 2));
        FillRect(img, 10, f * 32 + 12 - f, 12, 3, Lerp(c, Ink, 1, 2));
    }
    Outline(img);
    return img;
}

Image Hat(uint32_t c, int style) {
    Image img(32, 32, Clear);
    // Style 0 serves three hats that differ only in colour. Style 1 is the pointed cap, and all
    // other values give the fruit.
    if (style == 0) {  // a tall chef's or top hat
        FillRect(img, 10, 4, 12, 12, c);
        FillRect(img, 6, 14, 20, 3, c);
    } else if (style == 1) {  // a pointed cap with a bobble
        FillTriangle(img, 6, 16, 26, 16, 20, 2, c);
        FillCircle(img, 20, 3, 2, White);
    } else {  // a round fruit
        FillCircle(img, 16, 10, 7, c);
        FillRect(img, 15, 1, 2, 3, Green);
    }
    Outline(img);
    return img;
}

// A gun: a barrel and a grip.
void Gun(Image& img, int barrel, uint32_t c) {
    // The barrel starts at x = 4, so its length may be at most 27 if the outline is still to fit
    // in a 32-pixel icon; the longest used here is 26. The grip begins on the last row of the
    // barrel, so the two form one shape.
    FillRect(img, 4, 12, barrel, 5, c);
    FillRect(img, 6, 16, 5, 9, c);
    Outline(img);
}

// The icon of an ammo kind (its number in the ammo table; the menu shows kind k in frame k - 1):
// the thing it fires or does, on the icon's coloured tile.
Image AmmoIcon(int kind) {
    Image img(32, 32, Clear);
    // Pictures borrowed from the sprites are drawn at 24 x 24 and set in the middle of the icon.
    // The 4 pixels left on each side let the coloured tile show round them.
    Image part(24, 24, Clear);
    auto Copy = [&] {
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (part.At(x, y) >> 24) img.At(x + 4, y + 4) = part.At(x, y);
    };
    // Draws the first frame of a sprite at icon size, whatever size the table gives it. Sprites
    // chosen here must look right when DrawFrame works on 24 x 24 pixels. Only drawn pixels are
    // copied, so the rest of the icon stays transparent.
    auto Sprite = [&](TSprite s) {
        DrawFrame(s, part, 0, FrameCount(s));
        Copy();
    };
    // Kinds 1 to 59 have a picture. The sheet has 64 cells, so kinds 60 to 64 take the default and
    // leave their tile bare.
    switch (kind) {
        case 1:
            Ball(part, Rgba(60, 120, 60), true);
            Copy();
            break;  // grenade
        case 2:
            Sprite(sprClusterBomb);
            break;
        case 3:
            Sprite(sprBazookaShell);
            break;
        case 4:
            Sprite(sprBee);
            break;
        case 5:
            Gun(img, 24, DarkMetal);
            break;  // shotgun
        case 6:     // pick hammer: the drill bit
            FillRect(img, 10, 4, 12, 5, DarkMetal);
            FillRect(img, 14, 9, 4, 14, Metal);
            FillTriangle(img, 12, 22, 20, 22, 16, 29, Metal);
            Outline(img);
            break;
        case 7:
            Digit(img, 8, 6, 16, 20, -1, White);
            Outline(img);
            break;  // skip
        case 8:
            ThickLine(img, 4, 28, 26, 4, 1, Rgba(200, 170, 110));
            break;  // rope
        case 9:
            Sprite(sprMineOn);
            break;
        case 10:
            Gun(img, 14, Metal);
            break;  // pistol
        case 11:
            Sprite(sprDynamite);
            break;
        case 12:
            FillCircle(img, 16, 16, 8, Orange);
            Outline(img);
            break;  // fire punch
        case 13:
            ThickLine(img, 6, 26, 26, 6, 0, Rgba(120, 80, 40));
            break;  // whip
        case 14:
            ThickLine(img, 6, 26, 24, 8, 2, Wood);
            break;  // bat
        case 15:
            Sprite(sprParachute);
            break;
        case 16:
        case 17:
        case 50:  // the plane, and what it drops: bombs, mines or drills
            // The plane goes in first and the load is added below it in the icon's own
            // coordinates, outside the 24-pixel part, so it can use the rows near the bottom edge.
            Sprite(sprAirplane);
            if (kind == 16) FillCircle(img, 16, 25, 3, Rgba(70, 70, 80));
            if (kind == 17) FillEllipse(img, 16, 25, 5, 3, Rgba(40, 40, 40));
            if (kind == 50) FillTriangle(img, 13, 22, 19, 22, 16, 30, DarkMetal);
            Outline(img);
            break;
        case 18:
            Sprite(sprBlowTorch);
            break;
        case 19:
            Sprite(sprAmGirder);
            break;
        case 20:
            Sprite(sprTeleport);
            break;
        case 21:
            Sprite(sprSwitch);
            break;
        case 22:
            Sprite(sprMortar);
            break;
        case 23:
            Sprite(sprKamikaze);
            break;
        case 24:
            Sprite(sprCakeWalk);
            break;
        case 25:
            Sprite(sprSeduction);
            break;
        case 26:
            Sprite(sprWatermelon);
            break;
        case 27:
            Sprite(sprHellishBomb);
            break;
        case 28:
            Sprite(sprNapalmBomb);
            break;
        case 29:
            Sprite(sprDrill);
            break;
        case 30:
            Sprite(sprBalls);
            break;
        case 31:
            Sprite(sprPlane);
            break;
        case 32:
            Sprite(sprFeather);
            break;  // low gravity
        case 33:
            Sprite(sprExplPart);
            break;  // extra damage
        case 34:
            Sprite(sprInvulnerable);
            break;
        case 35:  // extra time: a clock
            FillCircle(img, 16, 16, 11, White);
            Ring(img, 16, 16, 10, 12, Ink);
            FillRect(img, 15, 8, 2, 9, Ink);
            FillRect(img, 16, 15, 7, 2, Ink);
            break;
        case 36:
            FillRect(img, 2, 15, 28, 2, Red);
            Outline(img);
            break;  // laser sight
        case 37:
            Sprite(sprVampiric);
            break;
        case 38:
            Gun(img, 26, Rgba(70, 90, 60));
            break;  // sniper rifle
        case 39:
            FillRect(img, 9, 6, 6, 16, Red);  // jetpack: two tanks and a flame
            FillRect(img, 17, 6, 6, 16, Rgba(170, 30, 30));
            Outline(img);
            // The flame is added after the outline. Its middle has alpha above 128 and would
            // otherwise get a ring of ink.
            SoftDisc(img, 16, 26, 4, Orange, 255);
            break;
        case 40:
            Sprite(sprMolotov);
            break;
        case 41:
            Sprite(sprBirdy);
            break;
        case 42:
            Sprite(sprPortal);
            break;
        case 43:
            Sprite(sprPiano);
            break;
        case 44:
            Sprite(sprSmoke);
            break;  // gas bomb
        case 45:
            Gun(img, 20, Rgba(80, 200, 120));
            break;  // sine gun
        case 46:
            Sprite(sprFlame);
            break;
        case 47:
            Sprite(sprSMineOn);
            break;
        case 48:  // hammer: a mallet
            FillRect(img, 6, 6, 20, 9, DarkMetal);
            FillRect(img, 14, 15, 4, 14, Wood);
            Outline(img);
            break;
        case 49:
            Sprite(sprCross);
            break;  // resurrector
        case 51:
            Sprite(sprSnowball);
            break;
        case 52:
            Sprite(sprTardis);
            break;
        case 53:
            Sprite(sprChunk);
            break;  // land gun
        case 54:
            Sprite(sprIceTexture);
            break;
        case 55:
            Sprite(sprKnife);
            break;
        case 56:
            Sprite(sprAmRubber);
            break;
        case 57:
            Sprite(sprAirMine);
            break;
        case 58:
            Sprite(sprCreeper);
            break;
        case 59:
            Gun(img, 22, DarkMetal);
            FillRect(img, 22, 10, 6, 9, DarkMetal);
            break;  // minigun
        default:
            break;
    }
    return img;
}

Image Greyed(const Image& img) {
    Image out = img;
    for (uint32_t& p : out.Pixels) {
        // Weights of 3, 6 and 1 tenths for red, green and blue follow how bright each looks to the
        // eye; red is in the lowest byte. The colour (210, 40, 40) becomes (630 + 240 + 40) / 10 =
        // 91.
        const int g = (int(p & 0xFF) * 3 + int((p >> 8) & 0xFF) * 6 + int((p >> 16) & 0xFF)) / 10;
        // The new grey is built with alpha 0 and joined to the old alpha, so soft edges stay soft
        // and empty pixels stay empty. That matters because the sheet is blended over its tiles.
        p = (p & 0xFF000000u) | Rgba(Clamp8(g), Clamp8(g), Clamp8(g), 0);
    }
    return out;
}

}  // namespace

ZB_DATA_PART(sprites) {
    for (size_t i = 0; i < sprCount; ++i) {
        const auto s = static_cast<TSprite>(i);
        const TSpriteInfo& info = SpritesDataDefault[s];
        // The second folder wins when there is one. FolderOf may still return null for it, and the
        // sprite is then skipped without trying the first.
        const char* folder = FolderOf(info.AltPath != dpNone ? info.AltPath : info.Path);
        if (!folder) continue;
        const std::string path = std::string(folder) + std::string(info.FileName) + ".png";
        Image img;
        // Water and clouds bypass Sheet and DrawFrame, because their generators return the whole
        // image at once. They still go through the same checks below.
        if (s == sprWater || s == sprSDWater)
            img = WaterFrames(64, 48, 1, s == sprWater ? Rgba(52, 60, 125) : Rgba(90, 50, 90),
                              s == sprWater ? Rgba(84, 92, 157) : Rgba(130, 80, 130));
        else if (s == sprCloud || s == sprCloudL)
            img = CloudFrames(4, Rgba(245, 245, 250, 230), 40 + uint32_t(i));
        else if (s == sprSDCloud || s == sprSDCloudL)
            img = CloudFrames(4, Rgba(150, 130, 160, 230), 40 + uint32_t(i));
        else if (info.SizeFromImage) {
            // The table gives no size to rely on for these sprites, so they get a single 32 x 32
            // frame and the engine takes the size from the file.
            img = Image(32, 32, Clear);
            DrawFrame(s, img, 0, 1);
        } else {
            img = Sheet(s);
        }
        CheckSheet(s, img);
        datagen::WritePng(root, path, img);
        // The ammo icon sheets are a base and an overlay blended on it when loaded.
        if (s == sprAMAmmos || s == sprAMAmmosBW) {
            // The overlay has the size of the base sheet but is filled in cells of 32, so the two
            // line up only if the table gives the ammo sprites 32 x 32 frames. A smaller size
            // would make the copy below run outside the image.
            Image over(img.Width, img.Height, Clear);
            for (int f = 0; f < 64; ++f) {
                // The cell counts from 0 and the kind from 1. Kind 20 is f = 19 and goes to (32,
                // 96), which is just where the tooltip and the mission panel look for it.
                Image icon = AmmoIcon(f + 1);
                if (s == sprAMAmmosBW) icon = Greyed(icon);
                const int ox = (f / AmmoIconsPerColumn) * 32, oy = (f % AmmoIconsPerColumn) * 32;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) over.At(ox + x, oy + y) = icon.At(x, y);
            }
            const std::string base(info.FileName);
            // The overlay's name is the base name without its last five characters. The table name
            // must be longer than that: with fewer than five, the unsigned subtraction wraps, the
            // name stays whole and the overlay overwrites the base image.
            datagen::WritePng(root, std::string(folder) + base.substr(0, base.size() - 5) + ".png", over);
        }
    }

    datagen::WritePng(root, "Graphics/Hedgehog.png", hog_poses::HedgehogSheet());

    Image cross(32, 32, Clear);
    // The four ticks cross the ring but stop short of the middle, leaving rows and columns 10 to
    // 21 free of them so the target stays in view.
    Ring(cross, 16, 16, 9, 11, Red);
    FillRect(cross, 15, 2, 2, 8, Red);
    FillRect(cross, 15, 22, 2, 8, Red);
    FillRect(cross, 2, 15, 8, 2, Red);
    FillRect(cross, 22, 15, 8, 2, Red);
    datagen::WritePng(root, "Graphics/Crosshair.png", cross);

    Image missions(32, 512, Clear);
    for (int f = 0; f < 16; ++f) {
        FillRect(missions, 2, f * 32 + 2, 28, 28, Lerp(Blue, Green, f, 15));
        // Only the last digit is shown, so tiles 10 to 15 repeat 0 to 5. The tile colour, which
        // moves on with f, tells them apart.
        Digit(missions, 10, f * 32 + 6, 12, 20, f % 10, White);
    }
    datagen::WritePng(root, "Graphics/missions.png", missions);

    // The loading animation: two columns of square frames, a dot going round.
    Image progress(128, 512, Clear);
    for (int f = 0; f < 16; ++f) {
        // These are cell centres: frame 9 is in column 1, row 1 and gets (96, 96).
        const int ox = (f / 8) * 64 + 32, oy = (f % 8) * 64 + 32;
        Ring(progress, ox, oy, 20, 24, Rgba(200, 200, 220, 160));
        // The dot runs at radius 22, the middle of the ring from 20 to 24. It reaches 28 pixels
        // from the centre, inside the 32 available, so it does not touch the next cell. One step a
        // frame closes the circle after 16 frames.
        FillCircle(progress, ox + CosT(f) * 22 / 1024, oy - SinT(f) * 22 / 1024, 6, Yellow);
    }
    datagen::WritePng(root, "Graphics/Progress.png", progress);

    Image icon(64, 64, Clear);
    // The window icon uses the same hedgehog drawing at 64 pixels, with its default colours and no
    // tilt.
    Hog(icon);
    datagen::WritePng(root, "Graphics/zbengine.png", icon);

    datagen::WritePng(root, "Graphics/Flags/zanbor.png", Flag(Rgba(60, 140, 60), Yellow, 2));
    datagen::WritePng(root, "Graphics/Flags/cpu.png", Flag(Rgba(70, 70, 90), Rgba(120, 200, 255), 0));
    datagen::WritePng(root, "Graphics/Flags/cpu_plain.png", Flag(Rgba(70, 70, 90), Rgba(70, 70, 90), 0));
    datagen::WritePng(root, "Graphics/Flags/red.png", Flag(Red, White, 1));
    datagen::WritePng(root, "Graphics/Flags/blue.png", Flag(Blue, White, 0));
    datagen::WritePng(root, "Graphics/Graves/Statue.png", Grave(Rgba(170, 170, 180)));
    datagen::WritePng(root, "Graphics/Graves/Stone.png", Grave(Rgba(120, 110, 100)));
    datagen::WritePng(root, "Graphics/Hats/Reserved/chef.png", Hat(White, 0));
    datagen::WritePng(root, "Graphics/Hats/TopHat.png", Hat(Ink, 0));
    datagen::WritePng(root, "Graphics/Hats/Santa.png", Hat(Red, 1));
    datagen::WritePng(root, "Graphics/Hats/eastertop.png", Hat(Rgba(250, 200, 230), 0));
    datagen::WritePng(root, "Graphics/Hats/fr_pumpkin.png", Hat(Orange, 2));
    datagen::WritePng(root, "Graphics/Hats/fr_tomato.png", Hat(Red, 2));
}

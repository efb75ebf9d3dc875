// The hedgehog in its poses. Every pose is the same brown spiky hedgehog facing right (the engine
// mirrors it), with what sets the pose apart drawn plainly: where its feet, arms and eyes are,
// its mouth, a headband, bubbles, a tear, a block of ice.
#include "hog_poses.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "theme_art.h"

namespace hog_poses {

namespace {

using datagen::Image;
using datagen::Rgba;
using namespace theme_art;

constexpr uint32_t Clear = 0;
constexpr uint32_t Ink = Rgba(30, 24, 20);
constexpr uint32_t Spikes = Rgba(110, 70, 40);
constexpr uint32_t Skin = Rgba(236, 200, 160);
constexpr uint32_t Feet = Rgba(205, 150, 110);
constexpr uint32_t White = Rgba(255, 255, 255);
constexpr uint32_t Red = Rgba(210, 40, 40);
constexpr uint32_t Yellow = Rgba(250, 210, 40);
constexpr uint32_t Orange = Rgba(245, 140, 30);
constexpr uint32_t Metal = Rgba(120, 126, 136);
constexpr uint32_t DarkMetal = Rgba(60, 64, 72);
constexpr uint32_t Wood = Rgba(170, 120, 60);
constexpr uint32_t Mouth = Rgba(120, 20, 30);
constexpr uint32_t Bubble = Rgba(190, 230, 255, 230);
constexpr uint32_t Tear = Rgba(110, 180, 255);
constexpr uint32_t Heart = Rgba(240, 70, 150);
constexpr uint32_t IcyBody = Rgba(150, 190, 230);
constexpr uint32_t IcyFace = Rgba(200, 230, 255);
constexpr uint32_t Headband = Rgba(200, 30, 40);

// sin of k/16 turns, times 1024.
constexpr std::array<int, 16> Sin16 = {0, 392,  724,  946,  1024,  946,  724,  392,
                                       0, -392, -724, -946, -1024, -946, -724, -392};
int SinT(int k) {
    return Sin16[size_t(((k % 16) + 16) % 16)];
}
int CosT(int k) {
    return SinT(k + 4);
}

// A line of round dots of radius r; radius 0 is a line one pixel wide.
void ThickLine(Image& img, int x0, int y0, int x1, int y1, int r, uint32_t c) {
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
        if (r > 0)
            FillCircle(img, x, y, r, c);
        else
            FillRect(img, x, y, 1, 1, c);
    }
}

void Ring(Image& img, int cx, int cy, int r0, int r1, uint32_t c) {
    for (int y = std::max(0, cy - r1); y <= std::min(img.Height - 1, cy + r1); ++y)
        for (int x = std::max(0, cx - r1); x <= std::min(img.Width - 1, cx + r1); ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 >= r0 * r0 && d2 <= r1 * r1) img.At(x, y) = c;
        }
}

// Gives every transparent pixel next to an opaque one the ink colour, so shapes read on any sky.
void Outline(Image& img) {
    const Image src = img;
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x) {
            if (src.At(x, y) >> 24) continue;
            const bool touches =
                (x > 0 && (src.At(x - 1, y) >> 24) > 128) || (x + 1 < img.Width && (src.At(x + 1, y) >> 24) > 128) ||
                (y > 0 && (src.At(x, y - 1) >> 24) > 128) || (y + 1 < img.Height && (src.At(x, y + 1) >> 24) > 128);
            if (touches) img.At(x, y) = Ink;
        }
}

// A disc whose alpha falls from full at the centre to 0 at the rim.
void SoftDisc(Image& img, int cx, int cy, int r, uint32_t rgb) {
    for (int y = std::max(0, cy - r); y <= std::min(img.Height - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(img.Width - 1, cx + r); ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= r * r) img.At(x, y) = (rgb & 0xFFFFFFu) | (uint32_t(255 * (r * r - d2) / (r * r)) << 24);
        }
}

// c (with its alpha) over the pixel, the result as straight alpha.
void Blend(Image& img, int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= img.Width || y >= img.Height) return;
    const uint32_t d = img.At(x, y);
    const int sa = int(c >> 24), da = int(d >> 24);
    const int oa = sa + da * (255 - sa) / 255;
    if (oa == 0) return;
    uint32_t out = uint32_t(oa) << 24;
    for (int s = 0; s < 24; s += 8) {
        const int sc = int((c >> s) & 0xFF), dc = int((d >> s) & 0xFF);
        out |= uint32_t(Clamp8((sc * sa + dc * da * (255 - sa) / 255) / oa)) << s;
    }
    img.At(x, y) = out;
}

void BlendRect(Image& img, int x0, int y0, int w, int h, uint32_t c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) Blend(img, x, y, c);
}

enum class TArms : uint8_t { None, Forward, Up, Vee, Back, Down, Flail, Shrug, Fist, Wave, Glass };
enum class TMouth : uint8_t { None, Smile, Open, Frown };
enum class TEyes : uint8_t { Open, Closed, Hearts, Cross, Goggles };

struct TPose {
    int X = 16, Y = 19;  // the body's centre in the frame
    int Turn = 0;        // tilt of the face, sixteenths of a turn; negative looks down
    int FrontFoot = 0, BackFoot = 0;
    int FeetUp = 0;  // feet tucked up by this many pixels
    TArms Arms = TArms::None;
    int Reach = 0;  // how far shrugging, waving or drinking arms go
    TMouth Mouth = TMouth::None;
    TEyes Eyes = TEyes::Open;
    uint32_t Band = 0;  // a headband of this colour; 0 for none
    uint32_t Body = Spikes, Face = Skin;
};

// An arm in the skin's colour with a dark edge, so it shows over the body too.
void Arm(Image& img, int x0, int y0, int x1, int y1, uint32_t c, int hand = 1) {
    ThickLine(img, x0, y0, x1, y1, 1, Ink);
    FillCircle(img, x1, y1, hand + 1, Ink);
    ThickLine(img, x0, y0, x1, y1, 0, c);
    FillCircle(img, x1, y1, hand, c);
}

void Arms(Image& img, const TPose& p) {
    const int cx = p.X, cy = p.Y;
    const uint32_t c = p.Face;
    switch (p.Arms) {
        case TArms::None:
            break;
        case TArms::Forward:
            Arm(img, cx, cy + 5, cx + 13, cy + 4, c);
            break;
        case TArms::Up:
            Arm(img, cx - 1, cy, cx + 1, cy - 13, c);
            Arm(img, cx + 3, cy, cx + 6, cy - 13, c);
            break;
        case TArms::Vee:
            Arm(img, cx - 2, cy, cx - 7, cy - 12, c);
            Arm(img, cx + 3, cy, cx + 10, cy - 11, c);
            break;
        case TArms::Back:
            Arm(img, cx + 1, cy + 5, cx - 11, cy + 3, c);
            break;
        case TArms::Down:
            Arm(img, cx + 1, cy + 5, cx + 8, cy + 9, c);
            break;
        case TArms::Flail:
            Arm(img, cx - 2, cy, cx - 6, cy - 11, c);
            Arm(img, cx + 3, cy, cx + 11, cy - 9, c);
            break;
        case TArms::Shrug:
            Arm(img, cx - 2, cy + 1, cx - 7 - p.Reach / 2, cy - 1 - p.Reach, c);
            Arm(img, cx + 3, cy + 1, cx + 11 + p.Reach / 2, cy - 1 - p.Reach, c);
            break;
        case TArms::Fist:
            Arm(img, cx + 3, cy, cx + 6, cy - 12, c, 2);
            break;
        case TArms::Wave:
            Arm(img, cx + 3, cy, cx + 7 + p.Reach, cy - 12, c);
            break;
        case TArms::Glass:
            Arm(img, cx + 1, cy + 5, cx + 10, cy + 1 - p.Reach, c);
            break;
    }
}

void Eye(Image& img, int ex, int ey, TEyes e) {
    switch (e) {
        case TEyes::Open:
            FillCircle(img, ex, ey, 1, Ink);
            break;
        case TEyes::Closed:
            FillRect(img, ex - 1, ey, 3, 1, Ink);
            break;
        case TEyes::Hearts:
            FillRect(img, ex - 2, ey - 1, 2, 2, Heart);
            FillRect(img, ex + 1, ey - 1, 2, 2, Heart);
            FillRect(img, ex - 1, ey + 1, 3, 1, Heart);
            FillRect(img, ex, ey + 2, 1, 1, Heart);
            break;
        case TEyes::Cross:
            for (int d = -1; d <= 1; ++d) {
                FillRect(img, ex + d, ey + d, 1, 1, Ink);
                FillRect(img, ex + d, ey - d, 1, 1, Ink);
            }
            break;
        case TEyes::Goggles:
            FillCircle(img, ex, ey, 2, Rgba(250, 230, 120));
            Ring(img, ex, ey, 2, 3, DarkMetal);
            break;
    }
}

void MouthAt(Image& img, int mx, int my, TMouth m) {
    switch (m) {
        case TMouth::None:
            break;
        case TMouth::Smile:
            FillRect(img, mx - 2, my, 4, 1, Ink);
            FillRect(img, mx - 3, my - 1, 1, 1, Ink);
            FillRect(img, mx + 2, my - 1, 1, 1, Ink);
            break;
        case TMouth::Open:
            FillEllipse(img, mx, my, 1, 2, Mouth);
            break;
        case TMouth::Frown:
            FillRect(img, mx - 2, my, 4, 1, Ink);
            FillRect(img, mx - 3, my + 1, 1, 1, Ink);
            FillRect(img, mx + 2, my + 1, 1, 1, Ink);
            break;
    }
}

// The hedgehog of pose p, outlined; returns the eye's place for extras.
std::array<int, 2> PoseHog(Image& img, const TPose& p) {
    const int cx = p.X, cy = p.Y, r = 9;
    for (const int fx : {cx - 4 + p.BackFoot, cx + 4 + p.FrontFoot}) {
        FillEllipse(img, fx, cy + 8 - p.FeetUp, 4, 3, Ink);
        FillEllipse(img, fx, cy + 8 - p.FeetUp, 3, 2, Feet);
    }
    for (int k = 0; k < 7; ++k) {  // spikes on the back
        const int a = 5 + k + p.Turn;
        FillTriangle(img, cx + CosT(a) * r / 1024 / 2, cy - SinT(a) * r / 1024 / 2, cx + CosT(a) * (r + 4) / 1024,
                     cy - SinT(a) * (r + 4) / 1024, cx + CosT(a + 1) * r / 1024, cy - SinT(a + 1) * r / 1024, p.Body);
    }
    FillEllipse(img, cx, cy, r, r * 4 / 5, p.Body);
    // Arms go over the body, the face over the arms, so the eyes always show.
    Arms(img, p);
    const int fx = cx + CosT(p.Turn) * r / 2048, fy = cy - SinT(p.Turn) * r / 2048;
    FillEllipse(img, fx + r / 3, fy + r / 5, r * 3 / 5, r / 2, p.Face);
    const int ex = fx + r * 3 / 4, ey = fy;
    if (p.Band != 0) {
        for (int d = 0; d < 2; ++d) {
            ThickLine(img, cx - 6, cy - 5 + d, ex + 2, ey - 3 + d, 0, p.Band);
            ThickLine(img, cx - 6, cy - 5 + d, cx - 11, cy - 1 + d, 0, p.Band);
        }
    }
    Eye(img, ex, ey, p.Eyes);
    FillCircle(img, fx + r, fy + r / 4, 1, Rgba(40, 20, 20));  // nose
    MouthAt(img, fx + r * 3 / 4, fy + 4, p.Mouth);
    Outline(img);
    return {ex, ey};
}

TPose Standing() {
    return TPose{};
}

// A step of the walk: the feet pass each other and the body bobs.
TPose Walking(int Step, int Y = 19) {
    static constexpr std::array<int, 4> Front = {4, 1, -3, 1}, Back = {-4, 1, 3, 1}, Bob = {0, 1, 0, 1};
    TPose p;
    p.FrontFoot = Front[size_t(Step % 4)];
    p.BackFoot = Back[size_t(Step % 4)];
    p.Y = Y - Bob[size_t(Step % 4)];
    return p;
}

void Bubbles(Image& img, int cx, int cy) {
    Ring(img, cx + 9, cy - 14, 1, 2, Bubble);
    Ring(img, cx + 13, cy - 18, 1, 2, Bubble);
    FillRect(img, cx + 6, cy - 19, 2, 2, Bubble);
}

// The block of ice a frozen hedgehog stands in; its lower part is also the ice that grows over a
// freezing one.
void IceBlock(Image& img) {
    BlendRect(img, 3, 6, 26, 26, Rgba(190, 230, 255, 150));
    BlendRect(img, 4, 7, 24, 1, Rgba(255, 255, 255, 210));
    BlendRect(img, 4, 8, 1, 22, Rgba(255, 255, 255, 190));
    BlendRect(img, 8, 11, 1, 6, Rgba(255, 255, 255, 160));
    BlendRect(img, 28, 6, 1, 26, Rgba(110, 160, 220, 220));
    BlendRect(img, 3, 31, 26, 1, Rgba(110, 160, 220, 220));
}

// Cell (row, column) of the body sheet.
void BodyCell(Image& img, int Row, int Column) {
    TPose p = Standing();
    switch (Row * 8 + Column) {
        case 0:
        case 1:
        case 2:
        case 3:
            p = Walking(Column);
            break;
        case 4:  // holding a weapon, the hat on
            p.Arms = TArms::Forward;
            break;
        case 5:  // winding up a swing
            p.Arms = TArms::Back;
            p.Turn = 1;
            break;
        case 6:  // holding a weapon without a hat: a headband instead
            p.Arms = TArms::Forward;
            p.Band = Headband;
            break;
        case 8:  // hanging on the rope
            p.Arms = TArms::Up;
            p.FeetUp = -1;
            p.Turn = 1;
            break;
        case 9:  // in a jump
            p.Arms = TArms::Vee;
            p.FeetUp = 3;
            p.Mouth = TMouth::Open;
            break;
        case 10:  // riding the pick hammer
            p.Arms = TArms::Down;
            p.Eyes = TEyes::Closed;
            p.Y = 20;
            break;
        case 12:  // the fire punch
            p.Arms = TArms::Fist;
            p.Mouth = TMouth::Open;
            p.Y = 17;
            break;
        case 13:  // the kamikaze, ready
            p.Band = Headband;
            p.Arms = TArms::Forward;
            p.Mouth = TMouth::Frown;
            break;
        case 14:  // the kamikaze, setting off
            p.Band = Headband;
            p.Arms = TArms::Back;
            p.FeetUp = 2;
            p.Turn = 1;
            break;
        case 15:  // drowning
            p.Arms = TArms::Flail;
            p.Mouth = TMouth::Open;
            p.Turn = 2;
            p.FeetUp = -1;
            break;
        case 16:  // the winner
            p.Arms = TArms::Vee;
            p.Mouth = TMouth::Smile;
            p.Y = 17;
            break;
        case 18:  // seduced
            p.Eyes = TEyes::Hearts;
            p.Mouth = TMouth::Smile;
            p.Arms = TArms::Down;
            break;
        case 19:  // the loser
            p.Turn = -2;
            p.Eyes = TEyes::Closed;
            p.Mouth = TMouth::Frown;
            p.Arms = TArms::Down;
            p.Y = 20;
            break;
        case 20:  // frozen solid
            p.Body = IcyBody;
            p.Face = IcyFace;
            p.Eyes = TEyes::Closed;
            break;
        case 24:
        case 25:
        case 26:
        case 27:  // walking behind the blow torch: bent forward, with goggles
            p = Walking(Column, 20);
            p.Turn = -1;
            p.Eyes = TEyes::Goggles;
            break;
        default:
            break;
    }
    if (Row == 2 && Column == 1) {
        // Thrown: curled up into a ball that the engine turns as it flies.
        const int cx = 16, cy = 17;
        for (int k = 0; k < 16; ++k)
            FillTriangle(img, cx + CosT(k) * 5 / 1024, cy - SinT(k) * 5 / 1024, cx + CosT(k) * 12 / 1024,
                         cy - SinT(k) * 12 / 1024, cx + CosT(k + 1) * 8 / 1024, cy - SinT(k + 1) * 8 / 1024, Spikes);
        FillCircle(img, cx, cy, 8, Spikes);
        FillEllipse(img, cx + 3, cy + 2, 4, 3, Skin);
        Eye(img, cx + 4, cy + 1, TEyes::Closed);
        FillCircle(img, cx + 7, cy + 3, 1, Rgba(40, 20, 20));
        Outline(img);
        return;
    }
    const auto [ex, ey] = PoseHog(img, p);
    if (Row == 1 && Column == 7) Bubbles(img, p.X, p.Y);
    if (Row == 2 && Column == 3) FillEllipse(img, ex, ey + 3, 1, 2, Tear);
    if (Row == 2 && Column == 4) IceBlock(img);
}

// The idle animation: the body dips at frames 2, 7 and 12 and rises at 16 (a still hat follows
// those), and blinks now and then.
void IdleFrame(Image& img, int f) {
    TPose p = Standing();
    p.X = img.Width / 2;
    if (f == 2 || f == 7 || f == 12) p.Y += 1;
    if (f == 16) p.Y -= 1;
    if (f == 5 || f == 14) p.Eyes = TEyes::Closed;
    if (f >= 9 && f <= 11) p.Turn = 1;
    PoseHog(img, p);
}

// Frames 0 to 7 the dying hedgehog going grey; 8 to 15 its soul in white, which the engine tints
// in the team colour, rising from it.
void DeathFrame(Image& img, int f) {
    if (f < 8) {
        TPose p = Standing();
        p.X = 16;
        p.Y = 26;
        p.Eyes = TEyes::Cross;
        p.Mouth = TMouth::Open;
        p.Body = Lerp(Spikes, Rgba(70, 70, 70), f, 7);
        p.Face = Lerp(Skin, Rgba(170, 170, 170), f, 7);
        PoseHog(img, p);
        return;
    }
    const int k = f - 8, y = 12 - 2 * k;
    FillEllipse(img, 16, y + 6, 4, 5, Rgba(255, 255, 255, 150));
    Ring(img, 16, y, 3, 4, White);
    FillRect(img, 14, y + 5, 1, 1, Ink);
    FillRect(img, 18, y + 5, 1, 1, Ink);
}

void TauntFrame(TSprite s, Image& img, int f, int n) {
    TPose p = Standing();
    p.X = img.Width / 2;
    int extra = 0;
    switch (s) {
        case sprKowtow: {
            const int bow = f < n / 2 ? f : n - 1 - f;
            p.Turn = -bow / 2;
            p.Y = 19 + bow / 2;
            p.Arms = TArms::Down;
            if (bow > 2) p.Eyes = TEyes::Closed;
            break;
        }
        case sprSad:
            p.Turn = -1;
            p.Eyes = TEyes::Closed;
            p.Mouth = TMouth::Frown;
            extra = 1;
            break;
        case sprWave:
            p.Arms = TArms::Wave;
            p.Reach = SinT(f * 16 / n * 2) * 4 / 1024;
            p.Mouth = TMouth::Smile;
            break;
        case sprHurrah:
            p.Arms = TArms::Vee;
            p.Mouth = TMouth::Open;
            p.Y = 19 - std::abs(SinT(f * 8 / n)) * 4 / 1024;
            break;
        case sprLemonade:
            p.Arms = TArms::Glass;
            p.Reach = f % 8 >= 3 && f % 8 <= 5 ? 6 : 1;
            p.Eyes = p.Reach > 1 ? TEyes::Closed : TEyes::Open;
            extra = 2;
            break;
        case sprShrug:
            p.Arms = TArms::Shrug;
            p.Reach = f < n / 2 ? f / 2 : (n - 1 - f) / 2;
            p.Mouth = TMouth::Frown;
            break;
        case sprJuggle:
            p.Arms = f % 2 ? TArms::Up : TArms::Vee;
            extra = 3;
            break;
        default:
            break;
    }
    const auto [ex, ey] = PoseHog(img, p);
    if (extra == 1) FillEllipse(img, ex, ey + 2 + (f % 7), 1, 2, Tear);
    if (extra == 2) {  // the glass, emptying
        const int gx = p.X + 10, gy = p.Y - p.Reach - 5, level = 7 - f * 6 / n;
        FillRect(img, gx, gy, 5, 8, Rgba(230, 240, 255, 140));
        FillRect(img, gx, gy + 8 - level, 5, level, Yellow);
    }
    if (extra == 3)  // three balls going round over the head
        for (int b = 0; b < 3; ++b) {
            const int a = f * 16 / 49 + b * 5;
            FillCircle(img, p.X + 2 + CosT(a) * 8 / 1024, p.Y - 14 + SinT(a) * 4 / 1024, 2,
                       b == 0   ? Red
                       : b == 1 ? Yellow
                                : Rgba(60, 110, 220));
        }
}

}  // namespace

datagen::Image HedgehogSheet() {
    Image sheet(256, 256, Clear);
    for (int Row = 0; Row < 8; ++Row)
        for (int Column = 0; Column < 8; ++Column) {
            Image cell(32, 32, Clear);
            BodyCell(cell, Row, Column);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) sheet.At(Column * 32 + x, Row * 32 + y) = cell.At(x, y);
        }
    return sheet;
}

bool DrawHogSprite(TSprite s, datagen::Image& img, int f, int n) {
    const int W = img.Width, H = img.Height;
    switch (s) {
        case sprHHIdle:
            IdleFrame(img, f);
            return true;
        case sprHHDeath:
            DeathFrame(img, f);
            return true;
        case sprKowtow:
        case sprSad:
        case sprWave:
        case sprHurrah:
        case sprLemonade:
        case sprShrug:
        case sprJuggle:
            TauntFrame(s, img, f, n);
            return true;
        case sprWhip: {  // the whip coiled, then cracked forward
            TPose p;
            p.X = W / 2 - 1;
            p.Y = H / 2 + 3;
            p.Arms = f == 0 ? TArms::Back : TArms::Forward;
            PoseHog(img, p);
            if (f == 0)
                Ring(img, p.X - 12, p.Y + 2, 3, 4, Rgba(120, 80, 40));
            else
                ThickLine(img, p.X + 12, p.Y, W - 6, p.Y + 4 - (W - 6 - p.X) / 12, 0, Rgba(120, 80, 40));
            return true;
        }
        case sprHammer: {  // the hammer raised, then struck down
            TPose p;
            p.X = W / 2 - 1;
            p.Y = H / 2 + 3;
            p.Arms = f == 0 ? TArms::Fist : TArms::Down;
            PoseHog(img, p);
            if (f == 0) {
                ThickLine(img, p.X + 6, p.Y - 12, p.X + 6, p.Y - 24, 1, Wood);
                FillRect(img, p.X - 2, p.Y - 30, 16, 8, DarkMetal);
            } else {
                ThickLine(img, p.X + 9, p.Y + 8, p.X + 24, p.Y + 8, 1, Wood);
                FillRect(img, p.X + 22, p.Y, 8, 16, DarkMetal);
            }
            return true;
        }
        case sprPHammer: {  // riding the pick hammer down into the land
            TPose p;
            p.Y = 27;
            p.Arms = TArms::Down;
            p.Eyes = f % 2 ? TEyes::Closed : TEyes::Open;
            PoseHog(img, p);
            FillRect(img, 8, 36, 16, 4, DarkMetal);
            FillRect(img, 14, 40, 4, 18, Metal);
            FillTriangle(img, 12, 56, 20, 56, 16, 62 - (f % 2), Metal);
            return true;
        }
        case sprHandAirAttack: {  // calling the strike in on a radio
            TPose p;
            p.X = 15;
            p.Y = 16;
            p.Arms = TArms::Forward;
            PoseHog(img, p);
            FillRect(img, 25, 9, 5, 8, DarkMetal);
            FillRect(img, 28, 3, 1, 6, Ink);
            return true;
        }
        case sprHandPlane: {  // steering the plane with a remote
            TPose p;
            p.X = 9;
            p.Y = 18;
            p.Arms = TArms::Forward;
            PoseHog(img, p);
            FillRect(img, 20, 14, 7, 5, DarkMetal);
            FillRect(img, 25, 8, 1, 6, Ink);
            return true;
        }
        case sprHandResurrector: {  // raising a glowing cross
            TPose p;
            p.Arms = TArms::Up;
            p.Mouth = TMouth::Open;
            PoseHog(img, p);
            FillRect(img, 17, 0, 3, 9, Yellow);
            FillRect(img, 14, 2, 9, 3, Yellow);
            return true;
        }
        case sprKamikaze: {  // flying headlong, trails behind
            TPose p;
            p.X = W / 2;
            p.Y = H / 2 + 3;
            p.Band = Headband;
            p.Arms = TArms::Forward;
            p.Mouth = TMouth::Open;
            PoseHog(img, p);
            for (int k = 0; k < 3; ++k)
                FillRect(img, p.X - 30 - 8 * k - 4 * f, p.Y - 6 + 6 * k, 14 - 3 * k, 1, Rgba(255, 255, 255, 180));
            return true;
        }
        case sprDress: {  // the dress sways
            TPose p;
            p.X = W / 2;
            p.Y = H / 2 + 3;
            p.Eyes = TEyes::Hearts;
            p.Mouth = TMouth::Smile;
            PoseHog(img, p);
            const int sway = (f % 3) - 1;
            FillTriangle(img, p.X, p.Y - 2, p.X - 10 + sway, p.Y + 10, p.X + 10 + sway, p.Y + 10, Heart);
            FillRect(img, p.X - 4, p.Y - 3, 8, 3, Heart);
            return true;
        }
        default:
            return false;
    }
}

bool DrawHeldWeapon(TSprite s, datagen::Image& img, int f, int n) {
    const int W = img.Width, H = img.Height, cx = W / 2, cy = H / 2;
    const int len = std::min(W, H) * 7 / 16 + (W > H ? W / 8 : 0);
    uint32_t tool = DarkMetal, tip = Metal;
    int thick = 1;
    switch (s) {
        case sprHandRope:
            tool = Rgba(200, 170, 110);
            break;
        case sprHandBazooka:
        case sprHandMortar:
            tool = Rgba(80, 100, 60);
            tip = DarkMetal;
            thick = 2;
            break;
        case sprHandShotgun:
        case sprShotgun:
        case sprHandDEagle:
        case sprDEagle:
        case sprSniperRifle:
        case sprMinigun:
        case sprHandSineGun:
        case sprPortalGun:
        case sprIceGun:
        case sprHandLandGun:
        case sprHandFlamethrower:
        case sprHandBallgun:
        case sprHandDrill:
            break;
        case sprHandBaseball:
            tool = tip = Wood;
            thick = 2;
            break;
        case sprHandBlowTorch:
        case sprBlowTorch:
            tool = Metal;
            tip = Orange;
            break;
        case sprHandMolotov:
        case sprHandCake:
        case sprHandConstruction:
        case sprHandGrenade:
        case sprHandMelon:
        case sprHandSkip:
        case sprHandCluster:
        case sprHandDynamite:
        case sprHandHellish:
        case sprHandMine:
        case sprHandSeduction:
        case sprHandVamp:
        case sprHandBee:
        case sprHandCheese:
        case sprHandSMine:
        case sprHandSnowball:
        case sprHandKnife:
        case sprHandAirMine:
        case sprHandCreeper:
            tool = Lerp(Metal, Red, int(s) % 5, 4);
            tip = Lerp(Yellow, Rgba(60, 110, 220), int(s) % 7, 6);
            break;
        case sprFirePunch: {  // the flaming fist, its flames flickering
            SoftDisc(img, cx, cy, 6 + f % 4, Orange);
            FillCircle(img, cx, cy, 4, Skin);
            Outline(img);
            return true;
        }
        default:
            return false;
    }
    // A step of the barrel's animation: a shot, a spin or a sine wave shows in the frame number.
    const int step = n > 1 ? f % 8 : 0;
    ThickLine(img, cx, cy, cx + len, cy, thick, tool);
    FillCircle(img, cx + len, cy, thick + 1, tip);
    if (step != 0) FillRect(img, cx + len - 2 - step, cy - thick - 2, 3, 1, Yellow);
    FillCircle(img, cx, cy, 2, Skin);  // the hand
    Outline(img);
    return true;
}

}  // namespace hog_poses

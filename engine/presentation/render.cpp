// Render state and drawing primitives. Every primitive culls before it touches GL and draws
// through the two scratch buffers or the texture's own corners, so nothing is allocated per draw.
#include "presentation/render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/world_frame.h"
#include "terrain/land.h"

// Draws textures, sprite frames, lines, rectangles and circles with GL client arrays and keeps a
// copy of the GL state it last set. SetWorldScale installs a zoom and calls UpdateViewLimits,
// whose limits the culling helpers test against. Sprite frames pass from DrawSpriteFrame through
// DrawSpriteCell to DrawTextureFromRect, which fills the scratch arrays and ends in DrawFan. Tint
// and array pointers go through setters that skip the GL call when the value is unchanged, so
// setting them in GL directly would leave those copies stale.
float WorldScale = 2.0f;
// View coordinates have x = 0 in the middle of the window and y growing downwards, so
// VisibleBottomY is the smaller y and VisibleTopY the larger one.
int32_t VisibleLeftX = 0, VisibleRightX = 0, VisibleBottomY = 0, VisibleTopY = 0;
int32_t ViewWidth = 0, ViewHeight = 0;
// Packed as red, green, blue, alpha from the highest byte down. DrawLandTiles reads the alpha byte
// to decide whether blending can be off.
uint32_t LastTint = 0;
// Sixty entries because DrawCircleOutline writes one vertex for each of its 60 points; the other
// primitives use the first few.
std::array<TVertex2f, 60> ScratchQuad;
std::array<TVertex2f, 8> ScratchTexCoords;

namespace {
// The addresses GL was last given. Client arrays are read at draw time, so refilling a scratch
// buffer needs no new pointer call; only a different address does.
const void* CurrentVertexPointer = nullptr;
const void* CurrentTexCoordPointer = nullptr;
const void* CurrentColorPointer = nullptr;

constexpr uint32_t OpaqueWhite = 0xFFFFFFFFu;

int32_t RoundEven(double V) {
    // Screen coordinates only: a zoom near 0 makes a view far wider than any land, and casting a
    // value out of range (or infinite) would be undefined, so it saturates well inside the type,
    // where negating it and adding or subtracting a few such limits stays safe.
    constexpr int32_t Limit = 1 << 28;
    // Only NaN differs from itself. It would pass both range tests below and reach the cast, so it
    // becomes 0 here.
    if (V != V) return 0;
    if (V <= -Limit) return -Limit;
    if (V >= Limit) return Limit;
    // In the default rounding mode halves go to the even neighbour: 512.5 gives 512 and 513.5
    // gives 514.
    return static_cast<int32_t>(std::nearbyint(V));
}
int32_t RoundEven(float V) {
    return RoundEven(static_cast<double>(V));
}

bool BoxOffscreen(int32_t X, int32_t W, int32_t Y, int32_t H) {
    return IsXOffscreen(X, W) != 0 || IsYOffscreen(Y, H) != 0;
}

// For quads given by their top-left corner: far from the view's centre by more than half the
// view, counting from the quad's centre.
bool CentreOffscreen(int32_t X, int32_t Y, int32_t W, int32_t H) {
    // The first test keeps any quad whose corner lies within its own width of x = 0.
    // DrawRotatedFrame relies on it: it moves the matrix and draws at -w/2, -h/2, where these
    // local coordinates say nothing about the place on screen. Otherwise the distance from the
    // centre to the quad's near edge counts: X = 500, W = 100 gives 550 - 50 = 500, and 1000
    // exceeds a ViewWidth of 801, so the quad is dropped.
    if (W < std::abs(X) && 2.0 * (std::abs(X + W * 0.5) - W * 0.5) > ViewWidth) return true;
    if (H < std::abs(Y) && 2.0 * (std::abs(Y + H * 0.5 - ScreenHeight * 0.5) - H * 0.5) > ViewHeight) return true;
    return false;
}

bool CircleOffscreen(int32_t X, int32_t Y, int32_t RSquared) {
    // Each entry is how far the centre lies beyond one side of the view, negative when inside that
    // side. The sides are tested one by one, so a circle just past a corner may be kept although
    // it is out of sight. With RSquared = 800, a centre 29 beyond a side is dropped (841) and one
    // 28 beyond is kept (784).
    const int32_t d[4] = {X - VisibleRightX, VisibleLeftX - X, Y - VisibleTopY, VisibleBottomY - Y};
    for (int32_t v : d)
        if (v > 0 && v * v > RSquared) return true;
    return false;
}

uint8_t Luminance(uint8_t R, uint8_t G, uint8_t B) {
    // The weights add up to 1, so white stays 255 and greys keep their value; pure green gives
    // 182.
    const double l = std::nearbyint(R * 0.212671 + G * 0.71516 + B * 0.072169);
    return l > 255.0 ? 255 : static_cast<uint8_t>(l);
}

// Corners run round the quad, as the triangle fan needs, and SetTexQuad uses the same order so
// that corners and texture coordinates pair up. Passing X0 greater than X1 mirrors the image.
void SetQuad(float X0, float Y0, float X1, float Y1) {
    ScratchQuad[0] = {X0, Y0};
    ScratchQuad[1] = {X1, Y0};
    ScratchQuad[2] = {X1, Y1};
    ScratchQuad[3] = {X0, Y1};
}

void SetTexQuad(float S0, float T0, float S1, float T1) {
    ScratchTexCoords[0] = {S0, T0};
    ScratchTexCoords[1] = {S1, T0};
    ScratchTexCoords[2] = {S1, T1};
    ScratchTexCoords[3] = {S0, T1};
}

void DrawFan(GLuint TexId, const TVertex2f* Vertices, const TVertex2f* TexCoords) {
    gl.BindTexture(GL_TEXTURE_2D, TexId);
    SetVertexPointer(Vertices);
    SetTexCoordPointer(TexCoords);
    gl.DrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

float F(int32_t V) {
    return static_cast<float>(V);
}

// The texture-coordinate array stays enabled while texturing is off, and GL reads one entry of
// it for every point drawn: it must be as long as the vertex array, whatever was last drawn.
void SetUntexturedArrays() {
    SetVertexPointer(ScratchQuad.data());
    SetTexCoordPointer(ScratchQuad.data());
}
}  // namespace

void InitRenderModule() {
    LastTint = 0;
    // Forgetting the addresses makes the next pointer setters reach GL again, even for buffers
    // that were in use before.
    CurrentVertexPointer = CurrentTexCoordPointer = CurrentColorPointer = nullptr;
}

void FreeRenderModule() {}

// Zoom 2.0 is the base: its matrix waits on the GL stack while another zoom is active. Only
// leaving 2.0 pushes, so 2 to 3 pushes, 3 to 1.5 just rebuilds the top matrix, and going back to 2
// pops. Callers must therefore have balanced their own pushes and pops before changing the zoom.
void SetWorldScale(float Zoom) {
    if (Zoom == WorldScale) return;
    if (Zoom == 2.0f) {
        gl.PopMatrix();
    } else {
        if (WorldScale == 2.0f) gl.PushMatrix();
        gl.LoadIdentity();
        // GL applies the later call first: the translation moves y = ScreenHeight / 2 to 0, then
        // the scale maps x = ScreenWidth / Zoom to 1. The negative y factor makes y grow
        // downwards.
        gl.Scalef(Zoom / F(ScreenWidth), -Zoom / F(ScreenHeight), 1.0f);
        gl.Translatef(0.0f, F(-ScreenHeight / 2), 0.0f);
    }
    WorldScale = Zoom;
    UpdateViewLimits();
}

void UpdateViewLimits() {
    // Half the visible width in view units. A window 1024 wide gives 512.5, rounded to 512, at
    // zoom 2, and 341.8, rounded to 342, at zoom 3.
    const int32_t k = RoundEven(F(ScreenWidth) / WorldScale + 0.5f);
    VisibleRightX = k;
    VisibleLeftX = -k;
    const int32_t m = RoundEven(F(ScreenHeight) / WorldScale + 0.5f);
    VisibleBottomY = ScreenHeight / 2 - m;
    VisibleTopY = ScreenHeight / 2 + m;
    if (CullDebugView) {
        // Every limit moves inwards, so that what culling drops shows at the window's edges.
        const int32_t e = RoundEven(std::trunc(F(std::min(ScreenWidth, ScreenHeight) / 2) / WorldScale));
        VisibleLeftX += e;
        VisibleBottomY += e;
        VisibleRightX -= e;
        VisibleTopY -= e;
    }
    // Both limits count as visible, hence the 1: from -512 to 512 is 1025.
    ViewWidth = VisibleRightX - VisibleLeftX + 1;
    ViewHeight = VisibleTopY - VisibleBottomY + 1;
}

// The sign tells the side: 1 past the right limit, -1 past the left, 0 when the span may be
// visible. A span that just touches a limit is kept.
int32_t IsXOffscreen(int32_t X, int32_t Width) {
    if (X > VisibleRightX) return 1;
    if (X + Width < VisibleLeftX) return -1;
    return 0;
}

int32_t IsYOffscreen(int32_t Y, int32_t Height) {
    if (Y > VisibleTopY) return 1;
    if (Y + Height < VisibleBottomY) return -1;
    return 0;
}

void EnableTexturing(bool Enable) {
    if (Enable)
        gl.Enable(GL_TEXTURE_2D);
    else
        gl.Disable(GL_TEXTURE_2D);
}

void SetVertexPointer(const void* P) {
    if (P == CurrentVertexPointer) return;
    gl.VertexPointer(2, GL_FLOAT, 0, P);
    CurrentVertexPointer = P;
}

void SetTexCoordPointer(const void* P) {
    if (P == CurrentTexCoordPointer) return;
    gl.TexCoordPointer(2, GL_FLOAT, 0, P);
    CurrentTexCoordPointer = P;
}

void SetColorPointer(const void* P) {
    if (P == CurrentColorPointer) return;
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, P);
    CurrentColorPointer = P;
}

// Swaps the texture-coordinate array for the colour array, so textured drawing has to wait for
// DisableColorArray. Dropping the cached address makes the next SetTexCoordPointer call reach GL.
void EnableColorArray() {
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.EnableClientState(GL_COLOR_ARRAY);
    CurrentTexCoordPointer = nullptr;
    EnableTexturing(false);
}

void DisableColorArray() {
    gl.DisableClientState(GL_COLOR_ARRAY);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    CurrentColorPointer = nullptr;
    EnableTexturing(true);
}

void SetTint(uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
    const uint32_t packed = uint32_t(R) << 24 | uint32_t(G) << 16 | uint32_t(B) << 8 | A;
    if (packed == LastTint) return;
    if (GrayscaleMode) {
        const uint8_t l = Luminance(R, G, B);
        gl.Color4ub(l, l, l, A);
    } else {
        gl.Color4ub(R, G, B, A);
    }
    // Stores the colour asked for, not the grey sent to GL, so that the same request is recognised
    // in grayscale mode too.
    LastTint = packed;
}

void SetTintColor(uint32_t Color) {
    if (Color != LastTint)
        SetTint(uint8_t(Color >> 24), uint8_t(Color >> 16 & 0xFF), uint8_t(Color >> 8 & 0xFF), uint8_t(Color & 0xFF));
}

void ResetTint() {
    if (LastTint == OpaqueWhite) return;
    // Needs no grayscale case, since the luminance of white is 255 as well.
    gl.Color4ub(255, 255, 255, 255);
    LastTint = OpaqueWhite;
}

// Textured primitives -------------------------------------------------------------------------

void DrawTexture(int32_t X, int32_t Y, PTexture Tex, float Scale) {
    if (!Tex) return;
    gl.PushMatrix();
    gl.Translatef(F(X), F(Y), 0.0f);
    if (Scale != 1.0f) gl.Scalef(Scale, Scale, 1.0f);
    DrawFan(Tex->texId, Tex->quad.data(), Tex->texCoords.data());
    gl.PopMatrix();
}

void DrawTextureInset(int32_t X, int32_t Y, PTexture Tex, float Scale, float Inset) {
    if (!Tex) return;
    gl.PushMatrix();
    gl.Translatef(F(X), F(Y), 0.0f);
    gl.Scalef(Scale, Scale, 1.0f);
    // Entries 0 and 2 are opposite corners; pulling both inwards keeps texture filtering away from
    // the edge. The 1/256 that DrawLandTiles passes is half a cell on a tile of 128 cells.
    const TVertex2f lo = Tex->texCoords[0], hi = Tex->texCoords[2];
    SetTexQuad(lo.X + Inset, lo.Y + Inset, hi.X - Inset, hi.Y - Inset);
    DrawFan(Tex->texId, Tex->quad.data(), ScratchTexCoords.data());
    gl.PopMatrix();
}

void DrawTextureCentered(int32_t X, int32_t Top, PTexture Tex) {
    if (!Tex) return;
    if (Tex->width + 20 > ScreenWidth) {
        // Too wide for the window: shrunk to fit, never culled.
        const float s = F(ScreenWidth) / F(Tex->width + 20);
        DrawTexture(X - RoundEven(F(Tex->width) * s) / 2, Top, Tex, s);
        return;
    }
    const int32_t x = X - Tex->width / 2;
    if (BoxOffscreen(x, Tex->width, Top, Tex->height)) return;
    DrawTexture(x, Top, Tex, 1.0f);
}

void DrawTextureFromRect(int32_t X, int32_t Y, int32_t W, int32_t H, const SDL_Rect& Rect, PTexture Tex, int32_t Dir) {
    // A zero size would be a divisor below.
    if (!Tex || Tex->width == 0 || Tex->height == 0) return;
    if (CentreOffscreen(X, Y, W, H)) return;
    SetQuad(F(X), F(Y), F(X + W), F(Y + H));
    // ratioX is the texture coordinate of the image's right edge, so source pixels scale by ratioX
    // / width. With width 100 and ratioX 0.78125, pixel 50 lies at 0.390625.
    float s0 = static_cast<float>(double(Tex->ratioX) * Rect.x / Tex->width);
    float s1 = static_cast<float>(double(Tex->ratioX) * (Rect.x + Rect.w) / Tex->width);
    // Mirrors the picture only; the quad keeps its place.
    if (Dir < 0) std::swap(s0, s1);
    const float t0 = static_cast<float>(double(Tex->ratioY) * Rect.y / Tex->height);
    const float t1 = static_cast<float>(double(Tex->ratioY) * (Rect.y + Rect.h) / Tex->height);
    SetTexQuad(s0, t0, s1, t1);
    DrawFan(Tex->texId, ScratchQuad.data(), ScratchTexCoords.data());
}

void DrawTextureFromRect(int32_t X, int32_t Y, const SDL_Rect& Rect, PTexture Tex) {
    DrawTextureFromRect(X, Y, Rect.w, Rect.h, Rect, Tex, 1);
}

void DrawSpriteCell(TSprite Sprite, int32_t X, int32_t Y, int32_t Column, int32_t Row) {
    const TSpriteInfo& s = SpritesData[Sprite];
    const SDL_Rect r{Column * s.Width, Row * s.Height, s.Width, s.Height};
    DrawTextureFromRect(X, Y, s.Width, s.Height, r, SpriteTextures[Sprite], 1);
}

void DrawSpriteFrame(TSprite Sprite, int32_t X, int32_t Y, int32_t Frame) {
    const TSpriteInfo& s = SpritesData[Sprite];
    if (s.ImageHeight == 0 || s.Height <= 0) return;
    // Frames run down the columns; a sheet shorter than one frame still has one row.
    const int32_t rows = std::max(1, s.ImageHeight / s.Height);
    // With ImageHeight 128 and Height 32 there are 4 rows, so frame 6 is column 1, row 2.
    DrawSpriteCell(Sprite, X, Y, Frame / rows, Frame % rows);
}

void DrawSpriteClipped(TSprite Sprite, int32_t X, int32_t Y, int32_t ClipTop, int32_t ClipRight, int32_t ClipBottom,
                       int32_t ClipLeft) {
    const TSpriteInfo& s = SpritesData[Sprite];
    // Until the subtraction further down, w and h hold the right and bottom ends measured from the
    // sprite's corner, not sizes; this lets each side be clipped independently.
    SDL_Rect r{0, 0, s.Width, s.Height};
    if (ClipLeft > X) r.x = ClipLeft - X;
    if (ClipTop > Y) r.y = ClipTop - Y;
    if (Y + s.Height > ClipBottom) r.h = ClipBottom - Y + 1;
    // The clip limits are inclusive, hence the 1: X = 90, width 32 and ClipRight = 100 leave 11
    // columns, 90 to 100.
    if (X + s.Width > ClipRight) r.w = ClipRight - X + 1;
    // An end before its start means that the sprite lies wholly outside the clip area; going on
    // would produce a negative size.
    if (r.h < r.y || r.w < r.x) return;
    r.h -= r.y;
    r.w -= r.x;
    DrawTextureFromRect(X + r.x, Y + r.y, r.w, r.h, r, SpriteTextures[Sprite], 1);
}

namespace {
// The common body of the rotated sprite frames; X and Y are the exact centre.
void DrawRotatedFrame(TSprite Sprite, float X, float Y, int32_t CullX, int32_t CullY, int32_t Frame, int32_t Dir,
                      double Angle, const int32_t* Pivot) {
    const TSpriteInfo& s = SpritesData[Sprite];
    const int32_t w = s.Width, h = s.Height;
    if (Angle != 0.0) {
        // Without a pivot this is the squared half diagonal, which covers the sprite at any angle:
        // 512 for 32 x 32. Turning about a pivot inside the sprite can move the centre by up to
        // two half diagonals, so the radius triples and its square grows ninefold, to 4608.
        const int32_t r2 = (Pivot ? 9 : 1) * (w * w + h * h) / 4;
        if (CircleOffscreen(CullX, CullY, r2)) return;
    } else if (BoxOffscreen(CullX - w / 2, w, CullY - h / 2, h)) {
        return;
    }
    gl.PushMatrix();
    gl.Translatef(X, Y, 0.0f);
    // Comes before the pivot and the rotation, so both are mirrored together with the picture and
    // a positive angle turns the other way.
    if (Dir < 0) gl.Scalef(-1.0f, 1.0f, 1.0f);
    if (Angle != 0.0) {
        // Moving to the pivot, turning and moving back keeps the pivot point fixed on screen.
        if (Pivot) gl.Translatef(F(Pivot[0]), F(Pivot[1]), 0.0f);
        gl.Rotatef(static_cast<float>(Angle), 0.0f, 0.0f, 1.0f);
        if (Pivot) gl.Translatef(F(-Pivot[0]), F(-Pivot[1]), 0.0f);
    }
    DrawSpriteFrame(Sprite, -w / 2, -h / 2, Frame);
    gl.PopMatrix();
}
}  // namespace

void DrawSpriteFrameRotated(TSprite Sprite, int32_t X, int32_t Y, int32_t Frame, int32_t Dir, double Angle) {
    DrawRotatedFrame(Sprite, F(X), F(Y), X, Y, Frame, Dir, Angle, nullptr);
}

void DrawSpriteFrameRotatedAt(TSprite Sprite, double X, double Y, int32_t Frame, int32_t Dir, double Angle) {
    // The exact position goes to GL, so slow movement stays smooth; the rounded one serves culling
    // only.
    DrawRotatedFrame(Sprite, static_cast<float>(X), static_cast<float>(Y), RoundEven(X), RoundEven(Y), Frame, Dir,
                     Angle, nullptr);
}

void DrawSpriteFrameRotatedPivot(TSprite Sprite, int32_t X, int32_t Y, int32_t Frame, int32_t Dir, int32_t PivotX,
                                 int32_t PivotY, double Angle) {
    const int32_t pivot[2] = {PivotX, PivotY};
    DrawRotatedFrame(Sprite, F(X), F(Y), X, Y, Frame, Dir, Angle, pivot);
}

void DrawTextureRotated(PTexture Tex, int32_t HalfW, int32_t HalfH, int32_t X, int32_t Y, int32_t Dir, double Angle) {
    if (!Tex) return;
    if (BoxOffscreen(X - HalfW, 2 * HalfW, Y - HalfH, 2 * HalfH)) return;
    gl.PushMatrix();
    gl.Translatef(F(X), F(Y), 0.0f);
    // For a negative Dir the axis flips and the half width below changes sign, so angle and
    // picture are mirrored together.
    gl.Rotatef(static_cast<float>(Angle), 0.0f, 0.0f, Dir < 0 ? -1.0f : 1.0f);
    const float a = F(Dir < 0 ? -HalfW : HalfW), b = F(HalfH);
    SetQuad(-a, -b, a, b);
    DrawFan(Tex->texId, ScratchQuad.data(), Tex->texCoords.data());
    gl.PopMatrix();
}

void DrawSpriteTextureRotated(TSprite Sprite, int32_t X, int32_t Y, int32_t Dir, double Angle) {
    const TSpriteInfo& s = SpritesData[Sprite];
    DrawTextureRotated(SpriteTextures[Sprite], s.Width, s.Height, X, Y, Dir, Angle);
}

void DrawTextureFrameScaledRotated(PTexture Tex, float Scale, float OffsetX, float OffsetY, int32_t X, int32_t Y,
                                   int32_t Frame, int32_t Dir, int32_t W, int32_t H, double Angle) {
    if (!Tex) return;
    const bool offset = OffsetX != 0.0f || OffsetY != 0.0f;
    // The tests use the unscaled W and H, which would be too small for an enlarged frame, so
    // scales above 1 are not culled. Neither is a frame that is both rotated and offset.
    if (Scale <= 1.0f) {
        if (Angle == 0.0) {
            const int32_t ox = Dir * static_cast<int32_t>(std::trunc(OffsetX));
            const int32_t oy = static_cast<int32_t>(std::trunc(OffsetY));
            if (BoxOffscreen(X + ox - W / 2, W, Y + oy - H / 2, H)) return;
        } else if (!offset && BoxOffscreen(X - W, 2 * W, Y - H, 2 * H)) {
            return;
        }
    }
    // Dir serves as rotation axis and offset sign from here on, and 0 would cancel both.
    if (Dir == 0) Dir = 1;
    gl.PushMatrix();
    gl.Translatef(F(X), F(Y), 0.0f);
    if (Angle != 0.0) gl.Rotatef(static_cast<float>(Angle), 0.0f, 0.0f, F(Dir));
    // Placed after the rotation and before the scale: the offset turns with the angle about X, Y
    // but is not scaled.
    if (offset) gl.Translatef(F(Dir) * OffsetX, OffsetY, 0.0f);
    if (Scale != 1.0f) gl.Scalef(Scale, Scale, 1.0f);
    const int32_t a = Dir > 0 ? W / 2 : -W / 2, b = H / 2;
    SetQuad(F(-a), F(-b), F(a), F(b));
    // At least one column and row, so neither a zero W or H nor a texture smaller than a frame
    // leads to a division by zero. A 128 x 64 texture with 32 x 32 frames has 4 columns and 2
    // rows; frame 5 is column 2, row 1, from 0.5 to 0.75 of ratioX.
    const int32_t columns = std::max(1, W != 0 ? Tex->width / W : 0);
    const int32_t rows = std::max(1, H != 0 ? Tex->height / H : 0);
    const int32_t c = Frame / rows, r = Frame % rows;
    SetTexQuad(F(c) * Tex->ratioX / F(columns), F(r) * Tex->ratioY / F(rows), F(c + 1) * Tex->ratioX / F(columns),
               F(r + 1) * Tex->ratioY / F(rows));
    DrawFan(Tex->texId, ScratchQuad.data(), ScratchTexCoords.data());
    gl.PopMatrix();
}

void DrawTextureFrameScaled(PTexture Tex, float Scale, int32_t X, int32_t Y, int32_t Frame, int32_t Dir, int32_t W,
                            int32_t H) {
    DrawTextureFrameScaledRotated(Tex, Scale, 0.0f, 0.0f, X, Y, Frame, Dir, W, H, 0.0);
}

void DrawHedgehogFrame(int32_t X, int32_t Y, int32_t Dir, int32_t Pos, int32_t Step, double Angle) {
    const PTexture sheet = HedgehogTexture;
    if (!sheet || sheet->width == 0 || sheet->height == 0) return;
    // X is the centre of a picture 32 wide, so 16 is taken off to reach its near edge.
    if (std::abs(X) > 32 && (std::abs(X) - 16) * 2 > ViewWidth) return;
    if (std::abs(Y) > 32 && 2.0 * (std::abs(Y - ScreenHeight * 0.5) - 16) > ViewHeight) return;
    const float w = F(sheet->width), h = F(sheet->height);
    // Pos picks the row and Step the column of 32-pixel cells: in a sheet 512 wide, Step 3 runs
    // from 0.1875 to 0.25. The ratios are not applied, so the sheet has to fill its texture.
    const float t0 = F(32 * Pos) / h, t1 = F(32 * (Pos + 1)) / h;
    float s0 = F(32 * Step) / w, s1 = F(32 * (Step + 1)) / w;
    if (Dir == -1) std::swap(s0, s1);
    gl.PushMatrix();
    gl.Translatef(F(X), F(Y), 0.0f);
    gl.Rotatef(static_cast<float>(Angle), 0.0f, 0.0f, 1.0f);
    SetQuad(-16.0f, -16.0f, 16.0f, 16.0f);
    SetTexQuad(s0, t0, s1, t1);
    DrawFan(sheet->texId, ScratchQuad.data(), ScratchTexCoords.data());
    gl.PopMatrix();
}

// Untextured primitives -----------------------------------------------------------------------

void DrawLine(float X0, float Y0, float X1, float Y1, float Width, uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
    gl.Enable(GL_LINE_SMOOTH);
    EnableTexturing(false);
    gl.LineWidth(Width);
    SetTint(R, G, B, A);
    ScratchQuad[0] = {X0, Y0};
    ScratchQuad[1] = {X1, Y1};
    SetUntexturedArrays();
    gl.DrawArrays(GL_LINES, 0, 2);
    ResetTint();
    EnableTexturing(true);
    gl.Disable(GL_LINE_SMOOTH);
}

void DrawWorldLine(float X0, float Y0, float X1, float Y1, float Width, uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
    gl.PushMatrix();
    // The end points are land coordinates; the camera offset turns them into view coordinates.
    gl.Translatef(F(CameraOffsetX), F(CameraOffsetY), 0.0f);
    DrawLine(X0, Y0, X1, Y1, Width, R, G, B, A);
    gl.PopMatrix();
}

void DrawWorldLineWrapped(float X0, float Y0, float X1, float Y1, float Width, bool Leftward, uint32_t WrapCount,
                          uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
    gl.PushMatrix();
    gl.Translatef(F(CameraOffsetX), F(CameraOffsetY), 0.0f);
    if (WrapCount == 0) {
        DrawLine(X0, Y0, X1, Y1, Width, R, G, B, A);
    } else {
        const float l = F(LeftX), r = F(RightX);
        const float exitEdge = Leftward ? l : r, entryEdge = Leftward ? r : l;
        // Horizontal length of the whole path, positive in either direction. With edges 0 and
        // 1000, going right from 900 to 100 in one wrap gives 100 + 100 = 200; each further wrap
        // adds 1000.
        float total = Leftward ? (X0 - l) + (r - X1) : (r - X0) + (X1 - l);
        float d = Leftward ? X0 - l : r - X0;
        if (WrapCount >= 2) total += (r - l) * static_cast<float>(WrapCount - 1);
        // The height change is shared out by horizontal length; a line with no horizontal
        // length keeps its start height until the last segment.
        const float slope = total > 0.0f ? (Y1 - Y0) / total : 0.0f;
        // Height at the first edge. In the example, rising from 0 to 50 over 200 gives a slope of
        // 0.25 and y = 25, where the second segment starts on the other side.
        float y = Y0 + slope * d;
        DrawLine(X0, Y0, exitEdge, y, Width, R, G, B, A);
        for (uint32_t k = 1; k <= WrapCount; ++k) {
            if (k < WrapCount) {
                // A middle segment crosses the full width; the last one ends exactly at X1, Y1, so
                // no rounding error shows there.
                d += r - l;
                const float next = Y0 + slope * d;
                DrawLine(entryEdge, y, exitEdge, next, Width, R, G, B, A);
                y = next;
            } else {
                DrawLine(entryEdge, y, X1, Y1, Width, R, G, B, A);
            }
        }
    }
    gl.PopMatrix();
}

void DrawRect(const SDL_Rect& Rect, uint8_t R, uint8_t G, uint8_t B, uint8_t A, bool Fill) {
    if (CentreOffscreen(Rect.x, Rect.y, Rect.w, Rect.h)) return;
    EnableTexturing(false);
    SetTint(R, G, B, A);
    SetQuad(F(Rect.x), F(Rect.y), F(Rect.x + Rect.w), F(Rect.y + Rect.h));
    SetUntexturedArrays();
    if (Fill) {
        gl.DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    } else {
        gl.LineWidth(1.0f);
        gl.DrawArrays(GL_LINE_LOOP, 0, 4);
    }
    ResetTint();
    EnableTexturing(true);
}

void DrawCircleOutline(int32_t X, int32_t Y, int32_t Radius, int32_t Width) {
    // The outline is Width thick, so the box grows by that much beyond the radius.
    const int32_t e = Radius + Width;
    if (BoxOffscreen(X - e, 2 * e, Y - e, 2 * e)) return;
    for (int32_t i = 0; i < 60; ++i) {
        // Steps of 6 degrees; 60 of them fill the scratch buffer, and the line loop joins the last
        // point to the first.
        const double a = i * std::numbers::pi / 30.0;
        ScratchQuad[size_t(i)] = {static_cast<float>(X + std::cos(a) * Radius),
                                  static_cast<float>(Y + std::sin(a) * Radius)};
    }
    EnableTexturing(false);
    gl.Enable(GL_LINE_SMOOTH);
    gl.LineWidth(F(Width));
    SetUntexturedArrays();
    gl.DrawArrays(GL_LINE_LOOP, 0, 60);
    EnableTexturing(true);
    gl.Disable(GL_LINE_SMOOTH);
}

void DrawCircle(int32_t X, int32_t Y, int32_t Radius, int32_t Width, uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
    // DrawCircleOutline sets no colour of its own and draws in the current tint, so the tint is
    // set before the call and reset after it.
    SetTint(R, G, B, A);
    DrawCircleOutline(X, Y, Radius, Width);
    ResetTint();
}

void DrawFilledCircle(int32_t X, int32_t Y, int32_t Radius, uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
    // The centre of the fan, followed by 19 rim points at steps of 20 degrees. Point 19, at 380
    // degrees, falls on point 1 and closes the disc with the 18th triangle.
    ScratchQuad[0] = {F(X), F(Y)};
    for (int32_t i = 1; i < 20; ++i) {
        const double a = i * std::numbers::pi / 9.0;
        ScratchQuad[size_t(i)] = {static_cast<float>(X + std::cos(a) * Radius),
                                  static_cast<float>(Y + std::sin(a) * Radius)};
    }
    EnableTexturing(false);
    SetTint(R, G, B, A);
    SetUntexturedArrays();
    gl.DrawArrays(GL_TRIANGLE_FAN, 0, 20);
    ResetTint();
    EnableTexturing(true);
}

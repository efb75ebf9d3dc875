// Surfaces and text: boxes, rendered strings, speech bubbles and the shared image operations.
// Every routine that writes pixels clips against the surfaces it is given, so a wrongly sized
// image or rectangle is refused or cut, never written past.
#include "presentation/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/utils.h"
#include "core/variables.h"
#include "world/teams.h"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

constexpr uint32_t White = 0xFFFFFFFF;
// Red 0, green 0, blue 16, the same colour RenderSpeechBubble gives its text.
constexpr uint32_t NearBlack = 0xFF000010;
// WrapBubbleText inserts this character and NextWrappedLine splits on it. One already present in
// the text works as a forced line break.
constexpr char BubbleSeparator = '\x01';

// The masks put red in the lowest byte and alpha in the highest, which is the order Surface2Tex
// uploads on a little-endian machine. SDL zero-fills the pixels, so a new surface starts as
// transparent black. The result is null for an empty size or when SDL fails, so callers must test
// it.
SurfacePtr NewSurface(int32_t W, int32_t H) {
    if (W <= 0 || H <= 0) return SurfacePtr(nullptr, &SDL_FreeSurface);
    return SurfacePtr(SDL_CreateRGBSurface(0, W, H, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), &SDL_FreeSurface);
}

// Splits 0xRRGGBB into bytes and ignores the top one: 0xFF8000 gives 255, 128, 0. SDL_MapRGB makes
// the pixel opaque when the format has alpha.
uint32_t MapOpaque(const SDL_Surface* S, uint32_t Rgb) {
    return SDL_MapRGB(S->format, static_cast<uint8_t>(Rgb >> 16), static_cast<uint8_t>(Rgb >> 8),
                      static_cast<uint8_t>(Rgb));
}

void Fill(SDL_Surface* S, int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Value) {
    // DrawRoundRect passes sizes such as W - 4, which drop to zero or below for tiny boxes; those
    // parts are left out. SDL_FillRect clips the rest to the surface.
    if (W <= 0 || H <= 0) return;
    SDL_Rect R{X, Y, W, H};
    SDL_FillRect(S, &R, Value);
}

TTF_Font* FontHandle(int32_t Font) {
    if (Font < 0 || Font >= fntCount) return nullptr;
    return Fonts[static_cast<size_t>(Font)].Handle;
}

// Dark means all three channels are below 64: 0x3F3F3F is dark, 0x400000 is not. RenderString then
// puts the text on a white box instead of a near-black one.
bool IsDark(uint32_t Rgb) {
    return ((Rgb >> 16) & 0xFF) < 64 && ((Rgb >> 8) & 0xFF) < 64 && (Rgb & 0xFF) < 64;
}

}  // namespace

void DrawRoundRect(const SDL_Rect& Rect, uint32_t EdgeColor, uint32_t FillColor, SDL_Surface* Surface, bool Clear) {
    if (!Surface) return;
    const int32_t X = Rect.x, Y = Rect.y, W = Rect.w, H = Rect.h;
    if (Clear) Fill(Surface, X, Y, W, H, 0);
    const uint32_t Border = MapOpaque(Surface, EdgeColor), Inside = MapOpaque(Surface, FillColor);
    // Two overlapping rectangles, one shortened in height and one in width, leave the four corner
    // pixels untouched. For a 10 x 6 box at 0, 0 they cover columns 0-9 of rows 1-4 and columns
    // 1-8 of rows 0-5. The two inner fills work alike and leave pixel 1, 1 in the border colour,
    // which rounds the corner.
    Fill(Surface, X, Y + 1, W, H - 2, Border);
    Fill(Surface, X + 1, Y, W - 2, H, Border);
    Fill(Surface, X + 2, Y + 1, W - 4, H - 2, Inside);
    Fill(Surface, X + 1, Y + 2, W - 2, H - 4, Inside);
}

PTexture RenderString(std::string_view Text, uint32_t Color, TFontIndex Font, uint32_t MaxWidth) {
    if (HeadlessMode) return nullptr;
    // SDL_ttf refuses to render text of zero width, so empty text is drawn as a single space.
    std::string T = Text.empty() ? std::string(" ") : std::string(Text);
    TTF_Font* Handle = FontHandle(PickFontForText(T, Font));
    if (!Handle) return nullptr;
    int W = 0, H = 0;
    TTF_SizeUTF8(Handle, T.c_str(), &W, &H);
    // Only the width is cut, not the string; the source rectangle of the blit below then drops the
    // pixels beyond it. Text of 50 x 12 gets a 58 x 16 box with the text at 4, 2, and with
    // MaxWidth 30 the box is 38 wide.
    if (MaxWidth > 0 && static_cast<uint32_t>(W) > MaxWidth) W = static_cast<int>(MaxWidth);
    SurfacePtr S = NewSurface(W + 8, H + 4);
    if (CheckOrReport(S != nullptr, "RenderString: fail to create surface", true) || !S) return nullptr;
    if (IsDark(Color))
        DrawRoundRect(SDL_Rect{0, 0, W + 8, H + 4}, NearBlack, White, S.get(), true);
    else
        DrawRoundRect(SDL_Rect{0, 0, W + 8, H + 4}, White, NearBlack, S.get(), true);
    const SDL_Color C{static_cast<uint8_t>(Color >> 16), static_cast<uint8_t>(Color >> 8), static_cast<uint8_t>(Color),
                      255};
    SurfacePtr Rendered(TTF_RenderUTF8_Blended(Handle, T.c_str(), C), &SDL_FreeSurface);
    // CheckOrReportSDL returns true on failure. If the text cannot be rendered, the box is still
    // turned into a texture, without text.
    if (!CheckOrReportSDL(Rendered != nullptr, "TTF_RenderUTF8_Blended", true) && Rendered) {
        SDL_Rect Src{0, 0, W, H}, Dst{4, 2, W, H};
        SDL_BlitSurface(Rendered.get(), &Src, S.get(), &Dst);
    }
    CheckOrReport(SDL_SetColorKey(S.get(), SDL_TRUE, 0) == 0, "Error setting transparent color", false);
    return Surface2Tex(S.get(), false);
}

std::string WrapBubbleText(std::string_view Text) {
    // The wanted line length grows with the square root of the byte count, so longer texts get
    // both wider and taller. For 26 bytes it is 10: "hello there my good friend" breaks after
    // "hello there ", the first space at or past 10, and the rest fits on one line.
    const auto Wrap = static_cast<size_t>(std::lrint(2.0 * std::sqrt(static_cast<double>(Text.size()))));
    std::string Out;
    size_t i = 0;
    while (i < Text.size()) {
        size_t LineLength = 0;
        char Quote = 0;
        bool EndedOnSeparator = false;
        while (i < Text.size()) {
            const char C = Text[i++];
            ++LineLength;
            Out += C;
            // No break is made between a quote character and its next match, so such a line can
            // grow far past Wrap. An apostrophe counts as a quote character too, and an unmatched
            // one holds to the end of the text.
            if (Quote) {
                if (C == Quote) Quote = 0;
                continue;
            }
            if (C == '"' || C == '\'') {
                Quote = C;
                continue;
            }
            if (C == BubbleSeparator) {
                EndedOnSeparator = true;
                break;
            }
            if ((C == '\t' || C == ' ' || C == '-') && LineLength >= Wrap) break;
        }
        // A line that ended on its own separator gets no second one, and the last line gets none
        // at all.
        if (!EndedOnSeparator && i < Text.size()) Out += BubbleSeparator;
    }
    return Out;
}

bool NextWrappedLine(std::string_view Text, char Separator, int32_t& Pos, std::string& Line) {
    Line.clear();
    if (Pos < 1) Pos = 1;
    bool Leading = true;
    size_t Consumed = 0;
    // Leading blanks and separators are skipped, so empty lines merge into the next one, and a
    // blank or separator at the very end of Text is dropped. With separator 1 after "ab " and then
    // "cd", the first call gives "ab " and moves Pos from 1 to 5, the second gives "cd". Each call
    // with Pos inside Text consumes at least one character, so the callers' loops end.
    for (size_t i = static_cast<size_t>(Pos) - 1; i < Text.size(); ++i) {
        const char C = Text[i];
        ++Consumed;
        if ((Leading || i + 1 == Text.size()) && (C == ' ' || C == Separator)) continue;
        if (C == Separator) break;
        Line += C;
        Leading = false;
    }
    Pos += static_cast<int32_t>(Consumed);
    return !Line.empty();
}

PTexture RenderSpeechBubble(std::string_view Text, uint32_t Kind, TFontIndex Font) {
    if (HeadlessMode || Kind < 1 || Kind > 3) return nullptr;
    // The edge and tail are found as the next two enum values, so each kind must keep the order
    // corner, edge, tail in TSprite.
    const TSprite First = Kind == 1 ? sprSpeechCorner : Kind == 2 ? sprThoughtCorner : sprShoutCorner;
    const TSpriteInfo& Corner = SpritesData[First];
    const TSpriteInfo& Edge = SpritesData[First + 1];
    const TSpriteInfo& Tail = SpritesData[First + 2];
    if (!Corner.Surface || !Edge.Surface || !Tail.Surface) return nullptr;
    const int32_t cw = Corner.Width, ch = Corner.Height, ew = Edge.Width, eh = Edge.Height, th = Tail.Height;
    // Both layout sums below divide by ew, and the tiling loops advance by it.
    if (ew <= 0 || eh <= 0) return nullptr;

    std::string T = Text.empty() ? std::string("...") : std::string(Text);
    TTF_Font* Handle = FontHandle(PickFontForText(T, Font));
    if (!Handle) return nullptr;
    int tw = 0, lh = 0;
    TTF_SizeUTF8(Handle, T.c_str(), &tw, &lh);
    tw = std::max(tw, 8);
    int32_t Lines = 1;
    // Longer text is wrapped and measured line by line with the same loop that draws it later, so
    // Lines and tw match what is drawn.
    if (T.size() > 20) {
        T = WrapBubbleText(T);
        tw = 0;
        Lines = 0;
        int32_t Pos = 1;
        std::string Line;
        while (Pos <= static_cast<int32_t>(T.size())) {
            if (!NextWrappedLine(T, BubbleSeparator, Pos, Line)) continue;
            int W = 0, H = 0;
            TTF_SizeUTF8(Handle, Line.c_str(), &W, &H);
            tw = std::max(tw, W);
            ++Lines;
        }
        // Text made only of blanks and separators yields no line and is replaced by dots.
        if (Lines == 0) {
            T = "...";
            Lines = 1;
        }
    }

    // The inner width and height are whole numbers of edge tiles, so the tiles meet the corners.
    // With tw 100, cw 10 and ew 8 the width is 8 * (96 / 8) + 8 = 104, and W is 124. The height is
    // at least one tile.
    const int32_t iw = ew * ((tw - 2 * (cw - ew)) / ew) + ew;
    const int32_t ih = std::max(ew, ew * ((Lines * lh + 2 - 2 * (ch - ew)) / ew));
    const int32_t W = 2 * cw + iw;
    const int32_t H = 2 * ch + ih - eh + th;
    SurfacePtr S = NewSurface(W, H);
    if (CheckOrReport(S != nullptr, "RenderString: fail to create surface", true) || !S) return nullptr;
    SDL_Surface* Dst = S.get();

    SDL_Surface* C = Corner.Surface;
    BlendSurfaceRect(C, Dst, 0, 0, C->w, C->h, 0, 0);
    // The shared corner image is mirrored in place for each corner: top left, bottom left, bottom
    // right, top right. The fourth flip brings it back to its first state; leaving one out would
    // spoil later bubbles.
    flipSurface(C, true);
    BlendSurfaceRect(C, Dst, 0, 0, C->w, C->h, 0, ih + ch - 1);
    flipSurface(C, false);
    BlendSurfaceRect(C, Dst, 0, 0, C->w, C->h, W - cw - 1, ih + ch - 1);
    flipSurface(C, true);
    BlendSurfaceRect(C, Dst, 0, 0, C->w, C->h, W - cw - 1, 0);
    flipSurface(C, false);

    SDL_Surface* E = Edge.Surface;
    for (int32_t x = cw; x < W - cw - 1; x += ew) BlendSurfaceRect(E, Dst, 0, 0, E->w, E->h, x, 0);
    flipSurface(E, true);
    for (int32_t x = cw; x < W - cw - 1; x += ew) BlendSurfaceRect(E, Dst, 0, 0, E->w, E->h, x, 2 * ch + ih - eh - 1);
    // Undoes the flip for the bottom edge, which the rotated side below and later bubbles rely on.
    flipSurface(E, true);

    if (SurfacePtr Side = NewSurface(E->h, E->w)) {
        rotateSurface(E, Side.get());
        for (int32_t y = ch; y < ch + ih; y += ew)
            BlendSurfaceRect(Side.get(), Dst, 0, 0, Side->w, Side->h, W - eh - 1, y);
        flipSurface(Side.get(), false);
        for (int32_t y = ch; y < ch + ih; y += ew) BlendSurfaceRect(Side.get(), Dst, 0, 0, Side->w, Side->h, 0, y);
    }
    SDL_Surface* Tl = Tail.Surface;
    BlendSurfaceRect(Tl, Dst, 0, 0, Tl->w, Tl->h, cw, 2 * ch + ih - eh - 1);
    // Drawn after the frame pieces, so the white area covers whatever they put inside the border,
    // and before the text, which it would otherwise hide.
    Fill(Dst, eh, eh, W - 2 * eh, 2 * ch + ih - 2 * eh, MapOpaque(Dst, White));

    int32_t Pos = 1, i = 0;
    std::string Line;
    // The widest line is centred and the others start at the same X; the block of lines is centred
    // in height.
    const int32_t X0 = eh + 1 + ((W - 2 * eh) - tw) / 2;
    const int32_t Y0 = eh + ((2 * ch + ih - 2 * eh) - Lines * lh) / 2;
    while (Pos <= static_cast<int32_t>(T.size())) {
        if (!NextWrappedLine(T, BubbleSeparator, Pos, Line)) continue;
        SurfacePtr R(TTF_RenderUTF8_Blended(Handle, Line.c_str(), SDL_Color{0, 0, 16, 255}), &SDL_FreeSurface);
        if (!CheckOrReportSDL(R != nullptr, "TTF_RenderUTF8_Blended", true) && R) {
            SDL_Rect At{X0, Y0 + i * lh, 0, 0};
            SDL_BlitSurface(R.get(), nullptr, Dst, &At);
        }
        ++i;
    }
    return Surface2Tex(Dst, true);
}

std::string TeamStatsText(const TTeam* Team) {
    if (!Team) return {};
    return Team->TeamName + ":" + std::to_string(Team->TotalHealth) + ":";
}

void DrawSpriteOnSurface(TSprite Sprite, SDL_Surface* Surface, int32_t X, int32_t Y, int32_t Frame) {
    if (Sprite >= sprCount) return;
    const TSpriteInfo& Info = SpritesData[Sprite];
    if (!Info.Surface || Info.Width <= 0 || Info.Height <= 0 || Frame < 0) return;
    const int32_t Rows = Info.ImageHeight / Info.Height;
    if (Rows <= 0) return;
    // Frames run down a column before moving right. An image 96 high with frames of 32 has 3 rows,
    // so frame 4 is column 1, row 1. A frame that would reach past the image is not drawn.
    const int32_t Left = (Frame / Rows) * Info.Width, Top = (Frame % Rows) * Info.Height;
    if (Left + Info.Width > Info.Surface->w || Top + Info.Height > Info.Surface->h) return;
    BlendSurfaceRect(Info.Surface, Surface, Left, Top, Info.Width, Info.Height, X, Y);
}

void DrawLineOnSurface(SDL_Surface* Surface, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, uint8_t R, uint8_t G,
                       uint8_t B) {
    if (!IsSurface32Bit(Surface)) return;
    const uint32_t Value = SDL_MapRGB(Surface->format, R, G, B);
    // Bresenham's line in 64 bits, so distant end points cannot overflow the differences. From 0,
    // 0 to 4, 2 it visits (0,0), (1,0), (2,1), (3,1), (4,2). Points outside the surface are still
    // walked through, so a long line costs its full length.
    const int64_t dx = std::llabs(int64_t{X1} - X0), dy = std::llabs(int64_t{Y1} - Y0);
    int64_t Err = dx - dy;
    int64_t x = X0, y = Y0;
    TSurfaceLock Lock(Surface);
    while (true) {
        if (x >= 0 && y >= 0 && x < Surface->w && y < Surface->h)
            SurfacePixelRow(Surface, static_cast<int32_t>(y))[x] = Value;
        if (x == X1 && y == Y1) break;
        const int64_t E = 2 * Err;
        if (E > -dy) {
            Err -= dy;
            x += X1 > x ? 1 : -1;
        }
        if (E < dx) {
            Err += dx;
            y += Y1 > y ? 1 : -1;
        }
    }
}

// Water body and waves.
#include "presentation/water.h"

#include <cmath>
#include <string>

#include "core/log.h"
#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/visual_gears.h"
#include "presentation/world_frame.h"
#include "terrain/land.h"
#include "world/placement.h"

namespace {

// Themes whose wave animation cannot be played are told about once, then drawn still.
bool BrokenAnimationReported = false;

// DrawWaves can meet the same bad theme values on every frame, so the flag limits this to one
// console line until ResetWaterReports clears it.
void ReportBrokenAnimation(int32_t Frames, int32_t FrameTicks) {
    if (BrokenAnimationReported) return;
    BrokenAnimationReported = true;
    ConsoleWriteLine("Water animation of " + std::to_string(Frames) + " frames at " + std::to_string(FrameTicks) +
                     " ms per frame cannot be played; the waves are drawn still");
}

float F(int32_t V) {
    return static_cast<float>(V);
}

}  // namespace

void ResetWaterReports() {
    BrokenAnimationReported = false;
}

// Lays out one strip of up to eight points: 0 and 1 end the left wall at SeaTop, 2 to 5 carry the
// body, 6 and 7 end the right wall. With the left wall and the body in view but no right wall,
// first is 0 and last is 6, so Count is 6. Points outside that part may hold old values.
void ComputeWaterQuad(bool Sea, int32_t Top, int32_t SeaTop, int32_t SeaInnerLeft, int32_t OuterLeft,
                      int32_t SeaInnerRight, int32_t OuterRight, int32_t Bottom, int32_t& First, int32_t& Count) {
    int32_t first = -1, last = 0;
    if (Top < 0) Top = 0;
    int32_t innerLeft = OuterLeft, innerRight = OuterRight;
    if (Sea) {
        innerLeft = SeaInnerLeft;
        innerRight = SeaInnerRight;
        // During the first 2000 ms the SeaTop ends of the walls stand further out and slide in: at
        // GameTime 500 ext is 1500, from 2000 on it is 0.
        const int32_t ext = GameTime < 2000 ? 2000 - static_cast<int32_t>(GameTime) : 0;
        if (SeaInnerLeft > VisibleLeftX) {
            ScratchQuad[0] = {F(OuterLeft - ext), F(SeaTop)};
            ScratchQuad[1] = {F(SeaInnerLeft - ext), F(SeaTop)};
            first = 0;
            last = 4;
        }
        if (SeaInnerRight < VisibleRightX) {
            ScratchQuad[6] = {F(OuterRight + ext), F(SeaTop)};
            ScratchQuad[7] = {F(SeaInnerRight + ext), F(SeaTop)};
            if (first == -1) first = 4;
            last = 8;
        }
    }
    if (Top < VisibleTopY) {
        // The body needs points 2 to 5. A right wall alone has set first to 4, which is pulled
        // back to 2, while a left wall's 0 stays.
        if (first == -1 || first > 2) first = 2;
        if (last < 6) last = 6;
    }
    if (first == -1) {
        First = -1;
        Count = 0;
        return;
    }
    // A wall drawn without the body still ends in its corner pair, so the left wall needs points 2
    // and 3 and the right one 4 and 5.
    if (first < 4) {
        ScratchQuad[2] = {F(OuterLeft), F(Bottom)};
        ScratchQuad[3] = {F(innerLeft), F(Top)};
    }
    if (last > 4) {
        ScratchQuad[4] = {F(OuterRight), F(Bottom)};
        ScratchQuad[5] = {F(innerRight), F(Top)};
    }
    First = first;
    Count = last - first;
}

void DrawWater(uint8_t Alpha, int32_t OffsetY, int32_t EdgeOffset) {
    const int32_t top = WaterLine + CameraOffsetY + OffsetY;
    int32_t first = 0, count = 0;
    if (WorldEdge == weSea)
        ComputeWaterQuad(true, top, VisibleBottomY, LeftX + CameraOffsetX - EdgeOffset, VisibleLeftX,
                         RightX + CameraOffsetX + EdgeOffset, VisibleRightX, VisibleTopY, first, count);
    else
        ComputeWaterQuad(false, top, 0, 0, VisibleLeftX, 0, VisibleRightX, VisibleTopY, first, count);
    if (count <= 0) return;

    EnableColorArray();
    std::array<TRGBA, 8>& colors = SuddenDeathLook ? SDWaterVertexColors : WaterVertexColors;
    if (colors[0].a != Alpha)
        for (TRGBA& c : colors) c.a = Alpha;
    SetColorPointer(colors.data());
    SetVertexPointer(ScratchQuad.data());
    // Every vertex colour has this alpha: a fully opaque body replaces what is below it, and
    // blending would give exactly its own colours, at the cost of reading the whole frame.
    const bool opaque = Alpha == 255;
    if (opaque) gl.Disable(GL_BLEND);
    gl.DrawArrays(GL_TRIANGLE_STRIP, first, count);
    if (opaque) gl.Enable(GL_BLEND);
    DisableColorArray();
    // Drawing with a colour array leaves GL's current colour undefined, so it is set back to
    // opaque white for what is drawn next.
    gl.Color4ub(255, 255, 255, 255);
}

void DrawWaves(int32_t Dir, int32_t ShiftX, int32_t OffsetY, int32_t EdgeOffset, uint8_t Tint) {
    const bool sd = SuddenDeathLook;
    const TSpriteInfo& sprite = SpritesData[sd ? sprSDWater : sprWater];
    const int32_t fh = sprite.Height, fw = sprite.Width;
    int32_t frames = sd ? SDWaterAnimFrames : WaterAnimFrames;
    const int32_t frameTicks = sd ? SDWaterAnimFrameTicks : WaterAnimFrameTicks;
    const int32_t speed = sd ? SDWaterAnimSpeed : WaterAnimSpeed;
    // No frames, or several frames without a frame time, cannot animate: one still frame.
    if (frames < 1 || (frames > 1 && frameTicks <= 0)) {
        ReportBrokenAnimation(frames, frameTicks);
        frames = 1;
    }
    // The scroll position below divides by fw - 1, so a sprite one pixel wide is refused along
    // with a missing texture.
    if (!SpriteTextures[sd ? sprSDWater : sprWater] || fw < 2) return;
    const float step = SpriteTextures[sd ? sprSDWater : sprWater]->ratioY / F(frames);

    const int32_t top = WaterLine + CameraOffsetY + OffsetY - WaveHeight;
    const int32_t sdOffset = EdgeOffset - WaveHeight;
    const int32_t innerLeft = LeftX + CameraOffsetX - sdOffset;
    const int32_t innerRight = RightX + CameraOffsetX + sdOffset;
    const bool sea = WorldEdge == weSea;
    int32_t first = 0, count = 0;
    if (sea)
        ComputeWaterQuad(true, top, VisibleBottomY, innerLeft, innerLeft - fh, innerRight, innerRight + fh, top + fh,
                         first, count);
    else
        ComputeWaterQuad(false, top, 0, 0, VisibleLeftX, 0, VisibleRightX, top + fh, first, count);
    if (count < 1) return;

    const TRGBA surface = (sd ? SDWaterVertexColors : WaterVertexColors)[1];
    // Fades from white at Tint 0 to the full surface colour at Tint 255. Tint 128 with a component
    // of 100 gives 50 + 255 - 128 = 177.
    const auto tinted = [Tint](uint8_t C) { return static_cast<uint8_t>((Tint * C) / 255 + 255 - Tint); };
    SetTint(tinted(surface.r), tinted(surface.g), tinted(surface.b), 255);

    const float span = F(sea ? playWidth : ViewWidth) / F(fw);
    const int64_t shift = sea ? sdOffset : static_cast<int64_t>(ShiftX) - CameraOffsetX;
    const int64_t frame = frames > 1 ? (WallClockTicks / static_cast<uint32_t>(frameTicks)) % frames : 0;
    // Distance scrolled in texture pixels, in 64 bits so that ticks times speed cannot overflow.
    // At 6400 ms and speed 100 it is 6400 >> 6 = 100.
    int64_t q = (static_cast<int64_t>(WallClockTicks) * speed) / 100;
    q >>= 6;
    const int64_t base = q * Dir + shift;
    // The remainder keeps the coordinate small however long the game runs, which preserves float
    // precision. Taking off half the span makes the pattern scale about the middle of the strip.
    const auto s = static_cast<float>(static_cast<double>(base % fw) / (fw - 1) - static_cast<double>(span) * 0.5);
    // Frames lie one below another in the texture: with ratioY 0.75 and 3 frames, step is 0.25 and
    // frame 2 spans 0.5 to 0.75.
    const float t0 = static_cast<float>(frame) * step, t1 = static_cast<float>(frame + 1) * step;
    ScratchTexCoords[3] = {s, t0};
    ScratchTexCoords[2] = {s, t1};
    ScratchTexCoords[5] = {s + span, t0};
    ScratchTexCoords[4] = {s + span, t1};
    if (sea) {
        // Carries the pattern on from the corners up the walls at the same scale: a wall 512 high
        // with fw 256 adds 2 repeats on each side.
        const float r = F(top - VisibleBottomY) / F(fw);
        ScratchTexCoords[1] = {s - r, t0};
        ScratchTexCoords[0] = {s - r, t1};
        ScratchTexCoords[7] = {s + span + r, t0};
        ScratchTexCoords[6] = {s + span + r, t1};
    }
    gl.BindTexture(GL_TEXTURE_2D, SpriteTextures[sd ? sprSDWater : sprWater]->texId);
    SetVertexPointer(ScratchQuad.data());
    SetTexCoordPointer(ScratchTexCoords.data());
    gl.DrawArrays(GL_TRIANGLE_STRIP, first, count);
    ResetTint();
}

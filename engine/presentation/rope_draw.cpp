// Rope drawing.
#include "presentation/rope_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/world_frame.h"

namespace {

// The quality bit of a simple rope: lines instead of node sprites.
constexpr uint32_t SimpleRopeQuality = 0x8;

// The line form's vertices: the bend points, the pivot and the hedgehog. Kept between frames so
// that a rope of the same length allocates nothing.
std::vector<TVertex2f> LineVertices;

// Theme values below 1 would put every node at the same place or divide by zero.
int32_t Step() {
    return std::max(1, RopeStep);
}
int32_t Layers() {
    return std::max(1, RopeLayers);
}

// Truncation is towards zero, so 10.9 becomes 10 and -10.9 becomes -10. The line form and the hook
// use these whole positions, while node sprites keep the fraction.
TVertex2f Whole(const TRopePoint& P) {
    return {static_cast<float>(std::trunc(P.X)), static_cast<float>(std::trunc(P.Y))};
}

}  // namespace

// Each layer walks the whole rope again, so nodes of a later layer cover those of an earlier one
// where they overlap. The hook comes last and lies on top of the rope.
void DrawRope(const TRopeView& Rope) {
    if (!Rope.HasHog) return;
    if (Rope.PlainLines || (QualityFlags & SimpleRopeQuality) != 0) {
        DrawRopeLines(Rope);
    } else {
        const int32_t layers = Layers();
        for (int32_t l = 0; l < layers; ++l) DrawRopeNodes(Rope, l);
    }
    if (!Rope.Nodes.empty()) {
        const TVertex2f hook = Whole(Rope.Nodes[0]);
        DrawSpriteTextureRotated(sprRopeHook, static_cast<int32_t>(hook.X) + CameraOffsetX,
                                 static_cast<int32_t>(hook.Y) + CameraOffsetY, 1, Rope.HookAngle);
    } else if (Rope.HasLength) {
        // With no bend point yet, the hook sits at the pivot and is turned along the gear's
        // motion: DirX 0 and DirY 1 give 90 degrees.
        const TVertex2f pivot = Whole(Rope.Pivot);
        DrawSpriteTextureRotated(sprRopeHook, static_cast<int32_t>(pivot.X) + CameraOffsetX,
                                 static_cast<int32_t>(pivot.Y) + CameraOffsetY, 0,
                                 std::atan2(Rope.DirY, Rope.DirX) * 180.0 / std::numbers::pi);
    }
}

void DrawRopeLines(const TRopeView& Rope) {
    if (Rope.Nodes.empty() && !Rope.HasLength) return;
    LineVertices.clear();
    for (const TRopePoint& p : Rope.Nodes) LineVertices.push_back(Whole(p));
    LineVertices.push_back(Whole(Rope.Pivot));
    LineVertices.push_back(Whole(Rope.Hog));
    const auto r = static_cast<uint8_t>(Rope.Tint >> 24), g = static_cast<uint8_t>(Rope.Tint >> 16),
               b = static_cast<uint8_t>(Rope.Tint >> 8), a = static_cast<uint8_t>(Rope.Tint);
    EnableTexturing(false);
    // A third of each channel makes the dark edge: 0xD8 is 216 and becomes 72. Alpha stays as it
    // is, so both strips are equally opaque.
    SetTint(r / 3, g / 3, b / 3, a);
    // The pointer is taken only after the last push_back, since a growing vector may move its
    // storage.
    SetVertexPointer(LineVertices.data());
    gl.PushMatrix();
    gl.Translatef(static_cast<float>(CameraOffsetX), static_cast<float>(CameraOffsetY), 0.0f);
    const auto count = static_cast<GLsizei>(LineVertices.size());
    // Widths follow the zoom: at 2.0 the dark strip is 6 wide and the coloured one 4, which leaves
    // a rim of 1 on each side.
    gl.LineWidth(WorldScale * 3.0f);
    gl.DrawArrays(GL_LINE_STRIP, 0, count);
    SetTintColor(Rope.Tint);
    gl.LineWidth(WorldScale * 2.0f);
    gl.DrawArrays(GL_LINE_STRIP, 0, count);
    ResetTint();
    gl.PopMatrix();
    EnableTexturing(true);
}

void DrawRopeNodes(const TRopeView& Rope, int32_t Layer) {
    // Both counters start afresh in every pass and run on across the bends, so all layers agree on
    // each node's number and spacing does not restart at a corner.
    double walked = 0, next = Step();
    const double cx = CameraOffsetX, cy = CameraOffsetY;
    const auto layer = static_cast<uint32_t>(Layer);
    const auto segment = [&](const TRopePoint& A, const TRopePoint& B) {
        DrawRopeNodeSegment(A.X + cx, A.Y + cy, B.X + cx, B.Y + cy, layer, walked, next);
    };
    if (Rope.Nodes.empty()) {
        if (Rope.HasLength) segment(Rope.Pivot, Rope.Hog);
        return;
    }
    for (size_t i = 0; i + 1 < Rope.Nodes.size(); ++i) segment(Rope.Nodes[i], Rope.Nodes[i + 1]);
    segment(Rope.Nodes.back(), Rope.Pivot);
    segment(Rope.Pivot, Rope.Hog);
}

// With a step of 4, a first piece of length 10 gets nodes at 4 and 8 and leaves Walked at 10 and
// NextNode at 12, so the following piece has its first node 2 units in. A piece of no length
// returns early, which also keeps the divisions by length valid.
void DrawRopeNodeSegment(double X1, double Y1, double X2, double Y2, uint32_t Layer, double& Walked, double& NextNode) {
    if (X1 == X2 && Y1 == Y2) return;
    const double dx = X2 - X1, dy = Y2 - Y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi - 90.0;
    const int32_t step = Step();
    const auto layers = static_cast<int64_t>(Layers());
    while (length >= NextNode - Walked) {
        const double d = NextNode - Walked;
        // The running number starts at 1. With 3 layers, layer 0 draws nodes 3, 6, 9 and layer 1
        // draws 1, 4, 7; the number also serves as the sprite frame.
        const auto n = static_cast<int64_t>(std::llround(NextNode / step));
        if (n % layers == static_cast<int64_t>(Layer))
            DrawSpriteFrameRotatedAt(sprRopeNode, X1 + d * dx / length, Y1 + d * dy / length, static_cast<int32_t>(n),
                                     1, angle);
        // This advances for nodes of other layers too; otherwise the loop would not end.
        NextNode += step;
    }
    Walked += length;
}

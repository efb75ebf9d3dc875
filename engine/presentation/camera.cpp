// The camera.
#include "presentation/camera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/link.h"
#include "core/random.h"
#include "core/variables.h"
#include "core/zbfloat.h"
#include "presentation/hud.h"
#include "presentation/input.h"
#include "presentation/render.h"
#include "presentation/world_frame.h"
#include "terrain/land.h"
#include "world/gears.h"
#include "world/teams.h"

int32_t PrevCursorX = 0, PrevCursorY = 0;
uint32_t LastCursorSendTime = 0;

namespace {

bool MenuShown() {
    return AmmoMenuAnimState == 1 || AmmoMenuAnimState == 2;
}

bool ActiveTeamRemote() {
    return ActiveTeam && ActiveTeam->RemoteDriven;
}

// The lowest camera offset that keeps the view from sinking below the water and the bars.
int32_t WaterLimit() {
    const int32_t bars = static_cast<int32_t>(std::trunc(CinematicBarPixels / (static_cast<double>(WorldScale) * 0.5)));
    return static_cast<int32_t>(std::trunc(ScreenHeight / static_cast<double>(WorldScale))) + ScreenHeight / 2 -
           WaterLine - (128 + bars);
}

void FollowGear(const TGear& Gear, int32_t Lead) {
    const int32_t w = RightX - LeftX;
    int64_t t = zbFloatRound(Gear.X) + static_cast<int64_t>(Lead) * (Gear.dX.IsNeg ? -1 : 1) + CameraOffsetX;
    if (WorldEdge == weWrap && w > 0) {
        if (t - PrevCursorX > w / 2)
            t -= w;
        else if (PrevCursorX - t > w / 2)
            t += w;
    }
    CursorScreenX = static_cast<int32_t>((7 * static_cast<int64_t>(PrevCursorX) + t) / 8);
    int64_t u = zbFloatRound(Gear.Y) + CameraOffsetY;
    const zbFloat lead = zbFloatMulInt(Gear.dY, Lead);
    if (ScreenHeight >= 600 && (lead.Magnitude >> 32) >= 10) u += static_cast<int64_t>(Lead) * (Gear.dY.IsNeg ? -1 : 1);
    CursorScreenY = static_cast<int32_t>((7 * static_cast<int64_t>(PrevCursorY) + ScreenHeight - u) / 8);
}

}  // namespace

void InitCameraModule() {
    PrevCursorX = PrevCursorY = 0;
    LastCursorSendTime = 0;
}

void MoveCamera() {
    const bool remote = ActiveTeamRemote();
    if (!(remote && TargetCursorShown && !MenuShown() && AutoCameraOn) && WindowFocused && EngineState != 3)
        ApplyMouseDelta();
    const auto lead = static_cast<int32_t>(std::lround(200.0 / static_cast<double>(ZoomNow)));

    if (AutoCameraOn && CameraTargetGear && !TargetCursorShown && !MenuShown() && !SpectateCatchUp) {
        if (std::abs(CursorScreenX - PrevCursorX) + std::abs(CursorScreenY - PrevCursorY) > 4) {
            CameraTargetGear = nullptr;
            PrevCursorX = CursorScreenX;
            PrevCursorY = CursorScreenY;
            return;
        }
        FollowGear(*CameraTargetGear, lead);
    }

    if (WorldEdge == weWrap) {
        if (-CameraOffsetX < LeftX)
            CameraOffsetX += LeftX - RightX;
        else if (-CameraOffsetX > RightX)
            CameraOffsetX += RightX - LeftX;
    }
    const int32_t limit = WaterLimit();
    CameraOffsetY = std::max(CameraOffsetY, limit);
    if (CursorScreenX == PrevCursorX && CursorScreenY == PrevCursorY) return;

    if (MenuShown()) {
        CursorScreenX = std::clamp(CursorScreenX, AmmoMenuRect.x + 35, AmmoMenuRect.x + AmmoMenuRect.w - 3);
        CursorScreenY = std::clamp(CursorScreenY, ScreenHeight - (AmmoMenuRect.y + AmmoMenuRect.h - 37),
                                   ScreenHeight - AmmoMenuRect.y - 1);
        PrevCursorX = CursorScreenX;
        PrevCursorY = CursorScreenY;
        return;
    }

    int32_t margin = CameraFollowMargin;
    if (TargetCursorShown) {
        margin = 100;
        if (!remote && GameTime >= LastCursorSendTime + 50) {
            PostIpcPoint('P', CursorScreenX - CameraOffsetX, ScreenHeight - CursorScreenY - CameraOffsetY);
            LastCursorSendTime = GameTime;
        }
    }
    if ((remote && TargetCursorShown && AutoCameraOn) || (!remote && TargetCursorShown) ||
        (CameraTargetGear && AutoCameraOn)) {
        const int32_t half = ScreenWidth / 2;
        if (CursorScreenX < -half + margin) {
            CameraOffsetX += -half + margin - CursorScreenX;
            CursorScreenX = -half + margin;
        }
        if (CursorScreenX > half - margin) {
            CameraOffsetX += half - margin - CursorScreenX;
            CursorScreenX = half - margin;
        }
        const int32_t top =
            std::min(ScreenHeight - margin,
                     ScreenHeight / 2 -
                         static_cast<int32_t>(std::trunc(ScreenHeight / static_cast<double>(WorldScale))) + margin);
        if (CursorScreenY < top) {
            CameraOffsetY += CursorScreenY - top;
            CursorScreenY = top;
        }
        if (CursorScreenY > ScreenHeight - margin) {
            CameraOffsetY += CursorScreenY - ScreenHeight + margin;
            CursorScreenY = ScreenHeight - margin;
        }
    } else if (WindowFocused) {
        CameraOffsetX = CameraOffsetX - CursorScreenX + PrevCursorX;
        CameraOffsetY = CameraOffsetY + CursorScreenY - PrevCursorY;
        CursorScreenX = 0;
        CursorScreenY = ScreenHeight / 2;
    }
    PrevCursorX = CursorScreenX;
    PrevCursorY = CursorScreenY;

    CameraOffsetY = std::min(CameraOffsetY, LAND_HEIGHT + 1024);
    CameraOffsetY = std::max(CameraOffsetY, limit);
    CameraOffsetX = std::max(CameraOffsetX, -LAND_WIDTH - 1024);
    CameraOffsetX = std::min(CameraOffsetX, 1024);
}

void ShakeCamera(int32_t Amount) {
    if (TargetCursorShown) return;
    const int64_t b =
        std::max<int64_t>(1, std::llround(static_cast<double>(Amount) * static_cast<double>(ZoomNow) * 0.5));
    const auto span = static_cast<uint32_t>(std::min<int64_t>(2 * b + 1, 0x7FFFFFFF));
    CameraOffsetX += static_cast<int32_t>(static_cast<int64_t>(CosmeticRandom(span)) - b);
    CameraOffsetY += static_cast<int32_t>(static_cast<int64_t>(CosmeticRandom(span)) - b);
}

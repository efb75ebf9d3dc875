// Head-up display pieces.
#include "presentation/hud.h"

#include <SDL_rect.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "presentation/fonts.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/text.h"
#include "presentation/textures.h"
#include "presentation/vgear_steps.h"
#include "presentation/video_rec.h"
#include "presentation/world_frame.h"

PTexture RecTexture = nullptr;
int32_t AmmoMenuAnimState = 0;
SDL_Rect AmmoMenuRect{};

void InitHudModule() {
    RecTexture = nullptr;
}

void FreeHudTextures() {
    ReleaseTexture(RecTexture);
}

void DrawTurnTimer() {
    if (!((TurnTimeLeft > 0 && TurnTimeLeft < 999000) || ReadyTimeLeft > 0)) return;
    int32_t t = ReadyTimeLeft > 0 ? (ReadyTimeLeft - 1) / 1000 + 1 : (TurnTimeLeft - 1) / 1000 + 1;
    TSprite digits = sprBigDigit;
    if (GamePaused || !TurnClockTicking)
        digits = sprBigDigitGray;
    else if (ReadyTimeLeft > 0)
        digits = sprBigDigitGreen;
    else if (RetreatTimeRunning)
        digits = sprBigDigitRed;
    const int32_t half = ScreenWidth / 2, y = ScreenHeight - 48;
    int32_t o = t >= 100 ? 112 : t >= 10 ? 96 : 80;
    DrawSpriteFrame(sprFrame, o - half, y, 1);
    while (t > 0) {
        o -= 32;
        DrawSpriteFrame(digits, o - half, y, t % 10);
        t /= 10;
    }
    DrawSpriteFrame(sprFrame, o - 4 - half, y, 0);
}

void DrawWindBar() {
    const int32_t half = ScreenWidth / 2;
    DrawSpriteFrame(sprWindBar, half - 180, ScreenHeight - 30, 0);
    const uint32_t a = WallClockTicks / 64;
    const int32_t w = WindBarWidth;
    if (w > 0) {
        const SDL_Rect src{8 - static_cast<int32_t>(a % 9), 0, w, 13};
        DrawTextureFromRect(half - 103, ScreenHeight - 28, w, 13, src, SpritesData[sprWindR].Texture, 1);
    } else if (w < 0) {
        const SDL_Rect src{static_cast<int32_t>((a + static_cast<uint32_t>(w)) % 9), 0, -w, 13};
        DrawTextureFromRect(half - 106 + w, ScreenHeight - 28, -w, 13, src, SpritesData[sprWindL].Texture, 1);
    }
}

void DrawLagIndicator() {
    if (!WaitingForInput) return;
    DrawSpriteFrame(sprLag, 32 - ScreenWidth / 2, 32, static_cast<int32_t>((WallClockTicks / 128) % 12));
}

void DrawRecordingIndicator() {
    if (!DemoPreRecording) return;
    if (!RecTexture) RecTexture = RenderString("rec", 0xFFFFFF, fntBig);
    DrawTexture(50 - ScreenWidth / 2, 20, RecTexture);
    const int32_t pulse = std::abs(static_cast<int32_t>((WallClockTicks / 2) % 512) - 255);
    DrawFilledCircle(30 - ScreenWidth / 2, 35, 10, 255, 0, 0, static_cast<uint8_t>(std::min(255, pulse)));
}

void DrawPowerMeterDots(int32_t X, int32_t Y, bool FacingLeft, uint32_t AimAngle, uint32_t Power) {
    const double s = FacingLeft ? -1.0 : 1.0;
    const double a = static_cast<double>(AimAngle) * std::numbers::pi / 2048;
    const int64_t n = static_cast<int64_t>(std::min(Power, 100000u)) * 24 / 1500;
    for (int64_t i = n; i >= 0; --i) {
        const double r = static_cast<double>(2 * i + 24);
        const int32_t x = X + static_cast<int32_t>(std::lround(CameraOffsetX + r * s * std::sin(a))) - 16;
        const int32_t y = Y + static_cast<int32_t>(std::lround(CameraOffsetY - r * std::cos(a))) - 16;
        DrawSpriteFrame(sprPower, x, y, static_cast<int32_t>(i));
    }
}

// Captions.
#include "presentation/captions.h"

#include "presentation/fonts.h"
#include "presentation/render.h"
#include "presentation/text.h"
#include "presentation/textures.h"

std::array<TCaptionStr, capgrpCount> Captions{};

namespace {

constexpr uint32_t GameStateCaptionTime = 2200;
constexpr uint32_t CaptionBaseTime = 1400;
constexpr uint32_t CaptionTimePerPixel = 3;

// Shows Text in the group's slot, replacing what was there; nothing headless or for no text.
void ShowCaption(std::string_view Text, uint32_t Color, TCapGroup Group) {
    if (HeadlessMode || Text.empty() || Group >= capgrpCount) return;
    TCaptionStr& slot = Captions[Group];
    // The same text in the same colour keeps its texture and just gets a new expiry time, so a
    // repeated caption is not rendered again.
    if (slot.Text != Text || slot.Color != Color) ReleaseTexture(slot.Texture);
    if (!slot.Texture) {
        slot.Color = Color;
        slot.Text = std::string(Text);
        slot.Texture = RenderString(Text, Color, fntBig);
    }
    const uint32_t width = slot.Texture ? static_cast<uint32_t>(std::max(slot.Texture->width, 0)) : 0;
    // A caption 200 pixels wide stays 1400 + 600 = 2000 milliseconds. If rendering gave no texture
    // the width counts as 0.
    slot.ExpiresAt = Group == capgrpGameState ? WallClockTicks + GameStateCaptionTime
                                              : WallClockTicks + CaptionBaseTime + CaptionTimePerPixel * width;
}

}  // namespace

void InitCaptionsModule() {
    Captions = {};
    EffectOutput.AddCaption = ShowCaption;
}

void FreeCaptionsModule() {
    // Unhooked before the textures go, so no new caption arrives in a slot being released.
    EffectOutput.AddCaption = nullptr;
    for (TCaptionStr& c : Captions) ReleaseTexture(c.Texture);
}

void DrawCaptionStack() {
    int32_t y = 8;
    for (TCaptionStr& slot : Captions) {
        if (!slot.Texture) continue;
        DrawTextureCentered(0, y, slot.Texture);
        // Free slots take no height, so the captions below move up when one expires.
        y += slot.Texture->height + 2;
        if (slot.ExpiresAt <= WallClockTicks) {
            ReleaseTexture(slot.Texture);
            slot.Text.clear();
            slot.ExpiresAt = 0;
        }
    }
}

// With FreeOnly the text and colour stay in the slot, so a later call without it can render the
// caption again. Expiry times are not renewed.
void ReloadCaptions(bool FreeOnly) {
    for (TCaptionStr& slot : Captions) {
        if (FreeOnly) {
            ReleaseTexture(slot.Texture);
        } else if (!slot.Text.empty()) {
            ReleaseTexture(slot.Texture);
            slot.Texture = RenderString(slot.Text, slot.Color, fntBig);
        }
    }
}

// Captions: one text slot per caption group, shown centred at the top of the screen and retired
// after a time that grows with the caption's width (measured in real time, so it runs on while
// the game is paused).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/effects.h"
#include "core/variables.h"

struct TCaptionStr {
    PTexture Texture = nullptr;  // owned by the slot; nil when the slot is free
    uint32_t ExpiresAt = 0;      // WallClockTicks at which it goes
    std::string Text;
    uint32_t Color = 0;  // 0xRRGGBB in the low 24 bits
};

extern std::array<TCaptionStr, capgrpCount> Captions;

// Takes the game's captions (core/effects.h) from here on.
void InitCaptionsModule();
void FreeCaptionsModule();
// Draws the slots top down and retires the expired ones (drawn once more in that frame).
void DrawCaptionStack();
// Renders every held text anew (after a video mode change), or with FreeOnly only releases.
void ReloadCaptions(bool FreeOnly);

// Captions: one text slot per caption group, drawn over the world. Minimal until the module
// lands: nothing is shown.
#pragma once

#include <cstdint>
#include <string_view>

enum TCapGroup : uint8_t {
    capgrpGameState, capgrpAmmoinfo, capgrpVolume, capgrpMessage, capgrpMessage2, capgrpAmmostate,
    capgrpCount
};

void InitCaptionsModule();
void FreeCaptionsModule();
// Color is 0xAARRGGBB.
void AddCaption(std::string_view Text, uint32_t Color, TCapGroup Group);

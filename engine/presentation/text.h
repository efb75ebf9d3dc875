// Text: rendered strings, damage and health tags. Minimal until the module lands: nothing is
// rendered (a missing texture is what headless mode gives too).
#pragma once

#include <cstdint>
#include <string_view>

#include "presentation/fonts.h"

struct TTexture;
struct THedgehog;

// Color is 0xAARRGGBB; nil in headless mode.
TTexture* RenderString(std::string_view Text, uint32_t Color, TFontIndex Font);
void AddDamageTag(int32_t X, int32_t Y, int32_t Damage, uint32_t Color);
void RefreshHealthTag(THedgehog* Hedgehog);

// Text: minimal until the module lands.
#include "presentation/text.h"

TTexture* RenderString(std::string_view, uint32_t, TFontIndex) { return nullptr; }
void AddDamageTag(int32_t, int32_t, int32_t, uint32_t) {}
void RefreshHealthTag(THedgehog*) {}

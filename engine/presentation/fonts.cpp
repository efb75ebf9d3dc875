// Fonts: minimal until the module lands (font table only).
#include "presentation/fonts.h"

const std::array<TFontInfo, fntCount> FontsDefault = {{
    {nullptr, 12, 0, "DejaVuSans-Bold.ttf"},
    {nullptr, 24, 0, "DejaVuSans-Bold.ttf"},
    {nullptr, 10, 0, "DejaVuSans-Bold.ttf"},
    {nullptr, 12, 0, "wqy-zenhei.ttc"},
    {nullptr, 24, 0, "wqy-zenhei.ttc"},
    {nullptr, 10, 0, "wqy-zenhei.ttc"},
}};

std::array<TFontInfo, fntCount> Fonts;

void LoadFonts() {}
void LoadDefaultClanColors(std::string_view) {}
void LoadHedgehogHat(THedgehog*, std::string_view) {}

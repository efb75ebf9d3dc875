// Fonts, team graphics and clan colours. Minimal until the module lands: the font table and
// the clan-colour loader's name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A font with CJK characters sits three places after its Latin counterpart.
enum TFontIndex : uint8_t { fntNormal, fntBig, fntSmall, fntNormalCJK, fntBigCJK, fntSmallCJK, fntCount };

struct _TTF_Font;

struct TFontInfo {
    _TTF_Font* Handle = nullptr;  // open font, nil until LoadFonts
    int32_t Height = 0;           // point size
    int32_t Style = 0;            // SDL_ttf style bits
    std::string_view Name;        // file in the fonts folder
};

extern const std::array<TFontInfo, fntCount> FontsDefault;
// Working copy, restored at every game-variable init.
extern std::array<TFontInfo, fntCount> Fonts;

// Opens the fonts; nothing yet.
void LoadFonts();
// Reads the "[colors]" section of the settings file into ClanColorPalette; nothing yet.
void LoadDefaultClanColors(std::string_view File);
struct THedgehog;
// Loads the named hat image as the hedgehog's hat texture; nothing yet.
void LoadHedgehogHat(THedgehog* Hedgehog, std::string_view Hat);

// Fonts, team graphics and clan colours: the six fonts, the textures that belong to teams and
// hedgehogs (names, flag box, grave, health tags, hats), the clan health-bar boxes, and the
// default clan colours of the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/variables.h"
#include "presentation/textures.h"

struct SDL_Surface;
struct SDL_Rect;
struct _TTF_Font;

// A font with CJK characters sits three places after its Latin counterpart.
enum TFontIndex : uint8_t { fntNormal, fntBig, fntSmall, fntNormalCJK, fntBigCJK, fntSmallCJK, fntCount };

struct TFontInfo {
    _TTF_Font* Handle = nullptr;  // open font, nil until LoadFonts
    int32_t Height = 0;           // point size
    int32_t Style = 0;            // SDL_ttf style bits
    std::string_view Name;        // file in the fonts folder
};

inline constexpr std::array<TFontInfo, fntCount> FontsDefault = {{
    {nullptr, 12, 0, "DejaVuSans-Bold.ttf"},
    {nullptr, 24, 0, "DejaVuSans-Bold.ttf"},
    {nullptr, 10, 0, "DejaVuSans-Bold.ttf"},
    {nullptr, 12, 0, "wqy-zenhei.ttc"},
    {nullptr, 24, 0, "wqy-zenhei.ttc"},
    {nullptr, 10, 0, "wqy-zenhei.ttc"},
}};
// Working copy, restored at every game-variable init.
extern std::array<TFontInfo, fntCount> Fonts;

inline constexpr std::string_view DefaultFlag = "zanbor";
inline constexpr std::string_view DefaultGrave = "Statue";

// What a hedgehog slot and a team show of the game's records (the team's name, owner, flag,
// grave, label and kills; the hedgehog's name, health and hat): the textures made from them,
// and the hat a hedgehog shows (its own, or a holiday's).
struct THogGraphics {
    std::string Hat = "NoHat";
    PTexture NameTex = nullptr;
    PTexture HealthTex = nullptr;
    PTexture HatTex = nullptr;
};
struct TTeamGraphics {
    PTexture NameTex = nullptr, OwnerTex = nullptr, FlagTex = nullptr, AIKillsTex = nullptr, LabelTex = nullptr,
             GraveTex = nullptr;
    int32_t HealthBarY = 0;
    std::array<THogGraphics, 8> Hogs{};
};
// Indexed like TeamSlots.
extern std::array<TTeamGraphics, MaxTeams> TeamGraphics;
// One rounded health-bar box per clan slot, in the clan's colour.
extern std::array<PTexture, MaxClans> ClanHealthBarTex;

extern SDL_Surface* CachedHatSurface;
extern std::string CachedHatName;

// Opens the six fonts (not in headless mode); a font that cannot be opened is fatal.
void LoadFonts();
// Closes the fonts and shuts SDL_ttf down.
void FreeFonts();
// Reads the "[colors]" section of the settings file into ClanColorPalette.
void LoadDefaultClanColors(std::string_view FileName);

// Writes one line of text at (X + 4, Y + 2) and returns its box with a 4 and 2 pixel margin.
void WriteTextToSurface(SDL_Rect& Rect, SDL_Surface* Surface, int32_t X, int32_t Y, uint32_t Color, TFontIndex Font,
                        std::string_view Text);
// A rounded box with a white border filled with Color; nil after a fatal error.
PTexture MakeColorBoxTexture(int32_t Width, int32_t Height, uint32_t Color);

// The 32 x 32 flag box of a team: the flag image (or the default flag) in a rounded frame, with
// the bot-level mark for levels 1 to 5. Flag becomes "cpu" for bots and the default flag for a
// human team that names a bot flag.
PTexture MakeTeamFlagTexture(std::string& Flag, bool IsBot, int32_t BotLevel);

// Team, hedgehog and clan graphics of every team; nothing in headless mode.
void LoadTeamGraphics(TFontIndex Font);
// After a clan's colour changed: its teams' and hedgehogs' name and health tags and its health
// bar box are drawn again in the new colour (only those that exist: nothing without a screen).
void RefreshClanGraphics(PClan Clan);
// Every team's grave; a missing grave falls back to the default one, which must exist.
void LoadTeamGraves();
void RefreshAllHealthTags();
// Releases every team, hedgehog and clan texture.
void FreeTeamGraphics();

struct THedgehog;
// The graphics of a hedgehog's or a team's place in TeamSlots; nil outside the slots.
THogGraphics* HogGraphicsOf(const THedgehog* Hog);
TTeamGraphics* TeamGraphicsOf(const TTeam* Team);
// What LoadHedgehogHat (core/effects.h) does; KeepCached keeps the hat's image for the next
// hedgehog that wears the same hat.
void LoadHogHat(THedgehog* Hedgehog, std::string_view Hat, bool KeepCached = false);
// What RefreshHealthTag and RefreshTeamKills (core/effects.h) do.
void RenderHealthTag(THedgehog* Hedgehog);
void RenderTeamKills(TTeam* Team, uint32_t Color);
// The texture of a hat image, edge-clamped; nil when there is no such hat. The cache is emptied.
PTexture LoadHatTexture(std::string_view Hat);
void FreeCachedHatSurface();

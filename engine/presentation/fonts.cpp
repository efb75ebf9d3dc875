// Fonts, team graphics and clan colours.
#include "presentation/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/store.h"
#include "presentation/text.h"
#include "world/gears.h"
#include "world/teams.h"

// Opens the fonts and turns team, hedgehog and clan data into the textures that are drawn for
// them. LoadFonts has to run first, because WriteTextToSurface draws nothing while a font handle
// is empty. LoadTeamGraphics then fills TeamGraphics and the clan health bars, and LoadTeamGraves
// adds the graves. Later changes go through the Render and Refresh functions, which release an old
// texture before putting a new one in its place. Hat loading shares one cached surface, so that
// hedgehogs with the same hat in a row cost one image load.
std::array<TFontInfo, fntCount> Fonts = FontsDefault;
// Runs parallel to TeamSlots: entry i belongs to the team in slot i, and its Hogs follow the order
// of that team's Hedgehogs.
std::array<TTeamGraphics, MaxTeams> TeamGraphics;
// Shares its index with ClanSlots.
std::array<PTexture, MaxClans> ClanHealthBarTex{};
// Owned here and freed by FreeCachedHatSurface. It changes together with CachedHatName: while no
// surface is held, the name is "NoHat".
SDL_Surface* CachedHatSurface = nullptr;
std::string CachedHatName = "NoHat";

namespace {

constexpr uint32_t White = 0xFFFFFFFF;
// The blue of 0x10 keeps this colour different from colour key 0 even in the colour bits alone, so
// it does not count as transparent on a keyed surface.
constexpr uint32_t NearBlack = 0xFF000010;
// Team and hedgehog texts are drawn in their clan's colour.
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr NewSurface(int32_t W, int32_t H) {
    // The masks put red in the lowest byte and alpha in the highest, which is the layout PixelOf
    // produces and WriteTextToSurface converts its text to.
    return SurfacePtr(SDL_CreateRGBSurface(0, W, H, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), &SDL_FreeSurface);
}

// A new surface with colour key 0, fatal when either step fails; nil then.
SurfacePtr NewKeyedSurface(int32_t W, int32_t H) {
    SurfacePtr S = NewSurface(W, H);
    // CheckOrReport gives true when the check failed, so the true branch is the failure path.
    if (CheckOrReport(S != nullptr, "Error creating SDL surface", true)) return SurfacePtr(nullptr, &SDL_FreeSurface);
    if (CheckOrReport(SDL_SetColorKey(S.get(), SDL_TRUE, 0) == 0, "Error setting transparent color", true))
        return SurfacePtr(nullptr, &SDL_FreeSurface);
    return S;
}

// Expects a surface of 32 bits per pixel that the caller has locked. Points outside it are
// ignored.
void PutPixel(SDL_Surface* S, int32_t X, int32_t Y, uint32_t Value) {
    if (X < 0 || Y < 0 || X >= S->w || Y >= S->h) return;
    // The pitch counts bytes, so the row is found on a byte pointer before the cast, and only X
    // steps in whole pixels.
    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(S->pixels) + Y * S->pitch)[X] = Value;
}

// Pixel word of the engine format for a 0xAARRGGBB colour.
uint32_t PixelOf(uint32_t Argb) {
    // Swaps red and blue and leaves green and alpha in place: NearBlack, 0xFF000010, becomes
    // 0xFF100000.
    return ((Argb >> 16) & 0xFF) | (Argb & 0xFF00) | ((Argb & 0xFF) << 16) | (Argb & 0xFF000000);
}

// The part of the bot-level image laid over a bot team's flag: the higher the level, the smaller.
struct TBotMark {
    int32_t X, Y, W, H;
};
// Indexed by level minus 1. The entry for level 1 is only a placeholder, since MakeTeamFlagTexture
// replaces it with the full size of the level image.
constexpr std::array<TBotMark, 5> BotMarks = {
    {{0, 0, 0, 0}, {5, 2, 17, 13}, {9, 5, 13, 10}, {13, 9, 9, 6}, {17, 11, 5, 4}}};

// A holiday hat for a hedgehog without one, and the tomato on the first of April.
void ApplyHolidayHat(std::string& Hat, const std::tm& Today) {
    // tm_mon counts from 0, so April arrives as 3 and becomes 4 here.
    const int Month = Today.tm_mon + 1, Day = Today.tm_mday;
    if (Hat == "NoHat") {
        if (Month == 4 && Day == 20) Hat = "eastertop";
        if (Month == 12 && Day >= 24 && Day <= 26) Hat = "Santa";
        if (Month == 10 && Day == 31) Hat = "fr_pumpkin";
    }
    // Stands outside the "NoHat" test, so the tomato replaces a chosen hat as well. AprilFirstMode
    // is a global that this function sets but never clears.
    if (Month == 4 && Day == 1) {
        AprilFirstMode = true;
        Hat = "fr_tomato";
    }
}

}  // namespace

namespace {

// Compares pointers slot by slot and gives -1 for a team that holds no slot; callers must test for
// that before indexing.
int32_t TeamSlotOf(const TTeam* Team) {
    for (int32_t i = 0; i < MaxTeams; ++i)
        if (TeamSlots[static_cast<size_t>(i)] == Team) return i;
    return -1;
}

}  // namespace

TTeamGraphics* TeamGraphicsOf(const TTeam* Team) {
    const int32_t Slot = TeamSlotOf(Team);
    return Slot < 0 ? nullptr : &TeamGraphics[static_cast<size_t>(Slot)];
}

THogGraphics* HogGraphicsOf(const THedgehog* Hog) {
    if (!Hog || !Hog->Team) return nullptr;
    const int32_t Slot = TeamSlotOf(Hog->Team);
    if (Slot < 0) return nullptr;
    // The index is the distance from the start of the team's own array, so Hog must point into
    // that array and not at a copy. The range check below turns an index outside it into a null
    // result.
    const auto Index = Hog - Hog->Team->Hedgehogs.data();
    if (Index < 0 || Index >= static_cast<long>(Hog->Team->Hedgehogs.size())) return nullptr;
    return &TeamGraphics[static_cast<size_t>(Slot)].Hogs[static_cast<size_t>(Index)];
}

void LoadFonts() {
    LogLine("LoadFonts();");
    if (HeadlessMode) return;
    for (TFontInfo& F : Fonts) {
        const std::string Path = DataPaths[dpFonts] + "/" + std::string(F.Name);
        ConsoleWrite("Loading " + Path + " (" + std::to_string(F.Height) + "pt)... ");
        SDL_RWops* Stream = OpenDataRWopsForRead(Path);
        // The 1 hands the stream over to SDL_ttf, which closes it itself, so it must not be closed
        // here.
        F.Handle = Stream ? TTF_OpenFontRW(Stream, 1, F.Height) : nullptr;
        if (CheckOrReportSDL(F.Handle != nullptr, "TTF_OpenFontRW", true)) return;
        if (!F.Handle) return;
        TTF_SetFontStyle(F.Handle, F.Style);
        ConsoleWriteLine("ok");
    }
}

// Fonts are closed before TTF_Quit because a font may not be closed once the library has shut
// down. Emptied handles make a second call harmless and stop WriteTextToSurface from using a
// closed font.
void FreeFonts() {
    for (TFontInfo& F : Fonts) {
        if (F.Handle) TTF_CloseFont(F.Handle);
        F.Handle = nullptr;
    }
    if (TTF_WasInit()) TTF_Quit();
}

void LoadDefaultClanColors(std::string_view FileName) {
    if (HeadlessMode) return;
    const std::string Name(FileName);
    ConsoleWriteLine("Loading default clan colors from: " + Name);
    if (!DataFileExists(Name)) {
        ConsoleWriteLine("Settings file not found");
        return;
    }
    PDataFile F = OpenDataFileForRead(Name);
    if (!F) return;
    std::string Line;
    // Skips ahead to the "[colors]" line. Without one, the file is at its end and the next loop
    // does not run.
    while (!DataFileAtEnd(F)) {
        ReadDataLine(F, Line);
        if (Line == "[colors]") break;
    }
    // The section ends at the first blank line or at the end of the file. Line still holds
    // "[colors]" on entry, which lets the first round start.
    while (!DataFileAtEnd(F) && !Line.empty()) {
        ReadDataLine(F, Line);
        const size_t Eq = Line.find('=');
        // Without a "=" the whole line becomes the key, and the empty Value drops the entry
        // further down.
        const std::string Key = Line.substr(0, Eq);
        if (Key.rfind("color", 0) != 0) continue;
        // The index is the number after "color" (a malformed one reads 0), of which the low
        // byte counts. A colour that is not hexadecimal is reported and changes nothing, rather
        // than turn the clan black.
        const auto Index = static_cast<uint8_t>(TextToInt(std::string_view(Key).substr(5)));
        std::string Value = Eq == std::string::npos ? std::string() : Line.substr(Eq + 1);
        if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"') Value = Value.substr(1, Value.size() - 2);
        if (Value.empty() || Value[0] != '#') continue;
        // At most 9 characters means "#" and eight hexadecimal digits, which is what fits into 32
        // bits.
        const bool ValueOk = Value.size() >= 2 && Value.size() <= 9 &&
                             Value.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ValueOk) {
            ConsoleWriteLine("Ignoring clan colour entry: " + Line);
            continue;
        }
        if (Index >= ClanColorPalette.size()) continue;
        // The "$" takes the place of "#" to mark a hexadecimal number: color1="#ff0000" stores
        // 0xFF0000 at index 1.
        ClanColorPalette[Index] = static_cast<uint32_t>(TextToInt("$" + Value.substr(1)));
    }
    CloseDataFile(F);
}

// Draws the text with a margin of 4 pixels at the sides and 2 above and below, and reports the
// padded box in Rect. A text of 50 by 12 at (10, 20) is drawn at (14, 22) and gives the box 10,
// 20, 58, 16. Rect keeps its old value when the font or surface is missing or the text can't be
// rendered.
void WriteTextToSurface(SDL_Rect& Rect, SDL_Surface* Surface, int32_t X, int32_t Y, uint32_t Color, TFontIndex Font,
                        std::string_view Text) {
    TTF_Font* Handle = Font < fntCount ? Fonts[Font].Handle : nullptr;
    if (!Handle || !Surface) return;
    const std::string T(Text);
    int W = 0, H = 0;
    TTF_SizeUTF8(Handle, T.c_str(), &W, &H);
    // Color is 0xRRGGBB; its top byte is ignored and the text is drawn opaque.
    const SDL_Color C{static_cast<uint8_t>(Color >> 16), static_cast<uint8_t>(Color >> 8), static_cast<uint8_t>(Color),
                      255};
    SurfacePtr Raw(TTF_RenderUTF8_Blended(Handle, T.c_str(), C), &SDL_FreeSurface);
    if (!Raw) return;
    SurfacePtr Converted(SDL_ConvertSurfaceFormat(Raw.get(), SDL_PIXELFORMAT_ABGR8888, 0), &SDL_FreeSurface);
    if (Converted) {
        // A blit takes only the position from its target rectangle, so the zero width and height
        // do no harm.
        SDL_Rect Dst{X + 4, Y + 2, 0, 0};
        SDL_BlitSurface(Converted.get(), nullptr, Surface, &Dst);
    }
    Rect = SDL_Rect{X, Y, W + 8, H + 4};
}

PTexture MakeColorBoxTexture(int32_t Width, int32_t Height, uint32_t Color) {
    if (Width <= 0 || Height <= 0) return nullptr;
    SurfacePtr S = NewKeyedSurface(Width, Height);
    if (!S || !NoFatalError) return nullptr;
    DrawRoundRect(SDL_Rect{0, 0, Width, Height}, White, NearBlack, S.get(), true);
    // Insets the coloured box by 2 pixels on each side: a bar of 133 by 19 gets an inner box of
    // 129 by 15.
    DrawRoundRect(SDL_Rect{2, 2, Width - 4, Height - 4}, Color, Color, S.get(), false);
    return Surface2Tex(S.get(), false);
}

// Layers three images: the bot mark goes onto the flag, the flag onto the box at (2, 2), and the
// corners come last. Flag is changed in place: a bot team gets "cpu", and a team without bots that
// asks for one of the two cpu flags gets the default.
PTexture MakeTeamFlagTexture(std::string& Flag, bool IsBot, int32_t BotLevel) {
    SurfacePtr Box = NewKeyedSurface(32, 32);
    if (!Box || !NoFatalError) return nullptr;
    DrawRoundRect(SDL_Rect{0, 0, 26, 19}, White, NearBlack, Box.get(), true);
    if (IsBot)
        Flag = "cpu";
    else if (Flag == "cpu" || Flag == "cpu_plain")
        Flag = DefaultFlag;
    // A flag name from outside that could leave the flags folder is not read at all.
    SurfacePtr Img(IsSafeDataName(Flag) ? LoadDataImageAltFile(dpFlags, Flag, DefaultFlag, 0)
                                        : LoadDataImage(dpFlags, DefaultFlag, 0),
                   &SDL_FreeSurface);
    if (!Img) {
        CheckOrReport(false, "Failed to load flag \"" + Flag + "\" as well as the default flag", true);
    } else {
        SDL_Surface* Levels = SpritesData[sprBotlevels].Surface;
        // Level 0, which LoadTeamGraphics passes for mixed levels, gets no mark.
        if (Levels && BotLevel >= 1 && BotLevel <= 5) {
            TBotMark M = BotMarks[static_cast<size_t>(BotLevel - 1)];
            if (BotLevel == 1) M = {0, 0, Levels->w, Levels->h};
            // The same X and Y serve as source and target, so the mark covers the part of the flag
            // it was cut from. Level 3 copies 13 by 10 pixels from (9, 5) to (9, 5).
            BlendSurfaceRect(Levels, Img.get(), M.X, M.Y, M.W, M.H, M.X, M.Y);
        }
        BlendSurfaceRect(Img.get(), Box.get(), 0, 0, Img->w, Img->h, 2, 2);
    }
    {
        // The inner block ends the lock's life before Surface2Tex gets the box.
        TSurfaceLock Lock(Box.get());
        const uint32_t Corner = PixelOf(NearBlack);
        // Overpaints the four corner pixels of the 22 by 15 flag area, so this has to follow the
        // blend of the flag.
        for (const auto& [X, Y] : {std::pair{2, 2}, {23, 2}, {2, 16}, {23, 16}}) PutPixel(Box.get(), X, Y, Corner);
    }
    return Surface2Tex(Box.get(), false);
}

void LoadTeamGraphics(TFontIndex Font) {
    if (HeadlessMode) return;
    const std::time_t Now = std::time(nullptr);
    std::tm Today{};
    localtime_r(&Now, &Today);
    // Every occupied slot moves up by 21, so the first team gets -25 and the second -46. Empty
    // slots leave no gap.
    int32_t RunningY = -4;
    for (size_t t = 0; t < TeamSlots.size(); ++t) {
        TTeam* Team = TeamSlots[t];
        if (!Team) continue;
        TTeamGraphics& G = TeamGraphics[t];
        const uint32_t C = ClanColorOf(Team, White);
        // RefreshClanGraphics repeats this rule; the two must agree, or a recoloured name is
        // rendered with another limit.
        const uint32_t Limit = Team->RemoteDriven ? 128 : 0;
        G.NameTex = RenderString(Team->TeamName, C, Font, Limit);
        if (!Team->Owner.empty()) G.OwnerTex = RenderString(Team->Owner, C, Font, Limit);

        bool IsBot = false, SameLevel = true;
        int32_t Level = -1;
        for (const THedgehog& Hog : Team->Hedgehogs) {
            if (!Hog.Gear) continue;
            if (Hog.BotLevel > 0) IsBot = true;
            if (Level < 0)
                Level = Hog.BotLevel;
            else if (Level != Hog.BotLevel)
                SameLevel = false;
        }
        // Hedgehogs with levels 2 and 3, or a player beside a bot, give level 0: the team still
        // counts as a bot team but its flag carries no level mark. Level also becomes 0 when no
        // hedgehog has a gear.
        if (!SameLevel || Level < 0) Level = 0;
        // A copy, because MakeTeamFlagTexture may overwrite the name and the team's own setting
        // has to stay.
        std::string Flag = Team->Flag;
        G.FlagTex = MakeTeamFlagTexture(Flag, IsBot, Level);
        if (!NoFatalError) return;

        G.AIKillsTex = RenderString(std::to_string(Team->Stats.AIKills), C, fntNormal);
        G.LabelTex = RenderString(Team->Label, C, fntNormal);
        RunningY -= 21;
        G.HealthBarY = RunningY;

        for (size_t h = 0; h < Team->Hedgehogs.size(); ++h) {
            THedgehog& Hog = Team->Hedgehogs[h];
            if (!Hog.Gear) continue;
            THogGraphics& HG = G.Hogs[h];
            HG.NameTex = RenderString(Hog.Name, C, fntNormal, Limit);
            HG.Hat = Hog.Hat.empty() ? std::string("NoHat") : Hog.Hat;
            if (HolidaySilliness) ApplyHolidayHat(HG.Hat, Today);
            if (HG.Hat == "NoHat") continue;
            // A reserved hat names the player it belongs to; only that player's team loads it
            // from the reserved folder.
            if (HG.Hat.size() >= 40 && HG.Hat.compare(0, 8, "Reserved") == 0 &&
                HG.Hat.compare(8, 32, Team->PlayerId) == 0 && Team->PlayerId.size() == 32)
                LoadHogHat(&Hog, "Reserved/" + HG.Hat.substr(8), true);
            else
                LoadHogHat(&Hog, HG.Hat, true);
        }
    }
    // The hats above were loaded with KeepCached set, so the last one is still held and is let go
    // here.
    FreeCachedHatSurface();
    MissionIconsSurface = LoadDataImage(dpGraphics, "missions", ilCritical);
    if (!NoFatalError) return;
    if (SurfacePtr Box = NewSurface(28, 28)) {
        DrawRoundRect(SDL_Rect{0, 0, 28, 28}, White, NearBlack, Box.get(), true);
        HudGlyphTexture = Surface2Tex(Box.get(), false);
    }
    for (size_t c = 0; c < ClanSlots.size() && static_cast<int32_t>(c) < ClansCount; ++c)
        if (ClanSlots[c]) ClanHealthBarTex[c] = MakeColorBoxTexture(133, 19, ClanSlots[c]->Color);
    HealthBarTexture = MakeColorBoxTexture(133, 19, White);
}

void LoadTeamGraves() {
    for (size_t t = 0; t < TeamSlots.size(); ++t) {
        if (!TeamSlots[t]) continue;
        TTeamGraphics& G = TeamGraphics[t];
        const std::string& Named = TeamSlots[t]->Grave;
        const std::string_view Grave = Named.empty() || !IsSafeDataName(Named) ? DefaultGrave : Named;
        SurfacePtr Img(LoadDataImageAltFile(dpGraves, Grave, DefaultGrave, ilCritical | ilColorKey), &SDL_FreeSurface);
        // Ends the whole loop, so the slots after a failed grave get no texture either.
        if (!Img) return;
        G.GraveTex = Surface2Tex(Img.get(), false);
    }
}

// Looks at Gear alone, so hidden hedgehogs keep the tag they have.
void RefreshAllHealthTags() {
    for (size_t t = 0; t < TeamSlots.size(); ++t) {
        if (!TeamSlots[t]) continue;
        for (THedgehog& Hog : TeamSlots[t]->Hedgehogs)
            if (Hog.Gear) RenderHealthTag(&Hog);
    }
}

void FreeTeamGraphics() {
    // Walks the graphics and not the teams, so a slot whose team is gone is released too. Some
    // textures were never made, such as OwnerTex for a team without an owner, so ReleaseTexture
    // has to accept an empty one.
    for (TTeamGraphics& G : TeamGraphics) {
        for (PTexture* T : {&G.NameTex, &G.OwnerTex, &G.GraveTex, &G.AIKillsTex, &G.LabelTex, &G.FlagTex})
            ReleaseTexture(*T);
        for (THogGraphics& H : G.Hogs) {
            ReleaseTexture(H.NameTex);
            ReleaseTexture(H.HealthTex);
            ReleaseTexture(H.HatTex);
        }
    }
    for (PTexture& T : ClanHealthBarTex) ReleaseTexture(T);
}

// Gives the hedgehog a new hat texture, loading the image only when its name differs from the
// cached one. The old texture goes first, so a hat that can't be loaded leaves the hedgehog bare.
// "NoHat" with an empty cache matches the cached name and loads nothing.
void LoadHogHat(THedgehog* Hedgehog, std::string_view Hat, bool KeepCached) {
    THogGraphics* G = HogGraphicsOf(Hedgehog);
    if (G) ReleaseTexture(G->HatTex);
    if (Hat != CachedHatName) {
        FreeCachedHatSurface();
        if (IsSafeDataName(Hat)) CachedHatSurface = LoadDataImage(dpHats, Hat, 0);
    }
    LogLine("Hat => " + std::string(Hat));
    if (!CachedHatSurface) return;
    LogLine("Got Hat");
    if (G) G->HatTex = Surface2Tex(CachedHatSurface, true);
    // The name is recorded only once a surface is held, so a failed load is never taken for a
    // cached hat.
    if (KeepCached)
        CachedHatName = Hat;
    else
        FreeCachedHatSurface();
}

// Makes a hat texture that belongs to no hedgehog. It passes through the shared cache and leaves
// it empty, so the next LoadHogHat reads its image again.
PTexture LoadHatTexture(std::string_view Hat) {
    FreeCachedHatSurface();
    CachedHatSurface = LoadDataImage(dpHats, Hat, 0);
    PTexture Tex = CachedHatSurface ? Surface2Tex(CachedHatSurface, true) : nullptr;
    FreeCachedHatSurface();
    return Tex;
}

void FreeCachedHatSurface() {
    if (!CachedHatSurface) return;
    SDL_FreeSurface(CachedHatSurface);
    CachedHatSurface = nullptr;
    // Must be reset along with the surface, or LoadHogHat would take the freed hat for a cached
    // one and skip loading it.
    CachedHatName = "NoHat";
}

void RenderHealthTag(THedgehog* Hedgehog) {
    THogGraphics* G = HogGraphicsOf(Hedgehog);
    if (G == nullptr) return;
    // Released before the gear is looked at, so a hedgehog with no gear at all loses its tag.
    ReleaseTexture(G->HealthTex);
    // A hidden hedgehog's tag shows its hidden gear's health.
    const PGear Gear = Hedgehog->Gear != nullptr ? Hedgehog->Gear : Hedgehog->HiddenGear;
    if (Gear == nullptr || HeadlessMode) return;
    G->HealthTex = RenderString(std::to_string(Gear->Health), ClanColorOf(Hedgehog->Team, White), fntNormal);
}

void RenderTeamKills(TTeam* Team, uint32_t Color) {
    TTeamGraphics* G = TeamGraphicsOf(Team);
    if (G == nullptr) return;
    ReleaseTexture(G->AIKillsTex);
    G->AIKillsTex = RenderString(std::to_string(Team->Stats.AIKills), Color, fntNormal);
}

// Redraws names, health tags and the health bar in the clan's present colour, so Clan->Color has
// to be set before the call.
void RefreshClanGraphics(PClan Clan) {
    if (Clan == nullptr || HeadlessMode) return;
    for (size_t t = 0; t < TeamSlots.size(); ++t) {
        TTeam* Team = TeamSlots[t];
        if (Team == nullptr || Team->Clan != Clan) continue;
        TTeamGraphics& G = TeamGraphics[t];
        const uint32_t Limit = Team->RemoteDriven ? 128 : 0;
        // Only a name that was already made is redrawn; one that LoadTeamGraphics left out stays
        // out.
        if (G.NameTex != nullptr) {
            ReleaseTexture(G.NameTex);
            G.NameTex = RenderString(Team->TeamName, Clan->Color, fntNormal, Limit);
        }
        for (size_t h = 0; h < Team->Hedgehogs.size(); ++h) {
            THedgehog& Hog = Team->Hedgehogs[h];
            // Unlike RefreshAllHealthTags this includes hidden hedgehogs, whose tag
            // RenderHealthTag draws from the hidden gear.
            if (Hog.Gear == nullptr && Hog.HiddenGear == nullptr) continue;
            THogGraphics& HG = G.Hogs[h];
            if (HG.NameTex != nullptr) {
                ReleaseTexture(HG.NameTex);
                HG.NameTex = RenderString(Hog.Name, Clan->Color, fntNormal, Limit);
            }
            RenderHealthTag(&Hog);
        }
    }
    for (size_t c = 0; c < ClanSlots.size(); ++c)
        if (ClanSlots[c] == Clan && ClanHealthBarTex[c] != nullptr) {
            ReleaseTexture(ClanHealthBarTex[c]);
            ClanHealthBarTex[c] = MakeColorBoxTexture(133, 19, Clan->Color);
        }
}

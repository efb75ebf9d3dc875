// Head-up display pieces.
#include "presentation/hud.h"

#include <SDL_rect.h>
#include <SDL_surface.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>

#include "core/cmd_settings.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/locale.h"
#include "core/utils.h"
#include "core/zbfloat.h"
#include "presentation/camera.h"
#include "presentation/fonts.h"
#include "presentation/input.h"
#include "presentation/keys.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/text.h"
#include "presentation/textures.h"
#include "presentation/vgear_steps.h"
#include "presentation/video_rec.h"
#include "presentation/window.h"
#include "presentation/world_frame.h"
#include "world/gears.h"
#include "world/teams.h"

// These textures belong to this module. Each is rendered on demand by the drawing code below,
// replaced there when its content changes, and handed to ReleaseTexture in FreeHudTextures.
PTexture RecTexture = nullptr, FpsTexture = nullptr, GameClockTexture = nullptr, AmmoMenuTexture = nullptr;
// FrameCounter holds the frames since the rate was last worked out, FpsTimer the milliseconds
// gathered towards the next refresh.
uint32_t FrameCounter = 0, FpsTimer = 0, FpsValue = 0;
// 0 is closed, 1 sliding in, 2 open, 3 sliding out. AnimateAmmoMenu enters 1 and 3; DrawAmmoMenu
// finishes them into 2 and 0.
int32_t AmmoMenuAnimState = 0;
SDL_Rect AmmoMenuRect{};
// The WallClockTicks value from which slide progress is measured. A reversal sets it back into the
// past so that the slide resumes partway.
uint32_t AmmoMenuAnimStart = 0;
// AmmoMenuSlideX and Y are the current offset from the resting place in AmmoMenuRect; the Start
// pair is the offset when the menu is fully out of view.
int32_t AmmoMenuSlideX = 0, AmmoMenuSlideY = 0, AmmoMenuSlideStartX = 0, AmmoMenuSlideStartY = 0;
// Remembers which kind the tooltip was built for, so hovering over the same entry does not rebuild
// it on each frame.
TAmmoType LastTooltipAmmo = amNothing;

namespace {

// A clan colour this dark gets the light variants of sliders, fingers and target backs.
constexpr uint32_t DarkColorThreshold = 64;
// The slide and fade of the ammo menu take this long each way.
constexpr uint32_t MenuSlideTime = 200;
// Grid pitch in pixels, used both for painting the menu and for the hit test under the cursor.
// Changing it means changing the literal 33 in the grid lines and the icon start of 35 as well.
constexpr int32_t MenuCell = 33;
constexpr int32_t MenuShownSlots = 10;  // the last slot never shows in the menu

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// All three components must be low: 0x3F3F3F is dark, while 0x000040 is not, because its blue part
// reaches 64.
bool IsDarkColor(uint32_t Color) {
    return ((Color >> 16) & 0xFF) < DarkColorThreshold && ((Color >> 8) & 0xFF) < DarkColorThreshold &&
           (Color & 0xFF) < DarkColorThreshold;
}

// Moves 0xRRGGBB up one byte and fills in full alpha, so 0x123456 becomes 0x123456FF. Higher bits
// of the input are masked off first.
void TintClan(uint32_t Color) {
    SetTintColor(((Color & 0xFFFFFF) << 8) | 0xFF);
}

int32_t Width(PTexture T) {
    return T ? T->width : 0;
}

// Teams whose hedgehogs have all lost their gear get no health bar, even if some total health is
// still recorded.
bool HasHogOnField(const TTeam& Team) {
    return std::any_of(Team.Hedgehogs.begin(), Team.Hedgehogs.end(),
                       [](const THedgehog& H) { return H.Gear != nullptr; });
}

// The result also indexes TeamGraphics, which runs parallel to TeamSlots; -1 means the team has no
// slot.
int32_t TeamSlotIndex(const TTeam* Team) {
    for (size_t i = 0; i < TeamSlots.size(); ++i)
        if (TeamSlots[i] == Team) return static_cast<int32_t>(i);
    return -1;
}

// The inner part of a rimmed texture, leaving its clan-coloured border out.
void DrawInner(int32_t X, int32_t Y, PTexture T) {
    // The source starts two pixels in, so callers add 2 to both the x and y at which they drew the
    // whole texture; otherwise the inner part would not line up with its rim.
    if (!T) return;
    DrawTextureFromRect(X, Y, SDL_Rect{2, 2, T->width - 4, T->height - 4}, T);
}

}  // namespace

// The pointers are merely set to null here, nothing is released. Textures still held from an
// earlier run must go through FreeHudTextures first or they are lost.
void InitHudModule() {
    RecTexture = FpsTexture = GameClockTexture = AmmoMenuTexture = nullptr;
    FrameCounter = FpsTimer = FpsValue = 0;
    AmmoMenuAnimState = 0;
    AmmoMenuAnimStart = 0;
    AmmoMenuRect = SDL_Rect{};
    AmmoMenuSlideX = AmmoMenuSlideY = AmmoMenuSlideStartX = AmmoMenuSlideStartY = 0;
    LastTooltipAmmo = amNothing;
}

void FreeHudTextures() {
    ReleaseTexture(RecTexture);
    ReleaseTexture(FpsTexture);
    ReleaseTexture(GameClockTexture);
    ReleaseTexture(AmmoMenuTexture);
}

// Clan slots and bar textures share one index. A null clan gives null rather than matching an
// empty slot.
PTexture ClanBarTexture(PClan Clan) {
    for (size_t c = 0; c < ClanSlots.size(); ++c)
        if (Clan && ClanSlots[c] == Clan) return ClanHealthBarTex[c];
    return nullptr;
}

// Falls back to 19 pixels while the clan has no bar texture, so a layout can still be computed.
int32_t ClanBarHeight(PClan Clan) {
    const PTexture t = ClanBarTexture(Clan);
    return t ? t->height : 19;
}

// Draws one row per team, with x measured from the screen centre: owner, name and flag to the
// left, bar and label to the right. The layout depends on TeamBarsShown from the previous call, as
// the new count is known only after the loop.
void DrawTeamHealthBars() {
    const int32_t H = ScreenHeight;
    // At a height of 720, H / 7 is 102, so six bars (120) count as crowded and five (100) do not.
    // Fading starts at eight bars, since 800 exceeds 720.
    const bool crowded = static_cast<int64_t>(TeamBarsShown) * 20 > H / 7;
    const bool faded = static_cast<int64_t>(TeamBarsShown) * 100 > H;
    int32_t shift = 0;
    if (crowded) {
        SetWorldScale(1.5f);
        shift = H / 6;
        if (faded) SetTint(255, 255, 255, 128);
    }
    uint32_t counted = 0;
    const int32_t teams = std::clamp(TeamsCount, 0, MaxTeams);
    for (int32_t i = 0; i < teams; ++i) {
        const PTeam team = TeamSlots[static_cast<size_t>(i)];
        if (!team || team->TotalHealth <= 0 || !HasHogOnField(*team)) continue;
        ++counted;
        const TTeamGraphics& g = TeamGraphics[static_cast<size_t>(i)];
        const uint32_t color = ClanColorOf(team, 0xFFFFFF);
        const bool dark = IsDarkColor(color);
        const int32_t y = H + g.HealthBarY + shift;
        // While the pointer is shown, the active team's row flashes for the first half of each
        // second.
        const bool blink = HogPointerShown && team == ActiveTeam && WallClockTicks % 1000 < 500;
        PTexture bar = ClanBarTexture(team->Clan);
        // In the flash the plain bar is tinted instead of the ready-coloured clan bar, and the
        // tint stays on for the name, owner, flag and label. Their insides are painted over
        // further down, which leaves the rims coloured.
        if (blink) {
            TintClan(color);
            bar = HealthBarTexture;
        }
        const int32_t nameW = Width(g.NameTex);
        if (g.OwnerTex) DrawTexture(-g.OwnerTex->width - nameW - 18, y, g.OwnerTex);
        if (g.NameTex) DrawTexture(-nameW - 16, y, g.NameTex);
        if (g.FlagTex) DrawTexture(-14, y, g.FlagTex);
        // The bar's length follows the eased health; before any team has health it stays empty.
        const int32_t w = HighestTeamHealth > 0
                              ? static_cast<int32_t>(std::clamp<int64_t>(
                                    int64_t{128} * std::max(team->BarHealth, 0) / HighestTeamHealth, 0, 128))
                              : 0;
        if (bar) {
            // The filled part is the left w + 2 columns of the texture; the closing edge is then
            // cut from column 130 and laid over its last column. With w = 96 the first piece
            // covers x 14 to 111 and the edge 111 to 113.
            DrawTextureFromRect(14, y, SDL_Rect{0, 0, w + 2, bar->height}, bar);
            DrawTextureFromRect(w + 15, y, SDL_Rect{130, 0, 3, bar->height}, bar);
        }
        // Positive BarHealth is also what keeps the division for the slider positions below from
        // dividing by zero.
        if (!team->HasGone && team->BarHealth > 0) {
            const PTexture slider = SpriteTextures[dark ? sprSlider : sprSliderInverted];
            int64_t sum = 0;
            // Marks where one hedgehog's share ends and the next begins. With three hedgehogs of
            // 100, a team health of 300 and w = 96, marks land at 47 and 79; the third sum equals
            // the total and gets none, as the bar ends there.
            for (const THedgehog& hog : team->Hedgehogs) {
                sum += hog.BarHealth;
                if (sum < team->BarHealth && hog.BarHealth > 0 && slider)
                    DrawTexture(static_cast<int32_t>(sum * w / team->BarHealth) + 15, y + 1, slider);
            }
        }
        const bool aiSurvival = (GameFlags & gfAISurvival) != 0;
        // A label set on the team takes precedence over the kill count of AI survival games.
        const PTexture label = team->HasLabel ? g.LabelTex : aiSurvival ? g.AIKillsTex : nullptr;
        if (label) DrawTexture(w + 22, y, label);
        // Drops the clan tint, but keeps half transparency when faded, before the insides are
        // redrawn two pixels in from where the whole textures went.
        if (blink) {
            if (faded)
                SetTint(255, 255, 255, 128);
            else
                ResetTint();
            DrawInner(-nameW - 14, y + 2, g.NameTex);
            if (g.OwnerTex) DrawInner(-g.OwnerTex->width - nameW - 16, y + 2, g.OwnerTex);
            DrawInner(w + 24, y + 2, label);
            if (g.FlagTex) DrawTextureFromRect(-12, y + 2, SDL_Rect{2, 2, 22, 15}, g.FlagTex);
        } else if (team == ActiveTeam && TurnTimeLeft > 0) {
            // The finger goes left of the name, and further left by the owner tag's width and gap
            // if there is one. Its back is drawn untinted first so that the clan-coloured finger
            // stands out.
            int32_t x = -nameW - 24;
            if (g.OwnerTex) x -= g.OwnerTex->width + 4;
            const TSprite back = dark ? sprFingerBackInv : sprFingerBack;
            DrawSpriteFrameRotated(back, x, y + 2 + SpritesData[back].Width / 4, 0, 1, -90.0);
            TintClan(color);
            DrawSpriteFrameRotated(sprFinger, x, y + 2 + SpritesData[sprFinger].Width / 4, 0, 1, -90.0);
            ResetTint();
        }
    }
    // The scale goes back to 2.0 for the pieces drawn afterwards. The test on H / 5 gives the same
    // answer as the one for fading, so the tint is reset when it was set for that.
    if (shift != 0) {
        SetWorldScale(2.0f);
        if (static_cast<int64_t>(TeamBarsShown) * 20 > H / 5) ResetTint();
    }
    TeamBarsShown = counted;
}

// Lays out the driven hedgehog's health tag and effect icons from the top right corner leftwards,
// and records in TopHudBottomY where the tag ends; DrawFrameClocks places its texts below that.
void DrawHogStatus() {
    const PHedgehog hog = CurrentHedgehog;
    const int32_t slot = hog ? TeamSlotIndex(hog->Team) : -1;
    // Health tags are stored by team slot and position within the team, so the position is
    // recovered from the hedgehog's address in its team's array.
    const auto index = slot >= 0 ? hog - hog->Team->Hedgehogs.data() : -1;
    const PTexture tag = index >= 0 && index < MaxHedgehogsPerTeam
                             ? TeamGraphics[static_cast<size_t>(slot)].Hogs[static_cast<size_t>(index)].HealthTex
                             : nullptr;
    if (!hog || !hog->Gear || (hog->Gear->State & gstHHDriven) == 0 || !tag) {
        TopHudBottomY = 0;
        return;
    }
    const int32_t right = ScreenWidth / 2 - tag->width;
    const bool resurrectable = hog->Effects[heResurrectable] != 0;
    if ((GameFlags & gfInvulnerable) != 0) {
        if (resurrectable) DrawSpriteFrame(sprHaloHud, right - 13, 11, 0);
        return;
    }
    DrawTexture(right - 16, 11, tag);
    TopHudBottomY = 11 + tag->height;
    // p is the distance from right to the left edge of the latest icon. It grows with each icon,
    // so an effect that is not active leaves no gap.
    int32_t p = SpritesData[sprHealthHud].Width + 18;
    const bool poisoned = hog->Effects[hePoisoned] != 0;
    TSprite health = poisoned ? sprHealthPoisonHud : sprHealthHud;
    if ((GameFlags & gfResetHealth) != 0) health = poisoned ? sprMedicPoisonHud : sprMedicHud;
    DrawSpriteFrame(health, right - p, 11, 0);
    // Subtracting the sprite's height puts the halo's lower edge at y 12, so it sits above the
    // health icon and takes no place in the row.
    if (resurrectable) DrawSpriteFrame(sprHaloHud, right - p - 2, 12 - SpritesData[sprHaloHud].Height, 0);
    p += 2;
    const auto icon = [&p, right](TSprite Sprite) {
        p += SpritesData[Sprite].Width + 2;
        DrawSpriteFrame(Sprite, right - p, 11, 0);
    };
    if (hog->Effects[heInvulnerable] != 0)
        icon(sprInvulnHUD);
    else if ((GameFlags & gfKarma) != 0)
        icon(sprKarmaHud);
    if (VampiricOn) icon(sprVampHud);
}

void DrawStatusIcons() {
    // Distance from the right screen edge to the next icon. It advances by 33 only for active
    // items, so a lone active item always sits at 45.
    int32_t e = 45;
    const int32_t y = ScreenHeight - 51;
    // Extra damage is matched exactly: any other factor, even a larger one, shows no icon. The
    // order here must match the icons array below.
    const bool items[] = {!DamageFactor.IsNeg && DamageFactor.Magnitude == 0x180000000ull,
                          LowGravityOn || (GameFlags & gfLowGravity) != 0, LaserSightOn};
    const TAmmoType icons[] = {amExtraDamage, amLowGravity, amLaserSight};
    const TSpriteInfo& sheet = SpritesData[sprAMAmmos];
    for (size_t i = 0; i < 3; ++i) {
        if (!items[i]) continue;
        const int32_t x = ScreenWidth / 2 - e;
        DrawTextureFrameScaled(HudGlyphTexture, 1.0f, x, y, 0, 1, 32, 32);
        // Frames in the ammo sheet start at 0 with the ammo type of value 1, hence the minus one
        // here and in the menu.
        DrawTextureFrameScaled(SpriteTextures[sprAMAmmos], 0.9f, x, y, static_cast<int32_t>(icons[i]) - 1, 1,
                               sheet.Width, sheet.Height);
        e += 33;
    }
}

void DrawFrameClocks(int32_t Lag) {
    ++FrameCounter;
    // The timer advances only when something will use it; a negative lag counts as zero so that it
    // cannot wrap the unsigned sum.
    if (ShowFramesPerSecond || RunMode == rmDemo) FpsTimer += static_cast<uint32_t>(std::max(Lag, 0));
    const bool showFps = ShowFramesPerSecond && InterfaceHideLevel != 2;
    // Must come before the frame rate block, which zeroes FpsTimer; the other way round the clock
    // would not refresh while the rate is shown. A GameTime of 3725000 gives "1:02:05".
    if (RunMode == rmDemo && FpsTimer >= 1000) {
        const uint32_t s = GameTime / 1000;
        char text[32];
        std::snprintf(text, sizeof text, "%u:%02u:%02u", s / 3600, (s / 60) % 60, s % 60);
        ReleaseTexture(GameClockTexture);
        GameClockTexture = RenderString(text, 0xFFFFFFFF, fntNormal);
        // Without the frame rate shown nothing else restarts the second, and the clock would be
        // rendered again on every frame.
        if (!showFps) FpsTimer = 0;
    }
    const int32_t half = ScreenWidth / 2, y0 = TopHudBottomY + 10;
    if (InterfaceHideLevel != 2 && GameClockTexture)
        DrawTexture(half - 20 - GameClockTexture->width, y0, GameClockTexture);
    if (!showFps) return;
    if (FpsTimer >= 1000) {
        // The number of frames gathered while FpsTimer passed one second is taken as the rate,
        // without scaling for the overshoot.
        FpsValue = FrameCounter;
        FrameCounter = 0;
        FpsTimer = 0;
        const std::string text = FillPlaceholders(MsgTexts[sidFPS], std::to_string(FpsValue));
        ReleaseTexture(FpsTexture);
        FpsTexture = RenderString(text, 0xFFFFFFFF, static_cast<TFontIndex>(PickFontForText(text, fntNormal)));
    }
    if (FpsTexture)
        DrawTexture(half - 20 - FpsTexture->width, y0 + (GameClockTexture ? FpsTexture->height + 5 : 0), FpsTexture);
}

// The ammo menu ------------------------------------------------------------------------------

namespace {

// Negative means usable. With SkipTurns 2, a clan that has taken two turns still gets 0 and stays
// locked; after the third the result is -1. The active team's clan is used even when the menu
// shows this machine's own store.
int64_t TurnsBeforeUse(TAmmoType Ammo) {
    const int64_t taken = ActiveTeam && ActiveTeam->Clan ? ActiveTeam->Clan->TurnsTaken : 0;
    return static_cast<int64_t>(AmmoProps[Ammo].SkipTurns) - taken;
}

// Keeps out empty entries and kinds that have no place in AmmoProps or would give frame -1 in the
// icon sheet.
bool EntryShown(const TAmmo& Entry) {
    return Entry.Count > 0 && Entry.AmmoType != amNothing && Entry.AmmoType < amCount;
}

// The first entry decides for the whole slot, so a slot whose first entry has run out is hidden
// even if later ones hold ammo. Painting, sizing and hit test share this check, which keeps their
// rows in step.
bool SlotShown(const THHAmmo& Ammo, int32_t Slot) {
    return Ammo[static_cast<size_t>(Slot)][0].Count > 0;
}

int32_t ShownSlotCount(const THHAmmo& Ammo) {
    int32_t n = 0;
    for (int32_t s = 0; s < MenuShownSlots; ++s) n += SlotShown(Ammo, s) ? 1 : 0;
    return n;
}

// SDL_FillRect overwrites pixels without blending, so alpha 0 really clears an area to
// transparent.
void FillSurfaceRect(SDL_Surface* S, int32_t X, int32_t Y, int32_t W, int32_t H, uint8_t Grey, uint8_t Alpha) {
    SDL_Rect r{X, Y, W, H};
    SDL_FillRect(S, &r, SDL_MapRGBA(S->format, Grey, Grey, Grey, Alpha));
}

void BlendLabel(SDL_Surface* Menu, const std::string& Text, int32_t CentreX, int32_t CentreY) {
    // Without a loaded font, or if rendering fails, the label is left out and the rest of the menu
    // is still built.
    const int32_t font = PickFontForText(Text, fntNormal);
    if (font < 0 || font >= fntCount || !Fonts[static_cast<size_t>(font)].Handle) return;
    SurfacePtr raw(
        TTF_RenderUTF8_Blended(Fonts[static_cast<size_t>(font)].Handle, Text.c_str(), SDL_Color{255, 255, 255, 255}),
        &SDL_FreeSurface);
    if (!raw) return;
    // Converted to the menu's pixel format before the two surfaces are blended; the text is then
    // centred on the given point.
    SurfacePtr label(SDL_ConvertSurfaceFormat(raw.get(), Menu->format->format, 0), &SDL_FreeSurface);
    if (!label) return;
    BlendSurfaceRect(label.get(), Menu, 0, 0, label->w, label->h, CentreX - label->w / 2, CentreY - label->h / 2);
}

// The store the menu shows: the current hedgehog's for a local human, else this machine's own.
PHHAmmo MenuStore() {
    if (ActiveTeam && CurrentHedgehog && !ActiveTeam->RemoteDriven && CurrentHedgehog->BotLevel == 0)
        return CurrentHedgehog->AmmoSlots;
    // The index is checked against both the stores in use and the array's size. If neither source
    // applies the result is null, and DrawAmmoMenu closes the menu.
    if (OwnAmmoStoreIndex >= 0 && static_cast<uint32_t>(OwnAmmoStoreIndex) < AmmoStoreCount &&
        OwnAmmoStoreIndex < MaxAmmoStores)
        return AmmoStores[static_cast<size_t>(OwnAmmoStoreIndex)];
    return nullptr;
}

}  // namespace

// Paints the whole menu once into a texture that the caller then owns; null in headless mode or
// when no surface can be made. Hover marks, name and count are added at draw time, so a rebuild is
// needed only when contents or locks change.
PTexture BuildAmmoMenu(const THHAmmo& Ammo) {
    if (HeadlessMode) return nullptr;
    const int32_t shown = ShownSlotCount(Ammo);
    // One label column and six weapon columns, plus a bottom row for the name and count. Three
    // shown slots give 234 by 135 pixels.
    const int32_t w = 7 * MenuCell + 3, h = (shown + 1) * MenuCell + 3;
    SurfacePtr menu(SDL_CreateRGBSurface(0, w, h, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), &SDL_FreeSurface);
    if (!menu) return nullptr;
    // Everything is cleared to transparent first, then the inside is filled with opaque black, so
    // the two-pixel border keeps transparent corners for the corner sprites.
    FillSurfaceRect(menu.get(), 0, 0, w, h, 0, 0);
    FillSurfaceRect(menu.get(), 2, 2, w - 4, h - 4, 0, 255);
    const bool functionKeys = SlotKeysAreDefault();
    int32_t y = 2;
    for (int32_t s = 0; s < MenuShownSlots; ++s) {
        if (!SlotShown(Ammo, s)) continue;
        // The label carries the real slot number, not the row number: with slot 2 hidden, slot 3
        // moves up a row but still reads 3 or F3.
        BlendLabel(menu.get(), (functionKeys ? "F" : "") + std::to_string(s + 1), 2 + 16, y + 16);
        int32_t x = 35;
        for (const TAmmo& entry : Ammo[static_cast<size_t>(s)]) {
            if (!EntryShown(entry)) continue;
            const int64_t d = TurnsBeforeUse(entry.AmmoType);
            // Locked weapons use the BW sheet. The remaining turns are drawn over the icon's lower
            // right part, and only below 100.
            DrawSpriteOnSurface(d < 0 ? sprAMAmmos : sprAMAmmosBW, menu.get(), x, y,
                                static_cast<int32_t>(entry.AmmoType) - 1);
            if (d >= 0 && d < 100)
                DrawSpriteOnSurface(sprTurnsLeft, menu.get(), x + 16, y + 17, static_cast<int32_t>(d));
            x += MenuCell;
        }
        y += MenuCell;
    }
    // Vertical lines stop above the bottom row, which stays undivided. At a height of 135 they end
    // at 99, just over the last horizontal line at 100.
    for (int32_t k = 1; k <= 6; ++k) DrawLineOnSurface(menu.get(), 33 * k + 1, 2, 33 * k + 1, h - 36, 160, 160, 160);
    for (int32_t k = 1; k <= shown; ++k) DrawLineOnSurface(menu.get(), 2, 33 * k + 1, w - 2, 33 * k + 1, 160, 160, 160);
    DrawSpriteOnSurface(sprAMCorners, menu.get(), 0, 0, 0);
    DrawSpriteOnSurface(sprAMCorners, menu.get(), w - 2, 2, 1);
    DrawSpriteOnSurface(sprAMCorners, menu.get(), 2, h - 2, 2);
    DrawSpriteOnSurface(sprAMCorners, menu.get(), w - 2, h - 2, 3);
    for (int32_t row : {0, 1, h - 2, h - 1}) DrawLineOnSurface(menu.get(), 2, row, w - 2, row, 160, 160, 160);
    for (int32_t col : {0, 1, w - 2, w - 1}) DrawLineOnSurface(menu.get(), col, 2, col, h - 2, 160, 160, 160);
    return Surface2Tex(menu.get(), false);
}

void AnimateAmmoMenu() {
    // A reversal halfway continues the slide from where it stands.
    const uint32_t elapsed = std::min(WallClockTicks - AmmoMenuAnimStart, MenuSlideTime);
    if (AmmoMenuOpen && (AmmoMenuAnimState == 0 || AmmoMenuAnimState == 3)) {
        // Example: reopened 50 ms into the closing slide, the start is set 150 ms back. Opening
        // progress is then 0.75 and the offset a quarter of the way out, just where closing had
        // got to.
        AmmoMenuAnimStart = AmmoMenuAnimState == 0 ? WallClockTicks : WallClockTicks - (MenuSlideTime - elapsed);
        AmmoMenuAnimState = 1;
    } else if (!AmmoMenuOpen && (AmmoMenuAnimState == 2 || AmmoMenuAnimState == 1)) {
        AmmoMenuAnimStart = AmmoMenuAnimState == 2 ? WallClockTicks : WallClockTicks - (MenuSlideTime - elapsed);
        AmmoMenuAnimState = 3;
    }
    // Drawing goes on after AmmoMenuOpen is cleared until DrawAmmoMenu brings the state from 3 to
    // 0, so the slide out can be seen.
    if (AmmoMenuOpen || AmmoMenuAnimState == 3) DrawAmmoMenu();
}

void DrawAmmoMenu() {
    // The end of the turn clears just the open flag; the next AnimateAmmoMenu call then starts the
    // slide out.
    if (TurnTimeLeft == 0) AmmoMenuOpen = false;
    const PHHAmmo store = MenuStore();
    if (!store) {
        AmmoMenuOpen = false;
        AmmoMenuAnimState = 0;
        return;
    }
    const THHAmmo& ammo = *store;
    if (AmmoMenuRebuild) {
        AmmoMenuRebuild = false;
        ReleaseTexture(AmmoMenuTexture);
        AmmoMenuTexture = BuildAmmoMenu(ammo);
        const int32_t shown = ShownSlotCount(ammo);
        AmmoMenuRect.w = 7 * MenuCell + 3;
        AmmoMenuRect.h = (shown + 1) * MenuCell + 3;
        // Rests 32 pixels from the right and bottom edges. x is measured from the screen centre, y
        // from the top.
        AmmoMenuRect.x = ScreenWidth / 2 - AmmoMenuRect.w - 32;
        AmmoMenuRect.y = ScreenHeight - AmmoMenuRect.h - 32;
        // The starting offset puts the menu's left edge on the right screen edge. It is skipped in
        // state 2 so that an open menu whose contents change stays in place.
        if (AmmoMenuAnimState != 2) {
            AmmoMenuSlideStartX = ScreenWidth / 2 - AmmoMenuRect.x;
            AmmoMenuSlideStartY = 0;
            AmmoMenuSlideX = AmmoMenuSlideStartX;
            AmmoMenuSlideY = AmmoMenuSlideStartY;
        }
    }
    const int32_t x = AmmoMenuRect.x, y = AmmoMenuRect.y, w = AmmoMenuRect.w, h = AmmoMenuRect.h;
    const float p = static_cast<float>(WallClockTicks - AmmoMenuAnimStart) / static_cast<float>(MenuSlideTime);
    // A fully open menu stops the camera from following a gear.
    if (AmmoMenuAnimState == 2) CameraFollowGear = nullptr;
    // Besides the quality flag, turns of ten seconds or less skip the slide. A finished slide
    // takes the same path, which moves the state on.
    const bool instant = (QualityFlags & rqStillAmmoMenu) != 0 || TurnTime <= 10000 || p >= 1.0f;
    const auto scaled = [](int32_t V, float F) { return static_cast<int32_t>(std::lround(static_cast<float>(V) * F)); };
    if (AmmoMenuAnimState == 1) {
        if (instant) {
            AmmoMenuSlideX = AmmoMenuSlideY = 0;
            // Puts the cursor at the menu's top right, on the last pixel column of the sixth
            // weapon cell: x + 231 with a width of 234.
            CursorScreenX = x + w - 3;
            CursorScreenY = ScreenHeight - y - 1;
            AmmoMenuAnimState = 2;
        } else {
            // With a starting offset of 266 and p = 0.25, the menu is drawn 200 pixels to the
            // right at alpha 64.
            AmmoMenuSlideX = scaled(AmmoMenuSlideStartX, 1.0f - p);
            AmmoMenuSlideY = scaled(AmmoMenuSlideStartY, 1.0f - p);
            SetTint(255, 255, 255, static_cast<uint8_t>(std::lround(255.0f * p)));
        }
    } else if (AmmoMenuAnimState == 3) {
        if (instant) {
            AmmoMenuSlideX = AmmoMenuSlideStartX;
            AmmoMenuSlideY = AmmoMenuSlideStartY;
            // Makes the previous cursor position equal to the current one, so movement made inside
            // the menu leaves no difference behind once it closes.
            PrevCursorX = CursorScreenX;
            PrevCursorY = CursorScreenY;
            AmmoMenuAnimState = 0;
        } else {
            AmmoMenuSlideX = scaled(AmmoMenuSlideStartX, p);
            AmmoMenuSlideY = scaled(AmmoMenuSlideStartY, p);
            SetTint(255, 255, 255, static_cast<uint8_t>(std::lround(255.0f * (1.0f - p))));
        }
    }
    // Read after the state changes above, so the frame that finishes opening already counts as
    // open and responds to the cursor.
    const bool sliding = AmmoMenuAnimState == 1 || AmmoMenuAnimState == 3;
    if (AmmoMenuTexture) DrawTexture(x + AmmoMenuSlideX, y + AmmoMenuSlideY, AmmoMenuTexture);
    if (sliding) ResetTint();

    // The entry under the cursor; cursor y counts up from the bottom edge.
    const TAmmo* hovered = nullptr;
    bool available = false;
    int32_t row = 0;
    for (int32_t s = 0; s < MenuShownSlots && !hovered; ++s) {
        if (!SlotShown(ammo, s)) continue;
        // Column 0 holds the slot label. Columns and rows count only what is shown, exactly as
        // BuildAmmoMenu lays them out; a differing filter would select the wrong weapon.
        int32_t column = 1;
        for (const TAmmo& entry : ammo[static_cast<size_t>(s)]) {
            if (!EntryShown(entry)) continue;
            // The lower bound is exclusive and the upper inclusive on both axes, so a cursor on a
            // border belongs to one cell. The y limits are flipped from the top-down menu position
            // to the cursor's bottom-up count.
            if (x + MenuCell * column < CursorScreenX && CursorScreenX <= x + MenuCell * (column + 1) &&
                ScreenHeight - y - MenuCell * (row + 1) < CursorScreenY &&
                CursorScreenY <= ScreenHeight - y - MenuCell * row) {
                hovered = &entry;
                available = TurnsBeforeUse(entry.AmmoType) < 0;
                if (available && !sliding)
                    DrawSpriteFrame(sprAMSlot, x + 2 + MenuCell * column, y + 2 + MenuCell * row - 1, 0);
                break;
            }
            ++column;
        }
        ++row;
    }
    if (hovered && !sliding) {
        const TAmmoType kind = hovered->AmmoType;
        if (kind != LastTooltipAmmo || !AmmoInfoTexture) {
            LastTooltipAmmo = kind;
            PrepareAmmoTooltip(kind);
        }
        if (const PTexture name = AmmoProps[kind].NameTex) DrawTexture(x + 16, y + h - 18 - name->height / 2, name);
        // Counts beyond the digit textures are shown without a number.
        if (hovered->Count < static_cast<uint32_t>(CountDigitTextureCount)) {
            if (const PTexture count = CountDigitTextures[hovered->Count])
                DrawTexture(x + w - 20 - count->width, y + h - 18 - count->height / 2, count);
        }
        // The click is used up here and the function returns, so neither tooltip nor arrow is
        // drawn in the frame that picks a weapon.
        if (AmmoMenuClick && available) {
            AmmoMenuOpen = false;
            IssueSetWeaponCommand(kind);
            AmmoMenuClick = false;
            ReleaseTexture(AmmoInfoTexture);
            return;
        }
    }
    if (!hovered) ReleaseTexture(AmmoInfoTexture);
    if (AmmoInfoTexture && !sliding)
        DrawAmmoTooltip(x - AmmoInfoTexture->width - 3, std::min(y + 1, ScreenHeight - AmmoInfoTexture->height - 40));
    // A click that hit nothing, a locked weapon or a sliding menu is dropped, so it cannot pick
    // something in a later frame.
    AmmoMenuClick = false;
    if (!sliding)
        DrawSpriteFrame(sprArrow, CursorScreenX, ScreenHeight - CursorScreenY,
                        static_cast<int32_t>((WallClockTicks / 64) % 8));
}

void RefreshAmmoNameTexture(TAmmoType Ammo, std::string_view Name, std::string_view Caption,
                            std::string_view Description, bool ShowExtra) {
    if (HeadlessMode) return;
    const std::string number = std::to_string(static_cast<int32_t>(Ammo));
    // CheckOrReport returns true when the condition failed. This has to precede the AmmoProps
    // lookup, which would otherwise be indexed with a kind out of range.
    if (CheckOrReport(Ammo < amCount, "No default text/translation found for ammo type #" + number + "!", true)) return;
    const auto id = static_cast<size_t>(AmmoProps[Ammo].NameStrId);
    // A kind whose text has no place in the script tables keeps its texts.
    if (id >= ScriptAmmoNames.size() || id >= AmmoNameTexts.size()) return;
    // Texts are cut to 255 bytes. An empty script name falls back to the default name on the next
    // line.
    ScriptAmmoNames[id] = std::string(Name.substr(0, 255));
    const std::string text = ScriptAmmoNames[id].empty() ? AmmoNameTexts[id] : ScriptAmmoNames[id];
    if (CheckOrReport(!text.empty(), "No default text/translation found for ammo type #" + number + "!", true)) return;
    // Plain white text, as the store renders every other ammo name.
    const PTexture tex = RenderPlainWhiteText(text);
    if (CheckOrReport(tex != nullptr, "Name-texture creation for ammo type #" + number + " failed!", true)) return;
    // The old texture is released only once its replacement exists, so a failed rendering leaves
    // the weapon with its former name texture. Caption, description and the extra flag are
    // likewise stored only after success.
    ReleaseTexture(AmmoProps[Ammo].NameTex);
    AmmoProps[Ammo].NameTex = tex;
    ScriptAmmoCaptions[id] = std::string(Caption.substr(0, 255));
    ScriptAmmoDescriptions[id] = std::string(Description.substr(0, 255));
    AmmoShowExtra[id] = ShowExtra;
}

void DrawPowerMeter() {
    if (!ActiveTeam || PowerMeterStyle != 2 || !CurrentHedgehog || !CurrentHedgehog->Gear) return;
    const TGear& g = *CurrentHedgehog->Gear;
    DrawPowerMeterDots(zbFloatRound(g.X), zbFloatRound(g.Y), g.dX.IsNeg, g.AimAngle, g.ThrowPower);
}

void DrawTurnTimer() {
    // A turn time of 999 seconds or more shows no clock, unless the ready time is running.
    if (!((TurnTimeLeft > 0 && TurnTimeLeft < 999000) || ReadyTimeLeft > 0)) return;
    // Rounds up to whole seconds: 1 to 1000 ms show 1, and 1001 shows 2, so the clock does not
    // read 0 while time is left. Ready time takes precedence over turn time.
    int32_t t = ReadyTimeLeft > 0 ? (ReadyTimeLeft - 1) / 1000 + 1 : (TurnTimeLeft - 1) / 1000 + 1;
    TSprite digits = sprBigDigit;
    if (GamePaused || !TurnClockTicking)
        digits = sprBigDigitGray;
    else if (ReadyTimeLeft > 0)
        digits = sprBigDigitGreen;
    else if (RetreatTimeRunning)
        digits = sprBigDigitRed;
    const int32_t half = ScreenWidth / 2, y = ScreenHeight - 48;
    // The right end of the number, counted from the left screen edge. Digits are 32 apart and
    // written from the last to the first: 125 starts at 112 and lands at 80, 48 and 16. The three
    // starting values keep one, two or three digits centred on 64.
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
    // The animation advances one pixel every 64 ms and repeats after nine.
    const uint32_t a = WallClockTicks / 64;
    const int32_t w = WindBarWidth;
    if (w > 0) {
        // The source offset falls from 8 to 0, so the pattern appears to run to the right, away
        // from the bar's fixed left end.
        const SDL_Rect src{8 - static_cast<int32_t>(a % 9), 0, w, 13};
        DrawTextureFromRect(half - 103, ScreenHeight - 28, w, 13, src, SpriteTextures[sprWindR], 1);
    } else if (w < 0) {
        // This bar is fixed at its right end and its left end moves with w. Adding w to the phase
        // ties the pattern to the screen, so it does not jump when the wind's strength changes.
        const SDL_Rect src{static_cast<int32_t>((a + static_cast<uint32_t>(w)) % 9), 0, -w, 13};
        DrawTextureFromRect(half - 106 + w, ScreenHeight - 28, -w, 13, src, SpriteTextures[sprWindL], 1);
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
    // A triangle wave with a period of 1024 ms: it falls from 255 to 0 and climbs to 256, which
    // the limit of 255 below keeps from wrapping to 0 in the eight-bit alpha.
    const int32_t pulse = std::abs(static_cast<int32_t>((WallClockTicks / 2) % 512) - 255);
    DrawFilledCircle(30 - ScreenWidth / 2, 35, 10, 255, 0, 0, static_cast<uint8_t>(std::min(255, pulse)));
}

void DrawPowerMeterDots(int32_t X, int32_t Y, bool FacingLeft, uint32_t AimAngle, uint32_t Power) {
    const double s = FacingLeft ? -1.0 : 1.0;
    // 2048 angle units make half a turn: 0 points straight up, 1024 sideways and 2048 straight
    // down.
    const double a = static_cast<double>(AimAngle) * std::numbers::pi / 2048;
    // A power of 1500 gives n = 24, thus 25 dots; 750 gives 13, and zero power still draws one.
    // The cap bounds the number of dots for very large values.
    const int64_t n = static_cast<int64_t>(std::min(Power, 100000u)) * 24 / 1500;
    // Runs from the farthest dot inwards, so nearer dots overlap farther ones. They lie two pixels
    // apart, beginning 24 pixels from the given position, and the dot's number also selects its
    // frame.
    for (int64_t i = n; i >= 0; --i) {
        const double r = static_cast<double>(2 * i + 24);
        const int32_t x = X + static_cast<int32_t>(std::lround(CameraOffsetX + r * s * std::sin(a))) - 16;
        const int32_t y = Y + static_cast<int32_t>(std::lround(CameraOffsetY - r * std::cos(a))) - 16;
        DrawSpriteFrame(sprPower, x, y, static_cast<int32_t>(i));
    }
}

// Game window, GL context and loading screen.
#include "presentation/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/errors.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/captions.h"
#include "presentation/chat.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/gl_setup.h"
#include "presentation/land_draw.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/text.h"
#include "presentation/world_frame.h"
#include "terrain/land_tiles.h"
#include "terrain/theme.h"
#include "world/ammo.h"
#include "world/gear_helpers.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

// Both are declared ahead because InitWindowModule installs them in EffectOutput, and
// RestoreAfterModeChange calls the first, before their bodies appear.
void ClearSkyTo(double R, double G, double B);
void ShowLoadingStep();

}  // namespace

// Counts the loading pictures shown. At 0 the next ShowLoadingStep loads the textures, so it must
// return to 0 whenever they are released.
int32_t LoadingStep = 0;
PTexture ProgressTexture = nullptr, LoadingTextTexture = nullptr;
// Side of a square frame, and the number of frames in one of the image's two columns.
int32_t ProgressFrameSize = 0, ProgressFrameCount = 0;

namespace {
constexpr char WindowTitle[] = "Zanbor";
constexpr char HiddenWindowTitle[] = "zanbor video rendering (SDL2 hidden window)";

}  // namespace

// First half of a mode change: chFullScr calls this before it touches the window, and
// RestoreAfterModeChange loads the graphics again once the context is set up.
void ReleaseContextTextures() {
    AmmoMenuRebuild = true;
    SetWorldScale(2.0f);
    FreeStoreGraphics();
    FreeLandTileTextures();
    FreeWorldTextures();
    LogLine("Freeing old primary surface...");
}

void RestoreAfterModeChange() {
    ClearFrame();
    // Sudden death keeps its darker sky across the change; the window sets its own clear colour.
    if (SuddenDeathLook)
        ClearSkyTo(SDTint.r / 255.0 * ClearColorRed / 255.0, SDTint.g / 255.0 * ClearColorGreen / 255.0,
                   SDTint.b / 255.0 * ClearColorBlue / 255.0);
    else if ((QualityFlags & 0x4u) != 0)
        ClearSkyTo(RQSkyColorRed / 255.0, RQSkyColorGreen / 255.0, RQSkyColorBlue / 255.0);
    else
        ClearSkyTo(SkyColor.r / 255.0, SkyColor.g / 255.0, SkyColor.b / 255.0);
    ReloadCaptions(false);
    RerenderChatLines();
    StoreLoad(true);
    // The land tiles were freed before the change, so the whole land area is passed for updating,
    // not just a changed part.
    UpdateLandTexture(0, LAND_WIDTH, 0, LAND_HEIGHT, false);
}

// Must run before a window or context exists, since the pointers are overwritten without releasing
// anything. WorldScale is written directly because no GL entry points are needed for that, and the
// view limits are worked out after it.
void InitWindowModule() {
    RegisterCommand("fullscr", chFullScr, true);
    EffectOutput.SetSkyColor = ClearSkyTo;
    EffectOutput.DrawLoadingProgress = ShowLoadingStep;
    WorldScale = 2.0f;
    UpdateViewLimits();
    LoadingStep = 0;
    ProgressTexture = nullptr;
    LoadingTextTexture = nullptr;
    MainWindow = nullptr;
    SDLGLcontext = nullptr;
}

// The hooks go first so that no later call through EffectOutput lands here. The context is deleted
// before the window it was made for, and both pointers are cleared, so a second call finds nothing
// to destroy.
void FreeWindowModule() {
    EffectOutput.SetSkyColor = nullptr;
    EffectOutput.DrawLoadingProgress = nullptr;
    UnloadGLEntryPoints();
    if (SDLGLcontext) {
        SDL_GL_DeleteContext(SDLGLcontext);
        SDLGLcontext = nullptr;
    }
    if (MainWindow) {
        SDL_DestroyWindow(MainWindow);
        MainWindow = nullptr;
    }
}

// Handles the "fullscr" command, which also creates the first window. An empty argument toggles
// the mode, "1" selects fullscreen and any other text selects windowed. Headless runs get a fixed
// texture limit and no window.
void chFullScr(std::string& Arg) {
    if (HeadlessMode) {
        MaxTextureSize = 1024;
        return;
    }
    FullscreenOn = Arg.empty() ? !FullscreenOn : Arg == "1";
    ScreenWidth = FullscreenOn ? FullscreenWidth : WindowWidth;
    ScreenHeight = FullscreenOn ? FullscreenHeight : WindowHeight;
    LogLine("Preparing to change video parameters...");

    // Noted now because MainWindow is set further down, and the end of the function must still
    // know whether there were graphics to restore.
    const bool modeChange = MainWindow != nullptr;
    if (modeChange) {
        ReleaseContextTextures();
    } else {
        ConsoleWrite("Init SDL_image... ");
        // IMG_Init returns the formats that are ready, so the PNG bit is tested by itself. The
        // check functions answer true when the condition failed, hence the return.
        if (CheckOrReportSDL((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0, "IMG_Init", true)) return;
        ConsoleWriteLine("ok");
    }

    if (!MainWindow) {
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
        if (FullscreenOn) flags |= SDL_WINDOW_FULLSCREEN;
        MainWindow = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth,
                                      ScreenHeight, flags);
    } else if (Arg.empty()) {
        if (FullscreenOn) {
            SDL_SetWindowSize(MainWindow, ScreenWidth, ScreenHeight);
            SDL_SetWindowFullscreen(MainWindow, SDL_WINDOW_FULLSCREEN);
        } else {
            // Fullscreen is left first, so that the size and the centring apply to an ordinary
            // window.
            SDL_SetWindowFullscreen(MainWindow, 0);
            SDL_SetWindowSize(MainWindow, ScreenWidth, ScreenHeight);
            SDL_SetWindowPosition(MainWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        UpdateViewLimits();
    }
    if (CheckOrReportSDL(MainWindow != nullptr, "SDL_CreateWindow", true)) return;

    if (SDL_Surface* icon = LoadDataImage(dpGraphics, "zbengine", ilNoSizeLimit)) {
        SDL_SetWindowIcon(MainWindow, icon);
        SDL_FreeSurface(icon);
    }

    CreateGLContext();
    // If setting up the context ended in a fatal error, nothing is reloaded, since the textures
    // could not be uploaded.
    if (modeChange && NoFatalError) RestoreAfterModeChange();
}

// Reuses an existing context, so a mode change only makes it current again and repeats the setup.
// The context has to be current before the entry points are loaded, and those must be loaded
// before ConfigureOpenGL uses them.
void CreateGLContext() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name is null when no video driver is initialised, and a std::string must not be
    // built from a null pointer.
    LogLine("Setting up OpenGL (using driver: " + std::string(driver ? driver : "") + ")");
    if (!SDLGLcontext) SDLGLcontext = SDL_GL_CreateContext(MainWindow);
    if (CheckOrReportSDL(SDLGLcontext != nullptr, "SDLGLcontext", true)) return;
    SDL_GL_MakeCurrent(MainWindow, SDLGLcontext);
    if (CheckOrReport(LoadGLEntryPoints(), "OpenGL entry points missing", true)) return;
    SDL_GL_SetSwapInterval(1);
    ConfigureOpenGL();
}

// GL needs a window to make a context for, so video rendering gets one that stays hidden.
// SwapBuffers then presents nothing in rmVideoRecord mode.
void CreateHiddenWindow() {
    MainWindow = SDL_CreateWindow(HiddenWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth,
                                  ScreenHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (CheckOrReportSDL(MainWindow != nullptr, "SDL_CreateWindow", true)) return;
    CreateGLContext();
}

void SwapBuffers() {
    if (RunMode == rmVideoRecord || !MainWindow) return;
    SDL_GL_SwapWindow(MainWindow);
}

namespace {

void ClearSkyTo(double R, double G, double B) {
    if (!gl.ClearColor) return;  // no window: nothing to clear
    SetClearColor(static_cast<float>(R), static_cast<float>(G), static_cast<float>(B), 0.99f);
}

}  // namespace

// The scale is only set once the GL entry points are loaded; the view limits are refreshed either
// way, and after the scale.
void ApplyZoom(float Zoom) {
    if (gl.PushMatrix) SetWorldScale(Zoom);
    UpdateViewLimits();
}

namespace {

// Draws one picture of the loading animation per call, loading its textures on the first. They
// stay until FinishLoadingProgress.
void ShowLoadingStep() {
    if (HeadlessMode) return;
    if (LoadingStep == 0) {
        ConsoleWrite("Loading progress sprite: ");
        SDL_Surface* image = LoadDataImage(dpGraphics, "Progress", ilCritical | ilColorKey);
        if (image) {
            ProgressTexture = Surface2Tex(image, false);
            LoadingTextTexture = RenderString(MsgTexts[sidLoading], 0xFFF39EE8u, fntBig);
            // The image holds two columns of square frames: 256 by 1024 gives a size of 128 and 8
            // frames per column. The surface may be freed only after these sizes are read.
            ProgressFrameSize = image->w / 2;
            ProgressFrameCount = ProgressFrameSize > 0 ? image->h / ProgressFrameSize : 0;
            SDL_FreeSurface(image);
        }
    }
    if (CheckOrReport(ProgressTexture && LoadingTextTexture, "Error - Progress or Loading texture is nil!", true))
        return;
    // An image too small for a single frame would divide by zero below.
    if (CheckOrReport(ProgressFrameCount > 0, "Error - Progress image has no frames", true)) return;

    ClearFrame();
    // The first column plays once, then the second repeats. With size 128 and 8 frames, step 3
    // takes (0, 384), step 10 takes (128, 256) and step 16 takes (128, 0).
    const int32_t x = LoadingStep < ProgressFrameCount ? 0 : ProgressFrameSize;
    const int32_t y = (LoadingStep % ProgressFrameCount) * ProgressFrameSize;
    const SDL_Rect frame{x, y, ProgressFrameSize, ProgressFrameSize};
    DrawTextureFromRect(-(ProgressFrameSize / 2), (ScreenHeight - ProgressFrameSize) / 2, frame, ProgressTexture);
    const PTexture text = LoadingTextTexture;
    // Leaves 8 pixels between text and sprite. With a screen height of 600, text 20 high and
    // frames of 128, the text starts at 208 and ends at 228, and the sprite starts at 236.
    DrawTexture(-(text->width / 2), (ScreenHeight - text->height) / 2 - ProgressFrameSize / 2 - text->height / 2 - 8,
                text, 1.0f);
    SwapBuffers();
    ++LoadingStep;
}

}  // namespace

void FinishLoadingProgress() {
    ConsoleWriteLine("Freeing progress textures... ");
    ReleaseTexture(ProgressTexture);
    ReleaseTexture(LoadingTextTexture);
    LoadingStep = 0;
}

// Splits a help line into its full text and the label to be drawn brighter. "Damage: 50"
// highlights "Damage:", while "Damage:: 50" shows "Damage 50" and highlights "Damage". Without a
// colon nothing is highlighted. Highlight is a prefix of Shown, which RenderHelpWindow relies on
// when it draws one over the other.
THelpLine HelpLineParts(std::string_view Line) {
    std::string label(Line), rest;
    // Escaped colons are hidden before the split, so they cannot end the label, and are brought
    // back in both results afterwards.
    MaskEscapedChar(label, ':');
    SplitLongAtChar(label, rest, ':');
    THelpLine out;
    if (rest.empty()) {
        out.Shown = label;
    } else if (rest[0] == ':') {
        out.Shown = label + rest.substr(1);
        out.Highlight = label;
    } else {
        out.Shown = label + ":" + rest;
        out.Highlight = label + ":";
    }
    UnmaskChar(out.Shown, ':');
    UnmaskChar(out.Highlight, ':');
    return out;
}

namespace {
constexpr uint32_t HelpDescriptionGrey = 0x707070u;
constexpr uint32_t HelpLabelGrey = 0xC7C7C7u;

// Lines at each unescaped "|"; every split consumes text, so the loop ends.
std::vector<std::string> DescriptionLines(std::string_view Description) {
    std::vector<std::string> lines;
    std::string text(Description);
    while (true) {
        std::string rest;
        MaskEscapedChar(text, '|');
        SplitLongAtChar(text, rest, '|');
        UnmaskChar(text, '|');
        lines.push_back(std::move(text));
        if (rest.empty()) break;
        text = std::move(rest);
    }
    return lines;
}

bool TextSize(TTF_Font* Font, const std::string& Text, int& W, int& H) {
    // Callers ignore the result and use the sizes, so these are cleared first to keep the previous
    // text's size from being counted again.
    W = H = 0;
    return TTF_SizeUTF8(Font, Text.c_str(), &W, &H) == 0;
}
}  // namespace

// Works in two passes, first measuring the texts and then writing them, and both must use the same
// font and skip the same empty lines or the text will not fit. Returns nil when the font is not
// open or the surface cannot be made.
PTexture RenderHelpWindow(std::string_view Title, std::string_view Subtitle, std::string_view Description,
                          std::string_view Note, uint32_t NoteColor, SDL_Surface* IconSurface,
                          const SDL_Rect& IconRect) {
    const std::string title = Title.empty() ? "???" : std::string(Title);
    // A single space keeps the subtitle's row at its normal height.
    const std::string subtitle = Subtitle.empty() ? " " : std::string(Subtitle);
    const std::string note(Note);
    int32_t pick = fntNormal;
    // The pick is carried from one text to the next, because the whole window is written in a
    // single font.
    for (std::string_view t : {std::string_view(title), std::string_view(subtitle), Description, Note})
        pick = PickFontForText(t, pick);
    const TFontIndex font = static_cast<TFontIndex>(pick);
    TTF_Font* handle = Fonts[font].Handle;
    if (!handle) return nullptr;  // fonts not open: nothing can be written

    const std::vector<std::string> lines = DescriptionLines(Description);
    int w = 0, h = 0;
    TextSize(handle, title, w, h);
    int32_t width = w + 44, height = h + 4;
    TextSize(handle, subtitle, w, h);
    width = std::max(width, w + 44);
    height += h + 4;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        TextSize(handle, line, w, h);
        width = std::max(width, w + 8);
        height += h + 4;
    }
    if (!note.empty()) {
        TextSize(handle, note, w, h);
        width = std::max(width, w + 8);
        height += h + 4;
    }
    width += 8;
    height += 12;

    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurface(0, width, height, 32, 0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u), &SDL_FreeSurface);
    if (CheckOrReport(surface != nullptr, "RenderHelpWindow: fail to create surface", true)) return nullptr;
    DrawRoundRect(SDL_Rect{0, 0, width, height}, 0xFFFFFFFFu, 0xFF000010u, surface.get(), true);

    SDL_Rect box{0, 0, 0, 0};
    WriteTextToSurface(box, surface.get(), 40, 4, 0xFFFFFFFFu, font, title);
    WriteTextToSurface(box, surface.get(), 40, box.y + box.h, HelpLabelGrey, font, subtitle);
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        const THelpLine parts = HelpLineParts(line);
        const int32_t y = box.y + box.h;
        WriteTextToSurface(box, surface.get(), 4, y, HelpDescriptionGrey, font, parts.Shown);
        if (!parts.Highlight.empty()) {
            // The highlight gets its own rectangle, so box still describes the full line and
            // places the next one below it.
            SDL_Rect over{0, 0, 0, 0};
            WriteTextToSurface(over, surface.get(), 4, y, HelpLabelGrey, font, parts.Highlight);
        }
    }
    if (!note.empty()) WriteTextToSurface(box, surface.get(), 4, box.y + box.h, NoteColor, font, note);

    SDL_Rect iconPlace{8, 6, 32, 32};
    SDL_FillRect(surface.get(), &iconPlace, 0xFF000000u);
    if (IconSurface) {
        // The blit takes a pointer to a changeable rectangle, and IconRect is const, so a copy is
        // passed.
        SDL_Rect source = IconRect;
        SDL_UpperBlit(IconSurface, &source, surface.get(), &iconPlace);
    }
    return Surface2Tex(surface.get(), true);
}

// PrepareAmmoTooltip checks its text index against sidAmmoStrCount only, and this keeps that check
// valid for AmmoShowExtra as well.
static_assert(AmmoShowExtraCount >= sidAmmoStrCount, "the script ammo texts cover every ammo name id");

void PrepareAmmoTooltip(TAmmoType Ammo) {
    if ((QualityFlags & 0x400u) != 0) {
        AmmoInfoTexture = nullptr;
        return;
    }
    // The old tooltip goes before the early returns, so choosing no ammo does not leave the
    // previous one on show.
    ReleaseTexture(AmmoInfoTexture);
    if (Ammo == amNothing || Ammo >= amCount) return;
    // Icons fill columns of 16, starting with ammo 1. Ammo 20 gives n = 19, so column 1 and row 3,
    // at (32, 96).
    const int32_t n = Ammo - 1;
    const SDL_Rect iconRect{(n / 16) * 32, (n % 16) * 32, 32, 32};
    const TAmmoProperties& Props = AmmoProps[Ammo];
    const size_t i = Props.NameStrId;
    if (i >= sidAmmoStrCount) return;

    std::string note;
    uint32_t noteColor = 0;
    if (AmmoShowExtra[i]) {
        // The ammo stays locked while SkipTurns is not below the clan's turns taken: with
        // SkipTurns 2 it opens at 3 turns. This note takes precedence over the one about not
        // ending the turn.
        if (ActiveTeam && ActiveTeam->Clan && Props.SkipTurns >= ActiveTeam->Clan->TurnsTaken) {
            note = (Ammo == amTardis && SuddenDeathAmmoRules) ? MsgTexts[sidNotAvailableInSD]
                                                              : MsgTexts[sidNotYetAvailable];
            noteColor = 0xFFC77070u;
        } else if ((((GameFlags & gfInfAttack) != 0 && (Props.Ammo.Props & apKeepSelectionInInfAttack) == 0) ||
                    (Props.Ammo.Props & apKeepsTurn) != 0) &&
                   !(Ammo == amTeleport && HogPlacementPhase)) {
            note = MsgTexts[sidNoEndTurn];
            noteColor = 0xFF70C770u;
        }
    }
    const std::string& title = ScriptAmmoNames[i].empty() ? AmmoNameTexts[i] : ScriptAmmoNames[i];
    const std::string& subtitle = ScriptAmmoCaptions[i].empty() ? AmmoCaptionTexts[i] : ScriptAmmoCaptions[i];
    // Copied rather than referenced, because the appendix may be added to it. The "|" starts a new
    // line in DescriptionLines, and if the description is empty, the blank first line is skipped
    // when drawn.
    std::string description = ScriptAmmoDescriptions[i].empty() ? AmmoDescriptionTexts[i] : ScriptAmmoDescriptions[i];
    if (!AmmoDescriptionAppendix[i].empty()) description += "|" + AmmoDescriptionAppendix[i];
    AmmoInfoTexture =
        RenderHelpWindow(title, subtitle, description, note, noteColor, SpritesData[sprAMAmmos].Surface, iconRect);
}

void DrawAmmoTooltip(int32_t X, int32_t Y) {
    if (AmmoInfoTexture) DrawTexture(X, Y, AmmoInfoTexture, 1.0f);
}

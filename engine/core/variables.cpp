// Game variables: definitions and the two default passes.
#include "core/variables.h"

#include <algorithm>
#include <cmath>

#include "core/flags.h"
#include "core/images.h"
#include "core/sounds.h"
#include "world/ammo.h"

static_assert(SoundCount == sndCount, "MutedSounds has one entry per sound");

namespace {

constexpr TClanPalette DefaultClanColorPalette = {0xFFFF0204, 0xFF4980C1, 0xFF1DE6BA, 0xFFB541EF, 0xFFE55BB0,
                                                  0xFF20BF00, 0xFFFE8B0E, 0xFF8F5902, 0xFFFFFF01, 0};

constexpr TVertexColors AlternatingColors(TRGBA Bottom, TRGBA Top) {
    TVertexColors Colors{};
    for (size_t i = 0; i < Colors.size(); ++i) Colors[i] = i % 2 == 0 ? Bottom : Top;
    return Colors;
}

constexpr TAmmoFlags AllAmmoShownExtra() {
    TAmmoFlags Flags{};
    for (bool& Shown : Flags) Shown = true;
    return Flags;
}

// Cosmetic only (where clouds and flakes live); the default rounding mode rounds ties to even.
int32_t SkyLeftBoundNow() {
    return static_cast<int32_t>(std::nearbyint(double(ScreenWidth) * -ZoomHighest));
}
int32_t SkyRightBoundNow() {
    return static_cast<int32_t>(std::nearbyint(double(LAND_WIDTH) + double(ScreenWidth) * ZoomHighest));
}

}  // namespace

#define ZB_DEFINE_VARIABLE(Type, Name, Default) Type Name;
ZB_PREINIT_VARIABLES(ZB_DEFINE_VARIABLE)
ZB_INIT_VARIABLES(ZB_DEFINE_VARIABLE)
#undef ZB_DEFINE_VARIABLE

#define ZB_RESET_VARIABLE(Type, Name, Default) Name = Default;

void PreInitVariables() {
    ZB_PREINIT_VARIABLES(ZB_RESET_VARIABLE)
}

void ComputeSkySpan() {
    SkyLeftBound = SkyLeftBoundNow();
    SkyRightBound = SkyRightBoundNow();
    SkySpanWidth = SkyRightBound - SkyLeftBound;
}

void InitVariables() {
    // Working copies of the constant tables other modules own
    for (size_t i = 0; i < DataPaths.size(); ++i) DataPaths[i] = std::string(DataPathsDefault[i]);
    ResetSpritesData();
    ResetAmmoProps();

    ZB_INIT_VARIABLES(ZB_RESET_VARIABLE)

    DesyncChecksum = 0;
    // Only when the command line left them unset
    if (FullscreenWidth == 0) FullscreenWidth = std::min(WindowWidth, 640);
    if (FullscreenHeight == 0) FullscreenHeight = std::min(WindowHeight, 480);
}

#undef ZB_RESET_VARIABLE

void FreeVariables() {
    // The land maps and locale tables belong to their modules, which release them.
    std::string().swap(DataPrefix);
    std::string().swap(UserPrefix);
    std::string().swap(OverlayPrefix);
    std::string().swap(Goals);
}

// Graphics store: minimal until the module lands (folder table and empty loaders).
#include "presentation/store.h"

#include <string>

#include "core/commands.h"
#include "core/errors.h"

const std::array<std::string_view, dpCount> DataPathsDefault = {
    "",          "//",           "/Graphics",      "/Themes",       "/Themes/Nature",   "/Config",
    "/Config/Teams", "/Maps",    "",               "/Demos",        "/Sounds",          "/Graphics/Graves",
    "/Fonts",    "/Forts",       "/Locale",        "/Graphics/AmmoMenu", "/Graphics/Hedgehog", "/Sounds/voices",
    "/Graphics/Hats", "/Graphics/Flags", "/Missions/Maps", "/Graphics/SuddenDeath", "/Graphics/Buttons",
    "/Shaders",  "/Sounds/voices/Default", "/misc",
};

std::array<std::string, dpCount> DataPaths;

namespace {
// No window exists yet; a game runs headless.
void FullscreenStandIn(std::string&) {}
}  // namespace

void InitStoreModule() { RegisterCommand("fullscr", FullscreenStandIn, true); }
void FreeStoreModule() {}
void ResetSpritesData() {}
void StoreLoad(bool) {}

SDL_Surface* LoadDataImage(TDataPath, std::string_view Name, int32_t Flags) {
    // No image can be read yet: a critical image is a fatal error, as it will be.
    if (Flags & ilCritical) ReportError(std::string("Could not load image: ") + std::string(Name), true);
    return nullptr;
}

SDL_Surface* LoadDataImageAltPath(TDataPath Path, TDataPath AltPath, std::string_view Name, int32_t Flags) {
    if (AltPath == dpNone) return LoadDataImage(Path, Name, Flags);
    if (SDL_Surface* s = LoadDataImage(Path, Name, Flags & ~ilCritical)) return s;
    return LoadDataImage(AltPath, Name, Flags);
}

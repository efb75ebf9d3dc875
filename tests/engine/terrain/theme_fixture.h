// Shared by the theme tests: a temporary data folder mounted through the data layer with one
// theme folder, fresh game variables, and an image loader that hands out plain surfaces of
// chosen sizes by name (and records what was asked) so descriptions can be read without files.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/data_layer.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/variables.h"
#include "presentation/store.h"
#include "support/exits.h"
#include "support/surfaces.h"
#include "terrain/theme.h"
#include "terrain/theme_objects.h"

namespace theme_test {

struct TImageRequest {
    std::string Name;
    int32_t Flags;
};

struct TFakeImage {
    int32_t W, H;
    uint32_t Fill;
};

inline std::map<std::string, TFakeImage>& FakeImages() {
    static std::map<std::string, TFakeImage> Images;
    return Images;
}
inline std::vector<TImageRequest>& ImageRequests() {
    static std::vector<TImageRequest> Requests;
    return Requests;
}

using zbtest::FatalExit;

// A surface of one colour whose ownership passes to the caller (the image loaders hand them out).
inline SDL_Surface* NewSurface(int32_t W, int32_t H, uint32_t Fill) {
    return zbtest::FilledSurface(W, H, Fill).release();
}

inline SDL_Surface* FakeLoader(TDataPath, std::string_view Name, int32_t Flags) {
    ImageRequests().push_back({std::string(Name), Flags});
    auto It = FakeImages().find(std::string(Name));
    if (It == FakeImages().end()) return nullptr;
    return NewSurface(It->second.W, It->second.H, It->second.Fill);
}

class ThemeFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char Template[] = "/tmp/zb_theme_XXXXXX";
        Root = mkdtemp(Template);
        std::filesystem::create_directories(Root / "data/Themes/Test");
        std::filesystem::create_directories(Root / "user");
        PreInitVariables();
        DataPrefix = (Root / "data").string();
        UserPrefix = (Root / "user").string();
        InitModules({modVariables, modDataLayer});
        ResetSpritesData();
        DataPaths = {};
        for (size_t I = 0; I < DataPaths.size(); ++I) DataPaths[I] = std::string(DataPathsDefault[I]);
        DataPaths[dpTheme] = "/Themes/Test";
        NoFatalError = true;
        HeadlessMode = true;
        FakeImages().clear();
        ImageRequests().clear();
        ThemeImageLoader = &FakeLoader;
        Objects.Count = 0;
        Sprays.Count = 0;
    }
    void TearDown() override {
        ThemeImageLoader = &LoadDataImage;
        FreeTables();
        FreeModules({modDataLayer});
        std::filesystem::remove_all(Root);
        GrayscaleMode = false;
        QualityFlags = 0;
    }

    void FreeTables() { ReleaseThemeImages(Objects, Sprays); }

    void WriteThemeFile(const std::string& Name, const std::string& Content) {
        std::ofstream(Root / "data/Themes/Test" / Name, std::ios::binary) << Content;
    }

    // Applies the lines in order; returns the first error text ("" for none).
    std::string Apply(std::initializer_list<std::string_view> Lines) {
        for (std::string_view L : Lines) {
            std::string E = ApplyThemeLine(L, Objects, Sprays);
            if (!E.empty()) return E;
        }
        return {};
    }

    std::filesystem::path Root;
    TThemeObjects Objects;
    TThemeSprays Sprays;
};

}  // namespace theme_test

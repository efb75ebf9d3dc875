// A test bench with the data set's fonts loaded through the data layer, over a scratch user
// folder; a data set without fonts skips the test. Suites built on it call FontBench::SetUp
// first and stop when it skipped or failed, and call FontBench::TearDown last.
#pragma once

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/variables.h"
#include "presentation/fonts.h"

class FontBench : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(ZB_TEST_DATA_DIR "/Fonts/DejaVuSans-Bold.ttf"))
            GTEST_SKIP() << "no fonts in the data set";
        char Template[] = "/tmp/zb_fonts_XXXXXX";
        User = mkdtemp(Template);
        PreInitVariables();
        InitVariables();
        DataLayerInit(ZB_TEST_DATA_DIR, User.c_str());
        ASSERT_EQ(TTF_Init(), 0);
        HeadlessMode = false;
        NoFatalError = true;
        LoadFonts();
    }
    void TearDown() override {
        if (User.empty()) return;
        FreeFonts();
        DataLayerFree();
        std::filesystem::remove_all(User);
    }
    // The width of Text in the normal font.
    static int TextWidth(const std::string& Text) {
        int W = 0, H = 0;
        TTF_SizeUTF8(Fonts[fntNormal].Handle, Text.c_str(), &W, &H);
        return W;
    }
    std::string User;  // empty when the set-up skipped before making it
};

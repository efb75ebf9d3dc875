// A script's texts for an ammo kind: the name texture made from the script's name or the
// locale's, the caption, description and extra flag kept by the kind's text id, and a kind with
// no text at all ending the run.
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/locale.h"
#include "core/variables.h"
#include "font_fixture.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/hud.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "world/ammo.h"

namespace {

class AmmoTexts : public FontBench {
  protected:
    void SetUp() override {
        FontBench::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(Fonts[fntNormal].Handle);
        GLRecord = TGLRecording{};
        UseRecordingGL();
        InitTextureModule();
        ResetAmmoProps();
    }
    void TearDown() override {
        if (User.empty()) return;
        for (TAmmoProperties& p : AmmoProps) ReleaseTexture(p.NameTex);
        ResetAmmoProps();
        FontBench::TearDown();
        UnloadGLEntryPoints();
    }
};

TEST_F(AmmoTexts, ScriptNameCaptionAndDescriptionReplaceTheKindsTexts) {
    const size_t id = AmmoProps[amBazooka].NameStrId;
    AmmoNameTexts[id] = "Bazooka";
    RefreshAmmoNameTexture(amBazooka, "Mighty tube of doom", "cap", "desc", false);
    EXPECT_EQ(ScriptAmmoNames[id], "Mighty tube of doom");
    EXPECT_EQ(ScriptAmmoCaptions[id], "cap");
    EXPECT_EQ(ScriptAmmoDescriptions[id], "desc");
    EXPECT_FALSE(AmmoShowExtra[id]);
    const PTexture named = AmmoProps[amBazooka].NameTex;
    ASSERT_NE(named, nullptr);
    // An empty name goes back to the locale's, in a narrower texture.
    RefreshAmmoNameTexture(amBazooka, "", "", "", true);
    ASSERT_NE(AmmoProps[amBazooka].NameTex, nullptr);
    EXPECT_LT(AmmoProps[amBazooka].NameTex->width, TextWidth("Mighty tube of doom"));
    EXPECT_GE(AmmoProps[amBazooka].NameTex->width, TextWidth("Bazooka"));
    EXPECT_TRUE(AmmoShowExtra[id]);
    // Headless, nothing changes.
    HeadlessMode = true;
    RefreshAmmoNameTexture(amBazooka, "other", "", "", false);
    EXPECT_EQ(ScriptAmmoNames[id], "");
    HeadlessMode = false;
}

// A script's name looks like the names the store renders: white letters with no box.
TEST_F(AmmoTexts, AScriptsNameIsPlainWhiteText) {
    RefreshAmmoNameTexture(amBazooka, "Mighty tube of doom", "", "", false);
    const PTexture named = AmmoProps[amBazooka].NameTex;
    ASSERT_NE(named, nullptr);
    int W = 0, H = 0;
    TTF_SizeUTF8(Fonts[fntNormal].Handle, "Mighty tube of doom", &W, &H);
    EXPECT_EQ(named->width, W);
    EXPECT_EQ(named->height, H);
    const TGLCall& Upload = *RecordedCalls("TexImage2D").back();
    size_t Letters = 0;
    for (const uint32_t Pixel : Upload.Pixels) {
        if ((Pixel >> 24) == 0) continue;
        ++Letters;
        ASSERT_EQ(Pixel & 0xFFFFFFu, 0xFFFFFFu) << "only white is drawn";
    }
    EXPECT_GT(Letters, 0u);
    EXPECT_LT(Letters, Upload.Pixels.size() / 2) << "no filled background";
}

TEST_F(AmmoTexts, AKindWithoutAnyNameEndsTheRun) {
    AmmoNameTexts[AmmoProps[amGrenade].NameStrId].clear();
    const auto fatal = [](int Status) { return WIFEXITED(Status) && WEXITSTATUS(Status) == 52; };
    EXPECT_EXIT(RefreshAmmoNameTexture(amGrenade, "", "", "", false), fatal,
                "No default text/translation found for ammo type #" + std::to_string(int(amGrenade)) + "!");
}

}  // namespace

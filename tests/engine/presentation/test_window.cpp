// The window module without a window: the loading screen's frames on the recording GL table,
// "fullscr" in headless mode, and help-window layout with the real font.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/locale.h"
#include "core/variables.h"
#include "font_fixture.h"
#include "presentation/camera.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/window.h"
#include "recording_screen.h"
#include "world/ammo.h"
#include "world/gear_helpers.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

// HelpLineParts returns the text to show and the label at its start. A colon at the very end is
// dropped and makes no label. A single colon stays and closes the label, a double one is removed
// and closes it, and a colon after a backslash is ordinary text. Only the first closing colon
// counts, as "a: b: c" shows.
TEST(HelpWindow, DescriptionLinesSplitIntoShownTextAndLabel) {
    struct Case {
        const char* Line;
        const char* Shown;
        // The leading part of Shown that forms the label; empty when the line has none.
        const char* Highlight;
    };
    const Case Cases[] = {
        {"Plain text", "Plain text", ""},
        {"Ends in a colon:", "Ends in a colon", ""},
        {"Timer: 3 seconds", "Timer: 3 seconds", "Timer:"},
        {"Label::and more", "Labeland more", "Label"},
        {"Ratio 1\\:2: wide", "Ratio 1:2: wide", "Ratio 1:2:"},
        {"a: b: c", "a: b: c", "a:"},
    };
    for (const Case& K : Cases) {
        const THelpLine parts = HelpLineParts(K.Line);
        EXPECT_EQ(parts.Shown, K.Shown) << K.Line;
        EXPECT_EQ(parts.Highlight, K.Highlight) << K.Line;
    }
}

class HelpWindowFont : public ::testing::Test {
  protected:
    // Opens the font itself and lends it to the global Fonts table, so the code under test and the
    // test measure with the same handle.
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        Font = TTF_OpenFont(ZB_TEST_DATA_DIR "/Fonts/DejaVuSans-Bold.ttf", 12);
        if (!Font) GTEST_SKIP() << "the data set has no DejaVuSans-Bold.ttf";
        Fonts[fntNormal].Handle = Font;
        HeadlessMode = false;
        // A new record and the recording table come before the texture module, which makes its GL
        // calls through them.
        GLRecord = TGLRecording{};
        UseRecordingGL();
        InitTextureModule();
    }
    void TearDown() override {
        // Textures are released while the GL entry points are still loaded; unloading them comes
        // last for that reason.
        ReleaseAllTextures();
        // The table must not keep a handle that the next line closes.
        Fonts[fntNormal].Handle = nullptr;
        // Font is null when SetUp skipped, and TearDown runs then as well.
        if (Font) TTF_CloseFont(Font);
        TTF_Quit();
        UnloadGLEntryPoints();
    }
    TTF_Font* Font = nullptr;
};

TEST_F(HelpWindowFont, SizeFollowsTheWidestTextAndCountsNonEmptyLines) {
    struct Row {
        std::string Text;
        // Added to the width of the text, so a shorter title can still set the width of the
        // window.
        int Margin;  // title and subtitle leave room for the icon
    };
    struct Case {
        std::string Title, Subtitle, Description, Note;
        std::vector<Row> Rows;  // every row of text the window holds
    };
    const std::string longLine = "A description line that is certainly wider than the title";
    const Case Cases[] = {
        {"", "", "", "", {{"???", 44}, {" ", 44}}},
        {"Bazooka",
         "Aim and fire",
         "Short|" + longLine + "||",
         "",
         {{"Bazooka", 44}, {"Aim and fire", 44}, {"Short", 8}, {longLine, 8}}},
        {"Bazooka",
         "Aim",
         "one\\|two|three",
         "Not yet available",
         {{"Bazooka", 44}, {"Aim", 44}, {"one|two", 8}, {"three", 8}, {"Not yet available", 8}}},
    };
    for (const Case& K : Cases) {
        // The icon surface is null here, yet the title rows still keep their 44 pixels: the room
        // does not depend on an icon being there.
        PTexture t =
            RenderHelpWindow(K.Title, K.Subtitle, K.Description, K.Note, 0xFFC77070u, nullptr, SDL_Rect{0, 0, 32, 32});
        ASSERT_NE(t, nullptr) << K.Title;
        int wantW = 0, wantH = 0;
        for (const Row& R : K.Rows) {
            int w = 0, h = 0;
            TTF_SizeUTF8(Font, R.Text.c_str(), &w, &h);
            // The width follows the widest row with its margin, while the height adds up each row
            // with 4 pixels to spare. The frame around them adds 8 to the width and 12 to the
            // height.
            wantW = std::max(wantW, w + R.Margin);
            wantH += h + 4;
        }
        EXPECT_EQ(t->width, wantW + 8) << K.Description;
        EXPECT_EQ(t->height, wantH + 12) << K.Description;
        ReleaseTexture(t);
    }
}

// The weapon tooltip: which texts and note it shows, read back from the window's size (every
// text has its own width) and the icon from the uploaded pixels.
class AmmoTooltip : public HelpWindowFont {
  protected:
    void SetUp() override {
        HelpWindowFont::SetUp();
        // The base SetUp may have skipped for want of the font; nothing below would then be of
        // use.
        if (IsSkipped()) return;
        // The cases change the global weapon table, so each test starts from its defaults.
        ResetAmmoProps();
        QualityFlags = 0;
        GameFlags = 0;
        SuddenDeathAmmoRules = false;
        HogPlacementPhase = false;
        AmmoShowExtra.fill(true);
        for (TAmmoTexts* T : {&ScriptAmmoNames, &ScriptAmmoCaptions, &ScriptAmmoDescriptions, &AmmoDescriptionAppendix})
            T->fill("");
        // Names and captions are kept short, so that the description, note or script text under
        // test is the widest row and can be recognised by the width of the window.
        AmmoNameTexts.fill("Gun");
        AmmoCaptionTexts.fill("Cap");
        AmmoDescriptionTexts.fill("Desc");
        // Only the weapons used in the cases get the long description; the others keep "Desc".
        AmmoDescriptionTexts[sidBazooka] = AmmoDescriptionTexts[sidTardis] = AmmoDescriptionTexts[sidSwitch] =
            AmmoDescriptionTexts[sidTeleport] = Desc;
        // Each note is longer than Desc and worded differently, so a wrong note gives a different
        // width.
        MsgTexts[sidNotYetAvailable] = "This weapon is not ready before a few more turns have passed, wait";
        MsgTexts[sidNotAvailableInSD] = "The time box cannot be used once sudden death has begun in this game";
        MsgTexts[sidNoEndTurn] = "Using this weapon will not end the turn at all, so go on and use more";
        // The clan's turns are what a weapon's SkipTurns is compared with: 3 means still delayed,
        // 2 means ready.
        Clan.TurnsTaken = 3;
        Team.Clan = &Clan;
        ActiveTeam = &Team;
        // A 512 x 512 icon sheet in dark grey with one white cell, the bazooka's (column 0, row 2).
        Icons = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_FillRect(Icons, nullptr, 0xFF202020u);
        // Row 2 of 32-pixel cells starts at y = 2 x 32 = 64.
        SDL_Rect cell{0, 64, 32, 32};
        SDL_FillRect(Icons, &cell, 0xFFFFFFFFu);
        SpritesData[sprAMAmmos].Surface = Icons;
    }
    void TearDown() override {
        // The tooltip texture goes first, while the base class still has its GL table loaded.
        ReleaseTexture(AmmoInfoTexture);
        // Taken out of the table before the surface is freed, so no pointer to freed memory stays
        // behind.
        SpritesData[sprAMAmmos].Surface = nullptr;
        if (Icons) SDL_FreeSurface(Icons);
        // ActiveTeam points at a member of this fixture, which is about to be destroyed.
        ActiveTeam = nullptr;
        ResetAmmoProps();
        AmmoShowExtra.fill(true);
        for (TAmmoTexts* T : {&ScriptAmmoNames, &ScriptAmmoCaptions, &ScriptAmmoDescriptions, &AmmoDescriptionAppendix})
            T->fill("");
        QualityFlags = 0;
        GameFlags = 0;
        SuddenDeathAmmoRules = false;
        HogPlacementPhase = false;
        HelpWindowFont::TearDown();
    }
    // Measures with the font that draws the window, so the expected widths hold whatever the
    // font's metrics are.
    int Width(const std::string& Text) {
        int w = 0, h = 0;
        TTF_SizeUTF8(Font, Text.c_str(), &w, &h);
        return w;
    }
    const std::string Desc = "A description wider than the name and caption";
    TTeam Team;
    TClan Clan;
    SDL_Surface* Icons = nullptr;
};

TEST_F(AmmoTooltip, NoteAndTextsFollowTheWeaponAndTheGame) {
    struct Case {
        const char* What;
        TAmmoType Ammo;
        uint32_t SkipTurns;
        uint32_t GameFlags;
        bool SuddenDeath, Placement, ShowExtra;
        std::string ScriptName, Appendix;
        std::string Widest;  // the text that sets the window's width
        // 44 if the widest text is the title, which leaves room for the icon; 8 for a description,
        // note or appendix.
        int Margin;
    };
    const std::string longName = "A name a script gave this weapon, longer than any of the notes it may show";
    const std::string longAppendix = "An appendix line that a script added below the description, wider than a note";
    // Rows differ in one condition where they can, so each isolates a rule. The two tardis rows
    // have the same delay of 5 and show that the sudden death note wins over the delay note.
    // Infinite attack gives the bazooka a note but not the tardis, while the switch weapon has it
    // without any flag. Hiding the extras takes the note away and leaves the description.
    const Case Cases[] = {
        {"delayed", amBazooka, 3, 0, false, false, true, "", "", MsgTexts[sidNotYetAvailable], 8},
        {"delay over", amBazooka, 2, 0, false, false, true, "", "", Desc, 8},
        {"delayed, extras hidden", amBazooka, 3, 0, false, false, false, "", "", Desc, 8},
        {"tardis in sudden death", amTardis, 5, 0, true, false, true, "", "", MsgTexts[sidNotAvailableInSD], 8},
        {"tardis delayed otherwise", amTardis, 5, 0, false, false, true, "", "", MsgTexts[sidNotYetAvailable], 8},
        {"infinite attack", amBazooka, 0, gfInfAttack, false, false, true, "", "", MsgTexts[sidNoEndTurn], 8},
        {"keeps its selection", amTardis, 0, gfInfAttack, false, false, true, "", "", Desc, 8},
        {"keeps the turn", amSwitch, 0, 0, false, false, true, "", "", MsgTexts[sidNoEndTurn], 8},
        {"teleport while placing", amTeleport, 0, gfInfAttack, false, true, true, "", "", Desc, 8},
        {"script name", amBazooka, 0, 0, false, false, true, longName, "", longName, 44},
        {"appendix", amBazooka, 0, 0, false, false, true, "", longAppendix, longAppendix, 8},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.What);
        ResetAmmoProps();
        AmmoProps[K.Ammo].SkipTurns = K.SkipTurns;
        GameFlags = K.GameFlags;
        SuddenDeathAmmoRules = K.SuddenDeath;
        HogPlacementPhase = K.Placement;
        // Texts are stored by the weapon's NameStrId and not by its ammo number, so the id has to
        // be read from the table after it was reset.
        const size_t id = AmmoProps[K.Ammo].NameStrId;
        AmmoShowExtra[id] = K.ShowExtra;
        ScriptAmmoNames[id] = K.ScriptName;
        AmmoDescriptionAppendix[id] = K.Appendix;
        PrepareAmmoTooltip(K.Ammo);
        ASSERT_NE(AmmoInfoTexture, nullptr);
        // Text, its margin, and 8 pixels for the frame.
        EXPECT_EQ(AmmoInfoTexture->width, Width(K.Widest) + K.Margin + 8);
        AmmoShowExtra[id] = true;
        ScriptAmmoNames[id] = "";
        AmmoDescriptionAppendix[id] = "";
    }
}

TEST_F(AmmoTooltip, ShowsTheWeaponsIconAndReplacesTheLastTooltip) {
    PrepareAmmoTooltip(amGrenade);
    ASSERT_NE(AmmoInfoTexture, nullptr);
    // Leaves only the calls of the second tooltip in the record, so one deletion and one upload
    // can be expected.
    GLRecord.Calls.clear();
    PrepareAmmoTooltip(amBazooka);
    ASSERT_NE(AmmoInfoTexture, nullptr);
    // The grenade's window went when the bazooka's came.
    EXPECT_EQ(RecordedCalls("DeleteTextures").size(), 1u);
    const auto uploads = RecordedCalls("TexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    // Argument 3 of TexImage2D is the texture width, which is the length of a row in Pixels. It
    // may be more than the width of the window.
    const auto pitch = static_cast<size_t>(uploads[0]->Args[3]);
    const std::vector<uint32_t>& px = uploads[0]->Pixels;
    // The icon sits at (8, 6); its middle is the white cell of the sheet.
    ASSERT_GT(px.size(), 22 * pitch + 24);
    // The middle of the icon: x = 8 + 16 = 24 and y = 6 + 16 = 22. Any other cell of the sheet
    // would give dark grey.
    EXPECT_EQ(px[22 * pitch + 24], 0xFFFFFFFFu);
}

TEST_F(AmmoTooltip, LowQualityMakesNone) {
    // The quality bit 0x400 turns tooltips off: no texture is left, and none is uploaded on the
    // way.
    QualityFlags = 0x400;
    GLRecord.Calls.clear();
    PrepareAmmoTooltip(amBazooka);
    EXPECT_EQ(AmmoInfoTexture, nullptr);
    EXPECT_TRUE(RecordedCalls("TexImage2D").empty());
}

// The data set's ammo icon sheet as a game composes it, cut where the tooltip and the mission
// panel cut the icon of a kind: every kind has an icon of its own, the same in both.
class DataSetAmmoIcons : public FontBench {
  protected:
    void SetUp() override {
        FontBench::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The icons are generated files, so a data set without them skips the test instead of
        // failing it.
        if (!std::filesystem::exists(ZB_TEST_DATA_DIR "/Graphics/AmmoMenu/Ammos_base.png"))
            GTEST_SKIP() << "no generated ammo icons";
        LoadSpriteImages();  // the sheets are always loaded, and composed from their two images
        // The surface is needed because icons are cut from the image in memory and not from a
        // texture.
        ASSERT_TRUE(SpritesData[sprAMAmmos].Surface);
        GLRecord = TGLRecording{};
        UseRecordingGL();
        InitTextureModule();
        ResetAmmoProps();
        QualityFlags = 0;
        GameFlags = 0;
        ActiveTeam = nullptr;
        // With the extras hidden and the same short texts for all weapons, the icon is what tells
        // the tooltips apart.
        AmmoShowExtra.fill(false);
        AmmoNameTexts.fill("Gun");
        AmmoCaptionTexts.fill("Cap");
        AmmoDescriptionTexts.fill("Desc");
    }
    void TearDown() override {
        if (User.empty()) return;
        // Both panel textures are released before the graphics store and the GL table go.
        ReleaseTexture(AmmoInfoTexture);
        ReleaseTexture(MissionPanelTexture);
        FreeStoreGraphics();
        FreeSpriteImages();
        AmmoShowExtra.fill(true);
        UnloadGLEntryPoints();
        FontBench::TearDown();
    }
    // The 32 x 32 icon place at (8, 6) of the help window uploaded last.
    static std::vector<uint32_t> IconOfLastUpload() {
        // Takes the latest upload, so it must be called straight after the window in question was
        // made.
        const TGLCall& Upload = *RecordedCalls("TexImage2D").back();
        const auto Pitch = static_cast<size_t>(Upload.Args[3]);
        std::vector<uint32_t> Icon;
        for (size_t y = 6; y < 38; ++y)
            for (size_t x = 8; x < 40; ++x) Icon.push_back(Upload.Pixels[y * Pitch + x]);
        return Icon;
    }
};

TEST_F(DataSetAmmoIcons, EveryKindShowsAnIconOfItsOwnInTheTooltipAndTheMissionPanel) {
    // Holds the pixels of each icon seen so far; insert reports false when equal pixels are
    // already there.
    std::set<std::vector<uint32_t>> Seen;
    for (int a = 1; a < amCount; ++a) {
        SCOPED_TRACE(a);
        PrepareAmmoTooltip(static_cast<TAmmoType>(a));
        ASSERT_NE(AmmoInfoTexture, nullptr);
        // Read before ShowMissionPanel, whose own upload would otherwise be the last one.
        const std::vector<uint32_t> Tooltip = IconOfLastUpload();
        // The negative of a weapon's number asks the panel for that weapon's icon.
        ShowMissionPanel("Mission", "Sub", "Goal", -a, 0);
        ASSERT_NE(MissionPanelTexture, nullptr);
        EXPECT_EQ(IconOfLastUpload(), Tooltip) << "the panel shows the tooltip's icon";
        // The mask drops alpha, so an opaque black pixel counts as empty.
        const auto Drawn =
            std::count_if(Tooltip.begin(), Tooltip.end(), [](uint32_t P) { return (P & 0xFFFFFF) != 0; });
        // More than 30 of the 32 x 32 = 1024 pixels must have a colour.
        EXPECT_GT(Drawn, 30) << "an icon, not the empty black square";
        EXPECT_TRUE(Seen.insert(Tooltip).second) << "another kind shows the same icon";
    }
}

class LoadingScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenRecordingScreen(640, 480);
        InitCommandModule();
        InitWindowModule();
        // A 64 x 256 animation: 32-pixel frames, 8 to a column; the first step has run.
        ProgressTexture = BlankTexture(64, 256);
        LoadingTextTexture = BlankTexture(100, 20);
        // 256 / 32 = 8 frames fit in a column, and 64 / 32 gives the two columns.
        ProgressFrameSize = 32;
        ProgressFrameCount = 8;
        // Set by hand along with blank textures, so that DrawLoadingProgress uses these and the
        // test needs no image files.
        LoadingStep = 1;
        GLRecord.Calls.clear();
    }
    void TearDown() override {
        // Also runs after the test that has already finished the progress, so a second call must
        // accept textures that are null.
        FinishLoadingProgress();
        HeadlessMode = false;
        FreeWindowModule();
        FreeCommandModule();
    }
};

TEST_F(LoadingScreen, StepsRunDownTheFirstColumnOnceThenCycleTheSecond) {
    struct Expect {
        int32_t Column, Row;
    };
    // Steps 1 to 17: rows 1..7 of the left column, then the right column from its first row.
    std::vector<Expect> want;
    // Step 8 is the first on the right, at row 8 mod 8 = 0. Step 16 returns to row 0 of the right
    // column, and the left one is not shown again.
    for (int32_t step = 1; step <= 17; ++step) want.push_back({step < 8 ? 0 : 1, step % 8});
    for (const Expect& E : want) {
        GLRecord.Calls.clear();
        DrawLoadingProgress();
        const auto draws = RecordedCalls("DrawArrays");
        // The first draw is the animation frame, the second the text.
        ASSERT_EQ(draws.size(), 2u);
        const auto& frame = *draws[0];
        // Each column is half of the texture's width and each row an eighth of its height.
        const float s0 = float(E.Column) * 0.5f, t0 = float(E.Row) / 8.0f;
        // Drawing has already advanced LoadingStep, so the step shown is one less.
        EXPECT_FLOAT_EQ(frame.TexCoords[0][0], s0) << "step " << LoadingStep - 1;
        EXPECT_FLOAT_EQ(frame.TexCoords[0][1], t0) << "step " << LoadingStep - 1;
        EXPECT_FLOAT_EQ(frame.TexCoords[2][1], t0 + 0.125f);
        // The frame centred: x from -16, y from (480 - 32) / 2.
        EXPECT_FLOAT_EQ(frame.Vertices[0][0], -16.0f);
        EXPECT_FLOAT_EQ(frame.Vertices[0][1], 224.0f);
        EXPECT_EQ(RecordedCalls("Clear").size(), 1u);
    }
    // Started at 1 and drawn 17 times.
    EXPECT_EQ(LoadingStep, 18);
    // The text centred with its bottom 8 pixels above the frame: (480 - 20) / 2 - 16 - 10 - 8.
    const std::string moves = [] {
        std::string out;
        // The record was cleared in each round, so only the last frame's moves are collected.
        for (const TGLCall* c : RecordedCalls("Translatef"))
            out += std::to_string(int(c->Args[0])) + "," + std::to_string(int(c->Args[1])) + ";";
        return out;
    }();
    // x 0 is the middle of the screen, so the 100-pixel text starts at -50.
    EXPECT_EQ(moves, "-50,196;");
}

TEST_F(LoadingScreen, HeadlessDrawsNothingAndFullscreenOnlySetsTheTextureSize) {
    HeadlessMode = true;
    DrawLoadingProgress();
    EXPECT_TRUE(GLRecord.Calls.empty());
    // The step stands still as well, so a headless run does not advance the animation.
    EXPECT_EQ(LoadingStep, 1);
    // An unlikely value, so the 1024 below must have been written by chFullScr.
    MaxTextureSize = 77;
    const bool fullscreen = FullscreenOn;
    std::string arg = "1";
    chFullScr(arg);
    EXPECT_EQ(MaxTextureSize, 1024);
    // Asking for fullscreen neither opens a window nor changes the flag when there is no display
    // to use.
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_EQ(FullscreenOn, fullscreen);
}

TEST_F(LoadingScreen, FinishingReleasesBothTextures) {
    FinishLoadingProgress();
    EXPECT_EQ(ProgressTexture, nullptr);
    EXPECT_EQ(LoadingTextTexture, nullptr);
    // Back at 0, the state before the first step, so a later loading screen starts anew.
    EXPECT_EQ(LoadingStep, 0);
    // The list of all live textures is empty, which shows that the two were really released and
    // not just forgotten.
    EXPECT_EQ(TextureList, nullptr);
}

}  // namespace

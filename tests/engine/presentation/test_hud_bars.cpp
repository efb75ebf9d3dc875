// The team health bars and the sorter that eases them, the current hedgehog's status at the top
// right, the game-wide status icons and the frame counter, checked through the recording GL
// table against positions, sizes and tints.
#include <gtest/gtest.h>

#include <cmath>

#include "hud_fixture.h"

namespace {

using HudBars = HudBench;

TEST_F(HudBars, EachTeamOnTheFieldGetsABarOfItsHealthWithSeparatorsPerHedgehog) {
    SetHog(0, 0, 60);
    SetHog(0, 1, 40);
    SetHog(1, 0, 100);
    SetHog(1, 1, 100);
    SumHealth();  // team 2 has no hedgehog left
    TeamsData[0].BarHealth = 100;
    TeamsData[0].Hedgehogs[0].BarHealth = 60;
    TeamsData[0].Hedgehogs[1].BarHealth = 40;
    TeamsData[1].BarHealth = 200;
    TeamsData[1].Hedgehogs[0].BarHealth = 100;
    TeamsData[1].Hedgehogs[1].BarHealth = 100;
    TeamsData[0].HasLabel = true;
    TeamBarsShown = 3;
    DrawTeamHealthBars();
    EXPECT_EQ(TeamBarsShown, 2u) << "a team without hedgehogs on the field has no bar";

    struct Want {
        int32_t Team;
        float Y, W;  // bar top, bar length
        float Separator;
    };
    for (const Want& w : {Want{0, 600 - 25, 64, 60 * 64 / 100 + 15}, Want{1, 600 - 46, 128, 100 * 128 / 200 + 15}}) {
        const std::string t = std::to_string(w.Team);
        const auto name = DrawsOf("name" + t), flag = DrawsOf("flag" + t), bar = DrawsOf("bar" + t);
        ASSERT_EQ(name.size(), 1u);
        EXPECT_FLOAT_EQ(name[0].X, -(40.0f + 10.0f * float(w.Team)) - 16);
        EXPECT_FLOAT_EQ(name[0].Y, w.Y);
        ASSERT_EQ(flag.size(), 1u);
        EXPECT_FLOAT_EQ(flag[0].X, -14);
        ASSERT_EQ(bar.size(), 2u) << "the bar's body and its right cap";
        EXPECT_FLOAT_EQ(bar[0].X, 14);
        EXPECT_FLOAT_EQ(bar[0].Y, w.Y);
        EXPECT_FLOAT_EQ(bar[0].W, w.W + 2);
        EXPECT_FLOAT_EQ(bar[1].X, w.W + 15);
        EXPECT_FLOAT_EQ(bar[1].W, 3);
    }
    // Both clans are bright, so the dark separator is used; one between two hedgehogs each.
    const auto sliders = DrawsOf(SpriteName(sprSliderInverted));
    ASSERT_EQ(sliders.size(), 2u);
    EXPECT_FLOAT_EQ(sliders[0].X, 60 * 64 / 100 + 15);
    EXPECT_FLOAT_EQ(sliders[0].Y, 600 - 25 + 1);
    EXPECT_FLOAT_EQ(sliders[1].X, 100 * 128 / 200 + 15);
    ASSERT_EQ(DrawsOf("label0").size(), 1u);
    EXPECT_FLOAT_EQ(DrawsOf("label0")[0].X, 64 + 22);
    EXPECT_TRUE(DrawsOf("label1").empty()) << "no label without HasLabel or AI survival";
}

TEST_F(HudBars, DarkClansGoneTeamsAndNoHealthYet) {
    SetHog(2, 0, 50);
    SetHog(2, 1, 50);
    SumHealth();
    TeamsData[2].Hedgehogs[0].BarHealth = 50;
    TeamsData[2].Hedgehogs[1].BarHealth = 50;
    TeamsData[2].BarHealth = 100;
    DrawTeamHealthBars();
    EXPECT_EQ(DrawsOf(SpriteName(sprSlider)).size(), 1u) << "a dark clan gets the light separator";
    GLRecord.Calls.clear();
    TeamsData[2].HasGone = true;
    DrawTeamHealthBars();
    EXPECT_TRUE(DrawsOf(SpriteName(sprSlider)).empty()) << "a team that left shows no separators";
    // Before any health is known the bar is empty rather than a division by zero.
    GLRecord.Calls.clear();
    HighestTeamHealth = 0;
    DrawTeamHealthBars();
    ASSERT_EQ(DrawsOf("bar2").size(), 2u);
    EXPECT_FLOAT_EQ(DrawsOf("bar2")[0].W, 2);
}

TEST_F(HudBars, ManyTeamsOnALowScreenAreScaledShiftedAndFaded) {
    ScreenHeight = 768;
    SetHog(0, 0, 100);
    SumHealth();
    TeamsData[0].BarHealth = 100;
    TeamBarsShown = 10;
    DrawTeamHealthBars();
    const auto calls = RecordedCalls("Scalef");
    ASSERT_FALSE(calls.empty());
    EXPECT_FLOAT_EQ(float(calls.front()->Args[0]) * 800, 1.5f) << "the bars are drawn at the smaller scale";
    const auto name = DrawsOf("name0");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_FLOAT_EQ(name[0].Y, 768 - 25 + 128);
    EXPECT_EQ(name[0].Tint & 0xFF, 128u) << "half transparent";
    EXPECT_EQ(LastTint, 0xFFFFFFFFu) << "the tint is reset afterwards";
    EXPECT_FLOAT_EQ(WorldScale, 2.0f);
    EXPECT_EQ(TeamBarsShown, 1u);
}

TEST_F(HudBars, TheActiveTeamBlinksWhileThePointerShowsElseAFingerPoints) {
    SetHog(0, 0, 100);
    SumHealth();
    TeamsData[0].BarHealth = 100;
    ActiveTeam = &TeamsData[0];
    HogPointerShown = true;
    WallClockTicks = 1200;  // first half of the second: blink on
    DrawTeamHealthBars();
    const auto white = DrawsOf("whitebar");
    ASSERT_EQ(white.size(), 2u) << "the white box replaces the clan's bar";
    EXPECT_EQ(white[0].Tint, 0xFF0000FFu) << "tinted with the clan colour";
    const auto names = DrawsOf("name0");
    ASSERT_EQ(names.size(), 2u) << "the name, then its inner part without the rim";
    EXPECT_FLOAT_EQ(names[1].X, -40 - 14);
    EXPECT_FLOAT_EQ(names[1].Y, 600 - 25 + 2);
    EXPECT_FLOAT_EQ(names[1].W, 40 - 4);
    EXPECT_EQ(names[1].Tint, 0xFFFFFFFFu);
    EXPECT_TRUE(DrawsOf(SpriteName(sprFinger)).empty());

    GLRecord.Calls.clear();
    WallClockTicks = 1700;  // second half: no blink, the finger points while the turn runs
    TurnTimeLeft = 1000;
    DrawTeamHealthBars();
    EXPECT_EQ(DrawsOf("whitebar").size(), 0u);
    EXPECT_EQ(DrawsOf(SpriteName(sprFingerBack)).size(), 1u);
    const auto finger = DrawsOf(SpriteName(sprFinger));
    ASSERT_EQ(finger.size(), 1u);
    EXPECT_EQ(finger[0].Tint, 0xFF0000FFu);
    EXPECT_EQ(LastTint, 0xFFFFFFFFu);
}

TEST_F(HudBars, SorterOrdersByHealthAndEasesBarsOver640Milliseconds) {
    InitVisualGearsModule();
    InitVisualGearStepTable();
    SetHog(0, 0, 30);
    SetHog(1, 0, 100);
    SetHog(2, 0, 60);
    SumHealth();
    // Every bar starts at the store's first places and shows no health yet.
    ASSERT_NE(AddVisualGear(0, 0, vgtTeamHealthSorter), nullptr);
    StepVisualGears(1);  // the first step only sorts
    ASSERT_NE(TeamHealthSorterGear, nullptr);
    EXPECT_EQ(TeamGraphics[0].HealthBarY, -25);
    StepVisualGears(320);  // halfway
    // Sorted ascending: team 0 (30) lowest at -25, team 2 (60) at -46, team 1 (100) at -67.
    EXPECT_EQ(TeamGraphics[0].HealthBarY, 320 * (-25 + 25) / 640 - 25);
    EXPECT_EQ(TeamGraphics[1].HealthBarY, 320 * (-46 + 67) / 640 - 67);
    EXPECT_EQ(TeamGraphics[2].HealthBarY, 320 * (-67 + 46) / 640 - 46);
    EXPECT_EQ(TeamsData[1].BarHealth, 320 * (0 - 100) / 640 + 100);
    EXPECT_EQ(TeamsData[1].Hedgehogs[0].BarHealth, 50);
    // A newer sorter takes over; the older one goes on its next step.
    const PVisualGear older = TeamHealthSorterGear;
    SetHog(1, 0, 10);
    SumHealth();
    ASSERT_NE(AddVisualGear(0, 0, vgtTeamHealthSorter), nullptr);
    StepVisualGears(1);
    EXPECT_NE(TeamHealthSorterGear, older);
    StepVisualGears(700);
    EXPECT_EQ(TeamHealthSorterGear, nullptr) << "done after its 640 ms";
    EXPECT_EQ(TeamGraphics[1].HealthBarY, -25) << "the weakest team now sits lowest";
    EXPECT_EQ(TeamGraphics[0].HealthBarY, -46);
    EXPECT_EQ(TeamGraphics[2].HealthBarY, -67);
    EXPECT_EQ(TeamsData[1].BarHealth, 10);
    EXPECT_EQ(TeamsData[1].Hedgehogs[0].BarHealth, 10);
    size_t left = 0;
    for (int32_t l = 0; l < VisualGearLayerCount; ++l)
        for (PVisualGear g = VisualGearLayers[size_t(l)].Head; g; g = g->Next) ++left;
    EXPECT_EQ(left, 0u);
    FreeVisualGearsModule();
}

// The sorter's slots last from one sort to the next: a team that has lost its bar keeps the target
// its slot had, so its bar does not slide to the top of the screen.
TEST_F(HudBars, SorterSlotsKeepTheirPlacesForTeamsWithoutABar) {
    InitVisualGearsModule();
    InitVisualGearStepTable();
    SetHog(0, 0, 30);
    SetHog(1, 0, 100);
    SetHog(2, 0, 60);
    SumHealth();
    ASSERT_NE(AddVisualGear(0, 0, vgtTeamHealthSorter), nullptr);
    StepVisualGears(1);
    StepVisualGears(700);
    // Slots after the sort: team 0 at -25, team 2 at -46, team 1 at -67.
    ASSERT_EQ(TeamGraphics[2].HealthBarY, -46);
    SetHog(2, 0, 0);  // team 2 is gone from the field
    SumHealth();
    ASSERT_NE(AddVisualGear(0, 0, vgtTeamHealthSorter), nullptr);
    StepVisualGears(1);
    StepVisualGears(320);
    // Team 2 sorts first and takes the first slot, whose target is -67 (team 1's last time); its
    // start is not moved, so it eases from where it was: 320 x -46 / 640 - 67.
    EXPECT_EQ(TeamGraphics[2].HealthBarY, 320 * -46 / 640 - 67);
    StepVisualGears(400);
    EXPECT_EQ(TeamGraphics[2].HealthBarY, -67);
    EXPECT_EQ(TeamGraphics[0].HealthBarY, -25);
    EXPECT_EQ(TeamGraphics[1].HealthBarY, -46);
    FreeVisualGearsModule();
}

TEST_F(HudBars, CurrentHedgehogStatusAtTheTopRight) {
    SetHog(0, 0, 100);
    THedgehog& hog = TeamsData[0].Hedgehogs[0];
    GearsData[0][0].State = gstHHDriven;
    CurrentHedgehog = &hog;
    TeamGraphics[0].Hogs[0].HealthTex = Named("tag", 30, 20);
    hog.Effects[heResurrectable] = 1;
    hog.Effects[heInvulnerable] = 1;
    VampiricOn = true;
    DrawHogStatus();
    const float right = 400 - 30;
    ASSERT_EQ(DrawsOf("tag").size(), 1u);
    EXPECT_FLOAT_EQ(DrawsOf("tag")[0].X, right - 16);
    EXPECT_EQ(TopHudBottomY, 11 + 20);
    const float p = 16 + 18;
    EXPECT_FLOAT_EQ(DrawsOf(SpriteName(sprHealthHud))[0].X, right - p);
    EXPECT_FLOAT_EQ(DrawsOf(SpriteName(sprHaloHud))[0].X, right - p - 2);
    EXPECT_FLOAT_EQ(DrawsOf(SpriteName(sprHaloHud))[0].Y, 12 - 32);
    EXPECT_FLOAT_EQ(DrawsOf(SpriteName(sprInvulnHUD))[0].X, right - (p + 2 + 18));
    EXPECT_FLOAT_EQ(DrawsOf(SpriteName(sprVampHud))[0].X, right - (p + 2 + 18 + 18));
    EXPECT_TRUE(DrawsOf(SpriteName(sprKarmaHud)).empty());

    // Poisoned under reset health shows the poisoned medic; with invulnerable hedgehogs only the
    // halo shows and the tag's bottom is left as it was.
    GLRecord.Calls.clear();
    GameFlags = gfResetHealth;
    hog.Effects[hePoisoned] = 1;
    DrawHogStatus();
    EXPECT_EQ(DrawsOf(SpriteName(sprMedicPoisonHud)).size(), 1u);
    GLRecord.Calls.clear();
    GameFlags = gfInvulnerable;
    TopHudBottomY = 5;
    DrawHogStatus();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_FLOAT_EQ(DrawsOf(SpriteName(sprHaloHud))[0].X, right - 13);
    EXPECT_EQ(TopHudBottomY, 5);
    // Not driven: nothing, and the clocks go to the top.
    GearsData[0][0].State = 0;
    DrawHogStatus();
    EXPECT_EQ(TopHudBottomY, 0);
    VampiricOn = false;
}

TEST_F(HudBars, StatusIconsLineUpLeftOfTheWindBar) {
    HudGlyphTexture = Named("glyph", 28, 28);
    DamageFactor = zbFloat{false, 0x180000000ull};
    LowGravityOn = false;
    GameFlags = gfLowGravity;
    LaserSightOn = true;
    DrawStatusIcons();
    const auto glyphs = DrawsOf("glyph");
    ASSERT_EQ(glyphs.size(), 3u);
    const auto icons = DrawsOf(SpriteName(sprAMAmmos));
    ASSERT_EQ(icons.size(), 3u);
    // Centred on (ScreenWidth / 2 - E, ScreenHeight - 51) for E = 45, 78, 111.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(glyphs[i].X + glyphs[i].W / 2, 400.0f - 45 - 33 * float(i)) << i;
        EXPECT_FLOAT_EQ(glyphs[i].Y + glyphs[i].H / 2, 600 - 51) << i;
    }
    size_t smaller = 0;
    for (const TGLCall* c : RecordedCalls("Scalef")) smaller += std::abs(c->Args[0] - 0.9) < 1e-6 ? 1 : 0;
    EXPECT_EQ(smaller, 3u) << "each ammo icon at 0.9 over its glyph";
    GLRecord.Calls.clear();
    DamageFactor = zbFloat{false, 0x100000000ull};
    GameFlags = 0;
    LaserSightOn = false;
    DrawStatusIcons();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(HudBars, FramesPerSecondCountsFramesOfTheLastSecond) {
    ShowFramesPerSecond = true;
    FrameCounter = FpsTimer = FpsValue = 0;
    for (int i = 0; i < 4; ++i) DrawFrameClocks(300);
    EXPECT_EQ(FpsValue, 4u);
    EXPECT_EQ(FrameCounter, 0u);
    EXPECT_EQ(FpsTimer, 0u);
    ShowFramesPerSecond = false;
    DrawFrameClocks(2000);
    EXPECT_EQ(FpsTimer, 0u) << "not counted while neither shown nor in a demo";
}

}  // namespace

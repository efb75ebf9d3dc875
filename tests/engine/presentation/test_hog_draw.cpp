// Hedgehog drawing through the recording GL table: the weapon in hand and the body it goes with,
// the aim and its swing, the hat fade, the tags, the laser, the crosshair and ammo icon of the
// overlay pass, and the finger kept inside the view.
#include <gtest/gtest.h>

#include <cmath>

#include "gear_draw_fixture.h"
#include "terrain/land.h"

namespace {

// Fixture that puts one driven hedgehog at world (200, 300), facing right, aiming up at 45 degrees
// with a bazooka, and gives it named textures so that a test can find what was drawn by asking for
// shots of that name. The expected positions imply a camera offset of (100, 50), so the gear
// appears on screen at (300, 350), and most numbers in the tests are measured from there. Tests
// change the gear or hedgehog, clear the recording, draw again and inspect the new calls.
class HogDraw : public GearDrawBench {
  protected:
    void SetUp() override {
        GearDrawBench::SetUp();
        LeftX = 0;
        RightX = 4095;
        TopY = 0;
        Hog = &TeamsData[0].Hedgehogs[0];
        Gear = &GearsData[0][0];
        *Gear = MakeGear(gtHedgehog, 200, 300);
        Gear->Radius = 9;
        Gear->Hedgehog = Hog;
        // Facing is read from the sign of dX, so the smallest positive value turns the hedgehog
        // right without giving it real speed.
        Gear->dX = zb_Smallest;  // faces right
        Gear->State = gstHHDriven;
        // Aim runs from 0, straight up, to 1024, level; 512 is therefore half way, 45 degrees.
        Gear->AimAngle = 512;  // 45 degrees above the horizon
        Hog->Gear = Gear;
        Hog->CurAmmoType = amBazooka;
        THogGraphics& g = TeamGraphics[0].Hogs[0];
        g.Hat = "cap";
        g.HatTex = Named("hat", 32, 32);
        g.NameTex = Named("hogname", 40, 17);
        g.HealthTex = Named("health", 30, 15);
        CrosshairTexture = Named("crosshair", 24, 24);
        HudGlyphTexture = Named("glyph", 28, 28);
        CurrentHedgehog = Hog;
        ActiveTeam = &TeamsData[0];
        HogPointerShown = true;
        GearListHead = Gear;
        // Must stay last, so that nothing recorded while setting up is counted among a test's own
        // draw calls.
        GLRecord.Calls.clear();
    }
    void TearDown() override {
        // Some tests set a bit in the bazooka's entry of the global ammo table; without this reset
        // it would carry over into later tests.
        ResetAmmoProps();
        CrosshairTexture = nullptr;
        LeftX = RightX = TopY = 0;
        WorldEdge = weNone;
        HogPointerShown = false;
        GearDrawBench::TearDown();
    }
    // Takes the position from the gear at the moment of the call, so a test may move the gear and
    // simply draw again.
    void Draw() { DrawHedgehogGear(Gear, ScreenX(), ScreenY()); }
    int32_t ScreenX() const { return zbFloatRound(Gear->X) + CameraOffsetX; }
    int32_t ScreenY() const { return zbFloatRound(Gear->Y) + CameraOffsetY; }

    THedgehog* Hog = nullptr;
    TGear* Gear = nullptr;
};

TEST_F(HogDraw, WeaponInHandBodyHatTagsAndCrosshairFollowTheFacing) {
    struct Case {
        bool Left;
        float HandX;
        int CrossX;
    };
    // Hand point 8 pixels ahead of the gear, 2 above; the crosshair 80 pixels along the aim.
    for (const Case c : {Case{false, 308, 257}, Case{true, 292, 143}}) {
        SCOPED_TRACE(c.Left ? "facing left" : "facing right");
        Gear->dX = c.Left ? zbFloatNeg(zb_Smallest) : zb_Smallest;
        // Drawing itself raises the fade by 0.2, so without this reset the second case would start
        // at 0.2 and end at 0.4.
        Hog->FadeLevel = 0;
        GLRecord.Calls.clear();
        Draw();

        const auto hand = ShotsOf(sprHandBazooka);
        ASSERT_EQ(hand.size(), 1u);
        EXPECT_FLOAT_EQ(hand[0].CX, c.HandX);
        EXPECT_FLOAT_EQ(hand[0].CY, 348);
        EXPECT_NEAR(hand[0].Angle, c.Left ? 45 : -45, 1e-4) << "the aim in degrees, 0 ahead, turned with the facing";
        EXPECT_EQ(hand[0].Mirrored, c.Left);

        const auto body = ShotsOf("hogs");
        ASSERT_EQ(body.size(), 1u);
        EXPECT_EQ(HogCell(body[0]), std::make_pair(4, 0)) << "the holding body, column 4 of row 0";
        // The body sits 1 right of and 3 above the gear's screen point (300, 350), and this offset
        // is not mirrored with the facing.
        EXPECT_FLOAT_EQ(body[0].CX, 301);
        EXPECT_FLOAT_EQ(body[0].CY, 347);
        EXPECT_TRUE(ShotsOf(sprHHIdle).empty());

        // The hat fades in: 0.2 of its size on the first frame, 5 pixels above the body centre.
        EXPECT_FLOAT_EQ(Hog->FadeLevel, 0.2f);
        const auto hat = ShotsOf("hat");
        ASSERT_EQ(hat.size(), 1u);
        EXPECT_FLOAT_EQ(hat[0].CY, 342);
        EXPECT_NEAR(hat[0].W, 32 * 0.2, 1e-4);

        // Health, hedgehog name and team name stacked upwards from 18 above the body centre.
        const auto health = ShotsOf("health"), name = ShotsOf("hogname"), team = ShotsOf("name0");
        ASSERT_EQ(health.size(), 1u);
        ASSERT_EQ(name.size(), 1u);
        ASSERT_EQ(team.size(), 1u);
        // Tags are centred on the gear's own 300, not on the body's 301. Going up, each tag's top
        // edge is its height plus a gap of 2 above the previous one: 15 + 2 = 17 for health, 17 +
        // 2 = 19 for the name.
        EXPECT_FLOAT_EQ(health[0].CX, 300);
        EXPECT_FLOAT_EQ(health[0].CY - health[0].H / 2, 347 - 18 - 17);
        EXPECT_FLOAT_EQ(name[0].CY - name[0].H / 2, 347 - 18 - 17 - 19);
        EXPECT_FLOAT_EQ(team[0].CY - team[0].H / 2, 347 - 18 - 17 - 19 - 21);

        EXPECT_EQ(CrosshairGear, Gear);
        EXPECT_EQ(CrosshairX, c.CrossX);
        EXPECT_EQ(CrosshairY, 243);
    }
}

TEST_F(HogDraw, TagsOnlyForARestingHedgehogOrTheHighlightedOne) {
    // The previous test saw tags on a driven hedgehog because the pointer was shown; switching it
    // off leaves the driven state alone to hide them.
    HogPointerShown = false;
    Draw();
    EXPECT_TRUE(ShotsOf("health").empty()) << "driven and not highlighted";
    // Replaces the whole state, so the driven bit goes away as the winner bit comes in.
    Gear->State = gstWinner;
    GLRecord.Calls.clear();
    Draw();
    EXPECT_EQ(ShotsOf("health").size(), 1u) << "the winner bit does not hide the tags";
    EXPECT_EQ(HogCell(ShotsOf("hogs").at(0)), std::make_pair(0, 2)) << "winner pose";
}

TEST_F(HogDraw, AChangedWeaponSwingsInFromAboveAndCountsDown) {
    Gear->AimAngle = 1024;  // level: 0 degrees
    Hog->WeaponChangeAnim = 10;
    Draw();
    // The angle is worked out from the count before it is lowered: this frame is drawn with 10, at
    // the full 240 degrees, and leaves 9 for the next.
    EXPECT_EQ(Hog->WeaponChangeAnim, 9u);
    ASSERT_EQ(ShotsOf(sprHandBazooka).size(), 1u);
    EXPECT_NEAR(ShotsOf(sprHandBazooka)[0].Angle, 240, 1e-4) << "360 + 10 x (240 - 360) / 10";
    Hog->WeaponChangeAnim = 1;
    GLRecord.Calls.clear();
    Draw();
    EXPECT_EQ(Hog->WeaponChangeAnim, 0u);
    // With a count of 1 the formula gives 360 + 1 x (240 - 360) / 10 = 348, the last step before
    // the weapon rests at its aim.
    EXPECT_NEAR(ShotsOf(sprHandBazooka)[0].Angle, 360 - 12, 1e-4);
}

TEST_F(HogDraw, AnUnplacedHedgehogDrawsNothingAndPlacesNoCrosshair) {
    Hog->NeedsPlacement = true;
    // Set beforehand so that the null found afterwards proves the draw cleared it, rather than
    // that it was never set.
    CrosshairGear = Gear;
    Draw();
    DrawHogOverlays(Gear, ScreenX(), ScreenY());
    DrawHogFinger(Gear, ScreenX(), ScreenY());
    EXPECT_EQ(CrosshairGear, nullptr);
    EXPECT_TRUE(RecordedCalls("DrawArrays").empty());
}

TEST_F(HogDraw, FrozenHedgehogLosesItsHatOnlyOnceTheIceHolds) {
    struct Case {
        int32_t Ice;
        float Fade;
        std::pair<int, int> Cell;
    };
    // Ice of 200 leaves the hat alone; 1000 takes one 0.2 step off the fade but keeps the ordinary
    // body; 200000 also switches to the frozen body at column 4, row 2.
    for (const Case& c : {Case{200, 1.0f, {0, 0}}, Case{1000, 0.8f, {0, 0}}, Case{200000, 0.8f, {4, 2}}}) {
        SCOPED_TRACE(c.Ice);
        Hog->Effects[heFrozen] = c.Ice;
        Gear->State = 0;  // resting, not on turn
        // Starts from a fully shown hat so that a fade-out is visible as 0.8, and no change as 1.
        Hog->FadeLevel = 1;
        GLRecord.Calls.clear();
        Draw();
        EXPECT_FLOAT_EQ(Hog->FadeLevel, c.Fade);
        EXPECT_EQ(HogCell(ShotsOf("hogs").at(0)), c.Cell);
    }
}

TEST_F(HogDraw, BareHeadedBodyForAWeaponThatShowsItsIcon) {
    // The same flag bit makes the overlay pass show the ammo icon; here it changes the choice of
    // body, which also depends on the hat and on movement.
    AmmoProps[amBazooka].Ammo.Props |= 0x1000000;
    Draw();
    EXPECT_EQ(HogCell(ShotsOf("hogs").at(0)), std::make_pair(4, 0)) << "with a hat";
    TeamGraphics[0].Hogs[0].Hat = "NoHat";
    GLRecord.Calls.clear();
    Draw();
    EXPECT_EQ(HogCell(ShotsOf("hogs").at(0)), std::make_pair(6, 0)) << "without one";
    Gear->State |= gstMoving;
    GLRecord.Calls.clear();
    Draw();
    EXPECT_EQ(HogCell(ShotsOf("hogs").at(0)), std::make_pair(4, 0)) << "moving";
}

TEST_F(HogDraw, SineGunFramesRunUpFacingRightAndDownFacingLeft) {
    Hog->CurAmmoType = amSineGun;
    // Three steps of 73 ticks. The expected frames lie three either side of 73: 73 + 3 = 76 facing
    // right, 73 - 3 = 70 facing left.
    WallClockTicks = 73 * 3;
    Draw();
    EXPECT_EQ(FrameOf(ShotsOf(sprHandSineGun).at(0), sprHandSineGun), 76);
    Gear->dX = zbFloatNeg(zb_Smallest);
    GLRecord.Calls.clear();
    Draw();
    EXPECT_EQ(FrameOf(ShotsOf(sprHandSineGun).at(0), sprHandSineGun), 70);
}

TEST_F(HogDraw, ToolsAndTauntsChooseTheBody) {
    TGear tool = MakeGear(gtParachute, 200, 280);
    // The gear's dX still says right, so a mirrored body can come only from this Tag.
    tool.Tag = -1;
    ActiveWeaponGear = &tool;
    Draw();
    const auto idle = ShotsOf(sprHHIdle);
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_TRUE(idle[0].Mirrored) << "the parachute's Tag is the body's direction";
    EXPECT_EQ(FrameOf(idle[0], sprHHIdle), 0);

    // The jetpack keeps the idle body and adds the pack and the flames its keys light.
    tool.GearType = gtJetpack;
    // Each of the two key bits lights one flame, so three shots of the sheet are expected: the
    // pack first, then frames 1 and 3.
    tool.MessageArg = 4 | 2;
    WaterLine = 2048;
    GLRecord.Calls.clear();
    Draw();
    const auto pack = ShotsOf(sprJetpack);
    ASSERT_EQ(pack.size(), 3u);
    EXPECT_EQ(FrameOf(pack[1], sprJetpack), 1);
    EXPECT_EQ(FrameOf(pack[2], sprJetpack), 3);
    EXPECT_EQ(ShotsOf(sprHHIdle).size(), 1u);

    // A taunt shows its own sprite; with an unknown one the hedgehog stands idle and the state is
    // left to the game, so that a drawn game plays as a headless one.
    ActiveWeaponGear = nullptr;
    Gear->State = gstHHDriven | gstAnimation;
    // For a taunt the Tag selects the sprite, here the wave, and Pos is the frame within it.
    Gear->Tag = 2;
    Gear->Pos = 5;
    GLRecord.Calls.clear();
    Draw();
    ASSERT_EQ(ShotsOf(sprWave).size(), 1u);
    EXPECT_EQ(FrameOf(ShotsOf(sprWave)[0], sprWave), 5);
    // A Tag that matches no taunt. The draw must fall back to the idle sprite without clearing the
    // animation bit, since drawing may not alter game state.
    Gear->Tag = 9;
    GLRecord.Calls.clear();
    Draw();
    EXPECT_EQ(Gear->State, gstHHDriven | gstAnimation);
    EXPECT_EQ(ShotsOf(sprHHIdle).size(), 1u);
}

TEST_F(HogDraw, OnTheRopeTheBodyTurnsWithTheSwing) {
    TGear rope = MakeGear(gtRope, 250, 200);
    rope.dX = zbFloatNeg(zb_1);
    rope.dY = zb_0;  // moving left: 180 degrees
    ActiveWeaponGear = &rope;
    Draw();
    const auto body = ShotsOf("hogs");
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(HogCell(body[0]), std::make_pair(0, 1));
    EXPECT_FLOAT_EQ(body[0].CX, 300) << "the rope body is centred on the gear itself";
    // The remainder brings the angle into 0 to 360, so that -180 and 180 count as the same turn.
    EXPECT_NEAR(std::fmod(body[0].Angle + 360, 360), 180, 1e-3) << "hedgehog left of the pivot";
    EXPECT_EQ(ShotsOf(sprHHIdle).size(), 0u);
}

TEST_F(HogDraw, LaserRunsFromTheBodyEdgeAndLeavesTheLandUpwards) {
    LaserSightOn = true;
    Gear->AimAngle = 0;  // straight up
    Draw();
    std::vector<const TGLCall*> lines;
    // Sprites also go through DrawArrays, so the laser is picked out by its primitive type.
    for (const TGLCall* c : RecordedCalls("DrawArrays"))
        if (GLenum(c->Args[0]) == GL_LINES) lines.push_back(c);
    ASSERT_EQ(lines.size(), 1u);
    const auto& v = lines[0]->Vertices;
    ASSERT_EQ(v.size(), 2u);
    // World points: from the hedgehog's radius above its centre to 2048 steps of 4 past the
    // land's top edge.
    EXPECT_FLOAT_EQ(v[0][0], 200);
    // 300 less the radius of 9. The vertices carry no camera offset, unlike the sprite positions
    // elsewhere.
    EXPECT_FLOAT_EQ(v[0][1], 291);
    EXPECT_FLOAT_EQ(v[1][0], 200);
    // The beam climbs until it passes row 0, reaching -1, and is then extended by 2048 x 4 = 8192,
    // ending at -8193.
    EXPECT_FLOAT_EQ(v[1][1], -1 - 2048 * 4);
    LaserSightOn = false;
}

TEST_F(HogDraw, CrosshairAndAmmoIconInTheOverlayPass) {
    AmmoProps[amBazooka].Ammo.Props |= 0x1000000;
    // This pass must come first: it stores the crosshair's gear and world position, which the
    // overlay pass then draws. The recording is cleared afterwards so that just the overlay's
    // calls are examined.
    Draw();
    GLRecord.Calls.clear();
    DrawHogOverlays(Gear, ScreenX(), ScreenY());
    const auto env = RecordedCalls("TexEnvi");
    ASSERT_EQ(env.size(), 2u);
    EXPECT_EQ(GLint(env[0]->Args[2]), GL_ADD);
    // Additive texturing has to be switched back to modulate, or whatever is drawn next would be
    // coloured wrongly.
    EXPECT_EQ(GLint(env[1]->Args[2]), GL_MODULATE);
    const auto cross = ShotsOf("crosshair");
    ASSERT_EQ(cross.size(), 1u);
    // The stored crosshair is in world coordinates; the camera offset of 100 and 50 is added when
    // it is drawn.
    EXPECT_FLOAT_EQ(cross[0].CX, 257 + 100);
    EXPECT_FLOAT_EQ(cross[0].CY, 243 + 50);
    EXPECT_EQ(cross[0].Tint, 0xFF0000FFu) << "the clan colour";
    // Measured from straight up, so level would be 90 here, whereas the weapon in hand counts 0 as
    // level.
    EXPECT_NEAR(cross[0].Angle, 45, 1e-4);
    // The icon box 64 above the hedgehog, the ammo picture inside it at three quarters.
    const auto glyph = ShotsOf("glyph");
    ASSERT_EQ(glyph.size(), 1u);
    EXPECT_FLOAT_EQ(glyph[0].CX - glyph[0].W / 2, 300 + 1 + 16);
    EXPECT_FLOAT_EQ(glyph[0].CY - glyph[0].H / 2, 350 - 3 - 64 + 16);
    const auto icon = ShotsOf(sprAMAmmos);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_NEAR(icon[0].W, 24, 1e-4);

    // Another hedgehog's pass draws no crosshair; a moving hedgehog of a ground weapon no icon.
    Gear->State |= gstMoving;
    GLRecord.Calls.clear();
    DrawHogOverlays(Gear, ScreenX(), ScreenY());
    EXPECT_TRUE(ShotsOf("glyph").empty());
    // The crosshair belongs to the gear recorded by the body pass; with none recorded, this
    // hedgehog does not match and draws none.
    CrosshairGear = nullptr;
    GLRecord.Calls.clear();
    DrawHogOverlays(Gear, ScreenX(), ScreenY());
    EXPECT_TRUE(ShotsOf("crosshair").empty());
}

TEST_F(HogDraw, FingerStaysInsideTheView) {
    // Far right of the view and near its top: kept 32 inside the right edge.
    Gear->X = zbFloatFromInt(VisibleRightX + 500 - CameraOffsetX);
    // Screen Y grows downwards and VisibleBottomY serves as the upper limit here, so adding 40
    // puts the gear just inside the top.
    Gear->Y = zbFloatFromInt(VisibleBottomY + 40 - CameraOffsetY);
    DrawHogFinger(Gear, ScreenX(), ScreenY());
    const auto finger = ShotsOf(sprFinger);
    ASSERT_EQ(finger.size(), 1u);
    EXPECT_FLOAT_EQ(finger[0].CX, float(VisibleRightX - 32));
    EXPECT_GE(finger[0].CY, VisibleBottomY + 32);
    EXPECT_EQ(finger[0].Tint, 0xFF0000FFu);
    EXPECT_EQ(ShotsOf(sprFingerBack).size(), 1u) << "red is not a dark clan colour";
    HogPointerShown = false;
    GLRecord.Calls.clear();
    DrawHogFinger(Gear, ScreenX(), ScreenY());
    EXPECT_TRUE(ShotsOf(sprFinger).empty());
}

TEST_F(HogDraw, OrderNumbersOverTheOwnTeamWithTheAddressedOneRinged) {
    TGear& third = GearsData[0][2];
    third = MakeGear(gtHedgehog, 250, 300);
    TeamsData[0].Hedgehogs[2].Gear = &third;
    // Leaves a gap between slots 0 and 2, to show that the numbers count hedgehogs present and not
    // slots.
    TeamsData[0].Hedgehogs[1].Gear = nullptr;
    ChatSpeakerHogIndex = 2;
    DrawTeamOrderNumbers();
    const auto digits = ShotsOf(sprBigDigit);
    ASSERT_EQ(digits.size(), 2u) << "numbered in slot order, skipping the empty slot";
    EXPECT_FLOAT_EQ(digits[0].CX, 300);
    EXPECT_FLOAT_EQ(digits[0].CY, 348);
    EXPECT_NEAR(digits[0].T0, 1.0 / 8, 1e-4);
    EXPECT_FLOAT_EQ(digits[1].CX, 350);
    // The hedgehog in slot 2 gets cell 2 and not 3, because the empty slot used up no number.
    EXPECT_NEAR(digits[1].T0, 2.0 / 8, 1e-4);
    const auto frames = ShotsOf(sprFrame);
    // Two frame pieces for each of the two numbered hedgehogs.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FLOAT_EQ(frames[0].CX, 300 - 15) << "a quarter of each frame width apart, less one";
    EXPECT_FLOAT_EQ(frames[1].CX, 300 + 15);
    std::vector<Shot> rings;
    for (const Shot& s : Shots())
        if (s.Name.empty()) rings.push_back(s);
    ASSERT_FALSE(rings.empty());
    EXPECT_NEAR(rings[0].CX, 350, 1.0) << "the ring is round the addressed hedgehog";
    // Undoes the globals this test changed, so that no later draw finds a speaker or a third
    // hedgehog.
    ChatSpeakerHogIndex = -1;
    TeamsData[0].Hedgehogs[2].Gear = nullptr;
}

TEST_F(HogDraw, AirMineMarkerOnlyUnderOpaqueWater) {
    TGear mine = MakeGear(gtAirMine, 200, 300);
    mine.Radius = 9;
    mine.State = gsttmpFlag;
    TGear target = MakeGear(gtHedgehog, 0, 0);
    TeamsData[1].Hedgehogs[0].Gear = &target;
    mine.Hedgehog = &TeamsData[1].Hedgehogs[0];
    WaterLine = 310;
    struct Case {
        uint8_t Opacity;
        uint32_t State;
        bool Drawn;
        uint32_t Tint;
    };
    // At opacity 128 nothing is drawn; at 200 the marker appears. It is red only while the flag is
    // set and the mine is not frozen; otherwise it is white at half alpha (0x80).
    for (const Case& c : {Case{128, gsttmpFlag, false, 0}, Case{200, gsttmpFlag, true, 0xFF3030FF},
                          Case{200, 0, true, 0xFFFFFF80}, Case{200, gsttmpFlag | gstFrozen, true, 0xFFFFFF80}}) {
        SCOPED_TRACE(int(c.Opacity) * 1000 + int(c.State));
        WaterOpacity = c.Opacity;
        mine.State = c.State;
        GLRecord.Calls.clear();
        DrawAirMineMarker(&mine, 300, 350);
        const auto marker = ShotsOf(sprAirMine);
        ASSERT_EQ(marker.size(), c.Drawn ? 1u : 0u);
        if (!c.Drawn) continue;
        EXPECT_EQ(FrameOf(marker[0], sprAirMine), 32);
        EXPECT_EQ(marker[0].Tint, c.Tint);
        // The tint must be put back to opaque white, or later sprites would inherit the marker's
        // colour.
        EXPECT_EQ(LastTint, 0xFFFFFFFFu);
    }
    WaterOpacity = 128;
    // The target is a local of this test, so the global team table must not keep pointing at it.
    TeamsData[1].Hedgehogs[0].Gear = nullptr;
}

TEST_F(HogDraw, AurasOfTheHedgehogsEffects) {
    Gear->State = 0;
    Hog->Effects[heInvulnerable] = 1;
    Hog->Effects[heFrozen] = 80;  // thin ice: 10 rows of the sheet's ice cell
    Gear->Uid = 0;
    WallClockTicks = 750 * 2;  // half way through the shimmer: the faintest
    Draw();
    const auto shield = ShotsOf(sprInvulnerable);
    ASSERT_EQ(shield.size(), 1u);
    EXPECT_EQ(shield[0].Tint, 0xFFFFFF40u) << "never below 64";
    std::vector<Shot> ice;
    for (const Shot& s : ShotsOf("hogs"))
        if (s.H < 32) ice.push_back(s);
    ASSERT_EQ(ice.size(), 1u);
    EXPECT_FLOAT_EQ(ice[0].H, 10);
    // Centre plus half the height is the lower edge: it coincides with the body's, 347 + 16 = 363,
    // so a strip of 10 rows covers 353 to 363.
    EXPECT_FLOAT_EQ(ice[0].CY + ice[0].H / 2, 347 + 16) << "the ice grows from the feet";
    EXPECT_EQ(ice[0].Tint, 0xFFFFFF7Fu);
    EXPECT_EQ(LastTint, 0xFFFFFFFFu);
}

}  // namespace

// Gear drawing through the recording GL table: one gear of each drawing family (single-call
// kinds, mines, crates, air mines, barrels, graves, dynamite, planes, teleports, the switcher,
// birdy, portals, piano, poison cloud, flakes, time box, ice beam, rope), the target marker, the
// frozen tint, the text tags, and a pass over every kind that leaves the game's generator alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/random.h"
#include "gear_draw_fixture.h"
#include "gears/rope.h"
#include "presentation/labels.h"
#include "presentation/rope_draw.h"
#include "presentation/vgear_steps.h"
#include "presentation/visual_gears.h"

namespace {

// Draws gears and reads back the recorded GL calls. A gear at world (200, 300) belongs at screen
// (300, 350), so the world is shifted by (100, 50); the expected positions in the tests rest on
// that shift.
class GearDraw : public GearDrawBench {
  protected:
    void SetUp() override {
        GearDrawBench::SetUp();
        InitVisualGearsModule();
        InitVisualGearStepTable();
        SetSprite(sprFlame, 16, 128, 16, 16);
        G = MakeGear(gtGrenade, 200, 300);  // screen (300, 350)
        // Drops the calls recorded during setup, so a test that begins with Draw sees just its
        // own.
        GLRecord.Calls.clear();
    }
    void TearDown() override {
        FreeVisualGearsModule();
        // Tests change these two globals, and leaving them changed would alter the drawing in
        // later tests.
        FlakeRotation = 10;
        WorldEdge = weNone;
        GearDrawBench::TearDown();
    }
    // The screen point is fixed: a gear with other world coordinates is still drawn at (300, 350)
    // here.
    void Draw() { DrawOneGear(&G, 300, 350); }
    // Forgets the earlier calls first, so the shots found afterwards belong to this one draw.
    // Repeated calls of Draw add up instead.
    void Redraw() {
        GLRecord.Calls.clear();
        Draw();
    }
    // Walks all layers, because a spark or dust grain may be put in any of them.
    int VisualGearCount() const {
        int n = 0;
        for (const TVisualGearLayer& l : VisualGearLayers)
            for (PVisualGear v = l.Head; v; v = v->Next) ++n;
        return n;
    }

    // Tests assign new gears to this one object, so its address stays the same and other gears can
    // keep pointing to it.
    TGear G{};
};

TEST_F(GearDraw, KindsDrawnByOneCall) {
    struct Case {
        const char* Label;
        TGearType Kind;
        // Runs after both clocks were set to 0 and just before the draw, so a case can set the
        // clock it depends on as well as the gear.
        std::function<void(TGear&)> Prepare;
        TSprite Sprite;
        float CX, CY;
        int Frame;  // -1: not checked
        float Angle;
        bool Mirrored;
        uint32_t Tint;
    };
    const auto moving = [](TGear& g) {
        g.dX = zb_1;
        g.dY = zb_1;  // 45 degrees
    };
    // Most cases expect the sprite's centre on the gear. The pick hammer is drawn 32 pixels
    // higher, 350 - 32 = 318, and the drowning molotov 16 pixels further right and down, at (316,
    // 366). The target's timer of 500 gives about half alpha, 0x80.
    const std::vector<Case> cases = {
        {"grenade turns by its rotation", gtGrenade, [](TGear& g) { g.Rotation = 30; }, sprBomb, 300, 350, 0, 30, false,
         0xFFFFFFFF},
        {"shell turns along its flight", gtShell, moving, sprBazookaShell, 300, 350, 0, 45, false, 0xFFFFFFFF},
        {"bee flaps by the wall clock", gtBee,
         [&](TGear& g) {
             moving(g);
             WallClockTicks = 32;
         },
         sprBee, 300, 350, 1, 45, false, 0xFFFFFFFF},
        {"pick hammer bobs by the game clock", gtPickHammer, [](TGear&) { GameTime = 32; }, sprPHammer, 300, 318, 0, 0,
         false, 0xFFFFFFFF},
        {"target fades by its timer", gtTarget, [](TGear& g) { g.Timer = 500; }, sprTarget, 300, 350, 0, 0, false,
         0xFFFFFF80},
        {"walking cake", gtCake,
         [](TGear& g) {
             g.Pos = 6;
             g.dX = zbFloatNeg(zb_1);
             GameTime = 80;
         },
         sprCakeWalk, 300, 350, 2, 90, true, 0xFFFFFFFF},
        {"sitting cake", gtCake, [](TGear& g) { g.Pos = 2; }, sprCakeDown, 300, 350, 3, 90, false, 0xFFFFFFFF},
        {"melon piece", gtMelonPiece, [](TGear& g) { g.Rotation = 10; }, sprWatermelon, 300, 350, 1, 10, false,
         0xFFFFFFFF},
        {"drowning molotov", gtMolotov, [](TGear& g) { g.State = gstDrowning; }, sprMolotov, 316, 366, 8, 0, false,
         0xFFFFFFFF},
        {"creeper faces a hedgehog straight above it: a negative zero", gtCreeper,
         [&](TGear& g) {
             // Static, because the team table keeps a pointer to this gear after the lambda has
             // returned and the draw follows later.
             static TGear hog;
             // The same x as the creeper makes the horizontal distance zero, and the expected
             // mirroring shows that this zero counts as negative.
             hog = MakeGear(gtHedgehog, 200, 100);
             TeamsData[0].Hedgehogs[0].Gear = &hog;
             g.Hedgehog = &TeamsData[0].Hedgehogs[0];
         },
         sprCreeper, 300, 350, 1, 0, true, 0xFFFFFFFF},
        {"odd flame mirrored and shrunk", gtFlame, [](TGear& g) { g.Tag = 1; }, sprFlame, 300, 350, 1, 0, true,
         0xFFFFFFFF},
        {"knife turns with its facing", gtKnife,
         [](TGear& g) {
             g.dX = zbFloatNeg(zb_1);
             g.Rotation = 20;
         },
         sprKnife, 300, 350, 0, 20, true, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        G = MakeGear(c.Kind, 200, 300);
        WallClockTicks = 0;
        GameTime = 0;
        c.Prepare(G);
        Redraw();
        const auto shots = Shots();
        // The checks below read the first shot, so a wrong count must end the test here. It also
        // catches a kind that draws an extra sprite.
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].Name, SpriteName(c.Sprite));
        EXPECT_FLOAT_EQ(shots[0].CX, c.CX);
        EXPECT_FLOAT_EQ(shots[0].CY, c.CY);
        if (c.Frame >= 0) {
            EXPECT_EQ(FrameOf(shots[0], c.Sprite), c.Frame);
        }
        EXPECT_NEAR(shots[0].Angle, c.Angle, 1e-3);
        EXPECT_EQ(shots[0].Mirrored, c.Mirrored);
        EXPECT_EQ(shots[0].Tint, c.Tint);
    }
    // The flame's size follows its Tag: 2 / (Tag mod 3 + 2).
    G = MakeGear(gtFlame, 200, 300);
    // 1 mod 3 + 2 is 3, so the 16-pixel flame is drawn 16 * 2 / 3, about 10.7 pixels wide.
    G.Tag = 1;
    Redraw();
    EXPECT_NEAR(Shots().at(0).W, 16 * 2.0 / 3, 1e-3);
    // In C++ -2 % 3 is -2, which makes the divisor exactly 0.
    G.Tag = -2;  // a script's Tag: no division by zero, drawn at full size
    Redraw();
    EXPECT_NEAR(Shots().at(0).W, 16, 1e-3);
}

TEST_F(GearDraw, KindsWithoutLooksDrawNothingEvenFrozen) {
    for (TGearType k : {gtShotgunShot, gtDEagleShot, gtShover, gtBlowTorch, gtGirder, gtJetpack, gtMinigun,
                        gtMinigunBullet, gtAddAmmo, gtHammerHit}) {
        SCOPED_TRACE(int(k));
        G = MakeGear(k, 200, 300);
        // Frozen gears are drawn with a changed tint. Setting it here shows that it is reset even
        // when no sprite follows.
        G.State = gstFrozen;
        Redraw();
        EXPECT_TRUE(RecordedCalls("DrawArrays").empty());
        EXPECT_EQ(LastTint, 0xFFFFFFFFu) << "the frozen tint is reset";
    }
}

TEST_F(GearDraw, MinesShowLitUnlitOrDead) {
    struct Case {
        TGearType Kind;
        uint32_t State, Timer;
        int32_t Health;
        TSprite Sprite;
    };
    // An attacking mine is unlit at a timer of 419 and lit at 420. The small mine's 1524 is 500
    // past a full 1024 and shows it lit as well. Without health either kind shows the dead mine.
    for (const Case& c : {Case{gtMine, 0, 0, 10, sprMineOff}, Case{gtMine, gstAttacking, 419, 10, sprMineOff},
                          Case{gtMine, gstAttacking, 420, 10, sprMineOn}, Case{gtMine, 0, 0, 0, sprMineDead},
                          Case{gtSMine, gstAttacking, 1024 + 500, 10, sprSMineOn}, Case{gtSMine, 0, 0, 0, sprMineDead},
                          Case{gtSMine, 0, 0, 3, sprSMineOff}}) {
        SCOPED_TRACE(std::to_string(c.Kind) + " " + std::to_string(c.Timer) + " " + std::to_string(c.Health));
        G = MakeGear(c.Kind, 200, 300);
        G.State = c.State;
        G.Timer = c.Timer;
        G.Health = c.Health;
        Redraw();
        ASSERT_EQ(Shots().size(), 1u);
        EXPECT_EQ(Shots()[0].Name, SpriteName(c.Sprite));
    }
}

TEST_F(GearDraw, CrateArrivesThroughAPortal) {
    struct Case {
        uint32_t Timer, Pos, State;
        std::string Crate;  // empty: no crate
        bool Portal;
        float CrateTop;
    };
    // As the timer runs down there is first the crate alone at 2000, then crate and portal at
    // 1500, then the portal alone at 1000. Pos chooses the picture: 1, 2 and 4 give the three
    // crate sprites, 0 gives none.
    const std::vector<Case> cases = {{2000, 1, 0, SpriteName(sprCase), false, 326},
                                     {1500, 2, 0, SpriteName(sprFAid), true, 326},
                                     {1000, 1, 0, "", true, 0},
                                     {2000, 0, 0, "", false, 0},
                                     {2000, 4, gstFrozen, SpriteName(sprUtility), false, 322}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Timer);
        G = MakeGear(gtCase, 200, 300);
        G.Timer = c.Timer;
        G.Pos = c.Pos;
        G.State = c.State;
        G.AimAngle = 250;  // where the portal opens, a world y
        G.Tag = 1;
        Redraw();
        const auto shots = Shots();
        const auto portal = ShotsOf(sprPortal);
        EXPECT_EQ(portal.size(), c.Portal ? 1u : 0u);
        if (c.Portal) {
            // World y 250 plus the shift of 50, less 16, puts the portal's centre at 284.
            EXPECT_FLOAT_EQ(portal[0].CY, 250 + 50 - 16);
            EXPECT_NEAR(portal[0].Angle, 270, 1e-3);
        }
        const size_t crates = shots.size() - portal.size();
        EXPECT_EQ(crates, c.Crate.empty() ? 0u : 1u);
        // The crate is expected as the first shot, so it is drawn before the portal when both
        // show.
        if (!c.Crate.empty() && crates == 1) {
            EXPECT_EQ(shots[0].Name, c.Crate);
            // Shots record their centre; half the height is taken off to compare the top edge,
            // which does not depend on the sprite's size.
            EXPECT_FLOAT_EQ(shots[0].CY - shots[0].H / 2, c.CrateTop);
            if (c.State == gstFrozen) {
                EXPECT_EQ(shots[0].Tint, 0xA0A0FFFFu);
            }
        }
    }
}

TEST_F(GearDraw, AirMineByItsState) {
    struct Case {
        const char* Label;
        uint32_t State;
        int32_t Tag;
        bool Target;
        TSprite Sprite;
        int Frame;
        uint32_t Tint;
    };
    WallClockTicks = 100;  // stunned: (2 + uid 7) and 15 + 16; armed with a target: (4 + 7) and 15
    for (const Case& c : {Case{"frozen, untinted", gstFrozen, 0, false, sprFrozenAirMine, 0, 0xFFFFFFFF},
                          Case{"stunned", gsttmpFlag, 1, false, sprAirMine, 25, 0xFFFFFFFF},
                          Case{"unarmed", 0, 0, false, sprAirMine, 15, 0x969696FF},
                          Case{"armed with a target", gsttmpFlag, 0, true, sprAirMine, 11, 0xFFFFFFFF},
                          Case{"choosing", gsttmpFlag | gstChooseTarget, 0, false, sprAirMine, 3, 0xFFFFFFFF}}) {
        SCOPED_TRACE(c.Label);
        G = MakeGear(gtAirMine, 200, 300);
        G.State = c.State;
        G.Tag = c.Tag;
        static TGear target;
        target = MakeGear(gtHedgehog, 0, 0);
        // The mine finds its target through its Hedgehog pointer, so a case without a target
        // leaves the hedgehog in place and empties its gear.
        TeamsData[1].Hedgehogs[0].Gear = c.Target ? &target : nullptr;
        G.Hedgehog = &TeamsData[1].Hedgehogs[0];
        Redraw();
        ASSERT_EQ(Shots().size(), 1u);
        EXPECT_EQ(Shots()[0].Name, SpriteName(c.Sprite));
        EXPECT_EQ(FrameOf(Shots()[0], c.Sprite), c.Frame);
        EXPECT_EQ(Shots()[0].Tint, c.Tint);
        EXPECT_EQ(LastTint, 0xFFFFFFFFu);
    }
    // The table must not keep pointing to the static gear once the test is over.
    TeamsData[1].Hedgehogs[0].Gear = nullptr;
}

TEST_F(GearDraw, BarrelGraveAndDynamite) {
    G = MakeGear(gtExplosives, 200, 300);
    G.Uid = 2;
    Draw();
    EXPECT_EQ(FrameOf(ShotsOf(sprExplosives).at(0), sprExplosives), 6) << "3 x uid";
    G.State = gstAnimation | gsttmpFlag;
    Redraw();
    ASSERT_EQ(ShotsOf(sprExplosivesRoll).size(), 1u);
    EXPECT_EQ(FrameOf(ShotsOf(sprExplosivesRoll)[0], sprExplosivesRoll), 1);
    // The rolling barrel sits 4 pixels lower than the gear's own point.
    EXPECT_FLOAT_EQ(ShotsOf(sprExplosivesRoll)[0].CY, 354);

    // A grave in its team's picture, with the resurrection glow while it has health.
    TeamGraphics[0].GraveTex = Named("grave", 32, 512);
    G = MakeGear(gtGrave, 200, 300);
    G.Hedgehog = &TeamsData[0].Hedgehogs[0];
    // 384 ms are three steps of 128. With the uid 7 that makes frame 10 of the 16 in the 512-pixel
    // sheet, so the texture starts at 10 / 16 of its height.
    WallClockTicks = 128 * 3;
    Redraw();
    ASSERT_EQ(ShotsOf("grave").size(), 1u);
    EXPECT_NEAR(ShotsOf("grave")[0].T0, 10.0 / 16, 1e-4) << "(3 + uid 7) and 15";
    EXPECT_TRUE(ShotsOf(sprVampiric).empty());
    // The glow needs health above zero; the grave drawn before had none.
    G.Health = 30;
    WallClockTicks = 0;
    Redraw();
    ASSERT_EQ(ShotsOf(sprVampiric).size(), 1u);
    EXPECT_EQ(ShotsOf(sprVampiric)[0].Tint, 0xF5DB35FFu);

    // Dynamite: the fuse cell by Tag; sparks are looks only and never touch the game generator.
    G = MakeGear(gtDynamite, 200, 300);
    // Tag 3 selects the cell one column right and one row down in a 256-pixel sheet of 32-pixel
    // cells, hence 32 / 256 on both axes.
    G.Tag = 3;
    Redraw();
    const auto stick = ShotsOf(sprDynamite);
    ASSERT_EQ(stick.size(), 1u);
    EXPECT_FLOAT_EQ(stick[0].CX - stick[0].W / 2, 284);
    EXPECT_FLOAT_EQ(stick[0].CY - stick[0].H / 2, 325);
    EXPECT_NEAR(stick[0].S0, 32.0 / 256, 1e-4);
    EXPECT_NEAR(stick[0].T0, 32.0 / 256, 1e-4);
    // Draws between seeding and reading a number, then seeds the same way and reads again. Had a
    // spark taken a number from the game's generator, the two results would differ, and clients
    // that draw at different rates would drift apart.
    SeedRandom("dynamite", false);
    for (int i = 0; i < 60; ++i) Draw();
    const uint32_t after = RandomBelow(1u << 30);
    SeedRandom("dynamite", false);
    EXPECT_EQ(after, RandomBelow(1u << 30));
    // The loops below pass on empty lists, so this makes sure that the 60 draws did leave sparks
    // to look at.
    ASSERT_GT(VisualGearCount(), 0);
    for (PVisualGear v = VisualGearLayers[0].Head; v; v = v->Next) EXPECT_EQ(v->Tint, 0xFFCC00FFu);
    for (const TVisualGearLayer& l : VisualGearLayers)
        for (PVisualGear v = l.Head; v; v = v->Next) {
            EXPECT_EQ(v->State, uint32_t(sprStar));
            EXPECT_EQ(v->Tint, 0xFFCC00FFu);
        }
    G.State = gstDrowning;
    // Starts again with no visual gears, so the zero below cannot be spoilt by sparks from the dry
    // draws.
    FreeVisualGearsModule();
    InitVisualGearsModule();
    for (int i = 0; i < 30; ++i) Draw();
    EXPECT_EQ(VisualGearCount(), 0) << "no sparks under water";
}

TEST_F(GearDraw, PlaneTeleportAndSwitcher) {
    G = MakeGear(gtAirAttack, 200, 300);
    G.Tint = 0x11223344;
    G.Tag = -1;
    WorldEdge = weSea;
    Draw();
    const auto plane = ShotsOf(sprAirplane);
    // The first shot carries the gear's own tint, the second is white and the third is the extra
    // frame for a sea edge. Tag -1 mirrors the plane.
    ASSERT_EQ(plane.size(), 3u);
    EXPECT_EQ(plane[0].Tint, 0x11223344u);
    EXPECT_EQ(plane[1].Tint, 0xFFFFFFFFu);
    EXPECT_EQ(FrameOf(plane[2], sprAirplane), 3) << "the sea edge frame";
    EXPECT_TRUE(plane[0].Mirrored);

    // Teleport: the arrival point while animating and the hedgehog's fading frame at its gear.
    static TGear hog;
    // World (50, 60) is screen (150, 110). The hedgehog's frame is expected one pixel right and
    // three up from there, at (151, 107).
    hog = MakeGear(gtHedgehog, 50, 60);
    TeamsData[0].Hedgehogs[0].Gear = &hog;
    G = MakeGear(gtTeleport, 200, 300);
    G.Hedgehog = &TeamsData[0].Hedgehogs[0];
    G.Pos = 3;
    G.State = gstAnimation;
    Redraw();
    auto tele = ShotsOf(sprTeleport);
    ASSERT_EQ(tele.size(), 2u);
    EXPECT_FLOAT_EQ(tele[0].CX, 301);
    EXPECT_EQ(FrameOf(tele[0], sprTeleport), 3);
    EXPECT_FLOAT_EQ(tele[1].CX, 151);
    EXPECT_FLOAT_EQ(tele[1].CY, 107);
    EXPECT_EQ(FrameOf(tele[1], sprTeleport), 8);
    // Without the hedgehog's gear the arrival point vanishes too, although the teleport itself has
    // not changed.
    TeamsData[0].Hedgehogs[0].Gear = nullptr;
    Redraw();
    EXPECT_TRUE(Shots().empty()) << "nothing without the hedgehog's gear";

    // Switcher: outline in black for a light clan, white for a dark one, in additive mode.
    for (int t : {0, 2}) {
        SCOPED_TRACE(t);
        G = MakeGear(gtSwitcher, 200, 300);
        G.Hedgehog = &TeamsData[size_t(t)].Hedgehogs[0];
        Redraw();
        const auto sw = ShotsOf(sprSwitch);
        ASSERT_EQ(sw.size(), 2u);
        EXPECT_EQ(sw[0].Tint, t == 2 ? 0xFFFFFFFFu : 0x000000FFu);
        // Clan colours are 0xRRGGBB while tints are 0xRRGGBBAA, so the colour moves up by a byte
        // and gets full alpha.
        EXPECT_EQ(sw[1].Tint, (ClansData[size_t(t)].Color << 8) | 0xFF);
        EXPECT_FLOAT_EQ(sw[0].CY, 350 - 32);
        // Additive mode is texture state that outlives the draw. The second call has to restore
        // GL_MODULATE, or later sprites would be added as well.
        const auto env = RecordedCalls("TexEnvi");
        ASSERT_EQ(env.size(), 2u);
        EXPECT_EQ(GLint(env[0]->Args[2]), GL_ADD);
        EXPECT_EQ(GLint(env[1]->Args[2]), GL_MODULATE);
    }
}

TEST_F(GearDraw, BirdyPortalPianoCloudTardis) {
    // The sheet holds two frames of 75 x 75 one above the other, so a texture start of 0.5 means
    // the second.
    SetSprite(sprBirdy, 75, 150, 75, 75);
    G = MakeGear(gtBirdy, 200, 300);
    G.Tag = 1;
    G.Health = 100;  // tired: flaps on every 128 ms
    WallClockTicks = 128;
    Draw();
    ASSERT_EQ(ShotsOf(sprBirdy).size(), 1u);
    EXPECT_NEAR(ShotsOf(sprBirdy)[0].T0, 0.5, 1e-4);
    // At the same clock reading of 128 ms a bird with more health still shows the first frame, so
    // health decides how fast it flaps.
    G.Health = 1000;
    Redraw();
    EXPECT_NEAR(ShotsOf(sprBirdy)[0].T0, 0.0, 1e-4);
    G.Pos = 0x40;
    Redraw();
    EXPECT_NEAR(ShotsOf(sprBirdy)[0].T0, 0.5, 1e-4) << "held wings";
    // Flying in: starts 2048 to the left and 1024 up, small, and lands at the gear.
    G.State = gstAnimation;
    // Late in the flight, so the bird is expected within 3 pixels of the gear across and exactly
    // level with it.
    G.Timer = 2000;
    Redraw();
    const auto in = ShotsOf(sprBirdy);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_NEAR(in[0].CX, 300, 3);
    EXPECT_FLOAT_EQ(in[0].CY, 350);

    // Portal: both ends open and linked show the linked frame; an open end makes dust.
    TGear other = MakeGear(gtPortal, 0, 0);
    G = MakeGear(gtPortal, 200, 300);
    G.Tag = 1;
    G.Partner = &other;
    other.Partner = &G;
    other.Tag = 3;
    Redraw();
    // With this gear's Tag at 1, the partner's Tag of 3 gives frame 4; a partner's Tag of 2 brings
    // it back to the unlinked frame 1.
    EXPECT_EQ(FrameOf(ShotsOf(sprPortal).at(0), sprPortal), 4);
    other.Tag = 2;
    Redraw();
    EXPECT_EQ(FrameOf(ShotsOf(sprPortal).at(0), sprPortal), 1);
    G.Tag = 0;
    GameTime = 8;
    // Earlier draws in this test may have left visual gears, so the growth is compared and not the
    // total.
    const int before = VisualGearCount();
    Redraw();
    EXPECT_EQ(VisualGearCount(), before + 1);
    GamePaused = true;
    Redraw();
    GamePaused = false;
    EXPECT_EQ(VisualGearCount(), before + 1) << "no dust while paused";

    // Piano: eight faint copies trailing above it while falling.
    SetSprite(sprPiano, 128, 128, 128, 128);
    G = MakeGear(gtPiano, 200, 300);
    // The farthest copy has i = 8: 1.2 x 8 = 9.6, cut to 9. Cutting the 1.2 first would give 8.
    // The nearest is 1 pixel up, and the solid piano comes last, over its copies.
    G.dY = zb_0_3;  // each copy 1.2 x i higher, cut to whole pixels after the product
    Redraw();
    const auto piano = ShotsOf(sprPiano);
    ASSERT_EQ(piano.size(), 9u);
    EXPECT_FLOAT_EQ(piano[0].CY, 350 - 9);
    EXPECT_FLOAT_EQ(piano[7].CY, 350 - 1);
    EXPECT_EQ(piano[0].Tint, 0xFFFFFF10u);
    EXPECT_FLOAT_EQ(piano[8].CY, 350);
    EXPECT_EQ(piano[8].Tint, 0xFFFFFFFFu);

    // Poison cloud fades in over its first second and out over its last.
    for (const auto& [timer, alpha] : {std::pair{400u, 50u}, std::pair{2000u, 0x80u}, std::pair{4600u, 50u}}) {
        G = MakeGear(gtPoisonCloud, 200, 300);
        G.Tint = 0xC0FFC080;
        G.Timer = timer;
        Redraw();
        EXPECT_EQ(ShotsOf(sprSmokeWhite).at(0).Tint, 0xC0FFC000u | alpha) << timer;
    }

    // Time box: gone at Pos 4; the owner's colour, then the light at the same alpha.
    G = MakeGear(gtTardis, 200, 300);
    G.Hedgehog = &TeamsData[1].Hedgehogs[0];
    G.Pos = 2;
    Redraw();
    auto box = ShotsOf(sprTardis);
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[0].Tint, 0x00FF00FFu);
    EXPECT_EQ(box[1].Tint, 0xFFFFFFFFu);
    G.Pos = 1;
    // 200 is 0xC8, the alpha expected in both layers.
    G.ThrowPower = 200;
    GameTime = 1000;  // the middle of the pulse: 1 x ThrowPower
    Redraw();
    box = ShotsOf(sprTardis);
    EXPECT_EQ(box[0].Tint, 0x00FF00C8u);
    EXPECT_EQ(box[1].Tint, 0xFFFFFFC8u);
    G.Pos = 4;
    Redraw();
    EXPECT_TRUE(Shots().empty());
    EXPECT_EQ(LastTint, 0xFFFFFFFFu);
}

TEST_F(GearDraw, LandFlakeFadesWhileTheGameWaits) {
    SetSprite(sprFlake, 32, 256, 32, 32);
    G = MakeGear(gtFlake, 200, 300);
    G.Timer = 2;
    WaitingForInput = true;
    Draw();
    // Drawing itself advances the fade: each draw adds 8 while the game waits, and the alpha is
    // what is left of 255, here 247 or 0xF7.
    EXPECT_EQ(G.FlightTime, 8u);
    EXPECT_EQ(ShotsOf(sprFlake).at(0).Tint, 0xFFFFFFF7u);
    EXPECT_EQ(FrameOf(ShotsOf(sprFlake)[0], sprFlake), 2);
    // Forty more steps of 8 would reach 328; the counter is held at 256, where the alpha is 0.
    for (int i = 0; i < 40; ++i) Draw();
    EXPECT_EQ(G.FlightTime, 256u) << "stops once fully faded";
    Redraw();
    EXPECT_EQ(ShotsOf(sprFlake).at(0).Tint, 0xFFFFFF00u);
    WaitingForInput = false;
    Redraw();
    // When the game goes on, the same step of 8 runs backwards, from 256 to 248.
    EXPECT_EQ(G.FlightTime, 248u);
    // Without rotation the 32-pixel flake has its left edge at 300, which puts its centre at 316.
    FlakeRotation = 0;
    G.FlightTime = 0;
    Redraw();
    EXPECT_EQ(ShotsOf(sprFlake).at(0).CX, 316) << "unrotated flakes hang from their top-left corner";
    EXPECT_EQ(ShotsOf(sprFlake)[0].Tint, 0xFFFFFFFFu);
}

TEST_F(GearDraw, IceBeamRunsFromTheHedgehogToTheTarget) {
    static TGear hog;
    hog = MakeGear(gtHedgehog, 150, 300);
    hog.dX = zbFloatNeg(zb_1);
    TeamsData[0].Hedgehogs[0].Gear = &hog;
    G = MakeGear(gtIceGun, 200, 300);
    G.Hedgehog = &TeamsData[0].Hedgehogs[0];
    G.Target = {400, 320};
    // The beam is drawn on even milliseconds and left out on odd ones, which makes it flicker.
    WallClockTicks = 2;
    Draw();
    // These pointers refer to recorded calls, which the Redraw below clears, so they must be read
    // before it.
    std::vector<const TGLCall*> lines;
    for (const TGLCall* c : RecordedCalls("DrawArrays"))
        if (GLenum(c->Args[0]) == GL_LINES) lines.push_back(c);
    ASSERT_FALSE(lines.empty());
    // The line's points are world coordinates: the hedgehog is at 150 here, not at the shifted
    // 250.
    EXPECT_FLOAT_EQ(lines[0]->Vertices[0][0], 150);
    EXPECT_FLOAT_EQ(lines[0]->Vertices[1][0], 400);
    EXPECT_FLOAT_EQ(lines[0]->Vertices[1][1], 320);
    WallClockTicks = 3;
    Redraw();
    // Other shapes may still be drawn, so just the line calls are ruled out.
    for (const TGLCall* c : RecordedCalls("DrawArrays")) EXPECT_NE(GLenum(c->Args[0]), GLenum(GL_LINES)) << "odd ms";
    TeamsData[0].Hedgehogs[0].Gear = nullptr;
}

TEST_F(GearDraw, TargetMarkerWearsTheColoursOfTheHedgehogOnTurn) {
    G = MakeGear(gtMortar, 200, 300);
    G.Target = {10, 20};
    // The marker turns one degree every 8 ms, so 240 ms give the 30 degrees checked below.
    WallClockTicks = 8 * 30;
    Draw();
    auto marker = ShotsOf(sprTargetP);
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_FLOAT_EQ(marker[0].CX, 110);
    EXPECT_FLOAT_EQ(marker[0].CY, 70);
    EXPECT_NEAR(marker[0].Angle, 30, 1e-3);
    EXPECT_EQ(marker[0].Tint, 0xFFFFFFFFu);
    EXPECT_TRUE(ShotsOf(sprTargetPBack).empty()) << "no hedgehog on turn: plain and untinted";
    // A dark clan gets the inverted background, and the marker itself takes on the clan's tint
    // instead of white.
    CurrentHedgehog = &TeamsData[2].Hedgehogs[0];  // a dark clan
    Redraw();
    EXPECT_EQ(ShotsOf(sprTargetPBackInv).size(), 1u);
    EXPECT_EQ(ShotsOf(sprTargetP).at(0).Tint, 0x202020FFu);
    G.AmmoType = amBee;
    Redraw();
    EXPECT_EQ(ShotsOf(sprTargetBee).size(), 1u);
    EXPECT_TRUE(ShotsOf(sprTargetP).empty());
    // A frozen gear is drawn in the ice tint, reset afterwards.
    G = MakeGear(gtGrenade, 200, 300);
    G.State = gstFrozen;
    Redraw();
    EXPECT_EQ(ShotsOf(sprBomb).at(0).Tint, 0xA0A0FFFFu);
    EXPECT_EQ(LastTint, 0xFFFFFFFFu);
}

TEST_F(GearDraw, ListPassesRopeAndTags) {
    SetSprite(sprRopeNode, 16, 128, 16, 16);
    RopeStep = 4;
    RopeLayers = 1;
    // The gears are chained by pointers and also reached through the team table, so the links are
    // cut again at the end of the test.
    static TGear hog, rope, hidden, mine, crate;
    hog = MakeGear(gtHedgehog, 200, 320);
    hog.Hedgehog = &TeamsData[0].Hedgehogs[0];
    TeamsData[0].Hedgehogs[0].Gear = &hog;
    rope = MakeGear(gtRope, 200, 300);
    rope.Hedgehog = &TeamsData[0].Hedgehogs[0];
    // Elasticity is the rope's length and dX, dY its direction: 20 pixels straight down from y 300
    // lead to the hedgehog at 320.
    rope.Elasticity = zb_20;
    rope.dX = zb_0;
    rope.dY = zb_1;
    hidden = MakeGear(gtGrenade, 0, 0);
    hidden.State = gstInvisible;
    mine = MakeGear(gtMine, 50, 50);
    mine.ShowTimer = true;
    mine.Uid = 1;  // labels are kept by uid
    SetGearLabelTexture(&mine, Named("minetimer", 10, 10));
    crate = MakeGear(gtCase, 60, 60);
    crate.Pos = 2;
    crate.ShowHealth = true;
    crate.Uid = 2;
    SetGearLabelTexture(&crate, Named("cratehealth", 12, 10));
    GearListHead = &rope;
    rope.Next = &hidden;
    hidden.Next = &mine;
    mine.Next = &crate;
    crate.Next = &hog;
    DrawGears();
    EXPECT_EQ(ShotsOf(sprRopeNode).size(), 5u) << "20 pixels of rope, a node every 4";
    EXPECT_TRUE(ShotsOf(sprBomb).empty()) << "invisible gears are skipped";
    // With a bend the rope runs from the hook's point through the pivot: 40 + 20 pixels.
    SetSprite(sprRopeHook, 32, 32, 32, 32);
    // The bend lies at y 260, which is 40 pixels above the gear. With the 20 pixels below it the
    // rope is 60 long, 15 nodes at one every 4.
    RopeNodeCount = 1;
    RopeNodes[0].X = zbFloatFromInt(200);
    RopeNodes[0].Y = zbFloatFromInt(260);
    RopeHookAngle = 90;
    GLRecord.Calls.clear();
    DrawGears();
    EXPECT_EQ(ShotsOf(sprRopeNode).size(), 15u);
    ASSERT_EQ(ShotsOf(sprRopeHook).size(), 1u);
    EXPECT_FLOAT_EQ(ShotsOf(sprRopeHook)[0].CY, 260 + 50);  // the bend point, on screen
    RopeNodeCount = 0;
    EXPECT_FALSE(ShotsOf(sprHHIdle).empty()) << "hedgehogs are drawn in the same pass";

    // Tags: a mine's timer only with the gear info shown, the health above a health crate.
    GLRecord.Calls.clear();
    // Both gears ask for their tags through ShowTimer and ShowHealth, yet nothing may appear until
    // GearInfoShown is set.
    DrawGearOverlays();
    EXPECT_TRUE(ShotsOf("minetimer").empty());
    EXPECT_TRUE(ShotsOf("cratehealth").empty());
    GearInfoShown = true;
    GLRecord.Calls.clear();
    DrawGearOverlays();
    ASSERT_EQ(ShotsOf("minetimer").size(), 1u);
    // The label is 10 pixels high, so its centre less 5 is its top edge, 8 pixels below the mine's
    // centre.
    EXPECT_FLOAT_EQ(ShotsOf("minetimer")[0].CY - 5, 50 + 50 + 8);
    ASSERT_EQ(ShotsOf("cratehealth").size(), 1u);
    // The crate's screen y is 110, and the label's top lies 38 above it, at 72.
    EXPECT_FLOAT_EQ(ShotsOf("cratehealth")[0].CY - 5, 60 + 50 - 38);
    TeamsData[0].Hedgehogs[0].Gear = nullptr;
    GearListHead = nullptr;
    FreeLabelsModule();  // the labels' textures go with the test
}

TEST_F(GearDraw, EveryKindDrawsWithoutTouchingTheGameGenerator) {
    static TGear hog;
    hog = MakeGear(gtHedgehog, 180, 300);
    hog.Hedgehog = &TeamsData[0].Hedgehogs[0];
    TeamsData[0].Hedgehogs[0].Gear = &hog;
    CurrentHedgehog = &TeamsData[0].Hedgehogs[0];
    SeedRandom("every kind", false);
    // Goes through the enumeration by number, so a kind added before gtCount is covered without a
    // change here.
    for (int k = 0; k < int(gtCount); ++k) {
        for (uint32_t state : {0u, gstFrozen | gsttmpFlag | gstAnimation, gstDrowning | gstHHDriven}) {
            G = MakeGear(TGearType(k), 200, 300);
            G.State = state;
            // Hedgehog, target, Tag and timer are filled in for all kinds, so that those which
            // need an owner or a partly elapsed timer take their drawing path instead of stopping
            // early.
            G.Hedgehog = &TeamsData[0].Hedgehogs[0];
            G.Target = {10, 10};
            G.Tag = 1;
            G.Timer = 1500;
            // Zero, an even and an odd time reach both halves of effects that depend on the clock,
            // such as the ice beam's flicker.
            for (uint32_t t : {0u, 2u, 333u}) {
                WallClockTicks = GameTime = t;
                Draw();
                EXPECT_EQ(LastTint, 0xFFFFFFFFu) << "kind " << k << " leaves a tint";
                // Each pushed matrix must have been popped; a leftover one would shift whatever is
                // drawn next.
                EXPECT_EQ(GLRecord.MatrixDepth, 0) << "kind " << k;
            }
        }
    }
    // The number after all those draws must equal the first one after the same seed, which shows
    // that no kind took a number from the game's generator.
    const uint32_t after = RandomBelow(1u << 30);
    SeedRandom("every kind", false);
    EXPECT_EQ(after, RandomBelow(1u << 30));
    TeamsData[0].Hedgehogs[0].Gear = nullptr;
}

}  // namespace

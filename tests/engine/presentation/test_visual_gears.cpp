// Visual gears: which requests are refused, the layer lists and uids, the stepping walk, the
// arithmetic of the step procedures (lifetimes, easing, pushes), guards against values a script
// may set, and what a layer draws through the recording GL table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/variables.h"
#include "font_fixture.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/vgear_steps.h"
#include "presentation/visual_gears.h"
#include "presentation/world_frame.h"
#include "recording_screen.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Works on the real module through its global state: a test makes gears with AddVisualGear,
// changes their fields by hand, calls StepVisualGears or DrawVisualGears, and reads the layer
// lists and globals back. SetUp must run first, since it writes the world the gears read and
// starts the module and its step table. Gears belong to the module, so a pointer held by a test is
// dead once its gear ends or the module is freed.
class VisualGears : public ::testing::Test {
  protected:
    void SetUp() override {
        // Globals outlive a test, so SetUp writes them out instead of relying on their defaults. A
        // test may therefore change one and leave it changed.
        HeadlessMode = false;
        RunMode = rmLocalGame;
        SpectateCatchUp = VideoCatchUpTick = false;
        QualityFlags = 0;
        WorldEdge = weNone;
        LAND_HEIGHT = 2048;
        // The surface lies at the foot of the land. Tests put gears at y 2500 or 3000 to have them
        // under water and at y 100 to keep them dry.
        WaterLine = 2048;
        LeftX = 0;
        RightX = 4095;
        WindDrift = 0;
        GravityDbl = 0;
        DrownSpeedReal = 0;
        GameTime = 0;
        // The two bounds and the span must agree: -4096 to 4095 with both ends counted is 8192.
        SkyLeftBound = -4096;
        SkyRightBound = 4095;
        SkySpanWidth = 8192;
        FlakeCount = SDFlakeCount = 0;
        FlakeFrames = FlakeFrameTicks = FlakeRotation = FlakeFallSpeed = 0;
        FlattenFlakes = FlattenClouds = ThemeSnow = false;
        LandBorderActive = false;
        TargetCursorShown = false;
        ScreenWidth = 800;
        ScreenHeight = 600;
        CameraOffsetX = CameraOffsetY = 0;
        // A fixed seed makes the random fields of new gears the same on each run.
        SeedCosmeticRandom(7);
        InitVisualGearsModule();
        InitVisualGearStepTable();
    }
    void TearDown() override { FreeVisualGearsModule(); }

    // Follows Next from Head, so the result is in list order. It is a copy: the list may change
    // afterwards, but a gear deleted since then leaves a dead pointer in the vector. L has to be
    // from 0 to VisualGearLayerCount - 1, as nothing checks it here.
    static std::vector<PVisualGear> Layer(int32_t L) {
        std::vector<PVisualGear> out;
        for (PVisualGear g = VisualGearLayers[size_t(L)].Head; g; g = g->Next) out.push_back(g);
        return out;
    }
    // Counts through the lists of all layers, so a test that expects 0 or an exact sum also
    // notices a gear that landed on an unexpected layer.
    static size_t CountAll() {
        size_t n = 0;
        for (int32_t l = 0; l < VisualGearLayerCount; ++l) n += Layer(l).size();
        return n;
    }
    // Steps Gear one millisecond at a time until it is gone; its life in milliseconds.
    static uint32_t LifeOf(PVisualGear G, uint32_t Limit = 100000) {
        // Copied before the first step because the gear may be freed inside StepVisualGears; from
        // then on G must not be read, and only the uid identifies it.
        const uint32_t uid = G->Uid;
        for (uint32_t t = 1; t <= Limit; ++t) {
            StepVisualGears(1);
            bool alive = false;
            // Searches the lists directly instead of calling FindVisualGearByUid, which does not
            // search layers 4 to 6 and changes VisualGearUidCache.
            for (int32_t l = 0; l < VisualGearLayerCount; ++l)
                for (PVisualGear g : Layer(l)) alive = alive || g->Uid == uid;
            // The call that removed the gear is counted, so a gear that ends in the very first
            // step has a life of 1.
            if (!alive) return t;
        }
        // 0 cannot be a real life, because t starts at 1. It means the gear outlived Limit, and a
        // comparison with the expected life then fails.
        return 0;
    }
};

TEST_F(VisualGears, RefusalsFollowRunModeQualityAndLayerButNotHeadless) {
    struct Case {
        const char* What;
        TRunMode Mode;
        bool CatchUp, VideoCatchUp, Headless;
        uint32_t Quality;
        TVisualGearType Kind;
        bool Critical;
        // -1 asks for the layer that belongs to the kind; 0 to 6 name a layer. The rows for 6, 7
        // and -2 test just inside and just outside that range.
        int32_t Layer;
        bool Made;
    };
    // The quality rows share the bit 0x20, which stops plain smoke but neither health tags nor
    // critical gears. The headless rows show that HeadlessMode changes nothing: a local game still
    // makes the gear, and a saved-game replay still refuses it.
    const Case cases[] = {
        {"plain smoke", rmLocalGame, false, false, false, 0, vgtSmoke, false, -1, true},
        {"cut cosmetics drop smoke", rmLocalGame, false, false, false, 0x20, vgtSmoke, false, -1, false},
        {"cut cosmetics keep health tags", rmLocalGame, false, false, false, 0x20, vgtHealthTag, false, -1, true},
        {"cut cosmetics keep critical ones", rmLocalGame, false, false, false, 0x20, vgtSmoke, true, -1, true},
        {"saved game replay", rmSavedGame, false, false, false, 0, vgtSmoke, false, -1, false},
        {"saved game replay, critical", rmSavedGame, false, false, false, 0, vgtCloud, true, -1, true},
        {"spectator catching up", rmNetGame, true, false, false, 0, vgtSmoke, false, -1, false},
        {"catching up outside a net game", rmLocalGame, true, false, false, 0, vgtSmoke, false, -1, true},
        {"video catch-up", rmLocalGame, false, true, false, 0, vgtSmoke, false, -1, false},
        {"video recording ignores catch-up", rmVideoRecord, false, true, false, 0, vgtSmoke, false, -1, true},
        {"headless: only the drawing is skipped", rmLocalGame, false, false, true, 0, vgtSmoke, false, -1, true},
        {"headless saved game replay", rmSavedGame, false, false, true, 0, vgtSmoke, false, -1, false},
        {"layer 6", rmLocalGame, false, false, false, 0, vgtSmoke, false, 6, true},
        {"layer 7", rmLocalGame, false, false, false, 0, vgtSmoke, false, 7, false},
        {"layer -2", rmLocalGame, false, false, false, 0, vgtSmoke, false, -2, false},
    };
    for (const Case& c : cases) {
        // All five globals are written for each row, so no row depends on the one before it.
        RunMode = c.Mode;
        SpectateCatchUp = c.CatchUp;
        VideoCatchUpTick = c.VideoCatchUp;
        HeadlessMode = c.Headless;
        QualityFlags = c.Quality;
        const PVisualGear g = AddVisualGear(10, 20, c.Kind, 0, c.Critical, c.Layer);
        // Comparing with a bool lets one line check both outcomes, and What names the row that
        // failed.
        EXPECT_EQ(g != nullptr, c.Made) << c.What;
        if (g) DeleteVisualGear(g);
    }
    HeadlessMode = false;
    // vgtCount is refused although Critical is true and the layer is -1, so being critical does
    // not get an invalid kind through.
    EXPECT_EQ(AddVisualGear(0, 0, vgtCount, 0, true, -1), nullptr);
}

TEST_F(VisualGears, ListsUidsAndLookup) {
    // This is the first gear since InitVisualGearsModule, which is why its uid can be expected to
    // be exactly 1.
    const PVisualGear a = AddVisualGear(0, 0, vgtSmoke, 0, false, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Uid, 1u);
    // New gears start opaque white at full size. The tint holds red in its highest byte and alpha
    // in its lowest.
    EXPECT_EQ(a->Tint, 0xFFFFFFFFu);
    EXPECT_EQ(a->Scale, 1.0f);
    const PVisualGear b = AddVisualGear(0, 0, vgtSmoke, 0, false, 1);
    const PVisualGear c = AddVisualGear(0, 0, vgtSmoke, 0, false, 1);
    // New gears go to the tail, so the list order is the order of creation. Drawing and stepping
    // tests rely on this when they pick a gear by index.
    EXPECT_EQ(Layer(1), (std::vector<PVisualGear>{a, b, c}));

    // The three deletions take the ends of the list: each must repair Head or Tail as well as the
    // neighbour's link. Removal from the middle is covered by the stepping test, where gs[1] ends
    // between two others.
    DeleteVisualGear(a);  // the head
    EXPECT_EQ(VisualGearLayers[1].Head, b);
    EXPECT_EQ(b->Prev, nullptr);
    DeleteVisualGear(c);  // the tail
    EXPECT_EQ(VisualGearLayers[1].Tail, b);
    EXPECT_EQ(b->Next, nullptr);
    DeleteVisualGear(b);  // the only one
    EXPECT_EQ(VisualGearLayers[1].Head, nullptr);
    EXPECT_EQ(VisualGearLayers[1].Tail, nullptr);

    // Layers 4 to 6 are reached only through the cache.
    const PVisualGear sky = AddVisualGear(0, 0, vgtSmoke, 0, false, 5);
    // Set by hand, because the lookup does not search layer 5 and would otherwise not find this
    // gear.
    VisualGearUidCache = sky;
    EXPECT_EQ(FindVisualGearByUid(sky->Uid), sky);
    const PVisualGear other = AddVisualGear(0, 0, vgtExplosion, 0, false, -1);
    // A successful lookup puts its gear in the cache. That pushes sky out, so the next lookup of
    // sky finds it neither in the cache nor in a searched layer.
    EXPECT_EQ(FindVisualGearByUid(other->Uid), other);
    EXPECT_EQ(FindVisualGearByUid(sky->Uid), nullptr);
    // Uids start at 1, so 0 can stand for no gear and must not match one.
    EXPECT_EQ(FindVisualGearByUid(0), nullptr);
    DeleteVisualGear(other);
    // Deleting the cached gear has to empty the cache; otherwise the next lookup would read a
    // freed gear.
    EXPECT_EQ(VisualGearUidCache, nullptr);

    // A non-zero State replaces the kind's own.
    const PVisualGear shot = AddVisualGear(0, 0, vgtStraightShot, 110, false, -1);
    EXPECT_EQ(shot->State, 110u);
    // Layer -1 was passed, and this is the layer the kind chose for itself.
    EXPECT_EQ(shot->Layer, 3);
}

TEST_F(VisualGears, ShortFormTurnsTracesUnderWaterIntoBubbles) {
    // The short form takes only a position and a kind. It looks at the position first: y 3000 is
    // below WaterLine 2048, so the trace becomes a bubble. The full form, used below at the same
    // place, keeps the kind it is given.
    const PVisualGear wet = AddVisualGear(100, 3000, vgtSmokeTrace);
    ASSERT_NE(wet, nullptr);
    EXPECT_EQ(wet->VisualGearType, vgtBubble);
    EXPECT_EQ(wet->Layer, 1);
    const PVisualGear full = AddVisualGear(100, 3000, vgtSmokeTrace, 0, false, -1);
    EXPECT_EQ(full->VisualGearType, vgtSmokeTrace);
    // 100 - 16 = 84: the constructor moves the trace left by half of its 32-pixel frame.
    EXPECT_EQ(full->X, 84.0);  // drawn from its corner
    // With a sea edge the water also stands beside the play area. At y 100 both gears are above
    // the surface, so x alone decides: -5 lies left of LeftX 0 and is wet, while 5 is dry.
    WorldEdge = weSea;
    EXPECT_EQ(AddVisualGear(-5, 100, vgtBeeTrace)->VisualGearType, vgtBubble);
    EXPECT_EQ(AddVisualGear(5, 100, vgtBeeTrace)->VisualGearType, vgtBeeTrace);
}

TEST_F(VisualGears, SteppingWalksPastDeletedGearsAndZeroDoesNothing) {
    // Three splashes with 5, 1 and 5 ms left: the middle one ends in the walk.
    std::vector<PVisualGear> gs;
    for (uint32_t t : {5u, 1u, 5u}) {
        // FrameTicks is overwritten after creation, so the time left does not depend on what the
        // kind starts with.
        gs.push_back(AddVisualGear(0, 0, vgtSplash, 0, false, -1));
        gs.back()->FrameTicks = t;
    }
    // The step procedure of this gear stores it in TeamHealthSorterGear. That global is therefore
    // a witness: null after the zero step, set after the step of 1 ms.
    const PVisualGear sorter = AddVisualGear(0, 0, vgtTeamHealthSorter, 0, false, -1);
    StepVisualGears(0);
    EXPECT_EQ(TeamHealthSorterGear, nullptr) << "a zero step ran a step procedure";
    EXPECT_EQ(gs[0]->FrameTicks, 5u);
    StepVisualGears(1);
    // Only pointers are compared. gs[1] has been freed by now and must not be read.
    EXPECT_EQ(Layer(1), (std::vector<PVisualGear>{gs[0], gs[2]}));
    // 5 - 1 = 4. The walk has to know the next gear before it runs a step procedure, since that
    // procedure may free the gear it was given.
    EXPECT_EQ(gs[2]->FrameTicks, 4u) << "the gear after a deleted one was not stepped";
    EXPECT_EQ(TeamHealthSorterGear, sorter);
}

TEST_F(VisualGears, LifetimesAndCountdowns) {
    // Smoke without random frames: 220 ms, then six more frames of 110 ms.
    PVisualGear smoke = AddVisualGear(0, 0, vgtExplPart, 0, false, -1);
    // Frame counts the frames still to come. With both fields fixed, the life is 220 + 6 x 110 =
    // 880 ms, whatever the random start was.
    smoke->Frame = 6;
    smoke->FrameTicks = 220;
    EXPECT_EQ(LifeOf(smoke), 220u + 6 * 110);

    // At y 100 the tag is above the water, so it lives by its timer; the deep tag in
    // MotionArithmetic takes the other path.
    PVisualGear tag = AddVisualGear(0, 100, vgtHealthTag, 0, false, -1);
    tag->State = 25;
    // The first call only renders; a tag with exactly its time left lives one more call.
    EXPECT_EQ(LifeOf(tag), 1502u);

    // Speech bubbles live 150 ms per byte, at least 3 s; without a texture (no fonts here) or a
    // speaker they end at their next step.
    TTeam team;
    // These locals are destroyed before TearDown runs, so the bubbles that refer to them have to
    // end inside the test. The two CountAll checks confirm that they do.
    TGear hogGear;
    team.Hedgehogs[0].Gear = &hogGear;
    team.Hedgehogs[0].Team = &team;
    PVisualGear bubble = AddVisualGear(0, 0, vgtSpeechBubble, 0, false, -1);
    bubble->Hedgehog = &team.Hedgehogs[0];
    // 30 bytes x 150 ms = 4500 ms, above the minimum of 3000, so the length of the text decides.
    bubble->Text = std::string(30, 'a');
    bubble->FrameTicks = 1;
    StepVisualGears(16);
    // The first step sets the timer without taking its own 16 ms off. The missing texture is only
    // acted on in the second step.
    EXPECT_EQ(bubble->Timer, 4500u);
    StepVisualGears(16);
    EXPECT_EQ(CountAll(), 0u);
    PVisualGear oddKind = AddVisualGear(0, 0, vgtSpeechBubble, 0, false, -1);
    oddKind->Hedgehog = &team.Hedgehogs[0];
    // A bubble kind of 9 and no text: the length gives 0 ms, so the minimum of 3000 applies, and
    // no texture is made.
    oddKind->FrameTicks = 9;
    StepVisualGears(16);
    EXPECT_EQ(oddKind->Timer, 3000u);
    EXPECT_EQ(oddKind->Tex, nullptr);
    StepVisualGears(16);
    EXPECT_EQ(CountAll(), 0u);
}

TEST_F(VisualGears, MotionArithmetic) {
    // An explosion part moves at most 110 times its speed in one call.
    PVisualGear part = AddVisualGear(0, 0, vgtExplPart, 0, false, -1);
    // The step of 1000 ms is cut to 110, which gives 110 x 0.5 = 55 and 110 x -0.25 = -27.5.
    // Without the limit the part would jump to 500 and -250.
    part->dX = 0.5;
    part->dY = -0.25;
    // Frames left over keep the part alive through the long step, so its position can still be
    // read.
    part->Frame = 3;
    StepVisualGears(1000);
    EXPECT_DOUBLE_EQ(part->X, 55.0);
    EXPECT_DOUBLE_EQ(part->Y, -27.5);
    DeleteVisualGear(part);

    // A smoke trace after a very slow frame ends at frame 0 instead of wrapping, then goes.
    PVisualGear trace = AddVisualGear(16, 16, vgtSmokeTrace, 0, false, -1);
    StepVisualGears(100000);
    EXPECT_EQ(trace->State, 0u);
    StepVisualGears(100);
    EXPECT_EQ(CountAll(), 0u);

    // A health tag from below the surface rises until 10 pixels below it, however long.
    PVisualGear deep = AddVisualGear(0, 2500, vgtHealthTag, 0, false, -1);
    // One pixel up per millisecond, so the distance risen equals the time stepped after the first
    // call, which only renders.
    deep->dY = -1;
    StepVisualGears(1);
    EXPECT_EQ(deep->Timer, 1500u) << "took the timed path";
    StepVisualGears(1);
    EXPECT_DOUBLE_EQ(deep->Y, 2499.0);
    StepVisualGears(440);
    // 2499 - 440 = 2059 is 11 pixels below the surface at 2048, so the tag goes on. Two more
    // milliseconds bring it to 2057, 9 pixels below, and the following step removes it.
    EXPECT_DOUBLE_EQ(deep->Y, 2059.0);
    StepVisualGears(2);
    EXPECT_DOUBLE_EQ(deep->Y, 2057.0);
    StepVisualGears(1);
    EXPECT_EQ(CountAll(), 0u);

    // The no-place warning blinks between two reds and fades with its time.
    PVisualGear warn = AddVisualGear(0, 0, vgtNoPlaceWarn, 0, false, -1);
    StepVisualGears(100);
    // 1900 ms are left after 100, so the warning started with 2000. The alpha is 1900 x 255 / 3000
    // = 161 in whole numbers; after 200 ms more it is 1700 x 255 / 3000 = 144. Since the divisor
    // is 3000, the warning is translucent from its start.
    EXPECT_EQ(warn->Tint, 0xFF000000u | (1900u * 255 / 3000));
    StepVisualGears(200);
    EXPECT_EQ(warn->Tint, 0xFF400000u | (1700u * 255 / 3000));
}

TEST_F(VisualGears, FlamesRestAndSpawn) {
    GameTime = 1000;  // 1000 mod 200 = 0: this frame spawns
    PVisualGear flying = AddVisualGear(50, 50, vgtFire, 0, false, -1);
    // Enough time that this flame outlives both steps and stays at index 0 of its layer.
    flying->FrameTicks = 1000;
    StepVisualGears(10);
    const auto fires = Layer(1);
    ASSERT_EQ(fires.size(), 2u);
    // The spawned flame was added at the tail, behind the flame that made it.
    const PVisualGear resting = fires[1];
    // The bit 0x200 marks a resting flame. It goes together with a speed of 0.
    EXPECT_EQ(resting->State, 0x200u);
    EXPECT_EQ(resting->dX, 0.0);
    GameTime = 1050;  // no spawning, and a resting flame never spawns
    resting->FrameTicks = 100;
    StepVisualGears(10);
    EXPECT_EQ(Layer(1).size(), 2u);
    EXPECT_EQ(resting->FrameTicks, 80u) << "a resting flame burns down twice as fast";
    // Two steps of 10 ms took 20 from 1000, one per millisecond. The resting flame lost 20 in a
    // single step.
    EXPECT_EQ(flying->FrameTicks, 980u);
}

TEST_F(VisualGears, WindBarEasesWithinItsRangeAndANewerOneTakesOver) {
    GravityBase = zbFloatFromInt(1);
    WindSpeed = zbFloatFromInt(2);  // 144 wanted: the bar stops at 73
    // The bar eases from its current width, so the start is fixed for the numbers below.
    WindBarWidth = 0;
    PVisualGear first = AddVisualGear(0, 0, vgtSmoothWindBar, 0, false, -1);
    ASSERT_NE(first, nullptr);
    // At this gravity the bar wants 72 pixels per unit of wind: 2 gives 144 here, and -1 gives -72
    // further down. The wanted value is stored uncut; only the drawn width is limited.
    EXPECT_EQ(first->AuxValue, 144);
    // RotationSpeed holds the value that WindDrift eases toward, here 0.5.
    first->RotationSpeed = 0.5;
    StepVisualGears(100);
    // One pixel per 10 ms: 100 ms give 10. The drift moves on its own scale, 2 / 1440 per
    // millisecond, and would need 360 ms to reach 0.5.
    EXPECT_EQ(WindBarWidth, 10);
    EXPECT_NEAR(WindDrift, 100 * 2.0 / 1440, 1e-12);
    PVisualGear second = AddVisualGear(0, 0, vgtSmoothWindBar, 0, false, -1);
    second->RotationSpeed = 0.5;
    // Far more time than either movement needs. The wanted 144 is never reached, so stopping at 73
    // must count as arrived, or the gear would not end.
    StepVisualGears(10000);
    EXPECT_EQ(WindBarWidth, 73);
    EXPECT_EQ(WindDrift, 0.5);
    EXPECT_EQ(CountAll(), 0u) << "both wind-bar gears end: the older one gave way";
    EXPECT_EQ(SmoothWindBarGear, nullptr);

    // From the end of the bar back toward a wind the other way.
    WindSpeed = -zbFloatFromInt(1);  // -72
    PVisualGear back = AddVisualGear(0, 0, vgtSmoothWindBar, 0, false, -1);
    // WindDrift already stands at 0.5, so in this part only the bar has any way to go.
    back->RotationSpeed = 0.5;
    StepVisualGears(300);
    // 73 - 300 / 10 = 43: the way back starts at the limited width and not at the 144 once wanted,
    // which would have left the bar standing still at first.
    EXPECT_EQ(WindBarWidth, 43);
    StepVisualGears(10000);
    EXPECT_EQ(WindBarWidth, -72);
    EXPECT_EQ(CountAll(), 0u);
}

TEST_F(VisualGears, CirclePulsesAndSplashTimerIsGuarded) {
    PVisualGear circle = AddVisualGear(0, 0, vgtCircle, 0, false, -1);
    // Frame is the pulse period in milliseconds, and dX and dY are the lowest and highest alpha,
    // 250 and 254. The circle starts at the lower end and pulses upward.
    circle->Frame = 10;
    circle->dX = 250;
    circle->dY = 254;
    circle->Tint = 0xFF0000FA;  // alpha 250
    StepVisualGears(45);        // four pulses: 251, 252, 253, 254
    EXPECT_EQ(circle->Tint & 0xFFu, 254u);
    StepVisualGears(20);  // 255 turns it round, then 254
    EXPECT_EQ(circle->Tint & 0xFFu, 254u);
    // ExtraDY carries the direction of the pulse; negative means that alpha is falling.
    EXPECT_LT(circle->ExtraDY, 0);
    // A period of 0 must neither divide by zero nor loop without end. 1000 ms pass, and alpha
    // stays as it was.
    circle->Frame = 0;
    StepVisualGears(1000);
    EXPECT_EQ(circle->Tint & 0xFFu, 254u) << "a circle without a period stays";
}

TEST_F(VisualGears, PushingFlakesByDistanceAndLayer) {
    // A low count, because pushing stops when there are too many flakes; the last part of the test
    // raises it to 250.
    FlakeCount = 10;
    struct Case {
        // Layers 2, 4, 5 and 6 are pushed. The rows for 0, 1 and 3 are near enough at d = 10,
        // where s = 22 would give 0.45, so only their layer can hold them back.
        int32_t Layer;
        double Dx;
        // The push is s x 0.02 + 0.01, away from the centre, and needs s above 1. At d = 50, s =
        // 24 - 10 = 14 and the push is 0.29. A flake exactly at the centre is pushed to the right.
        double Push;  // 0: not pushed
    };
    // Radius 20: s = 24 - d div 5; s 1 at d = 115, s 2 at d = 110.
    const Case cases[] = {
        {2, 115, 0}, {2, 110, 0.05}, {4, -110, -0.05}, {5, 0, 0.49}, {6, 50, 0.29}, {0, 10, 0}, {1, 10, 0}, {3, 10, 0},
    };
    std::vector<PVisualGear> flakes;
    for (const Case& c : cases) {
        flakes.push_back(AddVisualGear(0, 0, vgtFlake, 0, false, c.Layer));
        // Written after creation, so the distance does not depend on where a new flake is placed.
        flakes.back()->X = 1000 + c.Dx;
        flakes.back()->Y = 500;
    }
    PushFlakesAway(20, 1000, 500);
    for (size_t i = 0; i < flakes.size(); ++i) {
        EXPECT_NEAR(flakes[i]->ExtraDX, cases[i].Push, 1e-12) << "case " << i;
        // A pushed flake gets 200 in Timer; one left alone keeps 0.
        EXPECT_EQ(flakes[i]->Timer, cases[i].Push != 0 ? 200u : 0u) << "case " << i;
    }
    PushFlakesAway(1000, 1000, 500);
    // 101 x 0.02 + 0.01 = 2.03. This flake already had 0.49 from the first call, so a new push
    // replaces the old one and is not added to it.
    EXPECT_NEAR(flakes[3]->ExtraDX, 101 * 0.02 + 0.01, 1e-12) << "the push is capped";
    FlakeCount = 250;
    // The earlier calls left a push on this flake. Clearing it makes the 0 below show that the
    // last call did nothing.
    flakes[1]->ExtraDX = 0;
    PushFlakesAway(20, 1000, 500);
    EXPECT_EQ(flakes[1]->ExtraDX, 0.0) << "too many flakes to push";
}

TEST_F(VisualGears, SkyFillsAndSuddenDeathExchanges) {
    struct Case {
        bool Snow, Border;
        size_t Flakes;
    };
    for (const Case& c : {Case{true, false, 20}, Case{true, true, 60}, Case{false, false, 60}}) {
        // A fresh module for each row, because CountAll would otherwise include the flakes of the
        // row before.
        FreeVisualGearsModule();
        InitVisualGearsModule();
        FlakeCount = 30;
        ThemeSnow = c.Snow;
        LandBorderActive = c.Border;
        AddFlakes();
        // From a FlakeCount of 30, snow without a land border makes 20, two thirds. The other two
        // rows make 60, twice the count.
        EXPECT_EQ(CountAll(), c.Flakes);
    }
    FreeVisualGearsModule();
    InitVisualGearsModule();
    // The bit 0x40 switches flakes off. It is cleared again before the clouds are made.
    QualityFlags = 0x40;
    AddFlakes();
    EXPECT_EQ(CountAll(), 0u);
    QualityFlags = 0;

    CloudCount = 3;
    SDCloudCount = 5;
    AddClouds();
    std::vector<double> xs;
    for (int32_t l = 0; l < VisualGearLayerCount; ++l)
        for (PVisualGear g : Layer(l)) xs.push_back(g->X);
    // Walking the layers gives the clouds in layer order, so they are sorted before the places are
    // compared.
    std::sort(xs.begin(), xs.end());
    // The clouds start at SkyLeftBound and lie 2048 apart, which equals SkySpanWidth / (3 + 1).
    EXPECT_EQ(xs, (std::vector<double>{-4096, -4096 + 2048, -4096 + 4096}));
    AddSuddenDeathClouds();
    // 5 and not 3 + 5 = 8: the old clouds are removed when the new ones come.
    EXPECT_EQ(CountAll(), 5u);
    SDCloudCount = CloudCount = 5;
    AddSuddenDeathClouds();
    EXPECT_EQ(CountAll(), 5u);
}

// Drawing ------------------------------------------------------------------------------------

class VisualGearDrawing : public VisualGears {
  protected:
    // The base class prepares the world first. The record is cleared last, so a test counts only
    // the calls it causes itself.
    void SetUp() override {
        VisualGears::SetUp();
        OpenRecordingScreen(800, 600);
        GLRecord.Calls.clear();
    }
    // The gears go while the recording table is still open, so GL calls made on freeing them have
    // somewhere to go.
    void TearDown() override {
        FreeVisualGearsModule();
        CloseRecordingScreen();
    }
    static std::vector<const TGLCall*> Draws() { return RecordedCalls("DrawArrays"); }
    // Returns copies of the arguments, red first, so the result stays usable after GLRecord.Calls
    // is cleared.
    static std::vector<std::vector<double>> Colors() {
        std::vector<std::vector<double>> out;
        for (const TGLCall* c : RecordedCalls("Color4ub")) out.push_back(c->Args);
        return out;
    }
};

TEST_F(VisualGearDrawing, ExplosionFrameSitsOnItsCornerInCameraSpace) {
    // A sheet of 64 x 384 with frames of 64 x 64 has six rows; State picks the row.
    SetSprite(sprExplosion50, 64, 384, 64, 64);
    CameraOffsetX = 30;
    CameraOffsetY = -20;
    PVisualGear e = AddVisualGear(100, 200, vgtExplosion, 0, false, -1);
    e->StepHandler = nullptr;  // no sparks: only the flash is drawn
    e->State = 2;
    DrawVisualGears(2, false);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // x = 100 + 30 - 32, y = 200 - 20 - 32; frame 2 is the third row of the sheet.
    const auto& v = draws[0]->Vertices;
    ASSERT_EQ(v.size(), 4u);
    // Vertices 0 and 2 are opposite corners, one frame apart: 98 + 64 = 162 and 148 + 64 = 212.
    EXPECT_FLOAT_EQ(v[0][0], 98.0f);
    EXPECT_FLOAT_EQ(v[0][1], 148.0f);
    EXPECT_FLOAT_EQ(v[2][0], 162.0f);
    EXPECT_FLOAT_EQ(v[2][1], 212.0f);
    const auto& t = draws[0]->TexCoords;
    EXPECT_FLOAT_EQ(t[0][1], 128.0f / 384.0f);
    EXPECT_FLOAT_EQ(t[2][1], 192.0f / 384.0f);
}

TEST_F(VisualGearDrawing, BigExplosionFadesAndGrowsThenResetsTheTint) {
    SetSprite(sprBigExplosion, 385, 385, 385, 385);
    PVisualGear e = AddVisualGear(0, 0, vgtBigExplosion, 0, false, -1);
    e->StepHandler = nullptr;
    e->Rotation = 0;
    e->Timer = 125;  // half way: alpha (1 - 1/16) x 255, scale (1 - 2^-5) x 0.85 + 0.4
    DrawVisualGears(2, false);
    const auto colors = Colors();
    // One call sets the faded colour and one restores white. Without the second, whatever is drawn
    // next would be faded too.
    ASSERT_EQ(colors.size(), 2u);
    // 15/16 x 255 = 239.06, cut to 239.
    EXPECT_EQ(colors[0], (std::vector<double>{255, 255, 255, 239}));
    EXPECT_EQ(colors[1], (std::vector<double>{255, 255, 255, 255}));
    const auto scales = RecordedCalls("Scalef");
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_NEAR(scales[0]->Args[0], (1 - 1.0 / 32) * 0.85 + 0.4, 1e-6);
}

TEST_F(VisualGearDrawing, LayersTintsWrapCopiesAndScriptValues) {
    SetSprite(sprFlake, 64, 64, 64, 64);
    SetSprite(sprSmokeTrace, 32, 256, 32, 32);
    PVisualGear flake = AddVisualGear(0, 0, vgtFlake, 0, false, 5);
    PVisualGear trace = AddVisualGear(16, 16, vgtSmokeTrace, 0, false, 5);
    trace->State = 3;
    // Four different bytes, so a wrong order of the colour channels would show.
    trace->Tint = 0x11223344;
    DrawVisualGears(5, true);
    EXPECT_TRUE(Draws().empty()) << "a wrapped copy draws no flakes, and layer 5 draws no traces";
    DrawVisualGears(5, false);
    EXPECT_EQ(Draws().size(), 1u);
    const auto colors = Colors();
    // Two per DrawVisualGears call, from the trace alone. The flake's tint is white and causes no
    // colour call.
    ASSERT_EQ(colors.size(), 4u) << "the trace's tint is set and reset even when it draws nothing here";
    EXPECT_EQ(colors[0], (std::vector<double>{0x11, 0x22, 0x33, 0x44}));
    GLRecord.Calls.clear();

    // A sprite number, a splash timer and a layer set by a script stay within their tables.
    (void)flake;
    PVisualGear shot = AddVisualGear(0, 0, vgtStraightShot, 0, false, 1);
    // For a straight shot State is a sprite number. 5000 lies outside the sprite table, so nothing
    // may be drawn for it.
    shot->State = 5000;
    PVisualGear splash = AddVisualGear(0, 0, vgtSplash, 0, false, 1);
    SetSprite(sprSplash, 80, 1600, 80, 80);
    splash->Timer = 0;
    DrawVisualGears(1, false);
    EXPECT_EQ(Draws().size(), 1u) << "only the splash draws";
    // Layers outside 0 to 6 must be ignored. No result is checked: the calls only have to return
    // without reading past the layer lists.
    DrawVisualGears(9, false);
    DrawVisualGears(-1, false);

    // A flake moved to the tag layer is not drawn there; in layer 1 it is, unscaled.
    GLRecord.Calls.clear();
    AddVisualGear(0, 0, vgtFlake, 0, false, 3);
    DrawVisualGears(3, false);
    EXPECT_TRUE(Draws().empty());
    // The splash and the shot from above are still on layer 1 and are drawn or refused again in
    // this pass. The flake's 0.5 must not cause a Scalef there.
    AddVisualGear(0, 0, vgtFlake, 0, false, 1)->Scale = 0.5f;
    GLRecord.Calls.clear();
    DrawVisualGears(1, false);
    EXPECT_EQ(RecordedCalls("Scalef").size(), 1u) << "only the splash is scaled";
    EXPECT_EQ(Draws().size(), 2u) << "the splash and the flake";
}

}  // namespace

namespace {

// The damage number over a hedgehog, rendered with the data set's font on the recording GL: in
// the colour of the hedgehog's clan, and white for a number that belongs to no hedgehog.
class DamageNumbers : public FontBench {
  protected:
    void SetUp() override {
        FontBench::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the rest is started.
        if (IsSkipped() || HasFatalFailure()) return;
        GLRecord = TGLRecording{};
        UseRecordingGL();
        // The GL table must be in place before the texture module uses it.
        InitTextureModule();
        RunMode = rmLocalGame;
        QualityFlags = 0;
        WaterLine = 2048;
        InitVisualGearsModule();
        InitVisualGearStepTable();
        Clan.Color = 0x00FF00;
        Team.Clan = &Clan;
        Hog.Team = &Team;
    }
    void TearDown() override {
        // GoogleTest also calls TearDown after a skipped SetUp. An empty User ends it before
        // modules are freed that were not started.
        if (User.empty()) return;
        FreeVisualGearsModule();
        UnloadGLEntryPoints();
        FontBench::TearDown();
    }
    // Pixels of the last upload in exactly this colour (red in the low byte).
    static size_t PixelsOf(uint32_t Color) {
        // At least one upload must have been recorded, since back() on an empty list is undefined.
        const TGLCall& Upload = *RecordedCalls("TexImage2D").back();
        return size_t(std::count(Upload.Pixels.begin(), Upload.Pixels.end(), Color));
    }
    TClan Clan;
    TTeam Team;
    THedgehog Hog;
};

TEST_F(DamageNumbers, AreInTheClanColourOfTheirHedgehog) {
    for (const bool OfAHog : {true, false}) {
        SCOPED_TRACE(OfAHog);
        const PVisualGear Tag = AddVisualGear(100, 100, vgtHealthTag, 25, true, -1);
        ASSERT_NE(Tag, nullptr);
        // Set before the first step, because that step renders the number and fixes its colour.
        Tag->Hedgehog = OfAHog ? &Hog : nullptr;
        StepVisualGears(1);
        ASSERT_NE(Tag->Tex, nullptr);
        // Clan colour 0x00FF00 with full alpha. White digits contain no pixel of exactly this
        // value, so the count is 0 without a hedgehog.
        EXPECT_EQ(PixelsOf(0xFF00FF00u) > 0, OfAHog) << "green digits";
        DeleteVisualGear(Tag);
    }
}

}  // namespace

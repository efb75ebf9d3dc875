// Girder and rubber band (the build distance, placing the data set's sprites, the refusal that
// lets the player choose again), the teleport (its lift, animation and end) and the hedgehog
// switch (which hedgehog comes next, and that it always finds one).
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/data_layer.h"
#include "gear_step_fixture.h"
#include "gears/girder_teleport.h"
#include "presentation/gl.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/visual_gears.h"
#include "terrain/land_sprites.h"

namespace {

using gearharness::FindByUid;
using gearharness::Spawn;
using gearharness::Tick;

// A 512 x 512 land and the store's images from the generated data set.
class PlacingTest : public GearStepTest {
  protected:
    static constexpr int32_t Size = 512;

    // Loaded is set last, so a skip or a failed assertion on the way leaves it false and TearDown
    // leaves the graphics modules alone.
    void SetUp() override {
        GearStepTest::SetUp();
        if (!std::filesystem::exists(ZB_TEST_DATA_DIR "/Graphics/amGirder.png"))
            GTEST_SKIP() << "no generated sprite images";
        SetLandSize(Size, Size);
        RightX = LAND_WIDTH - 1;
        playWidth = LAND_WIDTH;
        // Far below the land, so water plays no part in these tests.
        WaterLine = LAND_HEIGHT + 100000;
        // mkdtemp writes the final name into this buffer, so it has to be a writable array. User
        // keeps the path for TearDown to delete.
        char Template[] = "/tmp/zb_girder_user_XXXXXX";
        User = mkdtemp(Template);
        DataLayerInit(ZB_TEST_DATA_DIR, User.c_str());
        LoadSpriteImages();
        StoreLoad(false);
        ASSERT_TRUE(NoFatalError);
        InitVisualGearsModule();  // the warning marks are visual gears
        Loaded = true;
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, with the user directory removed only after the
        // data layer has let go of it.
        if (Loaded) {
            FreeVisualGearsModule();
            FreeStoreGraphics();
            FreeSpriteImages();
            DataLayerFree();
            std::filesystem::remove_all(User);
        }
        // One test turns headless mode off; the next test must not inherit that.
        HeadlessMode = true;
        GearStepTest::TearDown();
    }
    // A hedgehog in the middle of an attack with the key still held, so that tests can see both
    // cleared. It sleeps so that it does not fall through the empty land.
    PGear Owner(int32_t X, int32_t Y) {
        const PGear H = AddHog(0, X, Y, true);
        H->Awake = false;
        H->State |= gstHHDriven | gstAttacking;
        H->Message |= gmAttack;
        return H;
    }
    PGear Girder(int32_t X, int32_t Y, uint32_t Frame, TAmmoType Kind = amGirder) {
        // The frame to build travels in the gear's State, the last argument of Spawn. The place to
        // build is Target, not the gear's own position.
        const PGear G = Spawn(gtGirder, 0, 0, zb_0, zb_0, 0, Frame);
        G->AmmoType = Kind;
        G->Target = {X, Y};
        G->Hedgehog = &Team.Hedgehogs[0];
        return G;
    }
    // Empty land: words and colours (a placed sprite takes the colour underneath into account).
    static void ClearLand() {
        gearharness::FillLand(0, 0, Size - 1, Size - 1, 0);
        for (int32_t y = 0; y < LAND_HEIGHT; ++y)
            for (int32_t x = 0; x < LAND_WIDTH; ++x) LandColorAt(x, y) = 0;
    }
    static uint32_t CellsWith(uint16_t Bits) {
        uint32_t N = 0;
        // A cell counts only when it has every bit of Bits.
        for (int32_t y = 0; y < LAND_HEIGHT; ++y)
            for (int32_t x = 0; x < LAND_WIDTH; ++x) N += (LandCollision[y][x] & Bits) == Bits ? 1 : 0;
        return N;
    }
    static uint32_t NoPlaceWarnings() {
        uint32_t N = 0;
        for (const TVisualGearLayer& L : VisualGearLayers)
            for (PVisualGear V = L.Head; V != nullptr; V = V->Next) N += V->VisualGearType == vgtNoPlaceWarn;
        return N;
    }
    std::string User;
    bool Loaded = false;
};

TEST_F(PlacingTest, GirderAndRubberFramesComeFromTheDataSetAtTheTableSize) {
    const struct {
        TAmmoType Kind;
        TSprite Sprite;
        uint32_t Frames;
        uint16_t Flag;
    } Cases[] = {{amGirder, sprAmGirder, 8, lfObject}, {amRubber, sprAmRubber, 4, lfBouncy}};
    for (const auto& C : Cases) {
        EXPECT_EQ(SpritesData[C.Sprite].Width, 160);
        EXPECT_EQ(SpritesData[C.Sprite].Height, 160);
        EXPECT_GE(SpriteFrameCount(C.Sprite), static_cast<int32_t>(C.Frames));
        EXPECT_EQ(AmmoProps[C.Kind].PosCount, C.Frames);
        for (uint32_t f = 0; f < C.Frames; ++f) {
            SCOPED_TRACE(testing::Message() << int{C.Kind} << " frame " << f);
            // Each frame needs empty land: pieces left from the one before would block the placing
            // or be counted as its result.
            ClearLand();
            // From (60, 400) to (256, 256) is about 243 pixels, within the build distance of 256,
            // and the owner stands clear of the 160 pixel sprite.
            Owner(60, 400);
            const PGear G = Girder(256, 256, f, C.Kind);
            const uint32_t Uid = G->Uid;
            Tick();
            EXPECT_EQ(FindByUid(Uid), nullptr);
            // Both kinds are placed by the same gear; the flag on the land cells tells a girder
            // from a rubber band.
            EXPECT_GT(CellsWith(C.Flag), 100u);
            FreeGears();
        }
    }
}

TEST_F(PlacingTest, BuildDistanceDecidesAndOnlyAPointInReachWarns) {
    HeadlessMode = false;  // warnings are visual gears, made only with a window
    UseRecordingGL();
    InitTextureModule();
    const struct {
        const char* Name;
        int32_t TargetX;
        bool LandAtTarget;
        bool Placed, Warned;
    } Cases[] = {
        {"256 away", 356, false, true, false},
        {"257 away", 357, false, false, false},
        {"in reach but on land", 300, true, false, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Restarting the module drops the warnings of the previous case, so the count below
        // belongs to this one.
        FreeVisualGearsModule();
        InitVisualGearsModule();
        ClearLand();
        // The target at x 300 is 200 pixels from the owner, well in reach, so only this block of
        // land can cause the refusal.
        if (C.LandAtTarget) gearharness::FillLand(290, 90, 310, 110, Rock);
        const PGear H = Owner(100, 100);
        // Cleared first, so that finding it set shows that this refusal brought the cursor back.
        TargetCursorShown = false;
        Girder(C.TargetX, 100, 0);
        Tick();
        EXPECT_EQ(CellsWith(lfObject) > 0, C.Placed);
        EXPECT_EQ(NoPlaceWarnings(), C.Warned ? 1u : 0u);
        // A refusal, for distance or for land, hands the choice of target back to the player. The
        // attack itself is over either way, as the checks below show.
        EXPECT_EQ((H->State & gstChooseTarget) != 0, !C.Placed);
        EXPECT_EQ(TargetCursorShown, !C.Placed);
        EXPECT_EQ(H->State & (gstAttacking | gstAttacked), 0u);
        EXPECT_EQ(H->Message & gmAttack, 0u);
        FreeGears();
    }
    FreeVisualGearsModule();
    // Ends because releasing a texture takes it off the list. This comes before the entry points
    // are unloaded, as releasing may still call them.
    while (TextureList != nullptr) {
        PTexture T = TextureList;
        ReleaseTexture(T);
    }
    UnloadGLEntryPoints();
}

TEST_F(PlacingTest, OnAWrappingWorldTheShorterWayRoundCounts) {
    // The play area is 480 wide, so 280 one way is 480 - 280 = 200 the other. Only the second is
    // within the limit of 256.
    WorldEdge = weWrap;
    LeftX = 0;
    RightX = 480;
    Owner(20, 100);
    // 280 pixels to the right directly, 200 the other way round the edge.
    Girder(300, 100, 0);
    Tick();
    EXPECT_GT(CellsWith(lfObject), 0u);
}

TEST_F(PlacingTest, NoLimitWhenTheDistanceIsZeroAndNoOwnerNeeded) {
    MaxBuildDistance = 0;
    Owner(10, 10);
    // About 551 pixels from the owner, more than twice the usual limit, so it is placed only
    // because a distance of 0 turns the check off.
    Girder(400, 400, 0);
    Tick();
    EXPECT_GT(CellsWith(lfObject), 0u);
    ClearLand();
    MaxBuildDistance = 256;
    const PGear G = Girder(400, 400, 0);
    // With the limit back at 256 the same far point is accepted again, since without an owner
    // there is nothing to measure from.
    G->Hedgehog = nullptr;
    Tick();
    EXPECT_GT(CellsWith(lfObject), 0u);
    // A gear a script made for a kind without building frames builds a girder.
    ClearLand();
    Girder(150, 150, 0, amBazooka);
    Tick();
    EXPECT_GT(CellsWith(lfObject), 0u);
    // A frame the sprite does not have is refused, not read.
    const PGear Bad = Girder(200, 200, 99);
    const uint32_t Uid = Bad->Uid;
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
}

class TeleportTest : public PlacingTest {
  protected:
    // The lowest opaque row of the teleport mask.
    static int32_t MaskBottom() {
        const SDL_Surface* S = SpritesData[sprHHTelepMask].Surface;
        int32_t Bottom = -1;
        for (int32_t y = 0; y < S->h; ++y)
            for (int32_t x = 0; x < S->w; ++x) {
                // Rows are found through pitch, which counts bytes and may be larger than the
                // width times four; only then is the row read as 32-bit pixels.
                const uint32_t P =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(S->pixels) + y * S->pitch)[x];
                // Rows are visited from the top down, so the last match is the lowest one. A fully
                // transparent mask gives -1.
                if ((P & S->format->Amask) != 0) Bottom = y;
            }
        return Bottom;
    }
    PGear Teleport(int32_t X, int32_t Y) {
        const PGear T = Spawn(gtTeleport, 0, 0);
        T->Target = {X, Y};
        T->Hedgehog = &Team.Hedgehogs[0];
        return T;
    }
};

TEST_F(TeleportTest, LiftsUpToNinePixelsOutOfLand) {
    constexpr int32_t FloorTop = 300;
    const int32_t Bottom = MaskBottom();
    ASSERT_GT(Bottom, 0);
    // The aimed point at which the mask just rests on the floor.
    const int32_t Resting = FloorTop - 1 - Bottom + SpritesData[sprHHTelepMask].Height / 2;
    // The mask's last row starts Lift pixels deeper than its resting place just above the floor.
    // At 9 it can still be raised to Resting; 10 is one more than the teleport tries.
    for (const int32_t Lift : {0, 9, 10}) {
        SCOPED_TRACE(Lift);
        FreeGears();
        gearharness::FillLand(0, FloorTop, Size - 1, Size - 1, Rock);
        const PGear H = Owner(50, 100);
        const PGear T = Teleport(200, Resting + Lift);
        const uint32_t Uid = T->Uid;
        Tick();
        // On success the two change places in a sense: the hedgehog goes to the target and the
        // teleport gear takes its old position.
        if (Lift <= 9) {
            ASSERT_EQ(FindByUid(Uid), T);
            EXPECT_EQ(zbFloatRound(H->X), 200);
            EXPECT_EQ(zbFloatRound(H->Y), Resting);
            EXPECT_EQ(zbFloatRound(T->X), 50) << "the old place, for drawing";
            EXPECT_NE(T->State & gstAnimation, 0u);
            EXPECT_NE(H->State & gstMoving, 0u);
        } else {
            // A refused teleport leaves the hedgehog where it was and, like a refused girder, lets
            // the player aim again.
            EXPECT_EQ(FindByUid(Uid), nullptr);
            EXPECT_EQ(zbFloatRound(H->X), 50);
            EXPECT_NE(H->State & gstChooseTarget, 0u);
            EXPECT_TRUE(TargetCursorShown);
        }
    }
}

TEST_F(TeleportTest, AnimatesFor715TicksThenLandsAndEnds) {
    gearharness::FillLand(0, 300, Size - 1, Size - 1, Rock);
    const PGear H = Owner(50, 100);
    const PGear T = Teleport(200, 200);
    const uint32_t Uid = T->Uid;
    // This first tick makes the jump. The 714 below and the tick after them are the 715 of the
    // animation.
    Tick();
    gearharness::Run(714);
    EXPECT_EQ(T->StepHandler, doStepTeleportWait);
    Tick();
    EXPECT_EQ(T->StepHandler, doStepTeleportLand);
    // Woken by the jump, the hedgehog has fallen to the floor meanwhile: the attack ends at once.
    EXPECT_EQ(gearharness::RunUntilGone(Uid, 2000), 1);
    // The floor is at 300 and a resting hedgehog's centre is 9 above it.
    EXPECT_EQ(zbFloatRound(H->Y), 291);
}

TEST_F(TeleportTest, AHitDuringTheAnimationEndsIt) {
    const PGear H = Owner(50, 100);
    const PGear T = Teleport(200, 200);
    const uint32_t Uid = T->Uid;
    gearharness::Run(100);
    ASSERT_EQ(FindByUid(Uid), T);
    // Damage waiting on the hedgehog is what the teleport looks at, so setting the field stands
    // for a hit.
    H->Damage = 5;
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
}

TEST_F(TeleportTest, ABouncingEdgeRefusesPointsOutsideThePlayArea) {
    WorldEdge = weBounce;
    LeftX = 100;
    RightX = 400;
    // The points lie 10 left of the left edge, 20 right of the right edge, and inside. All are
    // over empty land, so only the edges can refuse them.
    for (const auto& [X, Ok] : {std::pair{90, false}, std::pair{420, false}, std::pair{200, true}}) {
        FreeGears();
        Owner(150, 100);
        const PGear T = Teleport(X, 100);
        const uint32_t Uid = T->Uid;
        Tick();
        EXPECT_EQ(FindByUid(Uid) != nullptr, Ok) << X;
    }
}

TEST_F(TeleportTest, WithoutAnOwnerOrATargetNothingHappens) {
    const PGear T = Teleport(200, 200);
    T->Hedgehog = nullptr;
    const uint32_t Uid = T->Uid;
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
    const PGear H = Owner(50, 100);
    // AimNone in X means that no target was chosen; Y does not matter then.
    const PGear U = Teleport(AimNone, 0);
    const uint32_t Uid2 = U->Uid;
    Tick();
    EXPECT_EQ(FindByUid(Uid2), nullptr);
    EXPECT_EQ(zbFloatRound(H->X), 50);
}

// Four hedgehogs of one team stand in a row at x 30, 80, 130 and 180. The first is current and
// driven, and a switcher that has had its first tick waits for keys. Press sends it keys for one
// tick and returns the index of the hedgehog that is current afterwards.
class SwitcherTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        Floor(100);
        TurnTimeLeft = 10000;
        Team.HedgehogCount = 4;
        for (int i = 0; i < 4; ++i) {
            const PGear G = AddHog(i, 30 + 50 * i, 91, i == 0);
            G->Health = 100;
            G->Awake = false;
        }
        Team.Hedgehogs[0].Gear->State |= gstHHDriven;
        StartSwitcher();
    }
    void StartSwitcher() {
        Switcher = Spawn(gtSwitcher, 30, 91);
        Switcher->Hedgehog = CurrentHedgehog;
        SwitcherUid = Switcher->Uid;
        Tick();
    }
    // A switcher that ended (a hurt hedgehog ends it) is replaced by a new one first.
    int Press(uint32_t Keys) {
        // Checked by id, because Switcher may point to a gear that has already been deleted.
        if (gearharness::FindByUid(SwitcherUid) == nullptr) StartSwitcher();
        Switcher->Message = Keys;
        Tick();
        // CurrentHedgehog points into the team's array, so the difference is an index from 0 to 3.
        return static_cast<int>(CurrentHedgehog - &Team.Hedgehogs[0]);
    }
    PGear Switcher = nullptr;
    uint32_t SwitcherUid = 0;
};

TEST_F(SwitcherTest, SwitchGoesToTheNextEligibleAndPreciseBack) {
    EXPECT_TRUE(SwitcherArrowShown);
    // Hurting 1 and freezing 2 leaves 0 and 3 to choose from. From 0 the search passes both and
    // stops at 3; the next press wraps round to 0, and with precise it goes backwards from 0 to 3.
    Team.Hedgehogs[1].Gear->Damage = 5;
    Team.Hedgehogs[2].Effects[heFrozen] = 300;
    EXPECT_EQ(Press(gmSwitch), 3);
    EXPECT_NE(Team.Hedgehogs[3].Gear->State & gstHHDriven, 0u) << "the driven state goes along";
    EXPECT_EQ(Team.Hedgehogs[0].Gear->State & gstHHDriven, 0u);
    EXPECT_EQ(Team.Hedgehogs[3].Gear->ZOrder, 1001u);
    EXPECT_EQ(Press(gmSwitch), 0);
    EXPECT_EQ(Press(gmSwitch | gmPrecise), 3);
    // The precise key stays held for the hedgehog that takes over.
    EXPECT_NE(Team.Hedgehogs[3].Gear->Message & gmPrecise, 0u);
}

TEST_F(SwitcherTest, NeverLoopsWhenNoOtherHedgehogIsEligible) {
    // With the others frozen the search goes all the way round and has to stop at the hedgehog it
    // started from.
    for (int i = 1; i < 4; ++i) Team.Hedgehogs[i].Effects[heFrozen] = 1000;
    EXPECT_EQ(Press(gmSwitch), 0) << "the only eligible one again";
    // Even the current one hurt: it stays current.
    Team.Hedgehogs[0].Gear->Damage = 3;
    EXPECT_EQ(Press(gmSwitch), 0);
    // Dead, dying and missing hedgehogs are passed over too.
    Team.Hedgehogs[0].Gear->Damage = 0;
    // Thawed first, so that each is now passed over for a reason of its own: 1 is dying, 2 has no
    // health and 3 has no gear.
    Team.Hedgehogs[1].Effects[heFrozen] = 0;
    Team.Hedgehogs[1].Gear->State |= gstHHDeath;
    Team.Hedgehogs[2].Effects[heFrozen] = 0;
    Team.Hedgehogs[2].Gear->Health = 0;
    Team.Hedgehogs[3].Effects[heFrozen] = 0;
    Team.Hedgehogs[3].Gear = nullptr;
    EXPECT_EQ(Press(gmSwitch), 0);
}

TEST_F(SwitcherTest, AnyOtherKeyOrTheEndOfTheTurnEndsIt) {
    for (const uint32_t Keys : {gmAttack, gmLeft}) {
        // The fixture is rebuilt inside the test, as every key needs a live switcher. The last
        // SetUp is matched by the TearDown the framework runs.
        TearDown();
        SetUp();
        const uint32_t Uid = Switcher->Uid;
        Press(Keys);
        EXPECT_EQ(FindByUid(Uid), nullptr);
        EXPECT_FALSE(SwitcherArrowShown);
    }
    TearDown();
    SetUp();
    const uint32_t Uid = Switcher->Uid;
    // No key is pressed this time, so the used-up turn alone ends the switcher.
    TurnTimeLeft = 0;
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
}

TEST_F(SwitcherTest, OnlyAFiredSwitchIsUsedUp) {
    const struct {
        const char* Name;
        TAmmoType Selected;
        bool Fired;
        uint32_t SwitchesLeft, BazookasLeft;
    } Cases[] = {
        {"fired switch", amSwitch, true, 1, 5},
        {"free switcher of the turn start", amBazooka, false, 2, 5},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        THHAmmo Store{};
        // Different counts, 2 and 5, show which ammunition was charged. A fired switch goes from 2
        // to 1; the free switcher must not take a bazooka although that is the selected weapon.
        Store[AmmoProps[amSwitch].Slot][0] = TAmmo{.Count = 2, .AmmoType = amSwitch};
        Store[AmmoProps[amBazooka].Slot][0] = TAmmo{.Count = 5, .AmmoType = amBazooka};
        THedgehog& H = Team.Hedgehogs[0];
        H.AmmoSlots = &Store;
        H.CurAmmoType = C.Selected;
        if (C.Fired) H.Gear->State |= gstAttacking;
        const PGear S = Spawn(gtSwitcher, 30, 91);
        S->Hedgehog = &H;
        // Called directly instead of through Tick, so the switcher from SetUp does not step as
        // well.
        doStepSwitcher(S);
        EXPECT_EQ(Store[AmmoProps[amSwitch].Slot][0].Count, C.SwitchesLeft);
        EXPECT_EQ(Store[AmmoProps[amBazooka].Slot][0].Count, C.BazookasLeft);
        EXPECT_EQ(H.Gear->State & gstAttacking, 0u);
        // Store lives only for this pass of the loop, so the hedgehog must not keep pointing to
        // it.
        H.AmmoSlots = nullptr;
    }
}

}  // namespace

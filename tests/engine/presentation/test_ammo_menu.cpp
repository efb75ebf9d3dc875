// The ammo menu: the grid built from a store (which rows show, its size and lines), where it sits,
// how it slides in and out and reverses halfway, and what the cursor highlights and chooses.
#include <gtest/gtest.h>

#include <string>

#include "core/commands.h"
#include "hud_fixture.h"
#include "presentation/camera.h"
#include "presentation/input.h"

namespace {

std::string ChosenWeapon;

void RecordSetWeapon(std::string& Arg) {
    ChosenWeapon = Arg;
}

class AmmoMenu : public HudBench {
  protected:
    void SetUp() override {
        HudBench::SetUp();
        InitCommandModule();
        RegisterCommand("setweap", RecordSetWeapon, true);
        ChosenWeapon.clear();
        ResetAmmoProps();
        Store = THHAmmo{};
        Store[0][0] = Entry(amGrenade, 3);
        Store[0][1] = Entry(amBazooka, 5);
        Store[2][1] = Entry(amShotgun, 5);  // the slot's first entry is empty: the row is hidden
        Store[4][0] = Entry(amMine, 1);
        Store[10][0] = Entry(amSkip, 1);  // the last slot never shows
        AmmoProps[amMine].SkipTurns = 2;
        ClansData[0].TurnsTaken = 1;  // the first turn has begun
        SetHog(0, 0, 100);
        ActiveTeam = &TeamsData[0];
        CurrentHedgehog = &TeamsData[0].Hedgehogs[0];
        CurrentHedgehog->AmmoSlots = &Store;
        TurnTimeLeft = 5000;
        TurnTime = 5000;
        AmmoMenuOpen = false;
        AmmoMenuClick = false;
        AmmoMenuRebuild = true;
        InitHudModule();
        PrevCursorX = PrevCursorY = 0;
    }
    void TearDown() override {
        ResetAmmoProps();
        AmmoMenuOpen = false;
        TurnTime = 45000;
        FreeCommandModule();
        HudBench::TearDown();
    }
    static TAmmo Entry(TAmmoType Type, uint32_t Count) {
        TAmmo a;
        a.AmmoType = Type;
        a.Count = Count;
        return a;
    }
    // Puts the cursor in the middle of a menu cell (column 0 is the slot label).
    static void PointAt(int32_t Column, int32_t Row) {
        CursorScreenX = AmmoMenuRect.x + 33 * Column + 16;
        CursorScreenY = ScreenHeight - AmmoMenuRect.y - 33 * Row - 16;
    }
    THHAmmo Store{};
    // Menu: two shown slots, so 234 x 102 at the lower right, 32 pixels from the edges.
    static constexpr int32_t MenuX = 400 - 234 - 32, MenuY = 600 - 102 - 32;
};

TEST_F(AmmoMenu, GridHasARowPerShownSlotWithGreyLines) {
    const PTexture menu = BuildAmmoMenu(Store);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->width, 234);
    EXPECT_EQ(menu->height, 3 * 33 + 3);
    const auto uploads = RecordedCalls("TexImage2D");
    ASSERT_FALSE(uploads.empty());
    const TGLCall& up = *uploads.back();
    const auto stride = size_t(up.Args[3]);
    const auto pixel = [&](size_t X, size_t Y) { return up.Pixels[Y * stride + X]; };
    constexpr uint32_t grey = 0xFFA0A0A0u, black = 0xFF000000u;
    EXPECT_EQ(pixel(34, 10), grey) << "column line";
    EXPECT_EQ(pixel(34, 102 - 36), grey) << "column lines end above the last row";
    EXPECT_EQ(pixel(34, 102 - 20), black);
    EXPECT_EQ(pixel(100, 34), grey) << "row line";
    EXPECT_EQ(pixel(100, 67), grey);
    EXPECT_EQ(pixel(100, 80), black) << "no third row";
    EXPECT_EQ(pixel(100, 0), grey) << "frame";
    EXPECT_EQ(pixel(233, 50), grey);
    EXPECT_EQ(pixel(0, 0) >> 24, 0u) << "the corner stays for its corner piece";
    HeadlessMode = true;
    EXPECT_EQ(BuildAmmoMenu(Store), nullptr);
}

TEST_F(AmmoMenu, OpensAtOnceOnShortTurnsAndChoosesAnAvailableWeapon) {
    InitCameraModule();
    TGear Followed;
    SetCameraTarget(&Followed);
    AmmoMenuOpen = true;
    AnimateAmmoMenu();
    EXPECT_EQ(AmmoMenuAnimState, 2);
    DrawAmmoMenu();
    EXPECT_EQ(CameraFollowGear, nullptr) << "the open menu holds the camera still";
    EXPECT_EQ(CameraTargetGear, &Followed) << "the game's gear to follow stays";
    SetCameraTarget(nullptr);
    EXPECT_EQ(AmmoMenuRect.x, MenuX);
    EXPECT_EQ(AmmoMenuRect.y, MenuY);
    EXPECT_EQ(CursorScreenX, MenuX + 234 - 3) << "the cursor jumps to the upper right corner";
    EXPECT_EQ(CursorScreenY, 600 - MenuY - 1);
    const auto menu = DrawsOf("?");  // the menu texture itself
    ASSERT_FALSE(menu.empty());
    EXPECT_FLOAT_EQ(menu[0].X, MenuX);
    EXPECT_FLOAT_EQ(menu[0].Y, MenuY);

    // The bazooka, second entry of the first shown slot, is highlighted.
    PointAt(2, 0);
    GLRecord.Calls.clear();
    AnimateAmmoMenu();
    const auto slot = DrawsOf(SpriteName(sprAMSlot));
    ASSERT_EQ(slot.size(), 1u);
    EXPECT_FLOAT_EQ(slot[0].X, MenuX + 2 + 66);
    EXPECT_FLOAT_EQ(slot[0].Y, MenuY + 2 - 1);
    const auto arrow = DrawsOf(SpriteName(sprArrow));
    ASSERT_EQ(arrow.size(), 1u);
    EXPECT_FLOAT_EQ(arrow[0].X, float(CursorScreenX));
    EXPECT_FLOAT_EQ(arrow[0].Y, float(600 - CursorScreenY));

    // The mine still waits two turns: no highlight, and a click does nothing.
    PointAt(1, 1);
    AmmoMenuClick = true;
    GLRecord.Calls.clear();
    AnimateAmmoMenu();
    EXPECT_TRUE(DrawsOf(SpriteName(sprAMSlot)).empty());
    EXPECT_TRUE(AmmoMenuOpen);
    EXPECT_FALSE(AmmoMenuClick);
    EXPECT_TRUE(ChosenWeapon.empty());

    PointAt(2, 0);
    AmmoMenuClick = true;
    AnimateAmmoMenu();
    EXPECT_FALSE(AmmoMenuOpen);
    EXPECT_EQ(ChosenWeapon, std::string(1, char(amBazooka)));
    // Closing on a short turn is immediate too, and the camera takes the cursor as it is.
    AnimateAmmoMenu();
    EXPECT_EQ(AmmoMenuAnimState, 0);
    EXPECT_EQ(PrevCursorX, CursorScreenX);
}

TEST_F(AmmoMenu, SlidesAndFadesAndAReversalContinuesFromTheSamePlace) {
    TurnTime = 45000;
    WallClockTicks = 1000;
    AmmoMenuOpen = true;
    AnimateAmmoMenu();
    EXPECT_EQ(AmmoMenuAnimState, 1);
    const int32_t start = 400 - MenuX;
    EXPECT_EQ(AmmoMenuSlideStartX, start) << "the closed menu rests beyond the right edge";
    WallClockTicks = 1100;
    GLRecord.Calls.clear();
    AnimateAmmoMenu();
    EXPECT_EQ(AmmoMenuSlideX, start / 2);
    auto menu = DrawsOf("?");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_FLOAT_EQ(menu[0].X, float(MenuX + start / 2));
    EXPECT_EQ(menu[0].Tint & 0xFF, 128u);
    EXPECT_TRUE(DrawsOf(SpriteName(sprArrow)).empty()) << "no cursor while sliding";
    EXPECT_EQ(LastTint, 0xFFFFFFFFu);

    // Closed 150 ms into the opening: it slides back out from where it stood.
    WallClockTicks = 1150;
    AmmoMenuOpen = false;
    AnimateAmmoMenu();
    EXPECT_EQ(AmmoMenuAnimState, 3);
    EXPECT_EQ(AmmoMenuSlideX, int32_t(std::lround(float(start) * 0.25f)));
    WallClockTicks = 1400;
    AnimateAmmoMenu();
    EXPECT_EQ(AmmoMenuAnimState, 0);
    EXPECT_EQ(AmmoMenuSlideX, start);

    // Without a store to show the menu does not open.
    CurrentHedgehog->AmmoSlots = nullptr;
    OwnAmmoStoreIndex = -1;
    AmmoMenuOpen = true;
    AnimateAmmoMenu();
    EXPECT_FALSE(AmmoMenuOpen);
    EXPECT_EQ(AmmoMenuAnimState, 0);
}

}  // namespace

// Changing the current hedgehog moves the current-hedgehog stamp in the land with it: the old
// current hedgehog's circle becomes an ordinary hedgehog stamp and the new one's the special one.
#include "gear_world_fixture.h"

namespace {

using CurrentHogTest = GearWorldTest;

TEST_F(CurrentHogTest, StampsFollowTheCurrentHedgehog) {
    const PGear A = AddHog(0, 30, 30, true);
    const PGear B = AddHog(1, 90, 30);
    AddCollisionCircle(A);
    AddCollisionCircle(B);
    // The stamps as made while A was current: the special one on A, an ordinary hedgehog's on B.
    const uint16_t CurrentStamp = W(30, 30) & 0xFF, OneHogStamp = W(90, 30) & 0xFF;
    ASSERT_EQ(CurrentStamp, 0x80);
    ASSERT_NE(OneHogStamp, 0);
    ASSERT_EQ(OneHogStamp & 0x80, 0);

    struct Step {
        int Hog;  // -1: no hedgehog
        uint16_t AtA, AtB;
    };
    for (const Step& S :
         {Step{1, OneHogStamp, CurrentStamp}, Step{1, OneHogStamp, CurrentStamp}, Step{0, CurrentStamp, OneHogStamp},
          Step{-1, OneHogStamp, OneHogStamp}, Step{2, OneHogStamp, OneHogStamp}, Step{1, OneHogStamp, CurrentStamp}}) {
        SCOPED_TRACE(S.Hog);
        MakeHedgehogCurrent(S.Hog < 0 ? nullptr : &Team.Hedgehogs[static_cast<size_t>(S.Hog)]);
        EXPECT_EQ(W(30, 30) & 0xFF, S.AtA);
        EXPECT_EQ(W(90, 30) & 0xFF, S.AtB);
        EXPECT_GE(A->CollisionIndex, 0);
        EXPECT_GE(B->CollisionIndex, 0);
    }
    RemoveCollisionCircle(A);
    RemoveCollisionCircle(B);
    EXPECT_EQ(W(30, 30), 0) << "no stamp is left behind";
    EXPECT_EQ(W(90, 30), 0);
}

}  // namespace

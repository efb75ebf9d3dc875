// The cake's weapon test: a cake of the test's own walks along the land each way with the cake's
// pure walk, and the bot plans to detonate it where the blast rates best.
#include "ai/ratings.h"
#include "ai/weapon_tests.h"
#include "ai/world_view.h"
#include "gears/cake.h"
#include "world/gears.h"

namespace {

constexpr int32_t CakeWalkSteps = 2041;
constexpr int32_t CakeBlastRadius = 150;

// Drops the cake onto the land below it, then walks it; Shot.Power keeps the best rating met and
// BlastX/BlastY where it was met.
void SimulateCakeWalk(PGear Me, TGear& Cake, TAIShot& Shot) {
    while (!LandProbeNotSelf(zbFloatRound(Cake.X), zbFloatRound(Cake.Y), 6) && zbFloatRound(Cake.Y) < LAND_HEIGHT)
        Cake.Y = zbFloatAdd(Cake.Y, zbFloatFromInt(1));
    for (int32_t Step = 0; Step < CakeWalkSteps; ++Step) {
        StepCakeAlongLand(&Cake, AILand());
        const int32_t X = zbFloatRound(Cake.X), Y = zbFloatRound(Cake.Y);
        const int32_t R = weapon_test_detail::Explosion(Me, X, Y, CakeBlastRadius, rfTrackFall);
        if (R > Shot.Power) {
            Shot.BlastX = X;
            Shot.BlastY = Y;
            Shot.Power = R;
        }
    }
}

}  // namespace

int32_t AITestCake(PGear Me, const TAITarget&, int32_t Level, TAIShot& Shot) {
    if (Level > 2) return RatingRejected;
    Shot.BlastRadius = 0;
    Shot.FuseTime = 0;
    Shot.Power = RatingRejected;

    // The cake is the test's own record: the pure walk changes nothing the game uses.
    TGear Cake{};
    Cake.GearType = gtCake;
    Cake.Radius = 7;
    Cake.CollisionMask = 0xFF7F;
    Cake.Hedgehog = Me->Hedgehog;
    Cake.AimAngle = 3;
    Cake.dX = zbFloatRaw(0, true);
    Cake.dY = zbFloatRaw(0);
    Cake.X = zbFloatSub(Me->X, zbFloatFromInt(3));
    Cake.Y = Me->Y;
    SimulateCakeWalk(Me, Cake, Shot);
    const int32_t Left = Shot.Power;

    Cake.AimAngle = 1;
    Cake.dX.IsNeg = false;
    Cake.X = zbFloatAdd(Me->X, zbFloatFromInt(3));
    Cake.Y = Me->Y;
    SimulateCakeWalk(Me, Cake, Shot);
    const int32_t Right = Shot.Power;

    Shot.Power = 1;
    int32_t R;
    if (Left < Right) {
        Shot.Angle = 1;
        R = Right;
    } else {
        Shot.Angle = -1;
        R = Left;
    }
    return R <= 0 ? RatingRejected : R;
}

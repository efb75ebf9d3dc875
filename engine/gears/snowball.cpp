// Snowball and grave. The snowball pushes by the speed it had before the bounce that stopped it;
// the grave only ever falls straight down and sleeps once its bounce dies out.
#include "gears/snowball.h"

#include "core/cmd_settings.h"
#include "core/random.h"
#include "gears/fall_bounce.h"
#include "presentation/sound.h"
#include "presentation/visual_gears.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gears.h"
#include "world/land_collision.h"
#include "world/water.h"

namespace {

constexpr zbFloat GraveRestSpeed = zbFloatRaw(4194304);
constexpr zbFloat GraveSoundSpeed = zbFloatRaw(128849018);

void Dust(PGear Gear, int32_t x, int32_t y) {
    const PVisualGear Puff = AddVisualGear(x, y, vgtDust);
    if (Puff != nullptr) Puff->dX += zbFloatToDouble(zbFloatAbs(Gear->dX)) / 5.0;
}

}  // namespace

void doStepSnowball(PGear Gear) {
    AllGearsIdle = false;
    if ((GameFlags & gfMoreWind) == 0) Gear->dX += WindSpeed;
    const zbFloat dX0 = Gear->dX, dY0 = Gear->dY;
    if (!FallAndBounce(Gear)) return;
    RotateGearByMotion(Gear);
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    if ((Gear->State & gstCollision) == 0) {
        if (GameTime % 32 == 0 && CosmeticRandom(3) == 0) Dust(Gear, x, y);
        return;
    }
    const zbFloat Push = (zbFloatAbs(dX0) + zbFloatAbs(dY0)) * zbFloatRaw(uint64_t{Gear->BlastRadius} << 32);
    const int32_t p = zbFloatRound(zbFloatRaw(Push.Magnitude / 10000));
    Gear->dX = dX0;
    Gear->dY = dY0;
    ShoveTouchingGears(Gear, 0, p);
    for (int32_t k = 0; k < p / 10 + 16; ++k)
        Dust(Gear, x + static_cast<int32_t>(CosmeticRandom(25)), y + static_cast<int32_t>(CosmeticRandom(25)));
    DeleteGear(Gear);
}

void doStepGrave(PGear Gear) {
    if ((Gear->Message & gmDestroy) != 0) {
        DeleteGear(Gear);
        return;
    }
    AllGearsIdle = false;
    if (Gear->dY.IsNeg && SolidLandContactY(Gear, -1) != 0) Gear->dY = zb_0;
    if (!Gear->dY.IsNeg && SolidLandContactY(Gear, 1) != 0) {
        Gear->dY = -Gear->dY * Gear->Elasticity;
        if (Gear->dY > -GraveRestSpeed) {
            Gear->Awake = false;
            return;
        }
        if (Gear->dY < -GraveSoundSpeed) PlaySfx(Gear->HitSound);
    }
    Gear->Y += Gear->dY;
    PGear Alive = Gear;
    HandleGearInWater(Alive);
    if (Alive == nullptr) return;
    Gear->dY += Gravity;
}

// Grenades, bombs and shells. The pieces a bomb releases draw their speeds from the game
// generator in a fixed order per piece, so every peer makes the same pieces.
#include "gears/grenades.h"

#include <cmath>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/random.h"
#include "core/sounds.h"
#include "gears/fall_bounce.h"
#include "terrain/land.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gears.h"
#include "world/water.h"

namespace {

void ExplodeHere(PGear Gear, uint32_t Mask) {
    Explode(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog,
            Mask);
}

void TrailPuff(int32_t x, int32_t y, TVisualGearType InAir) {
    AddVisualGear(x, y, PointInWater(x, y) ? vgtBubble : InAir);
}

// Each of the five pieces takes a fifth of the bomb's sideways speed plus a random push of up to
// 0.1 either way. The upward speed is (0..1 - 3) * 0.08, so between -0.24 and -0.16: every cluster
// starts upwards.
void ReleaseClusters(zbFloat BombDX, int32_t x, int32_t y) {
    for (int k = 0; k < 5; ++k) {
        const zbFloat a = BombDX / 5;
        // The random draws stand in statements of their own because C++ does not fix the order in
        // which call arguments are evaluated. Folded into the AddGear call, they could come in a
        // different order on another peer.
        const zbFloat Spread = RandomFraction() * zb_0_1;
        const zbFloat dx = RandomSign(Spread) + a;
        const zbFloat dy = (RandomFraction() - zb_3) * zb_0_08;
        SetCameraTarget(AddGear(x, y, gtCluster, 0, dx, dy, 25));
    }
}

void ReleaseMelonPieces(zbFloat BombDX, int32_t x, int32_t y) {
    for (int k = 0; k < 6; ++k) {
        const zbFloat Spread = RandomFraction() * zb_0_1;
        const zbFloat dx = RandomSign(Spread) + BombDX / 5;
        // (0..1 - 1.5) * 0.3 lies between -0.45 and -0.15, so melon pieces also start upwards,
        // with a wider range than clusters.
        const zbFloat dy = (RandomFraction() - zb_1_5) * zb_0_3;
        const PGear Piece = AddGear(x, y, gtMelonPiece, 0, dx, dy, 75);
        SetCameraTarget(Piece);
        // Starting angles of 0, 60, 120 up to 300 degrees keep the six pieces from looking alike.
        Piece->Rotation = k * 60;
    }
}

// Throws 256 flames in mirrored pairs. The table index k * 16 runs from 0 to 2032, and the second
// flame of each pair takes -dy, which covers the other half of the ring. Each axis gets its own
// factor of 1 to 2, halved, so the ring is ragged rather than round.
void ReleaseHellishFlames(int32_t x, int32_t y) {
    for (int32_t k = 0; k < 128; ++k) {
        const zbFloat s = RandomFraction() + zb_1;
        const zbFloat dx = s * TableCosine(k * 16) / 2;
        const zbFloat s2 = RandomFraction() + zb_1;
        const zbFloat dy = s2 * TableSine(k * 16) / 2;
        // The flag alternates between the two flames of a pair and from one k to the next, so
        // exactly half of the flames carry it.
        const bool Even = k % 2 == 0;
        AddGear(x, y, gtFlame, Even ? gsttmpFlag : 0, dx, dy, 0);
        AddGear(x, y, gtFlame, Even ? 0 : gsttmpFlag, dx, -dy, 0);
    }
}

void ReleaseGasClouds(int32_t x, int32_t y) {
    for (int k = 0; k < 3; ++k) {
        // The clouds land between x - 30 and x + 29 and between y - 20 and y + 19, without any
        // speed.
        const int32_t r = static_cast<int32_t>(RandomBelow(60));
        const int32_t r2 = static_cast<int32_t>(RandomBelow(40));
        SetCameraTarget(AddGear(x - 30 + r, y - 20 + r2, gtPoisonCloud, 0, zb_0, zb_0, 0));
    }
}

// Throws 100 flames, four mirrored ones for each k. Both mirrored signs reuse the same two draws,
// so a round takes two numbers from the game generator, not eight.
void ReleaseMolotovFlames(PGear Gear, int32_t x, int32_t y) {
    for (int32_t k = 0; k < 25; ++k) {
        const zbFloat s = RandomFraction() + zb_1;
        // The integer division makes five bands of five: m is 0, 0.15, 0.3, 0.45 and 0.6. In the
        // first band dx is 0, so those flames only go up or down; later bands spread further
        // sideways.
        const zbFloat m = zb_0_15 * (k / 5);
        const zbFloat dx = s * (m * TableCosine(k * 2));
        const zbFloat s2 = RandomFraction() + zb_1;
        const zbFloat dy = s2 * TableSine(k * 8) / 2;
        AddGear(x, y, gtFlame, gsttmpFlag, dx, dy, 0);
        AddGear(x, y, gtFlame, gsttmpFlag, dx, -dy, 0);
        AddGear(x, y, gtFlame, gsttmpFlag, -dx, dy, 0);
        AddGear(x, y, gtFlame, gsttmpFlag, -dx, -dy, 0);
    }
    (void)Gear;
}

// Pure decoration, so it draws from CosmeticRandom. A shard that could not be made skips its later
// draws, which would put peers out of step if they came from the game generator.
void MolotovShards(PGear Gear, int32_t x, int32_t y) {
    for (uint32_t k = 0; k < 5; ++k) {
        const int32_t c1 = static_cast<int32_t>(CosmeticRandom(7)), c2 = static_cast<int32_t>(CosmeticRandom(7));
        const PVisualGear Shard = AddVisualGear(x + c1 - 3, y + c2 - 3, vgtEgg);
        if (Shard == nullptr) continue;
        Shard->Frame = 2;
        Shard->Tint = 0x41B83ED0u - k * 0x10081000u;
        Shard->dX += zbFloatToDouble(Gear->dX) * 0.5;
        Shard->Rotation = CosmeticRandom(360);
        Shard->FrameTicks = 750;
        Shard->State = 139;
    }
}

}  // namespace

void doStepGrenade(PGear Gear) {
    AllGearsIdle = false;
    // False means the gear may have been deleted by the move, so nothing here may touch it
    // afterwards. The other step handlers in this file follow the same rule.
    if (!FallAndBounce(Gear)) return;
    // A script may leave a fused bomb with no time at all: it goes off now rather than wrapping.
    if (Gear->Timer > 0) --Gear->Timer;
    // Taken after the move and before the blast, so the pieces start from the point where the bomb
    // went off.
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);

    // The timer has already been lowered in this step, so the value 1000 is met once, and a bomb
    // whose fuse starts at exactly 1000 gives no warning.
    if (Gear->Timer == 1000) {
        switch (Gear->GearType) {
            case gtGrenade:
            case gtClusterBomb:
            case gtWatermelon:
            case gtHellishBomb:
                PlayHogsWorried(Gear->X, Gear->Y, static_cast<int32_t>(Gear->BlastRadius), Gear->GearType);
                break;
            case gtGasBomb:
                PlayHogsWorried(Gear->X, Gear->Y, 50, Gear->GearType);
                break;
            default:
                break;
        }
    }

    // The ball does not wait for its fuse: each step in which it touches land sets off a blast,
    // and it is not deleted here, so it rolls on until the timer runs out.
    if (Gear->GearType == gtBall && (Gear->State & gsttmpFlag) != 0) {
        MarkLandContact(Gear);
        if ((Gear->State & gstCollision) != 0) ExplodeHere(Gear, EXPLDontDraw | EXPLNoGfx);
    }

    if (Gear->GearType == gtGasBomb && GameTime % 200 == 0) {
        const PVisualGear Smoke = AddVisualGear(x, y, vgtSmoke);
        if (Smoke != nullptr) Smoke->Tint = 0xFFC0C000;
    }

    // As long as the fuse burns the step ends in this block; only a timer of 0 reaches the
    // explosion below.
    if (Gear->Timer != 0) {
        RotateGearByMotion(Gear);
        if (Gear->GearType == gtHellishBomb) {
            if (Gear->Timer == 3000) {
                Gear->HitSoundCount = 0;
                PlaySfx(sndHellish);
            }
            if (GameTime % 64 == 0 && (Gear->State & gstCollision) == 0)
                AddVisualGear(x, y, PointInWater(x, y) ? vgtBubble : vgtEvilTrace);
        }
        return;
    }

    // The pieces carry on the bomb's flight, not the push its own blast gives it.
    const zbFloat BombDX = Gear->dX;
    // The blast comes before the pieces are made, so that they are not yet there to be caught in
    // it.
    ExplodeHere(Gear, EXPLAutoSound);
    switch (Gear->GearType) {
        case gtClusterBomb:
            ReleaseClusters(BombDX, x, y);
            break;
        case gtWatermelon:
            ReleaseMelonPieces(BombDX, x, y);
            break;
        case gtHellishBomb:
            ReleaseHellishFlames(x, y);
            break;
        case gtGasBomb:
            ReleaseGasClouds(x, y);
            break;
        default:
            break;
    }
    DeleteGear(Gear);
}

void doStepMolotov(PGear Gear) {
    AllGearsIdle = false;
    if (!FallAndBounce(Gear)) return;
    RotateGearByMotion(Gear);
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);

    // The smoke interval shortens with speed. A combined speed of 0.5 gives 60, so g is 92 and the
    // modulus 92 to 101.
    const uint32_t a = CosmeticRandom(10);
    const int64_t Speed =
        std::llround((std::fabs(zbFloatToDouble(Gear->dY)) + std::fabs(zbFloatToDouble(Gear->dX))) * 120.0);
    // The floor of 32 keeps the modulus above zero: from a combined speed of about 1.27 the
    // difference would be zero or negative.
    const int64_t g = std::max<int64_t>(152 - Speed, 32);
    if (GameTime % static_cast<uint32_t>(g + a) == 0) {
        // Puts the smoke 20 pixels from the centre, at a spot that turns with the bottle. Flying
        // right with Rotation 0 gives 50 degrees, so the puff appears at x - 13, y - 15.
        const double l = Gear->dX.IsNeg ? 130 : 50;
        const double Angle = (l + Gear->Rotation) * 3.14159265358979323846 / 180.0;
        const PVisualGear Smoke = AddVisualGear(x - static_cast<int32_t>(std::lround(std::cos(Angle) * 20)),
                                                y - static_cast<int32_t>(std::lround(std::sin(Angle) * 20)), vgtSmoke);
        if (Smoke != nullptr) Smoke->Scale = 0.75f;
    }

    if ((Gear->State & gstCollision) == 0) return;
    PlaySfx(sndMolotov);
    // Shards read the gear's speed, so the gear must live until both releases are done.
    MolotovShards(Gear, x, y);
    ReleaseMolotovFlames(Gear, x, y);
    DeleteGear(Gear);
}

// Serves clusters and melon pieces alike: contact found during the move ends either at once, and
// only the flight looks differ, spin for a melon piece and a trail for the rest.
void doStepCluster(PGear Gear) {
    AllGearsIdle = false;
    if (!FallAndBounce(Gear)) return;
    if ((Gear->State & gstCollision) != 0) {
        ExplodeHere(Gear, EXPLAutoSound);
        DeleteGear(Gear);
        return;
    }
    if (Gear->GearType == gtMelonPiece) {
        RotateGearByMotion(Gear);
    } else if (GameTime % 32 == 0) {
        TrailPuff(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtSmokeTrace);
    }
}

void doStepShell(PGear Gear) {
    AllGearsIdle = false;
    // The wind goes in before the move, so this step already flies with it.
    if ((GameFlags & gfMoreWind) == 0) Gear->dX += WindSpeed;
    if (!FallAndBounce(Gear)) return;
    if ((Gear->State & gstCollision) != 0) {
        ExplodeHere(Gear, EXPLAutoSound);
        DeleteGear(Gear);
        return;
    }
    if (GameTime % 64 == 0) TrailPuff(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtSmokeTrace);
}

// Mortar and kamikaze. The kamikaze carries its hedgehog: the hedgehog's gear moves with it and is
// kept out of the collision table while it flies, so it never blocks its own tunnel.
#include "gears/mortar.h"

#include "core/effects.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/sounds.h"
#include "gears/fall_bounce.h"
#include "gears/step_table.h"
#include "terrain/land.h"
#include "terrain/tunnels.h"
#include "world/attack.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gears.h"
#include "world/stats.h"
#include "world/teams.h"
#include "world/water.h"

// Steps a shell that bursts into clusters when it hits something, and a kamikaze flight that runs
// through three handlers in turn. The first hands the launch velocity to the hedgehog, the second
// counts down a delay, and the third moves both gears, digs and ends in an explosion. From then on
// the hedgehog's dX and dY steer the flight, while the kamikaze gear holds the timer and the
// budget: Health is what is left, Damage what the current tick has spent.
uint32_t KamikazeTrailCounter = 0;

namespace {

// Drops the hit marks and the collected gears along with the gear that used them. It does not
// conclude the attack: callers that still have a hedgehog do that first.
void EndKamikaze(PGear Gear) {
    ClearHitMarks();
    ClearCollectedGears();
    DeleteGear(Gear);
}

// A bright colour: each of red, green and blue drawn on its own, opaque.
uint32_t ConfettiTint() {
    // Each channel starts at 45, so none is ever fully dark. Red 45, green 100 and blue 254 pack
    // to 0x2D64FEFF.
    const uint32_t R = 45 + CosmeticRandom(210);
    const uint32_t G = 45 + CosmeticRandom(210);
    const uint32_t B = 45 + CosmeticRandom(210);
    return (R << 24) | (G << 16) | (B << 8) | 0xFF;
}

}  // namespace

void InitMortarModule() {
    KamikazeTrailCounter = 0;
}

void doStepMortar(PGear Gear) {
    AllGearsIdle = false;
    // The speed is saved before the fall step, which may change it on impact; the clusters need
    // the speed the shell arrived with.
    const zbFloat dX0 = Gear->dX, dY0 = Gear->dY;
    if (!FallAndBounce(Gear)) return;
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    if ((Gear->State & gstCollision) == 0) {
        if (GameTime % 64 == 0) {
            const bool Wet = PointInWater(x, y);
            AddVisualGear(x, y, Wet ? vgtBubble : vgtSmokeTrace);
        }
        return;
    }
    Explode(x, y, static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog, EXPLAutoSound);
    // Clusters fly back the way the shell came at a fifth of its speed, each axis shifted by at
    // most 0.03. An arrival dX of 0.5 gives a base of -0.1, so clusters leave between -0.13 and
    // -0.07.
    const zbFloat bx = -dX0 * zb_0_2, by = -dY0 * zb_0_2;
    for (int k = 0; k < 5; ++k) {
        // Each draw has its own statement because C++ leaves the evaluation order of call
        // arguments open, and the sequence of draws must not depend on it.
        const zbFloat fx = RandomFraction();
        const zbFloat rx = RandomSign(fx) * zb_0_03;
        const zbFloat fy = RandomFraction();
        const zbFloat ry = RandomSign(fy) * zb_0_03;
        AddGear(x, y, gtCluster, 0, bx + rx, by + ry, 25);
    }
    DeleteGear(Gear);
}

void doStepKamikaze(PGear Gear) {
    AllGearsIdle = false;
    const PGear Hog = OwnerGear(Gear);
    // This copy must come before the gear's own speed is overwritten below, or the aimed direction
    // is lost.
    if (Hog != nullptr) {
        Hog->dX = Gear->dX;
        Hog->dY = Gear->dY;
    }
    Gear->dX = zbFloatRaw(zb_0_45.Magnitude, Gear->dX.IsNeg);
    Gear->dY = zbFloatRaw(zb_0_9.Magnitude, true);
    Gear->Timer = 550;
    Gear->StepHandler = doStepKamikazeWait;
}

void doStepKamikazeWait(PGear Gear) {
    AllGearsIdle = false;
    if (Gear->Timer > 0) --Gear->Timer;
    const PGear Hog = OwnerGear(Gear);
    // A hedgehog that is gone or hurt during the delay cancels the flight before anything is dug
    // or blown up.
    if (Hog == nullptr || Hog->Damage != 0) {
        if (Hog != nullptr) ConcludeAttack();
        EndKamikaze(Gear);
        return;
    }
    if (Gear->Timer != 0) return;
    Gear->Pos = 1;
    PlayVoicepackSound(sndKamikaze, Gear->Hedgehog->Team != nullptr ? Gear->Hedgehog->Team->Voicepack : nullptr);
    // Timer is 0 here and counts upwards from now on, as the clock for collecting gears again
    // during the flight.
    ClearHitMarks();
    CollectGearsNear(Gear, 300);
    Gear->StepHandler = doStepKamikazeWork;
}

void doStepKamikazeWork(PGear Gear) {
    AllGearsIdle = false;
    const bool Coloured = (Gear->Message & (gmPrecise | gmSwitch)) == (gmPrecise | gmSwitch);
    // This stays set once both keys have been held together, so the later choice of Pos remembers
    // it, while the dust and sparks need the keys held on that very tick.
    if (Coloured) Gear->ExtendedBounce = 1;

    PGear Hog = OwnerGear(Gear);
    if (Hog == nullptr) {
        EndKamikaze(Gear);
        return;
    }
    Hog->State |= gstNoDamage;
    RemoveCollisionCircle(Hog);
    Gear->X = Hog->X;
    Gear->Y = Hog->Y;

    if (Coloured && GameTime % 2 == 0) {
        const PVisualGear Dust = AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtDust, 1);
        if (Dust != nullptr) {
            Dust->Tint = ConfettiTint();
            Dust->Rotation = CosmeticRandom(360);
        }
    }

    for (int Sub = 0; Sub < 2; ++Sub) {
        // Two moves a tick cost 2 units each. With Health 1 and Damage 0, the first move already
        // overspends and the second is skipped.
        if (Sub == 1 && Gear->Damage > Gear->Health) break;
        Gear->X += Hog->dX;
        Gear->Y += Hog->dY;
        Hog->X = Gear->X;
        Hog->Y = Gear->Y;
        // Water ends the flight without the final explosion, and the hedgehog is not used again
        // after this call.
        if (HandleGearInWater(Hog)) {
            ConcludeAttack();
            EndKamikaze(Gear);
            return;
        }
        Gear->Damage += 2;
    }

    // Digs on every fourth tick, when the hedgehog has made eight moves since the last dig.
    if (++KamikazeTrailCounter > 3) {
        if (Gear->Health < 1500) Gear->Pos = Gear->ExtendedBounce == 1 ? 3 : 2;
        ShoveCollectedGears(Gear, static_cast<int32_t>(Gear->BlastRadius), 40);
        // The tunnel starts ten moves behind, more than the eight flown since the last dig, so
        // successive tunnels overlap. The vertical start works out as Y - 10 for dY = 1 and Y + 10
        // for dY = -1.
        CarveTunnel(Hog->X - Hog->dX * 10, (Hog->Y - zb_2) - Hog->dY * 10 + zbFloatAbs(Hog->dY) * 2, Hog->dX, Hog->dY,
                    38, 25);
        KamikazeTrailCounter = 0;
    }

    ++Gear->Timer;
    if (Gear->Timer % 100 == 0) CollectGearsNear(Gear, 300);

    // The budget runs out on the tick that spends its last unit, so the flight lasts exactly
    // Health / 4 ticks.
    if (Gear->Damage >= Gear->Health) {
        const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
        Explode(x, y, static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog, EXPLAutoSound);
        if (Coloured) {
            for (int k = 0; k < 32; ++k) {
                const PVisualGear Spark = AddVisualGear(x, y, vgtStraightShot);
                if (Spark == nullptr) continue;
                Spark->Tint = ConfettiTint();
                Spark->Rotation = CosmeticRandom(360);
                Spark->dX = CosmeticRandom(200) * 0.001 * (CosmeticRandom(2) == 0 ? 1 : -1);
                Spark->dY = CosmeticRandom(200) * 0.001 * (CosmeticRandom(2) == 0 ? 1 : -1);
                Spark->FrameTicks = 250 + CosmeticRandom(400);
            }
        }
        PHedgehog Owner = Gear->Hedgehog;
        AddCaption(FillPlaceholdersLong(RandomEventText(eidKamikaze), Owner->Name), 0xFFFFFFFF, capgrpMessage);
        StatMarkSacrifice(*Owner);
        ConcludeAttack();
        Hog->Message |= gmDestroy;
        EndKamikaze(Gear);
        return;
    }
    // Damage is below Health here, so the subtraction cannot pass zero.
    Gear->Health -= Gear->Damage;
    Gear->Damage = 0;
}

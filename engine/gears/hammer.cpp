// Hammer blow and the hit gears that sink what it struck. The hit gear refers to the struck gear
// through Partner, which the gear list clears when that gear is deleted.
#include "gears/hammer.h"

#include <algorithm>
#include <array>

#include "core/effects.h"
#include "core/random.h"
#include "core/utils.h"
#include "gears/shoves.h"
#include "terrain/land.h"
#include "terrain/tunnels.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gear_queries.h"
#include "world/land_collision.h"
#include "world/teams.h"
#include "world/water.h"

namespace {

constexpr zbFloat SinkStep = zbFloatRaw(8160437862);     // 1.9
constexpr zbFloat ProbeAhead = zbFloatRaw(25769803776);  // 6.0
constexpr zbFloat PushPerBlast = zbFloatRaw(128849018);  // 0.03
constexpr uint32_t CutFlags = EXPLNoDamage | EXPLNoGfx | EXPLDoNotTouchAny | EXPLForceDraw;

// A blast of radius 3 used as a digging tool; the callers overlap many of these to clear a shaft.
void Cut(PGear Gear, int32_t x, int32_t y) {
    Explode(x, y, 3, Gear->Hedgehog, CutFlags);
}

// The range tests come first because they guard the array access. A point outside the land counts
// as destructible, so it does not stop a sinking gear.
bool Indestructible(int32_t x, int32_t y) {
    return x >= 0 && x < LAND_WIDTH && y >= 0 && y < LAND_HEIGHT && (LandCollision[y][x] & lfIndestructible) != 0;
}

}  // namespace

// Strikes every hedgehog, mine and barrel touching the gear once, and makes a hit gear for each
// one that is to be driven down. The striker carries gstNoDamage during the loop, which is how the
// loop passes over it; the flag comes off again afterwards.
void doStepHammer(PGear Gear) {
    const PGear H = OwnerGear(Gear);
    if (H != nullptr) {
        H->State |= gstNoDamage;
        RemoveCollisionCircle(H);
        // The smallest possible upward speed: practically standing still, but not zero.
        H->dY = zbFloatRaw(1, true);
        H->State |= gstMoving;
    }
    // A script may give the blow a blast radius of 0: it then divides by 1.
    const int32_t Divisor = static_cast<int32_t>(std::max<uint32_t>(std::min<uint32_t>(Gear->BlastRadius, 1000), 1));
    const TGearTouchList* Touching = GearsTouching(Gear);
    // The list is shared with every other query: copy it before the hit gears are made.
    const TGearTouchList List = Touching != nullptr ? *Touching : TGearTouchList{};
    for (int32_t i = 0; i < 5; ++i)
        AddVisualGear(zbFloatRound(Gear->X) - 5 + static_cast<int32_t>(CosmeticRandom(10)), zbFloatRound(Gear->Y) + 12,
                      vgtDust);
    // Counts down without going below zero, as i is unsigned: the test looks at i before lowering
    // it, so an empty list runs no round.
    for (uint32_t i = List.Count; i-- > 0;) {
        const PGear G = List.Gears[i];
        if (G == nullptr || (G->State & gstNoDamage) != 0) continue;
        if (G->GearType != gtHedgehog && G->GearType != gtMine && G->GearType != gtExplosives) continue;
        const bool IsHog = G->GearType == gtHedgehog;
        int64_t d = 0;
        if (!(IsHog && G->Hedgehog != nullptr && G->Hedgehog->Effects[heInvulnerable] != 0)) {
            // Health left after damage already pending, in 64 bits so the subtraction cannot
            // overflow. With 100 left and a divisor of 3 the blow takes 33; with 2 left the share
            // is 0 and no damage is given.
            d = int64_t{G->Health} - G->Damage;
            if (d > 0) {
                d /= Divisor;
                if (d > 0) InflictDamage(G, CurrentHedgehog, static_cast<uint32_t>(d), dkHammer);
            }
            G->dY = PushPerBlast * Divisor;
        }
        // A hedgehog with nothing left is not driven down. The value of d alone cannot tell,
        // because it is also 0 for an invulnerable hedgehog or a share rounded down, and those
        // still get a hit gear.
        if (IsHog && d <= 0 && G->Health <= G->Damage) continue;
        const PGear Hit = AddGear(zbFloatRound(G->X), zbFloatRound(G->Y), gtHammerHit, 0, zb_0, zb_0, 0);
        if (Hit != nullptr) Hit->Partner = G;
        WakeAllGears();
    }
    if (H != nullptr) H->State &= ~gstNoDamage;
    Gear->Timer = 250;
    Gear->StepHandler = doStepWaitAndFinish;
}

// First step of a hit gear: clears nine rows from y - 18 to y - 2 for the struck body, then runs
// the work step in the same tick.
void doStepHammerHit(PGear Gear) {
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    std::array<TRowSpan, 9> Spans{};
    uint8_t Count = 0;
    for (int32_t r = y - 18; r < y && Count < Spans.size(); r += 2) {
        // The ragged edges use the game generator, not the cosmetic one, because they change the
        // land, which must be equal on every peer.
        const int32_t a = static_cast<int32_t>(RandomBelow(2));
        const int32_t b = static_cast<int32_t>(RandomBelow(2));
        Spans[Count++] = TRowSpan{x - Gear->Radius - a, x + Gear->Radius + b};
    }
    CarveRowHoles(Spans.data(), 3, y - 18, 2, Count);
    const PGear H = OwnerGear(Gear);
    if (H != nullptr) {
        Gear->dY = H->dY;
        RemoveCollisionCircle(H);
    }
    Gear->StepHandler = doStepHammerHitWork;
    doStepHammerHitWork(Gear);
}

void doStepHammerHitWork(PGear Gear) {
    AllGearsIdle = false;
    const PGear P = Gear->Partner;
    if (Gear->Timer > 0) --Gear->Timer;
    // Partner becomes null once the struck gear is gone, so this test must come before every use
    // of P below.
    if (P == nullptr || Gear->Timer == 0 || (Gear->Message & gmDestroy) != 0) {
        DeleteGear(Gear);
        return;
    }
    // Every fifth tick digs first and sinks second. Sinking 1.9 pixels each time gives about 38
    // pixels in 100 ticks.
    if (Gear->Timer % 5 == 0) {
        const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
        AddVisualGear(x - 5 + static_cast<int32_t>(CosmeticRandom(10)), y + 12, vgtDust);
        const int32_t lx = x - P->Radius + 2, rx = x + P->Radius - 2;
        // Four cuts on each side, 6 to 24 pixels down and up to 4 pixels outwards, roughen the
        // walls; the full grid after them clears the floor down to 33 pixels. A Partner of radius
        // 9 gives columns x - 7 to x + 7.
        for (int32_t k = 1; k <= 4; ++k) Cut(Gear, lx - static_cast<int32_t>(RandomBelow(5)), y + 6 * k);
        for (int32_t k = 1; k <= 4; ++k) Cut(Gear, rx + static_cast<int32_t>(RandomBelow(5)), y + 6 * k);
        for (int32_t c = lx; c <= rx; ++c)
            for (int32_t k = 1; k <= 11; ++k) Cut(Gear, c, y + 3 * k);
        const int32_t py = zbFloatRound(Gear->Y + SinkStep);
        // Looks 6 pixels ahead in the direction of dX at the depth of the next sink. On
        // indestructible land the gear stays at its height, though the digging goes on.
        const int32_t px = zbFloatRound(Gear->X + Gear->dX + zbFloatRaw(ProbeAhead.Magnitude, Gear->dX.IsNeg));
        if (!Indestructible(px, py)) Gear->Y += SinkStep;
    }
    if (LandContactY(Gear, 1) != 0) {
        Gear->dY = zb_0;
        SetSmallestMagnitude(P->dX);
        P->dY = zb_0;
    } else {
        const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
        // A timer of 1 is lowered to 0 at the start of the next step, which then deletes the gear;
        // P still gets its position below in this step.
        if (PointInWater(x, y)) Gear->Timer = 1;
    }
    // The hit gear leads and the struck gear is set onto it every tick, so its own movement cannot
    // take it out of the shaft.
    P->X = Gear->X;
    P->Y = Gear->Y;
    SetSmallestMagnitude(P->dY);
    P->Awake = true;
}

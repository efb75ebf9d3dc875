// Targets and bonuses of the AI.
#include "ai/targets.h"

#include <algorithm>
#include <cstdlib>

#include "ai/marks.h"
#include "ai/world_view.h"
#include "core/variables.h"
#include "world/teams.h"

namespace {

// Keeps what the bot's ratings read: the gears an attack may harm, the circles worth standing in
// or keeping out of, and the weight of harm to its own side. CollectTargets walks the live gear
// list and derives AllyDamageWeight from the numbers on each side. CollectBonuses turns gears into
// weighted circles, and RateBonusesAt later sums those circles at one gear's position. Both
// collections depend on ThinkingGear being set beforehand. Dangers from AddWalkDanger wait until a
// CollectBonuses call with AfterAttack set takes them over and empties their list.
void NoteExplosion(int32_t X, int32_t Y, int32_t Radius);

}  // namespace

TAITargets AITargets;
TAIBonuses AIBonuses;
TWalkDangers WalkDangers;
int32_t AllyDamageWeight = 300;
TNotedExplosion NotedExplosion;
PGear ThinkingGear = nullptr;

namespace {

PClan ClanOf(const TGear* Gear) {
    if (Gear == nullptr || Gear->Hedgehog == nullptr || Gear->Hedgehog->Team == nullptr) return nullptr;
    return Gear->Hedgehog->Team->Clan;
}

bool TeamHasGone(PGear Gear) {
    return Gear->Hedgehog != nullptr && Gear->Hedgehog->Team != nullptr && Gear->Hedgehog->Team->HasGone;
}

// A full list drops the newcomer, so whatever is collected first wins: CollectBonuses adds the
// gears before the noted explosion and the walk dangers.
void AddBonus(int32_t X, int32_t Y, int32_t Radius, int32_t Value) {
    if (AIBonuses.Count >= MaxAIBonuses) return;
    AIBonuses.Items[static_cast<size_t>(AIBonuses.Count++)] = {X, Y, Radius, Value};
}

bool IsFlyingWeapon(TGearType Kind) {
    switch (Kind) {
        case gtGrenade:
        case gtShell:
        case gtBee:
        case gtClusterBomb:
        case gtCluster:
        case gtAirAttack:
        case gtAirBomb:
        case gtMortar:
        case gtWatermelon:
        case gtMelonPiece:
        case gtDrill:
        case gtMolotov:
        case gtGasBomb:
            return true;
        default:
            return false;
    }
}

// Whole-pixel square root for distances too long for zbFloat squares.
int64_t IntSqrt(uint64_t N) {
    // Builds the root one binary digit at a time, from the largest power of four not above N. For
    // N = 10 it starts at bit 4, leaves a remainder of 6 with r = 4, then takes bit 1 and ends
    // with r = 3. For N = 0 the bit shifts down to zero and the result is 0.
    uint64_t r = 0, bit = uint64_t{1} << 62;
    while (bit > N) bit >>= 2;
    while (bit != 0) {
        if (N >= r + bit) {
            N -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<int64_t>(r);
}

// Truncated length of (Dx, Dy); zbFloat squares hold only distances below 65536.
int64_t TruncLength(zbFloat Dx, zbFloat Dy) {
    // Expects both parts to be non-negative, as RateBonusesAt passes them. A sum below 32768 keeps
    // the two squares together under 2^30, well inside zbFloat; longer distances go through whole
    // pixels and IntSqrt.
    if (Dx + Dy < zbFloatFromInt(0x8000)) return zbFloatRound(zbFloatSqrt(zbFloatSquare(Dx) + zbFloatSquare(Dy)));
    const uint64_t x = static_cast<uint64_t>(zbFloatRound(Dx)), y = static_cast<uint64_t>(zbFloatRound(Dy));
    return IntSqrt(x * x + y * y);
}

}  // namespace

void InitAIMisc() {
    BotControl.RememberExplosion = NoteExplosion;
    AllyDamageWeight = 300;
    NotedExplosion = TNotedExplosion{};
}

void FreeAIMisc() {
    // Unhooks the callback first, so that no explosion is noted into a released module.
    BotControl.RememberExplosion = nullptr;
    FreeAIGrid();
    NotedExplosion = TNotedExplosion{};
}

namespace {

void NoteExplosion(int32_t X, int32_t Y, int32_t Radius) {
    NotedExplosion = {X, Y, Radius};
}

}  // namespace

void AddWalkDanger(int32_t X, int32_t Y, int32_t Radius, int32_t Value) {
    if (WalkDangers.Count >= MaxWalkDangers) return;
    WalkDangers.Items[WalkDangers.Count++] = {X, Y, Radius, Value};
}

// Rebuilds the list from scratch and counts friends and enemies among the hedgehogs it takes. The
// thinking hedgehog is neither listed nor counted as a friend, and gears past the limit of the
// list do not influence the weight either.
void CollectTargets() {
    AITargets.Count = 0;
    AITargets.AnyGone = false;
    int32_t friends = 0, enemies = 0;
    const PClan ownClan = ActiveTeam != nullptr ? ActiveTeam->Clan : nullptr;
    for (PGear g = GearListHead; g != nullptr; g = g->Next) {
        if (AITargets.Count >= MaxAITargets) break;
        bool take = false;
        switch (g->GearType) {
            case gtHedgehog:
                // A hedgehog whose Damage already reaches its Health is as good as dead, so
                // harming it again would earn nothing.
                take = g != ThinkingGear && g->Health > g->Damage && !TeamHasGone(g);
                break;
            case gtExplosives:
                take = g->Health > g->Damage;
                break;
            case gtMine:
                take = g->Health == 0 && g->Damage < 35;
                break;
            default:
                break;
        }
        if (!take) continue;
        // Slots are reused from one decision to the next, so each field has to be written here; a
        // mark left in Passed or Gone would hide the target from later ratings.
        TAITarget& t = AITargets.Items[AITargets.Count++];
        t.X = zbFloatRound(g->X);
        t.Y = zbFloatRound(g->Y);
        t.Radius = g->Radius;
        t.State = g->State;
        t.GearType = g->GearType;
        t.PushDivisor = zbFloatDivInt(g->Mass, 3);
        t.Counts = (g->AIHints & aihDoesntMatter) == 0;
        t.Passed = false;
        t.Gone = false;
        if (g->GearType == gtHedgehog) {
            if (ownClan != nullptr && ClanOf(g) == ownClan) {
                // The sign carries the side: a friend with 100 health and 30 damage is worth -70,
                // an enemy in the same state 70.
                t.Value = g->Damage - g->Health;
                ++friends;
            } else {
                t.Value = g->Health - g->Damage;
                ++enemies;
            }
        } else if (g->GearType == gtExplosives) {
            t.Value = g->Health - g->Damage;
        } else {
            t.Value = std::max(35 - g->Damage, 0);
        }
    }
    // Outnumbered, the bot guards its own side more: 1 friend against 3 enemies gives 360 percent.
    // Otherwise the weight sinks with the ratio: 3 friends against 2 enemies give 300 - 120 = 180,
    // and 4 friends against none would give -20, which the floor lifts to 30.
    if (friends < enemies)
        AllyDamageWeight = (enemies - friends) * 30 + 300;
    else
        AllyDamageWeight = std::max(300 - friends * 80 / std::max(enemies, 1), 30);
}

namespace {

// Adds at most one circle for a gear and raises Unsettled while something is still in motion or
// about to go off. A positive value draws the bot in, a negative one pushes it away.
void NoteBonusesOf(const TGear* g, bool Thinking, PClan ThinkingClan, bool AfterAttack, const TAIWorld& W) {
    const int32_t x = zbFloatRound(g->X), y = zbFloatRound(g->Y);
    if (IsFlyingWeapon(g->GearType)) {
        AIBonuses.Unsettled = true;
        return;
    }
    switch (g->GearType) {
        case gtCase:
            if ((g->AIHints & aihDoesntMatter) == 0) AddBonus(x, y + 3, 37, 25);
            break;
        case gtFlame:
            if (g->State & gsttmpFlag) AddBonus(x, y, 20, -50);
            break;
        case gtMine:
            if (g->State & gstMoving) AIBonuses.Unsettled = true;
            if (g->State & gstAttacking)
                AddBonus(x, y, 100, -50);
            else if (W.MineDudPercent < 90 || ((g->State & gstWait) && g->Health != 0) ||
                     (AfterAttack && g->Health == 0 && g->Damage > 30))
                AddBonus(x, y, 50, -50);
            break;
        case gtAirMine:
            if ((g->State & gstFrozen) == 0) AddBonus(x, y, static_cast<int32_t>(g->AimAngle) + 5, -30);
            break;
        case gtExplosives:
            // The sign turns at 60 health: a barrel with 20 left repels with -40, one with 80
            // attracts with 20.
            if (AfterAttack) AddBonus(x, y, 75, g->Health - 60);
            break;
        case gtSMine:
            if (g->State & (gstMoving | gstAttacking)) AIBonuses.Unsettled = true;
            AddBonus(x, y, 50, -30);
            break;
        case gtDynamite:
            AIBonuses.Unsettled = true;
            AddBonus(x, y, 150, -75);
            break;
        case gtHedgehog: {
            // The thinking hedgehog's own movement does not count as unrest, but its pending death
            // does.
            if ((!Thinking && (g->State & (gstHHDeath | gstMoving | gstDrowning)) != 0) || g->Health == 0 ||
                g->Health <= g->Damage)
                AIBonuses.Unsettled = true;
            if (g->Damage >= g->Health) {
                AddBonus(x, y, 60, -25);
            } else if (AfterAttack && !Thinking && zbFloatAbs(g->dX) + zbFloatAbs(g->dY) < zb_0_1) {
                // Standing near others after the attack is mildly bad beside the bot's own clan or
                // with more than two clans in play, and mildly good beside the enemy when there
                // are only two.
                if (W.ClansCount > 2 || (ThinkingClan != nullptr && ClanOf(g) == ThinkingClan))
                    AddBonus(x, y, 150, -3);
                else
                    AddBonus(x, y, 100, 3);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

void CollectBonuses(bool AfterAttack) {
    AIBonuses.Count = 0;
    AIBonuses.Unsettled = false;
    const TAIWorld& w = AIWorld();
    // The clan is looked up through the team records, which no one changes while a game runs.
    const PClan thinkingClan = ClanOf(ThinkingGear);
    // Gears of the world view are separate records with other addresses, so the thinking gear is
    // recognised there by Uid rather than by pointer.
    const uint32_t thinkingUid = ThinkingGear != nullptr ? ThinkingGear->Uid : 0;
    if (w.Gears != nullptr) {
        for (const TGear& g : *w.Gears)
            NoteBonusesOf(&g, ThinkingGear != nullptr && g.Uid == thinkingUid, thinkingClan, AfterAttack, w);
    } else {
        for (PGear g = GearListHead; g != nullptr; g = g->Next)
            NoteBonusesOf(g, g == ThinkingGear, thinkingClan, AfterAttack, w);
    }
    if (AfterAttack) {
        const TNotedExplosion& noted = w.NotedExplosion;
        // The circle reaches 10 pixels past the blast: a radius of 50 gives a circle of 60 with
        // value -50. A zero radius means that no explosion is noted.
        if (noted.Radius > 0) AddBonus(noted.X, noted.Y, noted.Radius + 10, -noted.Radius);
        for (uint32_t i = 0; i < WalkDangers.Count && i < MaxWalkDangers; ++i) {
            const TAIBonus& b = WalkDangers.Items[i];
            AddBonus(b.X, b.Y, b.Radius, b.Value);
        }
        // The dangers are used up by this call; a later collection sees only those added since.
        WalkDangers.Count = 0;
    }
}

int32_t RateBonusesAt(PGear Gear) {
    int64_t rate = 0;
    for (int32_t i = 0; i < AIBonuses.Count && i < MaxAIBonuses; ++i) {
        const TAIBonus& b = AIBonuses.Items[static_cast<size_t>(i)];
        const zbFloat dx = zbFloatAbs(Gear->X - zbFloatFromInt(b.X));
        const zbFloat dy = zbFloatAbs(Gear->Y - zbFloatFromInt(b.Y));
        // Starting at the radius makes a bonus that the box test rules out fall through both
        // branches below and add nothing.
        int64_t distance = b.Radius;
        // Only near bonuses need the true distance; the box distance rules the far ones out.
        if (zbFloatFromInt(b.Radius) > dx + dy) distance = TruncLength(dx, dy);
        // Within 20 pixels the full value counts, farther out it falls linearly to zero at the
        // rim. A mine with radius 50 and value -50 gives -2500 at 10 pixels, -1000 at 30 and 0 at
        // 50.
        if (distance < 20)
            rate += int64_t{b.Value} * b.Radius;
        else if (distance < b.Radius)
            rate += (b.Radius - distance) * b.Value;
    }
    return static_cast<int32_t>(rate);
}

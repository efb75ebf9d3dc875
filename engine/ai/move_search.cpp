// The move search of the bot.
#include "ai/move_search.h"

#include <algorithm>

#include "ai/driver.h"
#include "ai/marks.h"
#include "ai/move_sim.h"
#include "ai/ratings.h"
#include "ai/targets.h"
#include "ai/weapon_tests.h"
#include "ai/world_view.h"
#include "core/cmd_settings.h"
#include "core/variables.h"
#include "world/teams.h"

// A depth-first search over simulated walks and jumps that leaves its best result in BotPlan.
// ExploreMoves pops a state from a small fixed stack, steps the gear copy with SimulateHogMove and
// pushes the branches that jumps and falls open. At the start and at intervals along a walk it
// calls TryWeaponsHere, which runs the weapon tests against the targets and, when a score wins,
// has AppendAttack turn the shot into key actions behind the walked prefix. ExploreMoves refills
// UsableWeapons and empties the stack before it searches, so TryWeaponsHere depends on that table
// being filled first.
std::array<bool, amCount> UsableWeapons{};

namespace {

std::array<TAISearchState, MaxSearchStates> SearchStack;
uint32_t SearchStackCount = 0;

// Ammo property bits that decide how an attack is played.
constexpr uint32_t apSettableFuse = 0x1, apTargetPoint = 0x4, apNoAiming = 0x40, apAttackOnTarget = 0x80,
                   apSniper = 0x10000, apStayPut = 0x20000, apSecondPress = 0x40000;

uint32_t Props(TAmmoType A) {
    return AmmoProps[A].Ammo.Props;
}

// A gear without a hedgehog counts as level 5. The clamp keeps level - 1 within 0 to 4 for the
// score margin in TryWeaponsHere.
int32_t LevelOf(const TGear& Me) {
    if (Me.Hedgehog == nullptr) return 5;
    return std::clamp<int32_t>(Me.Hedgehog->BotLevel, 1, 5);
}

uint32_t Usable(const TGear& Me, TAmmoType A) {
    return Me.Hedgehog != nullptr ? UsableAmmoCount(*Me.Hedgehog, A) : 0;
}

uint32_t ShotsThisTurn() {
    return AIWorld().CurrentShots;
}

uint32_t AIDelay(uint32_t Base, uint32_t Spread) {
    return Base + AIRandom(Spread);
}

void AppendUtility(TAIPlan& Plan, TAmmoType A) {
    AppendAction(Plan, akSelectWeapon, A, 80);
    AppendAction(Plan, akAttack, KeyPress, 10);
    AppendAction(Plan, akAttack, KeyRelease, 10);
}

// Negates in unsigned arithmetic, so INT32_MIN gives 2147483648 instead of overflowing.
uint32_t Abs32(int32_t V) {
    return V < 0 ? 0u - static_cast<uint32_t>(V) : static_cast<uint32_t>(V);
}

void AppendAttack(TAIPlan& Plan, const TGear& Me, TAmmoType A, uint32_t TestFlags, const TAIShot& Shot) {
    if (ShotsThisTurn() == 0 && Me.Hedgehog != nullptr) {
        // Utilities have no weapon test, so they are asked of the store, not of UsableWeapons.
        const TAIWorld& w = AIWorld();
        if (Usable(Me, amInvulnerable) > 0 && Me.Hedgehog->Effects[heInvulnerable] == 0)
            AppendUtility(Plan, amInvulnerable);
        if (Usable(Me, amExtraDamage) > 0 && w.DamageFactor != zb_1_5) AppendUtility(Plan, amExtraDamage);
        if (Usable(Me, amVampiric) > 0 && !w.VampiricOn) AppendUtility(Plan, amVampiric);
    }
    const uint32_t props = Props(A);
    AppendAction(Plan, akSelectWeapon, A, AIDelay(300, 400));
    if (props & apTargetPoint) AppendAction(Plan, akPutTarget, 0, 8, Shot.PutX, Shot.PutY);
    // The sign of the angle is the side to face and its magnitude the aim; an angle of 0 leaves
    // the facing as it is.
    if (Shot.Angle > 0)
        AppendAction(Plan, akFaceRight, 0, 200);
    else if (Shot.Angle < 0)
        AppendAction(Plan, akFaceLeft, 0, 200);
    if (props & apSettableFuse) AppendAction(Plan, akTimer, Shot.FuseTime / 1000, 400);
    if ((props & apNoAiming) == 0) {
        // The difference becomes the delay on the key release. With AimAngle 500 and a shot angle
        // of -380, the gear faces left and Up is released after 120. The 64-bit type lets the
        // difference go negative, which selects Down.
        const int64_t delta = int64_t{Me.AimAngle} - Abs32(Shot.Angle);
        if (delta > 0) {
            AppendAction(Plan, akUp, KeyPress, AIDelay(300, 250));
            AppendAction(Plan, akUp, KeyRelease, static_cast<uint32_t>(delta));
        } else if (delta < 0) {
            AppendAction(Plan, akDown, KeyPress, AIDelay(300, 250));
            AppendAction(Plan, akDown, KeyRelease, static_cast<uint32_t>(-delta));
        }
    }
    // A negative power would become a huge delay in the unsigned cast, so it counts as 0.
    const uint32_t power = static_cast<uint32_t>(std::max(Shot.Power, 0));
    if (props & apSniper) {
        AppendAction(Plan, akAttack, KeyPress, AIDelay(350, 200));
        AppendAction(Plan, akAttack, KeyRelease, 1);
        if (Abs32(Shot.Angle) > 32) {
            AppendAction(Plan, akDown, KeyPress, AIDelay(100, 150));
            AppendAction(Plan, akDown, KeyRelease, 32);
        }
        AppendAction(Plan, akAwaitAngle, Shot.Angle, 250);
        AppendAction(Plan, akAttack, KeyPress, 1);
        AppendAction(Plan, akAttack, KeyRelease, 1);
    } else if ((props & apAttackOnTarget) == 0) {
        // Without AITestShots the shot count is ignored and one press and release remain. With it,
        // Shots = 3 adds two more pairs inside the outer one; the cap of 8 bounds how many actions
        // the plan grows by.
        const int32_t shots = (TestFlags & AITestShots) ? std::clamp(Shot.Shots, 1, 8) : 1;
        AppendAction(Plan, akAttack, KeyPress, AIDelay(650, 300));
        for (int32_t i = 1; i < shots; ++i) {
            AppendAction(Plan, akAttack, KeyPress, 150);
            AppendAction(Plan, akAttack, KeyRelease, power);
        }
        AppendAction(Plan, akAttack, KeyRelease, power);
    }
    if (props & apSecondPress) {
        AppendAction(Plan, akAwaitWeaponAt, 0, 12, Shot.BlastX, Shot.BlastY);
        AppendAction(Plan, akAttack, KeyPress, 1);
        AppendAction(Plan, akAttack, KeyRelease, 7);
    }
    if (Shot.BlastRadius > 0) AppendAction(Plan, akNoteExplosion, Shot.BlastRadius, 10, Shot.BlastX, Shot.BlastY);
}

// Needs a non-empty stack. Callers use it just after a push that succeeded; after a refused push
// it would edit the plan of an unrelated branch.
TAIPlan& TopPlan() {
    return SearchStack[SearchStackCount - 1].Plan;
}

}  // namespace

// Returns false, changing nothing, when the stack is full or the prefix is too long; that branch
// is then simply dropped. Dir is stored in the copied gear's Message, which tells the popped state
// which way to walk.
bool PushSearchState(const TAIPlan& Plan, const TGear& Gear, uint32_t Dir) {
    if (SearchStackCount >= MaxSearchStates || Plan.Count >= MaxPushedPlanActions) return false;
    TAISearchState& s = SearchStack[SearchStackCount++];
    s.Plan = Plan;
    s.Gear = Gear;
    s.Gear.Message = Dir;
    return true;
}

void PopSearchState(TAIPlan& Plan, TGear& Gear) {
    if (SearchStackCount == 0) return;
    --SearchStackCount;
    Plan = SearchStack[SearchStackCount].Plan;
    Gear = SearchStack[SearchStackCount].Gear;
}

uint32_t SearchStateCount() {
    return SearchStackCount;
}

// Starts at the ammo in hand, and since a later result must score strictly higher, ties stay with
// the earlier ammo and target.
void TryWeaponsHere(const TAIPlan& Plan, TGear& Me, bool Moved) {
    if (Me.Hedgehog == nullptr) return;
    const int32_t level = LevelOf(Me);
    AIWindSpeed = zbFloatToDouble(AIWorld().WindSpeed);
    bool copied = false;
    const TAmmoType start = Me.Hedgehog->CurAmmoType < amCount ? Me.Hedgehog->CurAmmoType : amNothing;
    for (uint32_t i = 0; i < AITargets.Count && i < MaxAITargets && !AbortThinking; ++i) {
        if (AITargets.Items[i].Value < 0) continue;
        YieldThinking();
        TAmmoType a = start;
        // Goes once round the ammo types, from amMinigun back to amNothing, until it meets the
        // start again. Once a shot has been fired this turn the loop ends after one pass, so just
        // the ammo in hand is tested.
        do {
            const TAIWeaponTestEntry& entry = AIWeaponTests[a];
            const bool skip = !UsableWeapons[a] || entry.Test == nullptr || (Moved && (entry.Flags & AITestRare)) ||
                              (i > 0 && (entry.Flags & AITestOnce));
            if (!skip) {
                TAIShot shot;
                // The target is handed over as a copy: ratings mark the list while they count.
                const TAITarget target = AITargets.Items[i];
                const int32_t r = entry.Test(&Me, target, level, shot);
                if (r > RatingRejected) {
                    const int64_t total = int64_t{Plan.Score} + r;
                    const int64_t bestScore = BotPlan.Score;
                    bool accept = total > bestScore;
                    // A weaker bot settles for an earlier, worse attack.
                    if (accept && bestScore >= 0) accept = total > bestScore + int64_t{level - 1} * 2048;
                    if (accept) {
                        // After the first accepted attack the prefix already stands in BotPlan, so
                        // a better one cuts the count back to the prefix length and overwrites the
                        // old attack's actions.
                        if (copied) {
                            BotPlan.Count = Plan.Count;
                        } else {
                            BotPlan = Plan;
                            BotPlan.HeadsForBonus = false;
                            copied = true;
                        }
                        BotPlan.Score = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
                        AppendAttack(BotPlan, Me, a, entry.Flags, shot);
                    }
                }
            }
            a = a == amMinigun ? amNothing : static_cast<TAmmoType>(a + 1);
        } while (a != start && ShotsThisTurn() == 0 && !AbortThinking);
    }
}

void ExploreMoves(TGear& Me, TAIPlan& Plan) {
    Plan.WalkTime = 0;
    SearchStackCount = 0;
    ResetAIGrid();
    for (size_t a = 0; a < amCount; ++a)
        UsableWeapons[a] = AIWeaponTests[a].Test != nullptr && Usable(Me, static_cast<TAmmoType>(a)) > 0;
    const int32_t level = LevelOf(Me);
    const TAIWorld& world = AIWorld();
    bool walkOnly = (Me.State & gstAttacked) != 0 && (world.GameFlags & gfInfAttack) == 0;
    const int64_t turnLeft = AITurnTimeLeft();
    // Time is held back for the attack: at level 3 with 45000 left, walks may use 45000 - 5000 -
    // 12000 = 28000 ticks. A walk without an attack holds back just 500.
    const int64_t maxTime = std::max<int64_t>(0, walkOnly ? turnLeft - 500 : turnLeft - 5000 - int64_t{level} * 4000);
    if (!walkOnly) TryWeaponsHere(Plan, Me, false);
    int32_t bestBonus = RateBonusesAt(&Me);
    // Never below 0, so moving from a rating of -10 to -3 updates the best bonus but does not end
    // the search.
    const int32_t floor = std::max(0, bestBonus);
    const TAmmoType cur =
        Me.Hedgehog != nullptr && Me.Hedgehog->CurAmmoType < amCount ? Me.Hedgehog->CurAmmoType : amNothing;
    // Added after the tests at the start, so attacks found there do not carry this action.
    if (Props(cur) & apTargetPoint) AppendAction(Plan, akSelectWeapon, amSkip, AIDelay(100, 200));
    if (ShotsThisTurn() != 0 && (Props(cur) & apStayPut)) return;
    if (world.CurrentArtillery != 0) return;
    if (!(world.GravityDbl > 0 || world.GravityDbl < 0)) return;

    // XOR with 3 swaps directions 1 and 2. The stack is last in, first out, so the side pushed
    // second is walked first.
    const uint32_t d = 1 + AIRandom(2);
    PushSearchState(Plan, Me, d);
    PushSearchState(Plan, Me, d ^ 3);
    TGear alt;
    while (SearchStackCount > 0 && !AbortThinking) {
        PopSearchState(Plan, Me);
        const bool left = Me.Message == gmLeft;
        AppendAction(Plan, Me.Message, KeyPress, 250);
        // This stays the last action of Plan during the walk, because branches append to their own
        // copies. That is why the step loop can keep moving its target X.
        AppendAction(Plan, left ? akWalkLeftTo : akWalkRightTo, zbFloatRound(Me.X), 0);
        int32_t steps = 0;
        while (!AbortThinking) {
            TAIStepInfo step;
            alt = Me;
            const bool canGo = SimulateHogMove(Me, alt, step);
            const uint32_t prevTime = Plan.WalkTime;
            Plan.WalkTime += static_cast<uint32_t>(std::max(step.Ticks, 0));
            const int64_t turnNow = AITurnTimeLeft();
            // The second test looks at the real clock, which runs on while thinking: the best
            // plan's own walk plus 5000 must still fit in the turn.
            if (Plan.WalkTime > maxTime || int64_t{BotPlan.WalkTime} + 5000 > turnNow) {
                // Short of time with an attack in hand: buy more time and think again.
                if (level < 5 && !walkOnly && BotPlan.Score > 0 && turnNow < int64_t{BotPlan.WalkTime} + 5000 &&
                    Usable(Me, amExtraTime) > 0) {
                    BotPlan.Count = 0;
                    BotPlan.Pos = 0;
                    AppendUtility(BotPlan, amExtraTime);
                }
                break;
            }
            const uint32_t back = Me.Message ^ 3;
            if (level < 5 && step.JumpKind == 1 &&
                !TestAIGridMark(zbFloatRound(Me.X), zbFloatRound(Me.Y), amBackFlipTried)) {
                // Marked before pushing, so a later walk through the same grid cell does not
                // branch into the same flip again.
                MarkAIGrid(zbFloatRound(Me.X), zbFloatRound(Me.Y), amBackFlipTried);
                if (PushSearchState(Plan, alt, back)) {
                    TAIPlan& top = TopPlan();
                    AppendAction(top, left ? akFaceRight : akFaceLeft, 0, 200);
                    AppendAction(top, akHighJump, 0, AIDelay(305, 50));
                    AppendAction(top, akHighJump, 0, 350);
                    // The second branch needs the flip's actions as well, so the extended plan is
                    // copied and pushed with the original direction. That branch is popped first.
                    const TAIPlan jumped = top;
                    PushSearchState(jumped, alt, Me.Message);
                }
            }
            if (level < 3 && step.JumpKind == 2 &&
                !TestAIGridMark(zbFloatRound(Me.X), zbFloatRound(Me.Y), amLongJumpTried)) {
                MarkAIGrid(zbFloatRound(Me.X), zbFloatRound(Me.Y), amLongJumpTried);
                if (PushSearchState(Plan, alt, back)) {
                    TAIPlan& top = TopPlan();
                    AppendAction(top, left ? akFaceLeft : akFaceRight, 0, 200);
                    AppendAction(top, akLongJump, 0, AIDelay(305, 50));
                }
                // This walk ends here, so when the fall landed its continuation is saved as a
                // state of its own; the onward jump pushed after it is explored before it.
                if (canGo) PushSearchState(Plan, Me, Me.Message);
                if (PushSearchState(Plan, alt, Me.Message)) AppendAction(TopPlan(), akLongJump, 0, AIDelay(305, 50));
                break;
            }
            if (!canGo) break;
            ++steps;
            if (Plan.Count > 0) Plan.Actions[Plan.Count - 1].Param = zbFloatRound(Me.X);
            const int32_t r = RateBonusesAt(&Me);
            // A better bonus replaces even an attack plan, and walkOnly then stops further weapon
            // tests from replacing it. A drop below the best ends the walk.
            if (r > bestBonus) {
                BotPlan = Plan;
                BotPlan.HeadsForBonus = true;
                bestBonus = r;
                walkOnly = true;
            } else if (r < bestBonus) {
                break;
            }
            if (!walkOnly && steps % 4 == 0) {
                const int32_t x = zbFloatRound(Me.X), y = zbFloatRound(Me.Y);
                // The first test of a walk, at step 4, ignores the marks; from step 8 on, reaching
                // an already tested cell ends the walk.
                if (steps > 4 && TestAIGridMark(x, y, amWeaponsTested)) break;
                MarkAIGrid(x, y, amWeaponsTested);
                // True while the walk time stays in the same span of 4096 ticks, which skips the
                // AITestRare tests. Going from 4090 to 4110 crosses into a new span, so they run
                // again.
                const bool moved = (Plan.WalkTime >> 12) == (prevTime >> 12);
                TryWeaponsHere(Plan, Me, moved);
            }
            // After a drop of 9 or more pixels the way back may differ from the way here, so the
            // other direction is queued from the landing point.
            if (step.FallPixels >= 9) PushSearchState(Plan, Me, Me.Message ^ 3);
        }
        // Checked between walks: once one has found a bonus above the floor, the states still on
        // the stack are abandoned.
        if (bestBonus > floor) return;
    }
}

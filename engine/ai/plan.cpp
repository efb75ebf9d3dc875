// Plan record and playback.
#include "ai/plan.h"

#include <cstdlib>
#include <string>

#include "ai/driver.h"
#include "ai/targets.h"
#include "ai/world_view.h"
#include "core/commands.h"
#include "core/link_in.h"
#include "core/variables.h"
#include "world/ammo.h"

// Plays a recorded list of actions as console commands, each once its tick has come. AppendAction
// fills the list, and ExecutePlan, called again and again, carries on from Pos and returns
// whenever the current action is not due or still waits on the gear. Walk and face actions watch
// the gear between calls, and a walk that makes no headway is dropped through CheckBotStuck, which
// keeps its state in StuckX and StuckChecks.
TAIPlan BotPlan;
int32_t StuckX = 0;
uint32_t StuckChecks = 0;

namespace {

constexpr uint32_t PlainKindCount = 8;
// Indexed by the plain kinds, so the order must match akLeft (1) to akSwitch (7).
constexpr std::array<const char*, PlainKindCount> AIActionNames{"",       "left", "right", "timer",
                                                                "attack", "up",   "down",  "switch"};
// A walk that keeps its x this many ticks is given up.
constexpr uint32_t StuckTickLimit = 1700;

void PlayPlainAction(const TAIAction& A) {
    // Kinds beyond the name table come only from a broken plan; they issue nothing.
    if (A.Kind >= PlainKindCount) return;
    std::string cmd;
    if (A.Param == KeyPress)
        cmd = "+";
    else if (A.Param == KeyRelease)
        cmd = "-";
    cmd += AIActionNames[A.Kind];
    // KeyPress and KeyRelease both carry bit 0x8000, so they give only a sign: akLeft with
    // KeyPress becomes "+left", while akTimer with Param 3 becomes "timer 3".
    if (A.Param != 0 && (A.Param & 0x8000) == 0) {
        cmd += ' ';
        cmd += std::to_string(A.Param);
    }
    ExecuteCommand(cmd, true);
}

bool FacesLeft(PGear Gear) {
    return Gear->dX.IsNeg;
}

}  // namespace

void AppendAction(TAIPlan& Plan, uint32_t Kind, int32_t Param, uint32_t DelayTicks, int32_t X, int32_t Y) {
    if (Plan.Count >= MaxPlanActions) return;
    TAIAction& a = Plan.Actions[Plan.Count];
    a.Kind = Kind;
    a.X = X;
    a.Y = Y;
    a.Param = Param;
    // The first action has no predecessor to start its delay from, so it gets an absolute tick
    // here.
    a.Time = Plan.Count == 0 ? AIGameTime() + DelayTicks : DelayTicks;
    ++Plan.Count;
}

void CheckBotStuck(PGear Gear) {
    const int32_t x = zbFloatRound(Gear->X);
    if (x == StuckX) {
        ++StuckChecks;
        // The 1701st check in a row at the same x drops the plan; any change of x starts the count
        // again.
        if (StuckChecks > StuckTickLimit) {
            StuckChecks = 0;
            DropBotPlan();
        }
    } else {
        StuckX = x;
        StuckChecks = 0;
    }
}

void ExecutePlan(TAIPlan& Plan, PGear Gear) {
    if (Gear == nullptr) return;
    // Each round plays one action; a plan never holds more than MaxPlanActions, so this ends.
    while (Plan.Pos < Plan.Count && Plan.Pos < MaxPlanActions) {
        TAIAction& a = Plan.Actions[Plan.Pos];
        if (a.Time > GameTime) return;
        const int32_t x = zbFloatRound(Gear->X);
        switch (a.Kind) {
            case akWalkLeftTo:
            case akWalkRightTo: {
                const bool left = a.Kind == akWalkLeftTo;
                if (x == a.Param) {
                    // Rewritten in place with Pos unchanged, so the next call plays this slot as a
                    // face action, which releases the walking key.
                    a.Kind = left ? akFaceLeft : akFaceRight;
                    a.Time = GameTime;
                } else if (left ? x < a.Param : x > a.Param) {
                    // The gear overshot: walking left to 300 and standing at 299, it would only
                    // get farther away.
                    DropBotPlan();
                } else {
                    CheckBotStuck(Gear);
                }
                return;
            }
            case akFaceLeft:
            case akFaceRight: {
                const bool left = a.Kind == akFaceLeft;
                if (Gear->State & gstMoving) return;
                if (FacesLeft(Gear) == left) {
                    ExecuteCommand(left ? "-left" : "-right", true);
                    break;
                }
                // The key is already down; wait for the turn, after which the branch above
                // releases it.
                if (Gear->Message & (left ? gmLeft : gmRight)) return;
                ExecuteCommand(left ? "+left" : "+right", true);
                return;
            }
            case akAwaitAngle:
                // The sign is ignored, so -512 waits for an AimAngle of 512; widening first keeps
                // abs from overflowing on the lowest int32_t.
                if (static_cast<uint32_t>(std::abs(static_cast<int64_t>(a.Param))) != Gear->AimAngle) return;
                break;
            case akAwaitWeaponAt:
                // With no active weapon gear there is nothing to wait for, and the plan moves on.
                if (ActiveWeaponGear != nullptr &&
                    (zbFloatRound(ActiveWeaponGear->X) != a.X || zbFloatRound(ActiveWeaponGear->Y) != a.Y))
                    return;
                break;
            case akSelectWeapon:
                // Only real ammo kinds are asked for; anything else issues nothing.
                if (a.Param >= 0 && a.Param < static_cast<int32_t>(amCount))
                    IssueSetWeaponCommand(static_cast<TAmmoType>(a.Param));
                break;
            case akNoteExplosion:
                RememberExplosion(a.X, a.Y, a.Param);
                break;
            case akHighJump:
                ExecuteCommand("hjump", true);
                break;
            case akLongJump:
                ExecuteCommand("ljump", true);
                break;
            case akSkipTurn:
                ExecuteCommand("skip", true);
                break;
            case akIdle:
                break;
            case akPutTarget:
                SetTargetPoint(a.X, a.Y, true);
                break;
            default:
                if ((a.Kind & akSpecial) == 0) PlayPlainAction(a);
                break;
        }
        // DropBotPlan may have emptied the plan from inside a command.
        if (Plan.Pos >= Plan.Count) return;
        ++Plan.Pos;
        // Turns the next delay into an absolute tick: 50 becomes 1050 at tick 1000. A zero delay
        // is due at once and plays in this same call.
        if (Plan.Pos < Plan.Count && Plan.Pos < MaxPlanActions) Plan.Actions[Plan.Pos].Time += GameTime;
    }
}

// AI driver and think thread.
//
// While the think thread runs, the game thread does not step the world (RunBotTick answers false
// and the tick loop stops for the frame), so the land, gears and teams the thread reads are the
// ones of the decision's start and nothing changes them under it. The thread writes only the
// AI's own state (the plan, the target and bonus lists, the search state); what it has to change
// in the bot's gear it leaves in ThinkResult, which the game thread applies when it collects the
// thread. Waiting that the decision needs in game time (the least thinking time, settling
// projectiles) is played as idle time in the plan, with the world running.
#include "ai/driver.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "ai/marks.h"
#include "ai/move_search.h"
#include "ai/plan.h"
#include "ai/ratings.h"
#include "ai/targets.h"
#include "ai/weapon_tests.h"
#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"
#include "world/ammo.h"
#include "world/gear_helpers.h"
#include "world/teams.h"

namespace {

bool ThinkingHoldsTheWorld();
bool BotTick();

}  // namespace

std::atomic<bool> AbortThinking{false};
uint32_t ThinkStartTime = 0;

namespace {

// AIHints bit set by the ammo store when a bot's ammo changed.
constexpr uint32_t aihNewAmmo = 4;
constexpr uint32_t HeldControlBits = gmLeft | gmRight | gmUp | gmDown | gmAttack | gmPrecise;
// A decision takes at least this much game time, so a bot never answers instantly.
constexpr uint32_t LeastThinkTicks = 1500;
// Game time a retreat waits before it looks again, for projectiles to settle.
constexpr uint32_t SettleWaitTicks = 100;
constexpr uint32_t RetreatWaitTicks = 400;

// What the decision starts from, taken on the game thread.
struct TThinkStart {
    PGear Gear = nullptr;
    TGear Me;
    std::array<TGear, MaxHedgehogsPerTeam> Hogs{};
    std::array<bool, MaxHedgehogsPerTeam> HogReady{};
    uint32_t HogCount = 0;
    uint32_t StartIndex = 0;
    bool Switching = false;
    uint32_t SwitchStock = 0;
    bool Retreat = false;
    bool NewAmmo = false;
    bool MayUseTardis = false;
};

// What the thread hands back to the game thread.
struct TThinkResult {
    bool ClearNewAmmo = false;
    bool FullDecision = false;
    uint32_t WaitTicks = 0;
};

TThinkStart ThinkStart;
TThinkResult ThinkResult;
std::thread* ThinkThread = nullptr;
std::atomic<bool> ThinkFinished{false};
std::chrono::steady_clock::time_point ThinkWallStart;
bool NoTargetsReported = false;
uint64_t DecisionCount = 0;

void SearchFromHog(const TThinkStart& S, uint32_t Index, uint32_t Switches) {
    TGear me = S.Hogs[Index];
    TAIPlan plan;
    if (Switches > 0) {
        if (!S.Switching) {
            // Switching costs less the more switches the bot has in stock.
            if (S.SwitchStock < 10) plan.Score = 12000 * static_cast<int32_t>(S.SwitchStock) - 108000;
            AppendAction(plan, akSelectWeapon, amSwitch, 300 + AIRandom(200));
            AppendAction(plan, akAttack, KeyPress, 300 + AIRandom(300));
            AppendAction(plan, akAttack, KeyRelease, 1);
        }
        for (uint32_t i = 0; i < Switches; ++i) AppendAction(plan, akSwitch, 0, 300 + AIRandom(200));
    }
    ExploreMoves(me, plan);
}

void FullDecision(const TThinkStart& S) {
    uint32_t index = S.StartIndex, switches = 0;
    do {
        SearchFromHog(S, index, switches);
        do {
            index = (index + 1) % S.HogCount;
        } while (index != S.StartIndex && !S.HogReady[index]);
        ++switches;
    } while ((S.Switching || S.SwitchStock > 0) && !AbortThinking && index != S.StartIndex && !BotPlan.HeadsForBonus);
    ThinkResult.FullDecision = true;
    if (BotPlan.Score < -1023 && !BotPlan.HeadsForBonus) {
        // Nothing worth doing: travel in time or give up the turn.
        BotPlan.Count = 0;
        BotPlan.Pos = 0;
        CollectBonuses(false);
        if (!AIBonuses.Unsettled && !S.NewAmmo) {
            if (S.MayUseTardis && AIRandom(4) < 3) {
                AppendAction(BotPlan, akSelectWeapon, amTardis, 80);
                AppendAction(BotPlan, akAttack, KeyPress, 10);
                AppendAction(BotPlan, akAttack, KeyRelease, 10);
            } else {
                AppendAction(BotPlan, akSkipTurn, 0, 250);
            }
        }
        ThinkResult.ClearNewAmmo = true;
    }
}

void RetreatDecision(const TThinkStart& S) {
    for (int32_t tries = 4; !AbortThinking && BotPlan.Count == 0 && tries > 0; --tries) {
        CollectBonuses(true);
        if (AIBonuses.Unsettled) {
            // Something still flies or ticks: let the world run a little and look again.
            ThinkResult.WaitTicks = SettleWaitTicks;
            return;
        }
        TGear me = S.Me;
        TAIPlan plan;
        ExploreMoves(me, plan);
    }
    if (BotPlan.Count == 0) ThinkResult.WaitTicks = RetreatWaitTicks;
}

void ThinkThreadMain() {
    pthread_setname_np(pthread_self(), "think");
    PrepareAIFlights();
    if (ThinkStart.Retreat)
        RetreatDecision(ThinkStart);
    else
        FullDecision(ThinkStart);
    ForgetAIFlights();
    ThinkFinished.store(true, std::memory_order_release);
}

// Collects a finished (or aborted) thread and applies its results on the game thread.
void CollectThinkThread() {
    if (ThinkThread == nullptr) return;
    ThinkThread->join();
    delete ThinkThread;
    ThinkThread = nullptr;
    ThinkFinished.store(false, std::memory_order_relaxed);
    const PGear g = ThinkStart.Gear;
    if (g != nullptr) {
        g->State &= ~gstHHThinking;
        if (ThinkResult.ClearNewAmmo) g->AIHints &= ~aihNewAmmo;
    }
    const bool aborted = AbortThinking.load();
    uint32_t wait = ThinkResult.WaitTicks;
    if (ThinkResult.FullDecision && !aborted) wait = std::max(wait, LeastThinkTicks);
    if (wait > 0) {
        if (BotPlan.Count == 0)
            AppendAction(BotPlan, akIdle, 0, wait);
        else if (BotPlan.Pos == 0)
            BotPlan.Actions[0].Time += wait;
    }
}

}  // namespace

void StopThinking() {
    if (ThinkThread == nullptr) return;
    AbortThinking = true;
    CollectThinkThread();
}

namespace {

uint64_t DecisionSeed() {
    ++DecisionCount;
    // A Lua test must play the same game on every run: its bots draw from a seed that depends
    // only on the course of the game.
    if (LuaTestMode) return (uint64_t{GameTime} << 32) ^ (DecisionCount * 0x9E3779B97F4A7C15ull);
    return CosmeticRandom64(UINT64_MAX);
}

void TakeThinkStart(PGear G) {
    TThinkStart& s = ThinkStart;
    s = TThinkStart{};
    s.Gear = G;
    s.Me = *G;
    const PTeam team = ActiveTeam;
    s.HogCount = team != nullptr ? std::min<uint32_t>(team->HedgehogCount, MaxHedgehogsPerTeam) : 0;
    s.StartIndex = team != nullptr ? team->CurHogIndex : 0;
    if (s.HogCount == 0 || s.StartIndex >= s.HogCount) {
        // Only the thinking hedgehog is known: search from it alone.
        s.HogCount = 1;
        s.StartIndex = 0;
        s.Hogs[0] = *G;
        s.HogReady[0] = true;
    } else {
        for (uint32_t i = 0; i < s.HogCount; ++i) {
            const THedgehog& h = team->Hedgehogs[i];
            s.HogReady[i] = h.Gear != nullptr && h.Effects[heFrozen] == 0;
            if (h.Gear != nullptr) s.Hogs[i] = *h.Gear;
        }
        s.Hogs[s.StartIndex] = *G;
    }
    s.Switching = ActiveWeaponGear != nullptr && ActiveWeaponGear->GearType == gtSwitcher;
    const PHedgehog hog = G->Hedgehog;
    s.SwitchStock = hog == nullptr || hog->BotLevel >= 5 ? 0 : UsableAmmoCount(*hog, amSwitch);
    s.NewAmmo = (G->AIHints & aihNewAmmo) != 0;
    s.Retreat = (G->State & gstAttacked) != 0 && !ShotsPending && !AIBonuses.Unsettled && !s.NewAmmo;
    s.MayUseTardis =
        hog != nullptr &&
        ((GameFlags & gfInfAttack) != 0 || (CurrentHedgehog != nullptr && CurrentHedgehog->ShotsThisTurn == 0)) &&
        UsableAmmoCount(*hog, amTardis) > 0 && ClanHasOtherLivingHog(G);
    ThinkResult = TThinkResult{};
}

}  // namespace

void InitAI() {
    BotControl.RunTick = BotTick;
    BotControl.HoldsTheWorld = ThinkingHoldsTheWorld;
    BotControl.FreeActionsList = DropBotPlan;
    StopThinking();
    ThinkStartTime = 0;
    BotPlan = TAIPlan{};
    AbortThinking = false;
    NoTargetsReported = false;
    DecisionCount = 0;
}

void FreeAI() {
    // On the fatal path only the thread is stopped: no command may run there.
    if (!NoFatalError) {
        StopThinking();
        return;
    }
    DropBotPlan();
    BotControl.RunTick = nullptr;
    BotControl.HoldsTheWorld = nullptr;
    BotControl.FreeActionsList = nullptr;
}

bool BotIsThinking() {
    return ThinkThread != nullptr;
}

namespace {

bool ThinkingHoldsTheWorld() {
    if (ThinkThread == nullptr || ThinkFinished.load(std::memory_order_acquire)) return false;
    // A Lua test waits for the whole search, so that its games repeat exactly.
    if (!LuaTestMode &&
        std::chrono::steady_clock::now() - ThinkWallStart > std::chrono::milliseconds(std::max(AIThinkTimeLimit, 0)))
        AbortThinking = true;
    return true;
}

}  // namespace

void YieldThinking() {
    std::this_thread::yield();
}

bool BeginThinking(PGear G) {
    if ((G->State & (gstMoving | gstAttacking | gstHHJumping)) != 0 || ShotsPending) return false;
    StopThinking();
    G->State |= gstHHThinking;
    G->Message = 0;
    BotPlan = TAIPlan{};
    BotPlan.Score = INT32_MIN;
    BotPlan.HeadsForBonus = false;
    AbortThinking = false;
    ThinkingGear = G;
    CollectTargets();
    if (AITargets.Count == 0) {
        // Reported once per turn; the bot then waits for its turn to end.
        if (!NoTargetsReported) ReportError("AI: no targets!?", false);
        NoTargetsReported = true;
        G->State &= ~gstHHThinking;
        return false;
    }
    CollectBonuses((G->State & gstAttacked) != 0 && !ShotsPending && (GameFlags & gfInfAttack) == 0);
    AIDamageScale = zbFloatDivInt(zbFloatMulInt(DamageFactor, DamagePercent), 100);
    TakeThinkStart(G);
    SeedAIRandom(DecisionSeed());
    ThinkWallStart = std::chrono::steady_clock::now();
    ThinkFinished.store(false, std::memory_order_relaxed);
    ThinkThread = new std::thread(ThinkThreadMain);
    return true;
}

namespace {

bool BotTick() {
    if (CurrentHedgehog == nullptr) return true;
    const PGear g = CurrentHedgehog->Gear;
    if (g == nullptr || (g->State & gstHHDriven) == 0) return true;
    if (int64_t{TurnTime} - 50 <= TurnTimeLeft && TurnTimeLeft <= int64_t{TurnTime}) return true;
    if (ThinkThread != nullptr) {
        if (BotHoldsTheWorld()) return false;
        CollectThinkThread();
    }
    if (BotPlan.Pos < BotPlan.Count || TurnTimeLeft <= 40) {
        ExecutePlan(BotPlan, g);
        return true;
    }
    if (g->Message != 0) {
        ReleaseHeldControl(g->Message);
        if (g->Message & gmPrecise) ExecuteCommand("-precise", true);
        // A control that a release did not clear only delays the next decision.
        if (g->Message & HeldControlBits) return true;
    }
    if (g->Message != 0) return true;
    ThinkStartTime = GameTime;
    return !BeginThinking(g);
}

}  // namespace

void DropBotPlan() {
    LogLine("FreeActionsList called");
    StopThinking();
    if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear != nullptr && CurrentHedgehog->BotLevel != 0)
        ReleaseHeldControl(CurrentHedgehog->Gear->Message);
    BotPlan.Count = 0;
    BotPlan.Pos = 0;
    NoTargetsReported = false;
}

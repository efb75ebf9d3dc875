// AI driver and think thread.
//
// When a decision starts, the game thread copies what the search reads into the AI's view of the
// world (ai/world_view.h: the collision land, the gear records, the game variables) and copies of
// the team's hedgehogs with their ammo, and starts the thread. The thread reads only those copies
// while the game thread goes on stepping the world: the turn clock runs, gears fly, the window
// draws. When the thread must wait in game time (the least thinking time, a retreat looking again
// at a world that has moved) it hands the wait to the game thread, which wakes it when the time
// has passed and, where the thread asks for it, refreshes the view first. What the thread has to
// change in the bot's gear it leaves in ThinkResult; the game thread applies it when it collects
// the finished thread, and only then reads the plan.
//
// A Lua test steps the world as fast as it can, so a thread racing it would make its bot games
// differ from run to run: there the game thread waits for the thread's work, and the world moves
// only while the thread waits in game time.
#include "ai/driver.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ai/marks.h"
#include "ai/move_search.h"
#include "ai/plan.h"
#include "ai/ratings.h"
#include "ai/targets.h"
#include "ai/weapon_tests.h"
#include "ai/world_view.h"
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

void BotTick();

}  // namespace

std::atomic<bool> AbortThinking{false};
uint32_t ThinkStartTime = 0;

namespace {

constexpr uint32_t HeldControlBits = gmLeft | gmRight | gmUp | gmDown | gmAttack | gmPrecise;
// A decision that took less game time than this waits LeastThinkWait more, so a bot never answers
// at once.
constexpr uint32_t LeastThinkTicks = 1500;
constexpr uint32_t LeastThinkWait = 700;
// Game time between the looks of a retreat, so each sees the world move.
constexpr uint32_t RetreatWait = 100;
constexpr int32_t RetreatTries = 4;

// What the decision starts from, taken on the game thread. The hedgehogs the search may plan for
// are copies, with copies of their gears and ammo, so the thread reads nothing the game changes.
struct TThinkStart {
    PGear Gear = nullptr;
    TGear Me;
    std::array<TGear, MaxHedgehogsPerTeam> Hogs{};
    std::array<bool, MaxHedgehogsPerTeam> HogReady{};
    std::array<THedgehog, MaxHedgehogsPerTeam> HogCopies{};
    std::array<TGear, MaxHedgehogsPerTeam> HogGears{};
    std::array<THHAmmo, MaxHedgehogsPerTeam> HogAmmo{};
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
};

// The thread's state as both threads see it, under ThinkMutex.
enum TThinkPhase : uint8_t { tpWorking, tpWaiting, tpFinished };

TThinkStart ThinkStart;
TThinkResult ThinkResult;
std::thread* ThinkThread = nullptr;
std::mutex ThinkMutex;
std::condition_variable ThinkChanged;
TThinkPhase ThinkPhase = tpFinished;
uint32_t ThinkWakeTime = 0;
uint8_t ThinkRefresh = 0;
bool NoTargetsReported = false;
uint64_t DecisionCount = 0;

// What the game thread refreshes before it wakes a waiting thread.
enum TViewRefresh : uint8_t { vrNone, vrGears, vrGearsAndLand };

// Think thread: waits until the world has gone on for Ticks of game time (or the decision is
// aborted); the game thread refreshes the view as asked before waking it.
void WaitInGameTime(uint32_t Ticks, TViewRefresh Refresh) {
    std::unique_lock<std::mutex> lock(ThinkMutex);
    ThinkPhase = tpWaiting;
    ThinkWakeTime = AIGameTime() + Ticks;
    ThinkRefresh = Refresh;
    ThinkChanged.notify_all();
    ThinkChanged.wait(lock, [] { return ThinkPhase == tpWorking || AbortThinking.load(); });
    ThinkPhase = tpWorking;
}

// Think thread: the view changed; the flights' block map and memory follow it.
void FollowTheView() {
    ForgetAIFlights();
    PrepareAIFlights();
}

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
    if (AIGameTime() - ThinkStartTime < LeastThinkTicks && !AbortThinking) WaitInGameTime(LeastThinkWait, vrNone);
    if (BotPlan.Score < -1023 && !BotPlan.HeadsForBonus) {
        // Nothing worth doing: travel in time or give up the turn, unless something still moves.
        BotPlan.Count = 0;
        BotPlan.Pos = 0;
        // Only the gears are looked at again, to see whether anything still moves.
        WaitInGameTime(0, vrGears);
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
    int32_t tries = RetreatTries;
    while (!AbortThinking && BotPlan.Count == 0 && tries > 0) {
        CollectBonuses(true);
        TGear me = S.Me;
        TAIPlan plan;
        ExploreMoves(me, plan);
        // While something still flies or ticks the bot keeps looking.
        if (!AIBonuses.Unsettled) --tries;
        if (AbortThinking) break;
        const bool again = BotPlan.Count == 0 && tries > 0;
        WaitInGameTime(RetreatWait, again ? vrGearsAndLand : vrNone);
        if (again && !AbortThinking) FollowTheView();
    }
}

void ThinkThreadMain() {
    pthread_setname_np(pthread_self(), "think");
    if (LuaTestMode) {
        // A Lua test's bot starts work on the next tick, once the game thread waits for it, so
        // that it reads that tick's clock on every run: a thread that ran ahead while the game
        // thread still stepped its first tick would read the clock a tick early.
        std::unique_lock<std::mutex> lock(ThinkMutex);
        ThinkChanged.wait(lock, [] { return ThinkPhase == tpWorking || AbortThinking.load(); });
        ThinkPhase = tpWorking;
    }
    PrepareAIFlights();
    if (ThinkStart.Retreat)
        RetreatDecision(ThinkStart);
    else
        FullDecision(ThinkStart);
    ForgetAIFlights();
    std::lock_guard<std::mutex> lock(ThinkMutex);
    ThinkPhase = tpFinished;
    ThinkChanged.notify_all();
}

// Collects a finished (or aborted) thread and applies its results on the game thread.
void CollectThinkThread() {
    if (ThinkThread == nullptr) return;
    ThinkThread->join();
    delete ThinkThread;
    ThinkThread = nullptr;
    ThawAIWorld();
    const PGear g = ThinkStart.Gear;
    if (g != nullptr) {
        g->State &= ~gstHHThinking;
        if (ThinkResult.ClearNewAmmo) g->AIHints &= ~aihNewAmmo;
    }
}

// Game thread, every tick while a thread runs: publishes the clock, wakes a thread whose wait is
// over (refreshing its view first when it asked), and collects a finished one. Answers whether
// the thread is still working; a Lua test first waits until it is not.
void ServeThinkThread() {
    PublishAIClock();
    std::unique_lock<std::mutex> lock(ThinkMutex);
    for (;;) {
        if (ThinkPhase == tpFinished) {
            lock.unlock();
            CollectThinkThread();
            return;
        }
        if (ThinkPhase == tpWaiting && (GameTime >= ThinkWakeTime || AbortThinking)) {
            // The thread waits and reads nothing: the view may change under the lock.
            if (ThinkRefresh != vrNone && !AbortThinking) FreezeAIWorld(ThinkRefresh == vrGearsAndLand);
            ThinkPhase = tpWorking;
            ThinkChanged.notify_all();
        }
        if (!LuaTestMode || ThinkPhase == tpWaiting) return;
        ThinkChanged.wait(lock, [] { return ThinkPhase != tpWorking; });
    }
}

}  // namespace

void StopThinking() {
    if (ThinkThread == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(ThinkMutex);
        AbortThinking = true;
        ThinkChanged.notify_all();
    }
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

// Hedgehog I of the start: a copy of its gear that points at a copy of the hedgehog, which
// points at copies of the gear and the ammo.
void CopyHog(TThinkStart& S, uint32_t I, const THedgehog& Hog, const TGear& Gear) {
    S.HogCopies[I] = Hog;
    S.HogGears[I] = Gear;
    S.HogCopies[I].Gear = &S.HogGears[I];
    if (Hog.AmmoSlots != nullptr) {
        S.HogAmmo[I] = *Hog.AmmoSlots;
        S.HogCopies[I].AmmoSlots = &S.HogAmmo[I];
    }
    S.Hogs[I] = Gear;
    S.Hogs[I].Hedgehog = &S.HogCopies[I];
    S.HogGears[I].Hedgehog = &S.HogCopies[I];
}

void TakeThinkStart(PGear G) {
    TThinkStart& s = ThinkStart;
    s.Gear = G;
    s.HogReady.fill(false);
    const PTeam team = ActiveTeam;
    s.HogCount = team != nullptr ? std::min<uint32_t>(team->HedgehogCount, MaxHedgehogsPerTeam) : 0;
    s.StartIndex = team != nullptr ? team->CurHogIndex : 0;
    const bool alone = s.HogCount == 0 || s.StartIndex >= s.HogCount || G->Hedgehog == nullptr;
    if (alone) {
        // Only the thinking hedgehog is known: search from it alone.
        s.HogCount = 1;
        s.StartIndex = 0;
        s.HogReady[0] = true;
        if (G->Hedgehog != nullptr)
            CopyHog(s, 0, *G->Hedgehog, *G);
        else
            s.Hogs[0] = *G;
    } else {
        for (uint32_t i = 0; i < s.HogCount; ++i) {
            const THedgehog& h = team->Hedgehogs[i];
            s.HogReady[i] = h.Gear != nullptr && h.Effects[heFrozen] == 0;
            if (i == s.StartIndex)
                CopyHog(s, i, *G->Hedgehog, *G);
            else if (h.Gear != nullptr)
                CopyHog(s, i, h, *h.Gear);
        }
    }
    s.Me = s.Hogs[s.StartIndex];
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
    BotControl.FreeActionsList = nullptr;
}

bool BotIsThinking() {
    return ThinkThread != nullptr;
}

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
    ThinkStartTime = GameTime;
    FreezeAIWorld();
    if (LuaTestMode) {
        // Woken by the game thread's next serve, whatever the clock reads then.
        ThinkPhase = tpWaiting;
        ThinkWakeTime = GameTime;
        ThinkRefresh = vrNone;
    } else {
        ThinkPhase = tpWorking;
    }
    ThinkThread = new std::thread(ThinkThreadMain);
    return true;
}

namespace {

void BotTick() {
    if (ThinkThread != nullptr) ServeThinkThread();
    if (CurrentHedgehog == nullptr) return;
    const PGear g = CurrentHedgehog->Gear;
    if (g == nullptr || (g->State & gstHHDriven) == 0) return;
    if (int64_t{TurnTime} - 50 <= TurnTimeLeft && TurnTimeLeft <= int64_t{TurnTime}) return;
    if (ThinkThread != nullptr) {
        // Thinking too long, or the turn is about to end: the best plan so far is played.
        if (GameTime - ThinkStartTime > static_cast<uint32_t>(std::max(AIThinkTimeLimit, 0)) || TurnTimeLeft <= 40) {
            std::lock_guard<std::mutex> lock(ThinkMutex);
            AbortThinking = true;
            ThinkChanged.notify_all();
        }
        return;
    }
    if (BotPlan.Pos < BotPlan.Count || TurnTimeLeft <= 40) {
        ExecutePlan(BotPlan, g);
        return;
    }
    if (g->Message != 0) {
        ReleaseHeldControl(g->Message);
        if (g->Message & gmPrecise) ExecuteCommand("-precise", true);
        // A key the release did not let go would make the replay of this game differ.
        if (CheckOrReport((g->Message & HeldControlBits) == 0, "Engine bug: AI may break demos playing", true)) return;
    }
    if (g->Message != 0) return;
    ThinkStartTime = GameTime;
    BeginThinking(g);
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

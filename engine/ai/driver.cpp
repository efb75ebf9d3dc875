// AI driver on the game thread. The search does not run yet, so a bot only plays what its plan
// holds.
#include "ai/driver.h"

#include "ai/marks.h"
#include "ai/plan.h"
#include "core/commands.h"
#include "core/log.h"
#include "core/variables.h"
#include "world/teams.h"

void InitAI() {
    BotPlan = TAIPlan{};
}

void FreeAI() {
    FreeActionsList();
}

void RunBotTick() {
    if (CurrentHedgehog == nullptr || CurrentHedgehog->Gear == nullptr) return;
    ExecutePlan(BotPlan, CurrentHedgehog->Gear);
}

void FreeActionsList() {
    LogLine("FreeActionsList called");
    if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear != nullptr && CurrentHedgehog->BotLevel != 0)
        ReleaseHeldControl(CurrentHedgehog->Gear->Message);
    BotPlan.Count = 0;
    BotPlan.Pos = 0;
}

// Gear step table. Until the gear behaviours land, every kind rests, except the game-finish gear,
// which ends the game the way the front end expects.
#include "gears/step_table.h"

#include "core/game.h"
#include "core/link.h"
#include "core/variables.h"
#include "world/game_tick.h"

namespace {

void doStepResting(PGear) {}

constexpr std::array<TGearStepProcedure, gtCount> MakeStepTable() {
    std::array<TGearStepProcedure, gtCount> Table{};
    for (auto& Step : Table) Step = doStepResting;
    Table[gtCase] = doStepCase;
    Table[gtATStartGame] = doStepATGame;
    Table[gtATFinishGame] = doStepATGame;
    Table[gtSwitcher] = doStepSwitcher;
    Table[gtAddAmmo] = doStepAddAmmo;
    return Table;
}

}  // namespace

const std::array<TGearStepProcedure, gtCount> GearStepTable = MakeStepTable();

void doStepATGame(PGear Gear) {
    if (Gear->GearType != gtATFinishGame) return;
    AllGearsIdle = false;
    if (Gear->Timer > 0) --Gear->Timer;
    if (Gear->Timer != 0) return;
    PostIpcMessage("N");
    if (LuaCommandUsed) PostIpcMessage("m");
    PostIpcMessage("q");
    EngineState = esExit;
}

void doStepAddAmmo(PGear) {}
void doStepCase(PGear) {}
void doStepDrown(PGear) {}
void doStepFallAndBounce(PGear) {}
void doStepSwitcher(PGear) {}

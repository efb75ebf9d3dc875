// Start and finish timers. The finish sends its closing messages only once, on the tick its timer
// runs out, and the engine leaves its main loop right after.
#include "gears/game_timers.h"

#include "core/effects.h"
#include "core/link.h"
#include "core/locale.h"
#include "world/game_tick.h"
#include "world/gears.h"

namespace {

constexpr uint32_t FinishFadeAt = 1000;
constexpr int32_t FadeToBlack = 2;

}  // namespace

void doStepATGame(PGear Gear) {
    // A timer made with 0 (by a script) acts at once instead of wrapping round to a wait of weeks.
    if (Gear->Timer > 0) --Gear->Timer;
    if (Gear->GearType == gtATStartGame) {
        AllGearsIdle = false;
        if (Gear->Timer == 0) AddCaption(RandomEventText(eidRoundStart), 0xFFFFFFFF, capgrpGameState);
    } else if (Gear->GearType == gtATFinishGame) {
        AllGearsIdle = false;
        if (Gear->Timer == FinishFadeAt) {
            FadeEffectKind = FadeToBlack;
            FadeEffectLevel = 0;
            FadeEffectRate = 1;
        }
        if (Gear->Timer == 0) {
            PostIpcMessage("N");
            if (LuaCommandUsed) PostIpcMessage("m");
            PostIpcMessage("q");
            EngineState = esExit;
        }
    }
    if (Gear->Timer == 0) DeleteGear(Gear);
}

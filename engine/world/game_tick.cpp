// Game tick. Until the gear list and the turn flow land, a tick advances the game time and keeps
// the high word of the link's tick stamps, so replays and the link run their real paths.
#include "world/game_tick.h"

#include "core/link.h"
#include "core/link_in.h"
#include "core/log.h"
#include "core/variables.h"
#include "world/teams.h"

bool AllGearsIdle = false;

void StepGameWorld() {
    AllGearsIdle = true;
    if ((GameTime & 0xFFFF) == 0xFFFF) {
        const bool Local = ActiveTeamIsLocal();
        if (Local) {
            PostIpcMessage("#");
            LogLine("hiTicks increment message sent");
        }
        if (Local || ActiveTeam->HasGone) {
            LogLine("hiTicks increment (current team is local or gone)");
            ++hiTicks;
        }
    }
    ++GameTime;
}

// Tick driver: how many game ticks a frame runs, the queued link commands fed in at their ticks,
// the end of demos, the hand-over of replayed saved games to local play, and the 50-ms volume
// caption housekeeping.
#include "core/ticks.h"

#include <string>

#include "core/bot_control.h"
#include "core/commands.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/sounds.h"
#include "core/variables.h"
#include "world/game_tick.h"
#include "world/teams.h"

// Each frame, the milliseconds in Lag first drive the volume captions and then become a number of
// game steps. During a local team's turn the world steps freely; otherwise queued commands run
// before each step, and stepping stops once WaitingForInput is set. RunMode then decides between
// halting, waiting for a later frame and switching to local play. EngineState and NoFatalError are
// tested again between steps because a step or command can end the run.
uint32_t TickSliceAccum = 0;

namespace {

constexpr uint32_t VolumeCaptionColor = 0xFFCCCCCC;

void ShowVolumeCaption(int32_t Percent) {
    AddCaption(FillPlaceholders(MsgTexts[sidVolume], std::to_string(Percent)), VolumeCaptionColor, capgrpVolume);
}

// The surplus is dropped, not carried over: a single Lag of 120 gives one pass, not two.
// VolumeDelta is not cleared here, so it applies again on each pass while it is nonzero; a pending
// mute toggle waits until it is 0.
void Housekeeping(int32_t Lag) {
    TickSliceAccum += static_cast<uint32_t>(Lag);
    if (TickSliceAccum < HousekeepingIntervalMs) return;
    TickSliceAccum = 0;
    if (VolumeDelta != 0) {
        const bool WasMuted = VolumePercent() == 0;
        const int32_t New = AdjustVolume(VolumeDelta);
        // With audio ready, the mute caption appears only on the pass that reaches 0; lowering an
        // already silent volume shows nothing.
        if (!AudioReady || (New == 0 && !WasMuted))
            AddCaption(MsgTexts[sidMute], VolumeCaptionColor, capgrpVolume);
        else if (New != 0)
            ShowVolumeCaption(New);
    } else if (MuteTogglePending) {
        ToggleMute();
        const int32_t Now = VolumePercent();
        if (Now == 0)
            AddCaption(MsgTexts[sidMute], VolumeCaptionColor, capgrpVolume);
        else
            ShowVolumeCaption(Now);
        MuteTogglePending = false;
    }
}

void RefreshBars() {
    AddVisualGear(0, 0, vgtTeamHealthSorter);
    AddVisualGear(0, 0, vgtSmoothWindBar);
}

}  // namespace

int32_t FastForwardFactor(uint32_t Held) {
    if (Held < 2000) return 5;
    if (Held < 4000) return 10;
    if (Held < 6000) return 20;
    if (Held < 8000) return 40;
    return 80;
}

int32_t FrameTickBudget(int32_t Lag) {
    int32_t Ticks = Lag;
    // Recording leaves before the cap, so its game time advances by exactly the Lag passed in.
    if (RunMode == rmVideoRecord) return Ticks;
    if (Ticks > MaxTicksPerFrame)
        Ticks = MaxTicksPerFrame;
    else if (RunMode == rmSavedGame || (RunMode == rmNetGame && SpectateCatchUp))
        Ticks = CatchUpTicksPerFrame;
    if (RunMode == rmDemo) {
        if (FastForwardActive) {
            // Multiplied after the cap, so the result may exceed MaxTicksPerFrame: 20 ticks with
            // 3000 ms held become 200.
            Ticks *= FastForwardFactor(WallClockTicks - FastForwardStart);
        } else if (HeadlessMode) {
            if (GameTime >= HeadlessDemoTimeLimit) {
                EngineState = esExit;
                return 0;
            }
            Ticks = HeadlessDemoTicksPerFrame;
        }
    }
    return Ticks;
}

void AdvanceGameTicks(int32_t Lag) {
    Housekeeping(Lag);
    if (GamePaused) return;
    if (ActiveTeamIsLocal()) {
        RunQueuedCommands();
        if (!NoFatalError) return;
        WaitingForInput = false;
        IpcKeepAliveTick(static_cast<uint32_t>(Lag));
    }
    int32_t Ticks = FrameTickBudget(Lag);
    // Must precede the LuaTestMode line, which would replace the 0 returned at the demo time
    // limit.
    if (EngineState == esExit) return;
    if (LuaTestMode) Ticks = LuaTestTicksPerFrame;
    PlayNextQueuedVoice();
    for (int32_t i = 1; i <= Ticks && EngineState != esExit && NoFatalError; ++i) {
        // Asked again for each step, since the turn can pass to another team within a frame.
        if (ActiveTeamIsLocal()) {
            if (CurrentHedgehog != nullptr && CurrentHedgehog->BotLevel != 0) RunBotTick();
            StepGameWorld();
            if (HeadlessMode) AdvanceEffects(1);
            continue;
        }
        RunQueuedCommands();
        if (!NoFatalError) return;
        if (!WaitingForInput) {
            StepGameWorld();
            if (HeadlessMode) AdvanceEffects(1);
            continue;
        }
        switch (RunMode) {
            case rmDemo:
            case rmVideoRecord:
                LogLine("End of input, halting now");
                EngineState = esExit;
                return;
            // The rest of the budget is dropped, and the next call tries the queue again.
            case rmNetGame:
                RefreshBars();
                return;
            // The replay has run out of input. This iteration steps nothing, but the break keeps
            // the loop going, so the remaining ticks of the frame already run as local play.
            case rmSavedGame:
                MakeAllTeamsLocal();
                if (ActiveTeam != nullptr) UseTeamBinds(ActiveTeam);
                ReleaseHeldControl(15);
                RestoreSoundEnabled();
                StartThemeMusic();
                RunMode = rmLocalGame;
                RefreshBars();
                break;
            default:
                break;
        }
    }
}

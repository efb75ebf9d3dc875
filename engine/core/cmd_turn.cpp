// Turn, protocol and run-control commands.
#include "core/cmd_turn.h"

#include <array>
#include <string>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/log.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/utils.h"
#include "core/variables.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/teams.h"

// Carries a game from turn to turn and out to its end. "nextturn" folds the gears into
// DesyncChecksum, then sends the value when the command is local or compares it with the received
// one when it is remote. Quitting runs through EngineState: "quit" asks, "confirm" leaves,
// "forcequit" does both and "halt" leaves without asking. "proto" and "rdriven" count only while
// the configuration phase is open.
int32_t TurnChangeCount = 0;

// DesyncChecksum is not cleared first, so a difference from an earlier turn carries on into later
// ones. The final xor does not depend on the order of the gears, but the running values mixed into
// the generator do, so engines that are to agree need the same list order.
void FoldGearsIntoChecksum() {
    DesyncChecksum ^= GameTime;
    for (PGear gear = GearListHead; gear != nullptr; gear = gear->Next) {
        DesyncChecksum ^= gear->X.IntPart ^ gear->X.FracPart ^ gear->Y.IntPart ^ gear->Y.FracPart ^ gear->dX.IntPart ^
                          gear->dX.FracPart ^ gear->dY.IntPart ^ gear->dY.FracPart;
        MixIntoRandom(DesyncChecksum);
    }
}

namespace {

void CmdNextTurn(std::string&) {
    // Checked before anything is folded, so a refused call leaves the checksum, the generator and
    // the turn count as they were.
    if (!Ensure(AllGearsIdle, "/nextturn called when not all gears are inactive")) return;
    FoldGearsIntoChecksum();
    if (!CommandFromRemote) {
        // "N" and the checksum, big-endian.
        const std::array<char, 5> msg{'N', char(DesyncChecksum >> 24), char(DesyncChecksum >> 16),
                                      char(DesyncChecksum >> 8), char(DesyncChecksum)};
        // The length is given explicitly because checksum bytes may be zero. 0x12345678 goes out
        // as 'N', 0x12, 0x34, 0x56, 0x78.
        PostIpcMessage(std::string_view(msg.data(), msg.size()));
    } else {
        // A turn replayed from the link or a record file: the other engine's checksum arrived
        // before this command. Without a team in play there is no one who could have left.
        const bool teamGone = ActiveTeam != nullptr && ActiveTeam->HasGone;
        // Both values go to the log first: the sample-game builder reads this engine's value
        // from it, and a desync report is useless without them.
        if (!teamGone && DesyncChecksum != uint32_t(ReceivedTurnChecksum))
            LogLine("Turn checksum " + std::to_string(DesyncChecksum) + ", received " +
                    std::to_string(uint32_t(ReceivedTurnChecksum)));
        // A mismatch is accepted when the active team has gone. Otherwise the function returns
        // before the turn is counted.
        if (!Ensure(teamGone || DesyncChecksum == uint32_t(ReceivedTurnChecksum), "Desync detected")) return;
    }
    ++TurnChangeCount;
    LogLine("Next turn: time " + std::to_string(GameTime));
}

void CmdProto(std::string& arg) {
    if (!ConfigPhaseOpen) return;
    const int32_t n = TextToInt(arg);
    const std::string tail = "(got " + std::to_string(n) + ", expecting " + std::to_string(ProtocolVersion) + ")";
    // A higher number from the other side means this engine is too old, a lower one that it is too
    // new. Only an equal number passes both checks.
    if (!Ensure(n <= ProtocolVersion, "Protocol version mismatch: engine is too old " + tail)) return;
    Ensure(n >= ProtocolVersion, "Protocol version mismatch: engine is too new " + tail);
}

void CmdRemoteDriven(std::string&) {
    if (!ConfigPhaseOpen) return;
    if (ActiveTeam == nullptr) {
        Fatal("Incorrect use \"/rdriven\"");
        return;
    }
    // Marks whichever team is active at this moment, so the command has to come after the one that
    // makes the team active.
    ActiveTeam->RemoteDriven = true;
}

void CmdGenericRequest(std::string& arg) {
    // Only a request starting with 'R' counts, and only while ready time remains. As the time is
    // then set to 0, a repeat is neither applied nor echoed.
    if (arg.empty() || arg[0] != 'R' || ReadyTimeLeft <= 0) return;
    ReadyTimeLeft = 0;
    if (!CommandFromRemote) PostIpcMessage("c" + arg);
}

void CmdSpectate(std::string& arg) {
    SpectateCatchUp = TextToInt(arg) != 0;
    if (!SpectateCatchUp) {
        AddVisualGear(0, 0, vgtTeamHealthSorter);
        AddVisualGear(0, 0, vgtSmoothWindBar);
    }
}

// A toggle: the first call asks, a second takes the question back. In other states EngineState
// stays as it is.
void CmdQuit(std::string&) {
    if (EngineState == esRunning) {
        ChatInputOpen = false;
        EngineState = esQuitAsked;
    } else if (EngineState == esQuitAsked) {
        EngineState = esRunning;
    }
    UpdateCursorMode();
}

void LeaveGame(std::string_view farewell) {
    // Sent before the farewell, so the receiver learns of the Lua command use ahead of the closing
    // message.
    if (LuaCommandUsed) PostIpcMessage("m");
    PostIpcMessage(farewell);
    EngineState = esExit;
}

void CmdConfirm(std::string&) {
    if (EngineState == esQuitAsked) LeaveGame("Q");
}

void CmdForceQuit(std::string&) {
    // "confirm" acts only in esQuitAsked, so the state is set first; without it the command below
    // would do nothing.
    EngineState = esQuitAsked;
    ExecuteCommand("confirm", true);
}

void CmdHalt(std::string&) {
    LeaveGame("H");
}

void CmdScript(std::string& arg) {
    std::string_view path = arg;
    if (!path.empty() && path.front() == '"') path.remove_prefix(1);
    // Emptiness is tested again because a lone quote is already used up by the line above. Each
    // end loses at most one quote.
    if (!path.empty() && path.back() == '"') path.remove_suffix(1);
    // The name comes from the front end or a record file: it must stay inside the data folders.
    if (!IsSafeDataName(path)) {
        Fatal("Script name refused: \"" + std::string(path) + "\"");
        return;
    }
    LuaTestFile = std::string(path);
    LoadScript(LuaTestFile, true);
}

void CmdScriptParam(std::string& arg) {
    // Set before the hook, so the script can read ScriptParam inside onParameters.
    SetLuaGlobalString("ScriptParam", arg);
    CallScriptHook("onParameters");
}

constexpr std::array<TCommandSpec, 11> TurnCommands{{
    {"nextturn", CmdNextTurn, false, false},
    {"proto", CmdProto, true, false},
    {"rdriven", CmdRemoteDriven, false, false},
    {"gencmd", CmdGenericRequest, false, false},
    {"spectate", CmdSpectate, false, false},
    {"quit", CmdQuit, true, false},
    {"forcequit", CmdForceQuit, true, false},
    {"confirm", CmdConfirm, true, false},
    {"halt", CmdHalt, true, false},
    {"script", CmdScript, false, false},
    {"scriptparam", CmdScriptParam, false, false},
}};

}  // namespace

void RegisterTurnCommands() {
    // Starts the count from zero whenever the commands are registered, so no turns carry over from
    // an earlier game in the same process.
    TurnChangeCount = 0;
    RegisterCommandTable(TurnCommands);
}

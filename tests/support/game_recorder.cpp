/*
 * Plays a game live through FakeFrontEnd and turns what the engine sent into a replayable record.
 * PlayLocalGame rebuilds full ticks from the 16-bit stamps while it waits, then halts the engine
 * and gathers its result and log; DemoOf writes the configuration and the sorted moves to a
 * RecordWriter.
 */
#include "game_recorder.h"

#include <algorithm>

#include "fake_frontend.h"

namespace zbtest {

PlayedGame PlayLocalGame(const std::string& Binary, const std::vector<std::string>& Config, uint32_t UntilTick,
                         const std::string& UserDir) {
    PlayedGame Game;
    FakeFrontEnd Front;
    if (!Front.Listening() || !Front.Start(Binary, {"--user-prefix", UserDir, "--stats-only"}, 300s) ||
        !Front.Accept() || !Front.Next() || !Front.Next() || !Front.Send("TL"))
        return Game;
    for (const std::string& Cmd : Config)
        if (!Front.SendCommand(Cmd)) return Game;
    if (!Front.Send("!")) return Game;
    uint32_t High = 0;
    bool Reached = false;
    const auto Stamped = [&](const std::string& M) {
        const bool IsChecksum = M.size() == 7 && M[0] == 'N';
        const bool IsHighWord = M.size() == 3 && M[0] == '#';
        if (!IsChecksum && !IsHighWord) return false;
        // A "#" is counted after its own tick is worked out: with High 0, a "#" stamped 65535 is
        // tick 65535, and an "N" stamped 10 after it is tick 65546.
        const uint32_t Tick = High * 65536u + StampOf(M);
        Game.Moves.push_back({Tick, M.substr(0, M.size() - 2)});
        if (IsHighWord) ++High;
        Reached = Tick >= UntilTick;
        return Reached;
    };
    const auto Deadline = std::chrono::milliseconds(UntilTick) + 60s;
    Front.WaitFor(Stamped, std::chrono::duration_cast<std::chrono::milliseconds>(Deadline));
    // Sent even when the wait failed, so that Finish is not left waiting for a game still in play.
    Front.SendCommand("halt");
    Game.Result = Front.Finish();
    Game.Received = Front.Received();
    ReadWholeFile(UserDir + "/Logs/game0.log", Game.Log);
    Game.Ok = Reached && Game.Result.exited && Game.Result.exitCode == 0;
    return Game;
}

RecordWriter DemoOf(const std::vector<std::string>& Config, std::vector<StampedMove> Moves, uint32_t LastTick) {
    RecordWriter R('D');
    for (const std::string& Cmd : Config) R.Command(Cmd);
    // Stable, so moves at equal ticks keep the order they were passed in.
    std::stable_sort(Moves.begin(), Moves.end(),
                     [](const StampedMove& A, const StampedMove& B) { return A.Tick < B.Tick; });
    for (const StampedMove& M : Moves) {
        // The writer announces the high word itself.
        if (M.Tick > LastTick || M.Payload == "#") continue;
        R.Move(M.Tick, M.Payload);
    }
    return R;
}

}  // namespace zbtest

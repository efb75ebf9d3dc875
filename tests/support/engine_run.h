// How whole-run tests usually start the built engine: a record file replayed headless, in a
// window on an X display of the test's own or on a server xvfb-run starts for the one run; a
// headless or local game over the link of a fake front end. With the short demo and the
// two-team configuration those runs play, the check that the data set is there and the game log.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake_frontend.h"
#include "process.h"
#include "record_writer.h"

namespace zbtest {

using EnvList = std::vector<std::pair<std::string, std::string>>;

// Whether the generated data set holds every one of Files (paths inside it): runs are skipped
// until it does.
inline bool DataHas(std::initializer_list<const char*> Files) {
    struct stat St;
    for (const char* File : Files)
        if (stat((std::string(ZB_TEST_DATA_DIR) + "/" + File).c_str(), &St) != 0) return false;
    return true;
}

// What nearly every run needs: the key names and the English texts.
inline bool DataReady() {
    return DataHas({"misc/keys.csv", "Locale/en.txt"});
}

// Whether windowed runs can have a server of their own from xvfb-run.
inline bool XvfbRunAvailable() {
    return access("/usr/bin/xvfb-run", X_OK) == 0;
}

// A windowed engine on Display with Mesa's software rasteriser and no sound card. The display
// libraries keep allocations to the end of the process, which a leak check of a sanitizer build
// would blame on the engine, so windowed runs go without it.
inline EnvList WindowEnv(const std::string& Display) {
    return {{"SDL_AUDIODRIVER", "dummy"},
            {"SDL_VIDEODRIVER", "x11"},
            {"DISPLAY", Display},
            {"LIBGL_ALWAYS_SOFTWARE", "1"},
            {"ASAN_OPTIONS", "detect_leaks=0"}};
}

// Replays Record headless (--stats-only) with UserDir as the user folder.
inline ProcessOptions ReplayOptions(const std::string& UserDir, const std::string& Record,
                                    std::chrono::milliseconds Timeout = std::chrono::seconds(120)) {
    ProcessOptions O;
    O.args = {ZB_ENGINE_BINARY, "--user-prefix", UserDir, "--stats-only", Record};
    O.env = {{"SDL_AUDIODRIVER", "dummy"}};
    O.timeout = Timeout;
    return O;
}

// The engine's arguments for a replay at 640 x 480, headless or not.
inline std::vector<std::string> WindowReplayArgs(const std::string& UserDir, const std::string& Record, bool Headless) {
    std::vector<std::string> Args = {ZB_ENGINE_BINARY, "--user-prefix", UserDir, "--width", "640", "--height", "480"};
    if (Headless) Args.push_back("--stats-only");
    Args.push_back(Record);
    return Args;
}

// Replays Record at 640 x 480 in a window on Display; headless when Display is empty.
inline ProcessOptions WindowReplayOptions(const std::string& UserDir, const std::string& Record,
                                          const std::string& Display,
                                          std::chrono::milliseconds Timeout = std::chrono::seconds(120)) {
    ProcessOptions O;
    O.args = WindowReplayArgs(UserDir, Record, Display.empty());
    O.env = Display.empty() ? EnvList{{"SDL_AUDIODRIVER", "dummy"}} : WindowEnv(Display);
    O.timeout = Timeout;
    return O;
}

// Replays Record at 640 x 480 in a window on a server of its own that xvfb-run starts for the
// run (it picks a free display), or headless without one.
inline ProcessOptions XvfbRunReplayOptions(const std::string& UserDir, const std::string& Record, bool Headless) {
    ProcessOptions O;
    if (!Headless) O.args = {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1024x768x24"};
    for (const std::string& A : WindowReplayArgs(UserDir, Record, Headless)) O.args.push_back(A);
    O.env = {{"SDL_AUDIODRIVER", "dummy"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}};
    if (!Headless) O.env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
    O.timeout = std::chrono::seconds(120);
    return O;
}

// Two teams of one hedgehog each, Spiky of the team FirstTeam and Prickly of "Blue", with the
// default scheme; Extra commands go between the seed and theme and the teams. The moves are the
// caller's. The colours lie past the signed 32-bit range, so both read as 0 and the two teams
// make one clan: the game is over 2 s in and the engine halts 3 s later, so a run ends by itself
// before its first turn switch, which a demo without turn checksums could not pass.
inline RecordWriter TwoHogDemo(const std::string& FirstTeam = "Red", const std::vector<std::string>& Extra = {}) {
    RecordWriter R('D');
    R.Command("seed 42").Command("theme Nature");
    for (const std::string& Cmd : Extra) R.Command(Cmd);
    R.Scheme()
        .Team("p1", 4294901764u, FirstTeam)
        .Hedgehog(0, 100, "Spiky")
        .Scheme()
        .Team("p2", 4278190335u, "Blue")
        .Hedgehog(0, 100, "Prickly");
    return R;
}

// The game log a run left in the user folder UserDir (empty when there is none).
inline std::string GameLog(const std::string& UserDir) {
    std::string Text;
    ReadWholeFile(UserDir + "/Logs/game0.log", Text);
    return Text;
}

// Starts a headless engine for the front end with UserDir as the user folder and waits for it to
// connect.
inline bool StartHeadless(FakeFrontEnd& Front, const std::string& UserDir) {
    return Front.Listening() && Front.Start(ZB_ENGINE_BINARY, {"--user-prefix", UserDir, "--stats-only"}) &&
           Front.Accept();
}

// The configuration Before, then two teams of Hogs hedgehogs each: Red of player p1 and Blue of
// player p2, in clans of their own.
inline std::vector<std::string> TwoTeamConfig(std::vector<std::string> Before, int Hogs = 1) {
    for (const std::string& Cmd : TeamCommands("p1", 16711680u, "Red", Hogs)) Before.push_back(Cmd);
    for (const std::string& Cmd : TeamCommands("p2", 255u, "Blue", Hogs)) Before.push_back(Cmd);
    return Before;
}

// A turn's checksum: "N", four bytes and the stamp.
inline bool IsChecksum(const std::string& Message) {
    return Message.size() == 7 && Message[0] == 'N';
}

// A local game over the link: starts the engine with Args (after the link options) and Env,
// sends the local-game handshake and Config and waits for the first turn. The first turn's
// checksum, or nothing when any step failed.
inline std::optional<std::string> StartLocalGame(FakeFrontEnd& Front, const std::vector<std::string>& Args,
                                                 const std::vector<std::string>& Config, const EnvList& Env = {}) {
    using namespace std::chrono_literals;
    bool Ok = Front.Listening() && Front.Start(ZB_ENGINE_BINARY, Args, 300s, Env) && Front.Accept(60s) &&
              Front.Next(60s) && Front.Next() && Front.Send("TL");
    for (const std::string& Cmd : Config) Ok = Ok && Front.SendCommand(Cmd);
    if (!Ok || !Front.Send("!")) return std::nullopt;
    return Front.WaitFor(IsChecksum, 120s);
}

}  // namespace zbtest

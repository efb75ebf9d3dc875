// Fuzzes the reader of link and record messages: the stream cutter, the length checks, the
// control messages, the queue and the commands it runs. A bad message ends the engine through
// its fatal path (exit code 54 without a link), so every input runs in a child process; the
// parent fails only on a child that crashed, hung or ended any other way.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/commands.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/variables.h"
#include "world/teams.h"

namespace {

void Ignore(std::string&) {}

// The engine's "fatal" ends with exit(), whose exit handlers belong to the fuzzer in this
// process; the child ends with the engine's code without them.
void FatalInChild(std::string&) { _exit(54); }

void RunInput(const uint8_t* Data, size_t Size) {
    PreInitVariables();
    InitVariables();
    InitCommandModule();
    InitIpcModule();
    InitTeamsModule();
    for (const char* Name : {"+left", "-left", "+right", "-right", "+up", "-up", "+down", "-down", "+attack",
                             "-attack", "+precise", "-precise", "hjump", "ljump", "switch", "skip", "timer",
                             "setweap", "slot", "taunt", "gencmd", "hogsay", "chatmsg", "teamgone", "teamback",
                             "landcheck", "pause", "campvar", "missvar", "spectate", "forcequit"})
        RegisterCommand(Name, Ignore, true);
    if (std::getenv("ZB_FUZZ_INLINE") == nullptr) RegisterCommand("fatal", FatalInChild, true);
    RunMode = rmDemo;
    AddTeam(0)->RemoteDriven = true;
    SetUpTeamsForGame();
    // Fed in pieces of varying size, as a socket delivers them.
    std::string Buffer;
    size_t Pos = 0, Piece = 1;
    while (Pos < Size && NoFatalError) {
        const size_t Len = Piece < Size - Pos ? Piece : Size - Pos;
        CutIpcMessages(Buffer, Data + Pos, Len, "fuzz");
        Pos += Len;
        Piece = Piece * 3 % 97 + 1;
    }
    // Run the queue, jumping over the ticks where nothing is due.
    for (int Rounds = 0; Rounds < 100000 && IpcQueueHead != nullptr && NoFatalError; ++Rounds) {
        RunQueuedCommands();
        if (IpcQueueHead == nullptr) break;
        const uint64_t Due = (static_cast<uint64_t>(hiTicks) << 16) + IpcQueueHead->Stamp;
        GameTime = Due > GameTime && Due <= 0xFFFFFFFFu ? static_cast<uint32_t>(Due) : GameTime + 1;
    }
    FreeTeamsModule();
    FreeIpcModule();
    FreeCommandModule();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // ZB_FUZZ_INLINE=1 runs an input in the fuzzer's own process, to debug a finding.
    if (std::getenv("ZB_FUZZ_INLINE") != nullptr) {
        RunInput(Data, Size);
        return 0;
    }
    const pid_t Child = fork();
    if (Child == 0) {
        // Console lines of the engine would drown the fuzzer's own output.
        if (std::freopen("/dev/null", "w", stderr) == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr)
            _exit(3);
        alarm(10);
        RunInput(Data, Size);
        _exit(0);
    }
    int Status = 0;
    if (Child < 0 || waitpid(Child, &Status, 0) != Child) return 0;
    const bool CleanEnd = WIFEXITED(Status) && (WEXITSTATUS(Status) == 0 || WEXITSTATUS(Status) == 54);
    if (!CleanEnd) {
        std::fprintf(stderr, "message reader ended badly: %s %d\n", WIFEXITED(Status) ? "exit" : "signal",
                     WIFEXITED(Status) ? WEXITSTATUS(Status) : WTERMSIG(Status));
        std::abort();
    }
    return 0;
}

// Fuzzes the reader of link and record messages: the stream cutter, the length checks, the
// control messages, the queue and the commands it runs. A bad message ends the engine through
// its fatal path; here the "fatal" command throws back to the fuzzer instead of ending the
// process, so every input runs in the fuzzer's own process with coverage guidance, and a crash,
// a sanitizer report or a hang is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/commands.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/variables.h"
#include "world/teams.h"

namespace {

struct TFatalEnd {};

void Ignore(std::string&) {}

void FatalThrows(std::string&) { throw TFatalEnd{}; }

void FeedAndRun(const uint8_t* Data, size_t Size) {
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
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The engine's console and log lines would drown the fuzzer's own output. The fuzzer and the
    // sanitizers keep their own handle on the original standard error, so only the engine's
    // streams are pointed elsewhere. ZB_FUZZ_VERBOSE=1 keeps them, to debug a finding.
    if (std::getenv("ZB_FUZZ_VERBOSE") == nullptr) {
        if (FILE* Null = std::fopen("/dev/null", "w")) {
            stdout = Null;
            stderr = Null;
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    NoFatalError = true;
    PreInitVariables();
    InitModules({modVariables, modCommands, modLink, modTeams});
    for (const char* Name : {"+left", "-left", "+right", "-right", "+up", "-up", "+down", "-down", "+attack",
                             "-attack", "+precise", "-precise", "hjump", "ljump", "switch", "skip", "timer",
                             "setweap", "slot", "taunt", "gencmd", "hogsay", "chatmsg", "teamgone", "teamback",
                             "landcheck", "pause", "campvar", "missvar", "spectate", "forcequit"})
        RegisterCommand(Name, Ignore, true);
    RegisterCommand("fatal", FatalThrows, true);
    RunMode = rmDemo;
    AddTeam(0)->RemoteDriven = true;
    SetUpTeamsForGame();
    try {
        FeedAndRun(Data, Size);
    } catch (const TFatalEnd&) {
        // The engine would have ended here with its fatal exit code.
    }
    FreeModules({modCommands, modLink, modTeams});
    return 0;
}

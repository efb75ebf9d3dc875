// Fuzzes the reader of link and record messages: the stream cutter, the length checks, the
// control messages, the queue and the commands it runs. A bad message ends the engine through
// its fatal path, which comes back here as a return, so a crash, a sanitizer report or a hang is
// a finding and a refused message is not.
#include <cstdint>
#include <string>

#include "core/commands.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/variables.h"
#include "engine_fatal_return.h"
#include "world/teams.h"

namespace {

void Ignore(std::string&) {}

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

void FuzzEngineInput(const uint8_t* Data, size_t Size) {
    PreInitVariables();
    InitModules({modVariables, modCommands, modLink, modGears, modTeams});
    for (const char* Name :
         {"+left",    "-left",     "+right",   "-right",   "+up",     "-up",      "+down",    "-down",
          "+attack",  "-attack",   "+precise", "-precise", "hjump",   "ljump",    "switch",   "skip",
          "timer",    "setweap",   "slot",     "taunt",    "gencmd",  "hogsay",   "chatmsg",  "teamgone",
          "teamback", "landcheck", "pause",    "campvar",  "missvar", "spectate", "forcequit"})
        RegisterCommand(Name, Ignore, true);
    RegisterFatalReturn();
    RunMode = rmDemo;
    AddTeam(0)->RemoteDriven = true;
    SetUpTeamsForGame();
    RunCatchingFatal([&] { FeedAndRun(Data, Size); });
    FreeModules({modCommands, modLink, modGears, modTeams});
}

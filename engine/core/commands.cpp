// Console command registry and dispatch.
#include "core/commands.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"
#include "world/gears.h"
#include "world/teams.h"

// Turns command lines into handler calls through a linked list of named entries taken from a
// reusable block pool. Registration pushes an entry at the head; DispatchCommand notes the source,
// logs the line, splits it at the first blank, finds the entry, checks trust, mixes the checksum
// and calls the handler. ExecuteCommand and ExecuteUserCommand feed it, and handlers may re-enter
// it. InitCommandModule empties the list, so it has to run before modules register.
PCommandEntry CommandList = nullptr;
bool CommandFromRemote = false;
bool ConfigPhaseOpen = false;

namespace {

// Handlers may run commands themselves ("forcequit" runs "confirm"), so each nesting level gets
// its own argument buffer; the buffers keep their capacity, and dispatch does not allocate.
constexpr int ArgBufferDepth = 8;
std::array<std::string, ArgBufferDepth> ArgBuffers;
int DispatchDepth = 0;

struct DepthGuard {
    DepthGuard() { ++DispatchDepth; }
    ~DepthGuard() { --DispatchDepth; }
};

// The checksum word of a command name: its length in the top byte, then its first three
// characters, big-endian.
uint32_t CommandNameWord(std::string_view name) {
    // "skip" gives 0x04736B69; a name shorter than three characters is padded with zero bytes, so
    // "R" gives 0x01520000.
    uint32_t word = uint32_t(name.size() & 0xFF) << 24;
    for (size_t i = 0; i < 3; ++i) {
        uint32_t c = i < name.size() ? uint8_t(name[i]) : 0;
        word |= c << (8 * (2 - i));
    }
    return word;
}

// The entries live in blocks that outlast the registry: freeing the command module keeps them for
// the next start, so that starting the modules again (a new game in the same process, a test, an
// input of a fuzz target that restarts the engine's modules) allocates no entry.
constexpr size_t EntryBlockSize = 128;
std::vector<std::unique_ptr<TCommandEntry[]>> EntryBlocks;
size_t EntriesInUse = 0;

PCommandEntry NewEntry() {
    // True when each block is full, and also at the very start with no block. Growing the vector
    // moves only the block pointers, so entries already linked into CommandList stay where they
    // are.
    if (EntriesInUse == EntryBlocks.size() * EntryBlockSize) {
        TCommandEntry* Block = new (std::nothrow) TCommandEntry[EntryBlockSize];
        if (Block == nullptr) return nullptr;
        EntryBlocks.emplace_back(Block);
    }
    const size_t Index = EntriesInUse++;
    return &EntryBlocks[Index / EntryBlockSize][Index % EntryBlockSize];
}

// The fixed array has room for the prefix plus MaxCommandLineLength bytes, so the caller must cut
// cmd first, as DispatchCommand does. Replacement is byte for byte and never lengthens the line.
void LogCommandLine(std::string_view cmd) {
    std::array<char, LogPrefixCommand.size() + MaxCommandLineLength> line{};
    size_t n = 0;
    for (char c : LogPrefixCommand) line[n++] = c;
    for (char c : cmd) {
        uint8_t b = uint8_t(c);
        line[n++] = (b < 32 || b > 127) ? '?' : c;
    }
    LogLine(std::string_view(line.data(), n));
}

}  // namespace

void RegisterVariable(std::string_view Name, TCommandHandler Handler, bool Trusted, bool Rand) {
    PCommandEntry entry = NewEntry();
    if (entry == nullptr) {
        ExecuteCommand("fatal RegisterVariable: value = nil", true);
        return;
    }
    // A pooled entry may still hold values from before the last FreeCommandModule, so every field
    // is set here.
    entry->Name.assign(Name.substr(0, MaxCommandNameLength));
    entry->Handler = Handler;
    entry->Trusted = Trusted;
    entry->Rand = Rand;
    entry->Next = CommandList;
    CommandList = entry;
}

void RegisterCommand(std::string_view Name, TCommandHandler Handler, bool Trusted) {
    RegisterVariable(Name, Handler, Trusted, false);
}

void RegisterCommandTable(std::span<const TCommandSpec> Table) {
    for (const TCommandSpec& spec : Table) RegisterVariable(spec.Name, spec.Handler, spec.Trusted, spec.Rand);
}

PCommandEntry FindCommand(std::string_view Name) {
    // With duplicate names the latest registration wins, because the list runs from newest to
    // oldest.
    for (PCommandEntry e = CommandList; e != nullptr; e = e->Next)
        if (e->Name == Name) return e;
    return nullptr;
}

bool NoActiveHedgehog() {
    return ActiveTeam == nullptr || CurrentHedgehog == nullptr || CurrentHedgehog->Gear == nullptr;
}

void DispatchCommand(std::string_view CmdStr, bool TrustedSource, bool ExternalSource) {
    // Set before the empty-line check, so even an empty line updates it.
    CommandFromRemote = ExternalSource || !ActiveTeamIsLocal();
    if (CmdStr.empty()) return;
    if (CmdStr.size() > MaxCommandLineLength) CmdStr = CmdStr.substr(0, MaxCommandLineLength);
    LogCommandLine(CmdStr);

    const char prefix = CmdStr[0];
    // Only one prefix character is dropped. Both prefixes search the same list; '$' merely changes
    // the unknown-name message.
    if (prefix == '/' || prefix == '$') CmdStr.remove_prefix(1);
    std::string_view name = CmdStr;
    std::string_view arg;
    if (size_t blank = CmdStr.find(' '); blank != std::string_view::npos) {
        name = CmdStr.substr(0, blank);
        // Only the first blank separates: "/say  hi" with two blanks yields the name "say" and the
        // argument " hi".
        arg = CmdStr.substr(blank + 1);
    }

    PCommandEntry entry = FindCommand(name);
    if (entry == nullptr) {
        std::string line = prefix == '$' ? "Unknown variable: \"$" : "Unknown command: \"/";
        line.append(name);
        line.push_back('"');
        ConsoleWriteLine(line);
        return;
    }
    // A refused command has been logged by now but leaves DesyncChecksum untouched.
    if (!TrustedSource && !entry->Trusted) return;
    if (entry->Rand && !NoActiveHedgehog())
        DesyncChecksum = CommandNameWord(name) ^ DesyncChecksum ^ uint32_t(arg.size()) ^ uint32_t(GameTime);

    DepthGuard depth;
    // The guard has already counted this call, so the outermost command has depth 1 and uses
    // buffer 0. Depth 9 and beyond fall back to a local string. A nested line may point into the
    // outer handler's argument, which stays intact because each level writes its own buffer.
    if (DispatchDepth <= ArgBufferDepth) {
        std::string& buffer = ArgBuffers[size_t(DispatchDepth - 1)];
        buffer.assign(arg);
        entry->Handler(buffer);
    } else {
        std::string buffer(arg);
        entry->Handler(buffer);
    }
}

void ExecuteCommand(std::string_view CmdStr, bool TrustedSource) {
    DispatchCommand(CmdStr, TrustedSource, false);
}

void ExecuteUserCommand(std::string_view CmdStr) {
    const bool localHuman =
        ActiveTeam != nullptr && ActiveTeamIsLocal() && CurrentHedgehog != nullptr && CurrentHedgehog->BotLevel == 0;
    ExecuteCommand(CmdStr, localHuman);
    // The team is tested again because the command just run may have changed it.
    if (ActiveTeam != nullptr && ActiveTeamIsLocal() && ReadyTimeLeft > 1) ExecuteCommand("gencmd R", true);
}

void ReleaseHeldControl(uint32_t Bits) {
    struct Release {
        uint32_t Bit;
        std::string_view Command;
    };
    static constexpr std::array<Release, 5> Releases{{
        {0x1, "/-left"},
        {0x2, "/-right"},
        {0x4, "/-up"},
        {0x8, "/-down"},
        {0x20, "/-attack"},
    }};
    // Bits 0x21 run "/-left" and then "/-attack"; bits without a row, such as 0x10, are ignored.
    for (const Release& r : Releases)
        if (Bits & r.Bit) ExecuteCommand(r.Command, true);
}

void InitCommandModule() {
    FreeCommandModule();
    ConfigPhaseOpen = true;
}

void FreeCommandModule() {
    // Entries are not destroyed, but the next registrations overwrite them, so a pointer from
    // FindCommand must not be kept past this call.
    CommandList = nullptr;
    EntriesInUse = 0;
}

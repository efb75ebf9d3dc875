// Script loading and the script checksum.
#include "scripting/script_load.h"

#include <tessar.h>

#include <array>
#include <lua.hpp>
#include <string>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"
#include "scripting/lua_args.h"
#include "scripting/lua_host.h"
#include "scripting/lua_sandbox.h"

namespace {

// Runs a script through one path: the name is checked, the file opened, its text pulled block by
// block into lua_load, and the compiled chunk called at once. While Lua pulls blocks, the chosen
// reader also folds the text into DesyncChecksum, so loading and checksumming are a single pass.
// The reader state and the buffer are shared by all loads. A main chunk may load another script,
// because the outer text is fully read before that chunk runs.
constexpr std::string_view DataFolderPrefix = "//";
constexpr std::string_view LocaleFolder = "Locale/";
constexpr size_t ExtensionLength = 4;

// Reader state, reset by every load and shared by both readers.
bool InComment = false;
bool InString = false;
// Any value other than '-' or a backslash will do: the first character of a file must not complete
// a pair. It carries over between blocks, so a "--" split across two of them is still seen.
char PreviousChar = 'X';
uint32_t BraceCount = 0;
uint32_t AlphanumericCount = 0;
uint32_t Accumulator = 0;

std::array<char, PhysfsReaderBlockSize> ReadBuffer{};

// '[' counts too, so the text of a "--[[" block comment is treated as code from the second bracket
// on.
bool EndsComment(char C) {
    return C == '\r' || C == '\n' || C == '[';
}

bool IsAlphanumeric(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9');
}

// Wraps the chosen reader so that a precompiled chunk never reaches Lua's undump.
struct TGuardedRead {
    lua_Reader Inner;
    void* File;
    bool First;
    bool Binary;
};

// Only the first non-empty block is checked, as the signature can only stand there. Returning null
// looks like the end of the file to Lua, which then compiles an empty chunk successfully; Binary
// is how the loader learns of the refusal.
const char* GuardedReader(lua_State* L, void* Data, size_t* Size) {
    TGuardedRead* Read = static_cast<TGuardedRead*>(Data);
    const char* Block = Read->Inner(L, Read->File, Size);
    if (Read->First && Block != nullptr && *Size > 0) {
        Read->First = false;
        if (Block[0] == LUA_SIGNATURE[0]) {
            Read->Binary = true;
            *Size = 0;
            return nullptr;
        }
    }
    return Block;
}

}  // namespace

// DesyncChecksum is left alone, so it builds up over successive loads.
void ResetScriptReaders() {
    InComment = InString = false;
    PreviousChar = 'X';
    BraceCount = AlphanumericCount = Accumulator = 0;
}

const char* ChecksummingScriptReader(lua_State* L, void* Data, size_t* Size) {
    // Reseeds for each block, not once per file, so the block boundaries take part in the result.
    SeedRandom(Seed, true);
    const char* Block = physfsReader(L, Data, Size);
    if (Block == nullptr || *Size == 0) return Block;
    for (size_t I = 0; I < *Size; ++I) {
        const char C = Block[I];
        if (PreviousChar == '-' && C == '-') {
            // The first dash of a comment passes before the comment is recognised. Dashes are
            // therefore never mixed in, and "x -- note" counts the same as "x".
            InComment = true;
        } else if (!InComment && C >= '!' && C <= '~' && C != '-') {
            MixIntoRandom(static_cast<uint8_t>(C));
            DesyncChecksum ^= RandomBelow(0xFFFFFFFFu);
        }
        PreviousChar = C;
        if (EndsComment(C)) InComment = false;
    }
    return Block;
}

const char* DataChunkReader(lua_State* L, void* Data, size_t* Size) {
    const char* Block = physfsReader(L, Data, Size);
    if (Block == nullptr || *Size == 0) return Block;
    for (size_t I = 0; I < *Size; ++I) {
        const char C = Block[I];
        if (!InComment && C == '"' && PreviousChar != '\\') InString = !InString;
        if (!InString && PreviousChar == '-' && C == '-') InComment = true;
        if (!InString && !InComment) {
            Accumulator ^= static_cast<uint32_t>(static_cast<uint8_t>(C)) << (I % 4);
            // The counts cover the characters before this one and never go down. A plain table
            // such as return {["01"] = "Hi"} reaches 6 alphanumerics and 2 braces outside its
            // strings, so it leaves the checksum alone. Past a limit, the checksum is replaced,
            // not mixed.
            if (C == '#' || C == '(' || C == ')' || C == '+' || BraceCount > 2 || AlphanumericCount > 6)
                DesyncChecksum = Accumulator;
            if (C == '{' || C == '}') ++BraceCount;
            if (IsAlphanumeric(C)) ++AlphanumericCount;
        }
        PreviousChar = C;
        if (EndsComment(C)) InComment = false;
    }
    return Block;
}

bool LoadScriptFile(std::string_view Name, bool MustExist) {
    ResetScriptReaders();
    // Names come from scripts, the link and record files: only paths inside the data folders.
    if (!IsSafeDataName(Name)) {
        ScriptError("Script name refused: \"" + std::string(Name) + "\"");
        return false;
    }
    const std::string Path = std::string(DataFolderPrefix) + std::string(Name);
    if (!DataFileExists(Path)) {
        if (MustExist)
            Fatal("Script not found: " + std::string(Name));
        else
            LogLine("[LUA] Script not found: " + std::string(Name));
        return false;
    }
    const PDataFile File = OpenDataFileForRead(Path);
    if (File == nullptr) {
        Fatal("Error reading script: " + std::string(Name));
        return false;
    }
    if (LuaState == nullptr) {
        CloseDataFile(File);
        return false;
    }
    // The length test keeps the unsigned subtraction from wrapping. "//Scripts/Foo.lua" gives
    // "Scripts/Foo.zbp".
    if (Path.size() >= DataFolderPrefix.size() + ExtensionLength) {
        const std::string Package =
            Path.substr(DataFolderPrefix.size(), Path.size() - DataFolderPrefix.size() - ExtensionLength) + ".zbp";
        zanborMountPackage(Package.c_str());
    }
    physfsReaderSetBuffer(ReadBuffer.data());
    TGuardedRead Read{ChecksummingScriptReader, File, true, false};
    if (Path.find(LocaleFolder) != std::string::npos)
        Read.Inner = DataChunkReader;
    else
        SeedRandom(Seed, true);
    int Status = 0;
    {
        // A huge script is refused by the memory limit while it is compiled.
        TScriptCall Call(Name);
        Status = lua_load(LuaState, GuardedReader, &Read, Path.c_str());
    }
    CloseDataFile(File);
    physfsReaderSetBuffer(nullptr);
    // Swaps the empty function for a message, so the error branch below finds exactly one value to
    // pop.
    if (Status == 0 && Read.Binary) {
        lua_pop(LuaState, 1);
        lua_pushstring(LuaState, "binary chunks are not accepted");
        Status = LUA_ERRSYNTAX;
    }
    if (Status != 0) {
        size_t Len = 0;
        const char* Message = lua_tolstring(LuaState, -1, &Len);
        // Copied before the pop, after which Lua may collect the string.
        const std::string Text = Message ? std::string(Message, Len) : std::string();
        lua_pop(LuaState, 1);
        ScriptError("Failed to load " + std::string(Name) + "(error " + std::to_string(Status) + ")");
        ScriptError(Text);
        return false;
    }
    ConsoleWriteLine("Lua: " + std::string(Name) + " loaded");
    // A main chunk that fails at run time still counts as loaded; only the sandbox stopping it is
    // reported, or an endless main chunk would end without a word.
    int RunStatus = 0;
    {
        TScriptCall Call(Name);
        RunStatus = lua_pcall(LuaState, 0, 0, 0);
    }
    if (RunStatus != 0) {
        if (SandboxStoppedScript()) {
            size_t Len = 0;
            const char* Message = lua_tolstring(LuaState, -1, &Len);
            ScriptError("Error while running " + std::string(Name) + ": " +
                        (Message ? std::string(Message, Len) : std::string()));
        }
        lua_pop(LuaState, 1);
    }
    ScriptActive = true;
    return true;
}

int LuaZanborScriptLoad(lua_State* L) {
    if (!CheckArgCountEither(L, 1, 2, "ZanborScriptLoad", "scriptPath [, mustExist]")) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // A missing second argument means the script must exist.
    const bool MustExist = lua_gettop(L) == 2 ? LuaArgBool(L, 2) : true;
    const std::string Name = LuaArgShortString(L, 1);
    lua_pushboolean(L, LoadScript(Name, MustExist) ? 1 : 0);
    return 1;
}

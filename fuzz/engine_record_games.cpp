// Fuzzes a record file played as a whole game: the stream cutter, the length checks and the
// control messages, then the configuration commands, teams, hedgehogs and schemes it carries,
// the land, the start of the game and a bounded number of game ticks with the stamped moves run
// by the real world, gears and scripting, as the headless replay of a demo does. Every module a
// game needs is started and freed per input; lands come only from map folders, the fuzzer's own
// tiny map among them. A bad record ends the engine through its fatal path, which comes back
// here as a return, so a crash, a sanitizer report or a hang is a finding and a refused record
// is not. A whole game takes a tenth of a second or more, so this target tries few inputs; the
// stream target (engine_link_stream) fuzzes the same messages without a land thousands of times
// faster.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/commands.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/game.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/locale.h"
#include "core/ticks.h"
#include "core/variables.h"
#include "engine_fatal_return.h"
#include "presentation/fonts.h"
#include "presentation/keys.h"
#include "presentation/sound.h"
#include "presentation/store.h"
#include "scripting/hooks.h"
#include "world/ammo.h"
#include "world/teams.h"

namespace {

// Game ticks one input may play, and the frames that may pass without a tick (a paused game).
constexpr uint32_t MaxGameTicks = 3000;
constexpr int32_t MaxFrames = 200;
// One frame's lag; with the fast-forward held from this frame on, it runs five times as many
// ticks, well under the headless budget that would play the whole record at once.
constexpr int32_t FrameLag = 100;

std::filesystem::path UserFolderPath() {
    return std::filesystem::temp_directory_path() / ("zb_fuzz_record_" + std::to_string(getpid()));
}

// The map's script: a few hooks that read and change the gears while the game runs.
constexpr const char* TinyMapScript = R"(
function onGameStart()
    WriteLnToConsole("Tiny map script running")
end
function onGameTick()
    if GameTime % 250 == 0 and CurrentHedgehog ~= nil then
        local X, Y = GetX(CurrentHedgehog), GetY(CurrentHedgehog)
        if X ~= nil and Y ~= nil and GameTime % 1000 == 0 then
            SetHealth(CurrentHedgehog, GetHealth(CurrentHedgehog) + 1)
        end
    end
end
function onGearAdd(Gear)
    if gtGrenade ~= nil and GetGearType(Gear) == gtGrenade then
        SetTimer(Gear, 1500)
    end
end
)";

// A map of the user's data folder far smaller than those of the data set, so that most inputs
// spend their time in the game rather than in colouring a large land: a mask of ground with a
// hill and a gap, the theme and hedgehog limit of its "map.cfg", and a small script.
void WriteTinyMap(const std::filesystem::path& Folder) {
    std::filesystem::create_directories(Folder);
    if (FILE* Cfg = std::fopen((Folder / "map.cfg").c_str(), "wb")) {
        std::fputs("Nature\n8\n", Cfg);
        std::fclose(Cfg);
    }
    if (FILE* Script = std::fopen((Folder / "map.lua").c_str(), "wb")) {
        std::fputs(TinyMapScript, Script);
        std::fclose(Script);
    }
    constexpr int W = 256, H = 128;
    SDL_Surface* Mask = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    if (Mask == nullptr) __builtin_trap();
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            const int Ground = 80 - (X > 60 && X < 120 ? (X < 90 ? X - 60 : 120 - X) : 0);
            const bool Solid = Y >= Ground && !(X >= 170 && X < 180 && Y < 110);
            const bool Hard = Y >= 124;
            uint32_t Pixel = 0;
            if (Solid) Pixel = SDL_MapRGBA(Mask->format, Hard ? 255 : 0, 0, 0, 255);
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Mask->pixels) + Y * Mask->pitch)[X] = Pixel;
        }
    const bool Saved = IMG_SavePNG(Mask, (Folder / "mask.png").c_str()) == 0;
    SDL_FreeSurface(Mask);
    if (!Saved) __builtin_trap();
}

// The user folder of the fuzzing process (logs, settings, the tiny map "Tiny"), removed when it
// ends.
std::string UserFolder() {
    static const std::string Folder = [] {
        const std::filesystem::path Path = UserFolderPath();
        WriteTinyMap(Path / "Data" / "Maps" / "Tiny");
        std::atexit([] {
            std::error_code Ignored;
            std::filesystem::remove_all(UserFolderPath(), Ignored);
        });
        return Path.string();
    }();
    return Folder;
}

void ReadRecord(const uint8_t* Data, size_t Size) {
    // Fed in pieces of varying size, as a file or a socket delivers them.
    std::string Buffer;
    size_t Pos = 0, Piece = 1;
    while (Pos < Size && NoFatalError) {
        const size_t Len = Piece < Size - Pos ? Piece : Size - Pos;
        CutIpcMessages(Buffer, Data + Pos, Len, "fuzz");
        Pos += Len;
        Piece = Piece * 3 % 97 + 1;
    }
}

// The configuration part and game loop of the engine's game routine, headless, without a window.
void PlayRecord(const uint8_t* Data, size_t Size) {
    InitKeyNames();
    LoadLocale(LocaleFileName);
    LoadFonts();
    LoadDefaultClanColors("/Config/settings.ini");
    if (!NoFatalError) return;
    ReadRecord(Data, Size);
    if (!NoFatalError) return;
    RunGameInit();
    SendUnstampedMessage("eproto " + std::to_string(ProtocolVersion));
    SetUpTeamsForGame();
    AttachAmmoStoresToHogs();
    OpenAudio();
    ConfigPhaseOpen = false;
    if (!Ensure(GameParamFlags == gpfNeededForGame,
                "Some parameters not set (flags = " + std::to_string(GameParamFlags) + ")"))
        return;
    // Only a land from a map folder is built: the generators make lands many times the tiny
    // map's, which take seconds under the sanitizers and would pass for hangs (the land targets
    // and tests cover them).
    if (DataPaths[dpMap].empty()) return;
    // Land generation and the start of the game take one frame each.
    for (int32_t Frame = 0; Frame < 2 && NoFatalError && EngineState < esRunning; ++Frame) FrameStep(0);
    for (int32_t Frame = 0; Frame < MaxFrames && NoFatalError && GameTime < MaxGameTicks &&
                            (EngineState == esRunning || EngineState == esQuitAsked);
         ++Frame) {
        FastForwardActive = true;
        FastForwardStart = WallClockTicks;
        AdvanceGameTicks(FrameLag);
    }
}

}  // namespace

void FuzzEngineInput(const uint8_t* Data, size_t Size) {
    PreInitVariables();
    DataPrefix = ZB_DATA_DIR;
    UserPrefix = UserFolder();
    HeadlessMode = true;
    RunMode = rmDemo;
    const TModuleSet Modules = RunModules(true);
    InitModules(Modules);
    RegisterFatalReturn();
    RunCatchingFatal([&] { PlayRecord(Data, Size); });
    if (std::getenv("ZB_FUZZ_VERBOSE") != nullptr) std::printf("fuzz: game time %u\n", GameTime);
    // A fatal report inside the freeing ends the input at the entry, like any other.
    FreeModules(Modules);
}

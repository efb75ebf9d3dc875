// Command line: reads the options once, before any module starts.
//
// Texts go to two streams: usage, protocol number and informative lines to standard output,
// every complaint to standard error. Any malformed argument makes the whole parse fail
// (`rmBadCommandLine`), so nothing is run and the process ends with exit code 51.
#include "core/command_line.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "core/data_layer.h"
#include "core/flags.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "core/variables.h"

bool InternalMode = false;
bool InfoOptionShown = false;
bool SampleGameRun = false;

namespace {

// Longest Base64 text that decodes to at most MaxArgumentLength bytes.
constexpr size_t MaxBase64ArgumentLength = (MaxArgumentLength / 3) * 4;

// The argument list of the walk in progress; "--recorder" reads its seven values from it.
const std::vector<std::string>* WalkArgs = nullptr;

void Out(std::string_view Line) {
    WriteLineToStream(stdout, Line);
    std::fflush(stdout);
}

void Err(std::string_view Line) {
    WriteLineToStream(stderr, Line);
    std::fflush(stderr);
}

std::string Quoted(std::string_view S) {
    return "\"" + std::string(S) + "\"";
}

void PrintGciBanner() {
    Out("  .-~~~~-.   zbengine");
    Out(" /  o   o\\   turn-based artillery with hedgehogs");
    Out("<    __   >  protocol " + std::to_string(ProtocolVersion));
    Out(" `-.____.-'");
}

// Parses a signed 32-bit number: leading blanks, an optional sign, then decimal digits, or "$"
// (or "0x") and hexadecimal digits. A hexadecimal number may use all 32 bits (it is read as the
// bit pattern), a decimal one must fit the signed range. False on anything else.
bool ParseInt32(std::string_view S, int32_t& Result) {
    size_t i = 0;
    while (i < S.size() && (S[i] == ' ' || S[i] == '\t')) ++i;
    bool neg = false;
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) neg = S[i++] == '-';
    bool hex = false;
    if (i < S.size() && S[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= S.size()) return false;
    uint64_t value = 0;
    const uint64_t limit = hex ? 0xFFFFFFFFull : (neg ? 0x80000000ull : 0x7FFFFFFFull);
    for (; i < S.size(); ++i) {
        const char c = S[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * (hex ? 16 : 10) + uint64_t(digit);
        if (value > limit) return false;
    }
    uint32_t bits = static_cast<uint32_t>(value);
    if (neg) bits = 0u - bits;
    Result = static_cast<int32_t>(bits);
    return true;
}

// A string value with a caller-chosen length limit; the limit is reported, never applied by
// cutting, since a cut path or name would silently point somewhere else.
std::string ReadStringArgumentMax(std::string_view Option, const std::string& Value, int32_t& Index, bool& Error,
                                  size_t MaxLength) {
    ++Index;
    Error = Value.empty() || Value.compare(0, 2, "--") == 0;
    if (Error) {
        Err("ERROR: " + std::string(Option) + " expects a string, you passed " + Quoted(Value) + "!");
    } else if (Value.size() > MaxLength) {
        Error = true;
        Err("ERROR: " + std::string(Option) + " expects a string of at most " + std::to_string(MaxLength) +
            " characters, you passed " + std::to_string(Value.size()) + "!");
    }
    return Value;
}

// The value of an option whose name ends in 64, decoded. A decoded NUL would cut the text where
// it is handed to C libraries, so it is refused.
std::string ReadBase64Argument(std::string_view Option, const std::string& Value, int32_t& Index, bool& Error) {
    std::string encoded = ReadStringArgumentMax(Option, Value, Index, Error, MaxBase64ArgumentLength);
    if (Error) return {};
    std::string decoded = Base64ToText(encoded);
    if (decoded.find('\0') != std::string::npos) {
        Error = true;
        Err("ERROR: " + std::string(Option) + " decodes to a text with a NUL character!");
    }
    return decoded;
}

// Even, rounded toward zero, and not below the minimum.
int32_t WindowSide(int32_t N, int32_t Minimum) {
    return std::max(Minimum, N - N % 2);
}

void ApplyStereo(int32_t N) {
    GrayscaleMode = false;
    if (N >= 7 && N <= 12) {
        GrayscaleMode = true;
        StereoMode = N - 6;
    } else if (N <= 6) {
        StereoMode = std::max(N, 0);
    } else {
        StereoMode = std::min(N - 6, 8);
    }
}

void ApplyZoomOption(int32_t N) {
    if (N == 100) return;
    float zoom = static_cast<float>(N) / 100.0f * 2.0f;
    if (static_cast<double>(zoom) < ZoomLowest) zoom = static_cast<float>(ZoomLowest);
    if (static_cast<double>(zoom) > ZoomHighest) zoom = static_cast<float>(ZoomHighest);
    ZoomDefault = zoom;
    ZoomNow = zoom;
    ZoomTarget = zoom;
}

// A recorder value that becomes part of a file name in the user folder: one safe name element.
bool CheckRecorderName(std::string_view What, const std::string& Value) {
    if (Value.empty()) return true;
    const bool safe = Value.size() <= MaxArgumentLength && IsSafeDataName(Value) &&
                      Value.find('/') == std::string::npos && Value.find('\\') == std::string::npos;
    if (!safe)
        Err("ERROR: --recorder expects a plain file name for the " + std::string(What) + ", you passed " +
            Quoted(Value) + "!");
    return safe;
}

// Seven values follow "--recorder", taken without the usual checks; a missing one reads as empty.
void ReadRecorderValues(TOptionValue& Value, int32_t& Index) {
    for (size_t k = 0; k < Value.Values.size(); ++k) {
        const size_t at = size_t(Index) + 1 + k;
        if (WalkArgs && at < WalkArgs->size()) Value.Values[k] = (*WalkArgs)[at];
    }
    Index += static_cast<int32_t>(Value.Values.size());
}

void ApplyRecorder(TOptionValue& Value) {
    const auto& v = Value.Values;
    RecordFramerateNum = TextToInt(v[0]);
    RecordFramerateDen = TextToInt(v[1]);
    RecordPrefix = v[2];
    RecordFormat = v[3];
    RecordVideoCodec = v[4];
    RecordQuality = TextToInt(v[5]);
    RecordAudioCodec = v[6];
    RunMode = rmVideoRecord;
    bool ok = CheckRecorderName("prefix", RecordPrefix);
    ok = CheckRecorderName("format", RecordFormat) && ok;
    Value.Error = !ok;
}

void ApplyPort(TOptionValue& Value) {
    if (!InternalMode) {
        Err("ERROR: use of --port is not allowed!");
        Value.Error = true;
    } else if (!Value.Error) {
        IpcPort = static_cast<uint16_t>(Value.Number & 0xFFFF);
    }
}

void ApplyStatsOnly(TOptionValue&) {
    HeadlessMode = true;
    QualityFlags = rqLowQuality;
    SetSoundEnabled(false);
    SetMusicEnabled(false);
    SetInitialVolume(0);
}

// A display is usable when one is named and the video system starts on it; the probe is shut
// down again at once, the game routine starts its own.
bool DisplayUsable() {
    const char* X = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    const char* Driver = std::getenv("SDL_VIDEODRIVER");
    const bool Named =
        (X != nullptr && *X != 0) || (Wayland != nullptr && *Wayland != 0) || (Driver != nullptr && *Driver != 0);
    if (!Named || SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_Quit();
    return true;
}

// The running program's own file, links resolved, so that the folder beside it is the installed
// one even when the program is started through a link on the PATH. Empty when the system cannot
// tell (no /proc).
std::filesystem::path RunningProgram() {
    std::error_code Failed;
    std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe", Failed);
    if (Failed) return {};
    return Program;
}

// "--sample" without a record file of its own: the saved game continued in a window, or, with
// no display, the demo replayed as with "--stats-only".
void ChooseSampleGame() {
    if (!HeadlessMode && DisplayUsable()) {
        DemoFileName = DataPrefix + std::string(SampleSavedGamePath);
        return;
    }
    DemoFileName = DataPrefix + std::string(SampleDemoPath);
    TOptionValue None;
    ApplyStatsOnly(None);
}

void ApplyLuaTest(TOptionValue& Value) {
    LuaTestMode = true;
    SetSoundEnabled(false);
    if (!Value.Error) Out("Lua test file specified: " + Value.Text);
}

void ShowUsage(TOptionValue&) {
    for (const std::string& line : UsageLines()) Out(line);
    RunMode = rmInfoShown;
    InfoOptionShown = true;
}

void ShowProtocol(TOptionValue&) {
    Out(std::to_string(ProtocolVersion));
    RunMode = rmInfoShown;
    InfoOptionShown = true;
}

constexpr std::array<std::string_view, ugCount> UsageGroupTitles = {
    "", "File locations:", "Graphics:", "Audio:", "HUD:", "Miscellaneous:", "Advanced options:",
};

constexpr std::array<std::string_view, 7> UsageIntro = {
    "This is the Zanbor Engine (zbengine), used to play Zanbor games and demos.",
    "Use the command-line arguments to play a demo.",
    "",
    "Usage: zbengine <path to demo file> [options]",
    "",
    "where [options] can be any of the following:",
    "",
};

}  // namespace

int32_t ReadNumberArgument(std::string_view Option, const std::string& Value, int32_t& Index, bool& Error) {
    ++Index;
    int32_t n = 0;
    Error = !ParseInt32(Value, n);
    if (Error) Err("ERROR: " + std::string(Option) + " expects a number, you passed " + Quoted(Value) + "!");
    return n;
}

std::string ReadStringArgument(std::string_view Option, const std::string& Value, int32_t& Index, bool& Error) {
    return ReadStringArgumentMax(Option, Value, Index, Error, MaxArgumentLength);
}

// Rows in the order of the usage text; options without a help line stand beside their kin. A
// number option's action runs even when the number was refused (the run stops anyway); a string
// reaches its target only when it was accepted.
const std::array<TOption, OptionCount> OptionTable = {{
    {"--prefix", okString, &DataPrefix, nullptr, ugFiles, "path to folder",
     "Set the path to the system game data folder"},
    {"--prefix64", okBase64, &DataPrefix, nullptr, ugNone, "", ""},
    {"--user-prefix", okString, &UserPrefix, nullptr, ugFiles, "path to folder",
     "Set the path to the custom data folder to find game content"},
    {"--user-prefix64", okBase64, &UserPrefix, nullptr, ugNone, "", ""},
    {"--overlay", okString, &OverlayPrefix, nullptr, ugFiles, "path to folder or .zbp",
     "Mount an additional data overlay on top of the system data folder"},
    {"--overlay64", okBase64, &OverlayPrefix, nullptr, ugNone, "", ""},
    {"--locale", okString, &LocaleFileName, nullptr, ugFiles, "name of file",
     "Set the game language (en.txt for example)"},

    {"--width", okNumber, nullptr, [](TOptionValue& V) { WindowWidth = WindowSide(V.Number, MinWindowWidth); },
     ugGraphics, "width in pixels", "Set game window width"},
    {"--height", okNumber, nullptr, [](TOptionValue& V) { WindowHeight = WindowSide(V.Number, MinWindowHeight); },
     ugGraphics, "height in pixels", "Set game window height"},
    {"--maximized", okSwitch, nullptr, [](TOptionValue&) { WindowMaximized = true; }, ugGraphics, "",
     "Start in maximized window"},
    {"--fullscreen", okSwitch, nullptr, [](TOptionValue&) { FullscreenOn = true; }, ugGraphics, "",
     "Start in fullscreen"},
    {"--fullscreen-width", okNumber, nullptr,
     [](TOptionValue& V) { FullscreenWidth = std::max(MinWindowWidth, V.Number); }, ugGraphics, "width in pixels",
     "Set fullscreen width"},
    {"--fullscreen-height", okNumber, nullptr,
     [](TOptionValue& V) { FullscreenHeight = std::max(MinWindowHeight, V.Number); }, ugGraphics, "height in pixels",
     "Set fullscreen height"},
    {"--low-quality", okSwitch, nullptr, [](TOptionValue&) { QualityFlags = rqLowQuality; }, ugGraphics, "",
     "Lowers the game quality"},
    {"--zoom", okNumber, nullptr, [](TOptionValue& V) { ApplyZoomOption(V.Number); }, ugGraphics, "percent",
     "Start with custom zoom level"},

    {"--volume", okNumber, nullptr, [](TOptionValue& V) { SetInitialVolume(std::max(V.Number, 0)); }, ugAudio,
     "sound level", "Set volume between 0 and 100"},
    {"--nomusic", okSwitch, nullptr, [](TOptionValue&) { SetMusicEnabled(false); }, ugAudio, "", "Disable music"},
    {"--nosound", okSwitch, nullptr, [](TOptionValue&) { SetSoundEnabled(false); }, ugAudio, "",
     "Disable sound effects"},
    {"--nodampen", okSwitch, nullptr, [](TOptionValue&) { SetVolumeDampening(false); }, ugAudio, "",
     "Don't dampen sound volume when game application loses focus"},

    {"--altdmg", okSwitch, nullptr, [](TOptionValue&) { AltDamageDisplay = true; }, ugHud, "",
     "Show alternative damage"},
    {"--no-teamtag", okSwitch, nullptr, [](TOptionValue&) { TagDisplayMask &= ~tagTeamName; }, ugHud, "",
     "Disable team name tags"},
    {"--no-hogtag", okSwitch, nullptr, [](TOptionValue&) { TagDisplayMask &= ~tagHogName; }, ugHud, "",
     "Disable hedgehog name tags"},
    {"--no-healthtag", okSwitch, nullptr, [](TOptionValue&) { TagDisplayMask &= ~tagHealth; }, ugHud, "",
     "Disable hedgehog health tags"},
    {"--translucent-tags", okSwitch, nullptr, [](TOptionValue&) { TagDisplayMask |= tagTranslucent; }, ugHud, "",
     "Enable translucent name and health tags"},
    {"--showfps", okSwitch, nullptr, [](TOptionValue&) { ShowFramesPerSecond = true; }, ugHud, "",
     "Show frames per second"},

    {"--nick", okNickname, &PlayerNickname, nullptr, ugMisc, "name", "Set user nickname"},
    {"--help", okSwitch, nullptr, ShowUsage, ugMisc, "", "Show a list of command-line options and exit"},
    {"--protocol", okSwitch, nullptr, ShowProtocol, ugMisc, "", "Display protocol number and exit"},
    {"--gci", okSwitch, nullptr, [](TOptionValue&) { PrintGciBanner(); }, ugNone, "", ""},
    {"--no-holiday-silliness", okSwitch, nullptr, [](TOptionValue&) { HolidaySilliness = false; }, ugNone, "", ""},

    {"--stereo", okNumber, nullptr, [](TOptionValue& V) { ApplyStereo(V.Number); }, ugAdvanced, "value",
     "Set stereoscopic rendering (1 to 14)"},
    {"--frame-interval", okNumber, nullptr, [](TOptionValue& V) { FrameIntervalMs = V.Number; }, ugAdvanced,
     "milliseconds", "Set minimum interval (in ms) between each frame. Eg, 40 would make the game run at most 25 fps"},
    {"--raw-quality", okNumber, nullptr, [](TOptionValue& V) { QualityFlags = static_cast<uint32_t>(V.Number); },
     ugAdvanced, "flags", "Manually specify the reduced quality flags"},
    {"--stats-only", okSwitch, nullptr, ApplyStatsOnly, ugAdvanced, "",
     "Write the round information to console without launching the game, useful for statistics only"},
    {"--lua-test", okString, &LuaTestFile, ApplyLuaTest, ugAdvanced, "path to script", "Run a Lua test script"},

    // Counts only as the first argument (see ReadArgumentList).
    {"--internal", okSwitch, nullptr, nullptr, ugNone, "", ""},
    {"--port", okNumber, nullptr, ApplyPort, ugNone, "", ""},
    {"--recorder", okRecorder, nullptr, ApplyRecorder, ugNone, "", ""},
    {"--landpreview", okSwitch, nullptr, [](TOptionValue&) { RunMode = rmLandPreview; }, ugNone, "", ""},
    {"--sample", okSwitch, nullptr, [](TOptionValue&) { SampleGameRun = true; }, ugNone, "", ""},
}};

std::vector<std::string> UsageLines() {
    std::vector<std::string> lines(UsageIntro.begin(), UsageIntro.end());
    for (int group = ugNone + 1; group < ugCount; ++group) {
        if (group > ugNone + 1) lines.emplace_back();
        lines.emplace_back(UsageGroupTitles[size_t(group)]);
        for (const TOption& option : OptionTable) {
            if (option.Group != group) continue;
            std::string line = "  " + std::string(option.Name);
            if (!option.ValueHint.empty()) line += " <" + std::string(option.ValueHint) + ">";
            lines.push_back(line + ": " + std::string(option.Help));
        }
    }
    return lines;
}

bool ApplyArgument(const std::string& Arg, const std::string& Next, int32_t& Index) {
    const auto found =
        std::find_if(OptionTable.begin(), OptionTable.end(), [&](const TOption& option) { return option.Name == Arg; });
    if (found == OptionTable.end()) {
        if (DemoFileName.empty() && Arg.compare(0, 2, "--") != 0) {
            if (Arg.size() > MaxArgumentLength) {
                Err("ERROR: the demo file name is longer than " + std::to_string(MaxArgumentLength) + " characters!");
                return true;
            }
            DemoFileName = Arg;
            return false;
        }
        Err(Quoted(Arg) + " is not a valid option.");
        return true;
    }

    const TOption& option = *found;
    TOptionValue value;
    switch (option.Kind) {
        case okSwitch:
        case okCount:
            break;
        case okNumber:
            value.Number = ReadNumberArgument(Arg, Next, Index, value.Error);
            break;
        case okString:
            value.Text = ReadStringArgument(Arg, Next, Index, value.Error);
            break;
        case okBase64:
            value.Text = ReadBase64Argument(Arg, Next, Index, value.Error);
            break;
        case okNickname:
            value.Text = InternalMode ? ReadBase64Argument(Arg, Next, Index, value.Error)
                                      : ReadStringArgument(Arg, Next, Index, value.Error);
            break;
        case okRecorder:
            ReadRecorderValues(value, Index);
            break;
    }
    if (option.Target != nullptr && !value.Error) *option.Target = value.Text;
    if (option.Action != nullptr) option.Action(value);
    return value.Error;
}

std::string DefaultDataFolder(const std::filesystem::path& Program) {
    namespace fs = std::filesystem;
    if (Program.is_absolute()) {
        const fs::path Installed = (Program.parent_path() / ZB_INSTALLED_DATA_DIR).lexically_normal();
        std::error_code Failed;
        if (fs::is_directory(Installed, Failed)) return Installed.string();
    }
    return ZB_DATA_DIR;
}

void ReadArgumentList(const std::vector<std::string>& Args) {
    const int32_t count = static_cast<int32_t>(Args.size()) - 1;  // arguments after the program
    InternalMode = count >= 1 && Args[1] == "--internal";
    InfoOptionShown = false;
    UserPrefix = ".";
    DataPrefix = DefaultDataFolder(RunningProgram());
    OverlayPrefix.clear();
    DemoFileName.clear();
    SampleGameRun = false;

    WalkArgs = &Args;
    bool anyError = false;
    for (int32_t index = 1; index <= count; ++index) {
        const std::string& next = index < count ? Args[size_t(index) + 1] : Args[size_t(index)];
        if (ApplyArgument(Args[size_t(index)], next, index)) anyError = true;
    }
    WalkArgs = nullptr;
    if (anyError) RunMode = rmBadCommandLine;

    if (InternalMode && count <= 1) {
        Err("The \"--internal\" option should not be manually used!");
        RunMode = rmBadCommandLine;
    }

    if (SampleGameRun && !InfoOptionShown && !LuaTestMode && DemoFileName.empty() && RunMode != rmBadCommandLine)
        ChooseSampleGame();
    else
        SampleGameRun = false;  // a record file of the user's own is no sample
    if (!InfoOptionShown) {
        if (!LuaTestMode && !InternalMode && DemoFileName.empty()) {
            Err("You must specify a demo file.");
            RunMode = rmBadCommandLine;
        } else if (!DemoFileName.empty()) {
            Out("Attempting to play demo file " + Quoted(DemoFileName) + ".");
        }
    }

    if (RunMode == rmBadCommandLine) Err("Please use --help to see possible arguments and their usage.");
}

void ReadProgramArguments(int Argc, char** Argv) {
    std::vector<std::string> args;
    args.reserve(size_t(std::max(Argc, 0)));
    for (int i = 0; i < Argc; ++i) args.emplace_back(Argv[i] ? Argv[i] : "");
    if (args.empty()) args.emplace_back("zbengine");
    ReadArgumentList(args);
}

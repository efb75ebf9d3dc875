// Command line: reads the options once, before any module starts.
//
// Texts go to two streams: usage, protocol number and informative lines to standard output,
// every complaint to standard error. Any malformed argument makes the whole parse fail
// (RunMode 5), so nothing is run and the process ends with exit code 51.
#include "core/command_line.h"

#include <algorithm>
#include <cstdio>

#include "core/data_layer.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/sound.h"

bool InternalMode = false;
bool InfoOptionShown = false;

const std::array<std::string_view, OptionCount> OptionNames = {
    "--prefix",      "--user-prefix",  "--locale",      "--fullscreen-width", "--fullscreen-height",
    "--width",       "--height",       "--maximized",   "--frame-interval",   "--volume",
    "--nomusic",     "--nosound",      "--nodampen",    "--fullscreen",       "--showfps",
    "--altdmg",      "--low-quality",  "--raw-quality", "--stereo",           "--nick",
    "--zoom",        "--internal",     "--port",        "--recorder",         "--landpreview",
    "--stats-only",  "--gci",          "--help",        "--protocol",         "--no-teamtag",
    "--no-hogtag",   "--no-healthtag", "--translucent-tags", "--lua-test",    "--no-holiday-silliness",
    "--prefix64",    "--user-prefix64", "--overlay",    "--overlay64",
};

const std::array<std::string_view, 48> UsageLines = {
    "This is the Zanbor Engine (zbengine), used to play Zanbor games and demos.",
    "Use the command-line arguments to play a demo.",
    "",
    "Usage: zbengine <path to demo file> [options]",
    "",
    "where [options] can be any of the following:",
    "",
    "File locations:",
    "  --prefix <path to folder>: Set the path to the system game data folder",
    "  --user-prefix <path to folder>: Set the path to the custom data folder to find game content",
    "  --overlay <path to folder or .zbp>: Mount an additional data overlay on top of the system data folder",
    "  --locale <name of file>: Set the game language (en.txt for example)",
    "",
    "Graphics:",
    "  --width <width in pixels>: Set game window width",
    "  --height <height in pixels>: Set game window height",
    "  --maximized: Start in maximized window",
    "  --fullscreen: Start in fullscreen",
    "  --fullscreen-width <width in pixels>: Set fullscreen width",
    "  --fullscreen-height <height in pixels>: Set fullscreen height",
    "  --low-quality: Lowers the game quality",
    "  --zoom <percent>: Start with custom zoom level",
    "",
    "Audio:",
    "  --volume <sound level>: Set volume between 0 and 100",
    "  --nomusic: Disable music",
    "  --nosound: Disable sound effects",
    "  --nodampen: Don't dampen sound volume when game application loses focus",
    "",
    "HUD:",
    "  --altdmg: Show alternative damage",
    "  --no-teamtag: Disable team name tags",
    "  --no-hogtag: Disable hedgehog name tags",
    "  --no-healthtag: Disable hedgehog health tags",
    "  --translucent-tags: Enable translucent name and health tags",
    "  --showfps: Show frames per second",
    "",
    "Miscellaneous:",
    "  --nick <name>: Set user nickname",
    "  --help: Show a list of command-line options and exit",
    "  --protocol: Display protocol number and exit",
    "",
    "Advanced options:",
    "  --stereo <value>: Set stereoscopic rendering (1 to 14)",
    "  --frame-interval <milliseconds>: Set minimum interval (in ms) between each frame. Eg, 40 would make the game "
    "run at most 25 fps",
    "  --raw-quality <flags>: Manually specify the reduced quality flags",
    "  --stats-only: Write the round information to console without launching the game, useful for statistics only",
    "  --lua-test <path to script>: Run a Lua test script",
};

namespace {

// Every reduction except the small land.
constexpr uint32_t LowQualityFlags = 0xFFFFFFFE;
// Longest Base64 text that decodes to at most MaxArgumentLength bytes.
constexpr size_t MaxBase64ArgumentLength = (MaxArgumentLength / 3) * 4;

enum TOption : int {
    optPrefix, optUserPrefix, optLocale, optFullscreenWidth, optFullscreenHeight, optWidth, optHeight,
    optMaximized, optFrameInterval, optVolume, optNoMusic, optNoSound, optNoDampen, optFullscreen, optShowFps,
    optAltDmg, optLowQuality, optRawQuality, optStereo, optNick, optZoom, optInternal, optPort, optRecorder,
    optLandPreview, optStatsOnly, optGci, optHelp, optProtocol, optNoTeamTag, optNoHogTag, optNoHealthTag,
    optTranslucentTags, optLuaTest, optNoHolidaySilliness, optPrefix64, optUserPrefix64, optOverlay, optOverlay64,
};
static_assert(optOverlay64 + 1 == OptionCount);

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

std::string Quoted(std::string_view S) { return "\"" + std::string(S) + "\""; }

const std::array<std::string_view, 4> GciBanner = {
    "  .-~~~~-.   zbengine",
    " /  o   o\\   turn-based artillery with hedgehogs",
    "<    __   >  protocol 59",
    " `-.____.-'",
};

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
int32_t WindowSide(int32_t N, int32_t Minimum) { return std::max(Minimum, N - N % 2); }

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
    if (!safe) Err("ERROR: --recorder expects a plain file name for the " + std::string(What) + ", you passed " +
                   Quoted(Value) + "!");
    return safe;
}

bool ApplyRecorder(int32_t& Index) {
    // Seven values follow, taken without the usual checks; a missing one reads as empty or 0.
    std::array<std::string, 7> v;
    for (int k = 0; k < 7; ++k) {
        const size_t at = size_t(Index) + 1 + size_t(k);
        if (WalkArgs && at < WalkArgs->size()) v[size_t(k)] = (*WalkArgs)[at];
    }
    Index += 7;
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
    return !ok;
}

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

bool ApplyArgument(const std::string& Arg, const std::string& Next, int32_t& Index) {
    const auto found = std::find(OptionNames.begin(), OptionNames.end(), Arg);
    if (found == OptionNames.end()) {
        if (DemoFileName.empty() && Arg.compare(0, 2, "--") != 0) {
            if (Arg.size() > MaxArgumentLength) {
                Err("ERROR: the demo file name is longer than " + std::to_string(MaxArgumentLength) +
                    " characters!");
                return true;
            }
            DemoFileName = Arg;
            return false;
        }
        Err(Quoted(Arg) + " is not a valid option.");
        return true;
    }

    bool error = false;
    switch (static_cast<TOption>(found - OptionNames.begin())) {
        case optPrefix: {
            std::string v = ReadStringArgument(Arg, Next, Index, error);
            if (!error) DataPrefix = v;
            break;
        }
        case optUserPrefix: {
            std::string v = ReadStringArgument(Arg, Next, Index, error);
            if (!error) UserPrefix = v;
            break;
        }
        case optLocale: {
            std::string v = ReadStringArgument(Arg, Next, Index, error);
            if (!error) LocaleFileName = v;
            break;
        }
        case optFullscreenWidth:
            FullscreenWidth = std::max(MinWindowWidth, ReadNumberArgument(Arg, Next, Index, error));
            break;
        case optFullscreenHeight:
            FullscreenHeight = std::max(MinWindowHeight, ReadNumberArgument(Arg, Next, Index, error));
            break;
        case optWidth:
            WindowWidth = WindowSide(ReadNumberArgument(Arg, Next, Index, error), MinWindowWidth);
            break;
        case optHeight:
            WindowHeight = WindowSide(ReadNumberArgument(Arg, Next, Index, error), MinWindowHeight);
            break;
        case optMaximized:
            WindowMaximized = true;
            break;
        case optFrameInterval:
            FrameIntervalMs = ReadNumberArgument(Arg, Next, Index, error);
            break;
        case optVolume:
            SetInitialVolume(std::max(ReadNumberArgument(Arg, Next, Index, error), 0));
            break;
        case optNoMusic:
            SetMusicEnabled(false);
            break;
        case optNoSound:
            SetSoundEnabled(false);
            break;
        case optNoDampen:
            SetVolumeDampening(false);
            break;
        case optFullscreen:
            FullscreenOn = true;
            break;
        case optShowFps:
            ShowFramesPerSecond = true;
            break;
        case optAltDmg:
            AltDamageDisplay = true;
            break;
        case optLowQuality:
            QualityFlags = LowQualityFlags;
            break;
        case optRawQuality:
            QualityFlags = static_cast<uint32_t>(ReadNumberArgument(Arg, Next, Index, error));
            break;
        case optStereo:
            ApplyStereo(ReadNumberArgument(Arg, Next, Index, error));
            break;
        case optNick: {
            std::string v = InternalMode ? ReadBase64Argument(Arg, Next, Index, error)
                                         : ReadStringArgument(Arg, Next, Index, error);
            if (!error) PlayerNickname = v;
            break;
        }
        case optZoom:
            ApplyZoomOption(ReadNumberArgument(Arg, Next, Index, error));
            break;
        case optInternal:
            // Counts only as the first argument (see ReadArgumentList).
            break;
        case optPort: {
            const int32_t port = ReadNumberArgument(Arg, Next, Index, error);
            if (!InternalMode) {
                Err("ERROR: use of --port is not allowed!");
                error = true;
            } else if (!error) {
                IpcPort = static_cast<uint16_t>(port & 0xFFFF);
            }
            break;
        }
        case optRecorder:
            error = ApplyRecorder(Index);
            break;
        case optLandPreview:
            RunMode = rmLandPreview;
            break;
        case optStatsOnly:
            HeadlessMode = true;
            QualityFlags = LowQualityFlags;
            SetSoundEnabled(false);
            SetMusicEnabled(false);
            SetInitialVolume(0);
            break;
        case optGci:
            for (std::string_view line : GciBanner) Out(line);
            break;
        case optHelp:
            for (std::string_view line : UsageLines) Out(line);
            RunMode = rmInfoShown;
            InfoOptionShown = true;
            break;
        case optProtocol:
            Out(std::to_string(ProtocolVersion));
            RunMode = rmInfoShown;
            InfoOptionShown = true;
            break;
        case optNoTeamTag:
            TagDisplayMask &= ~0x1u;
            break;
        case optNoHogTag:
            TagDisplayMask &= ~0x2u;
            break;
        case optNoHealthTag:
            TagDisplayMask &= ~0x4u;
            break;
        case optTranslucentTags:
            TagDisplayMask |= 0x8u;
            break;
        case optLuaTest: {
            std::string v = ReadStringArgument(Arg, Next, Index, error);
            LuaTestMode = true;
            SetSoundEnabled(false);
            if (!error) {
                LuaTestFile = v;
                Out("Lua test file specified: " + v);
            }
            break;
        }
        case optNoHolidaySilliness:
            HolidaySilliness = false;
            break;
        case optPrefix64: {
            std::string v = ReadBase64Argument(Arg, Next, Index, error);
            if (!error) DataPrefix = v;
            break;
        }
        case optUserPrefix64: {
            std::string v = ReadBase64Argument(Arg, Next, Index, error);
            if (!error) UserPrefix = v;
            break;
        }
        case optOverlay: {
            std::string v = ReadStringArgument(Arg, Next, Index, error);
            if (!error) OverlayPrefix = v;
            break;
        }
        case optOverlay64: {
            std::string v = ReadBase64Argument(Arg, Next, Index, error);
            if (!error) OverlayPrefix = v;
            break;
        }
    }
    return error;
}

void ReadArgumentList(const std::vector<std::string>& Args) {
    const int32_t count = static_cast<int32_t>(Args.size()) - 1;  // arguments after the program
    InternalMode = count >= 1 && Args[1] == "--internal";
    InfoOptionShown = false;
    UserPrefix = ".";
    DataPrefix = ZB_DATA_DIR;
    OverlayPrefix.clear();
    DemoFileName.clear();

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

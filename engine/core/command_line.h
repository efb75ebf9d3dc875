// Command line: the option table, the checked value readers, the usage, protocol and error
// texts, and the run mode the command line alone decides (preview, bad line, video, info).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/link.h"  // ProtocolVersion

inline constexpr int OptionCount = 40;
// Longest value the engine keeps as a short string; longer values are refused, not cut.
inline constexpr size_t MaxArgumentLength = 255;

extern bool InternalMode;     // the first argument is exactly "--internal"
extern bool InfoOptionShown;  // "--help" or "--protocol" was given
// "--sample" chose the data set's sample game: its result is printed when the run ends.
extern bool SampleGameRun;

// The sample game "--sample" plays, below the data folder: the saved game is continued in a
// window when a display can be opened, otherwise the demo is replayed without one.
inline constexpr std::string_view SampleDemoPath = "/Games/sample_game.zbd";
inline constexpr std::string_view SampleSavedGamePath = "/Games/sample_saved.zbs";

// How an option takes its value.
enum TOptionKind : uint8_t {
    okSwitch,    // no value
    okNumber,    // a signed 32-bit number
    okString,    // a short string that is not empty and is no option
    okBase64,    // the same, Base64-encoded
    okNickname,  // a string, Base64-encoded when the front end started the engine
    okRecorder,  // seven values taken without checks
    okCount
};

// The sections of the usage text; ugNone rows are not listed there.
enum TUsageGroup : uint8_t { ugNone, ugFiles, ugGraphics, ugAudio, ugHud, ugMisc, ugAdvanced, ugCount };

// "--recorder" takes the frame rate (numerator, denominator), file prefix, container format,
// video codec, quality and audio codec.
inline constexpr size_t RecorderValueCount = 7;

// The value an option was given; its action may refuse it by setting Error.
struct TOptionValue {
    int32_t Number = 0;
    std::string Text;
    std::array<std::string, RecorderValueCount> Values;  // "--recorder"
    bool Error = false;
};
using TOptionAction = void (*)(TOptionValue& Value);

// One option: its name, how it takes its value, where an accepted string value goes, what else
// it does, and its line of the usage text ("  <Name> <<ValueHint>>: <Help>").
struct TOption {
    std::string_view Name;
    TOptionKind Kind;
    std::string* Target;
    TOptionAction Action;
    TUsageGroup Group;
    std::string_view ValueHint;
    std::string_view Help;
};

extern const std::array<TOption, OptionCount> OptionTable;

// The usage text of "--help", one entry per line, empty entries are empty lines.
std::vector<std::string> UsageLines();

// The data folder a run uses when "--prefix" is not given. An installed program (Program is its
// resolved path) finds the data set installed beside it, ZB_INSTALLED_DATA_DIR seen from its own
// folder; the build's own program has no such neighbour and uses the build's data set,
// ZB_DATA_DIR, as does any program whose path is unknown (empty or relative).
std::string DefaultDataFolder(const std::filesystem::path& Program);

// Reads the process arguments (Args[0] is the program and is skipped) and sets the variables,
// the sound switches and RunMode; once per process, after PreInitVariables.
void ReadProgramArguments(int Argc, char** Argv);
// The same over a ready list (Args[0] is the program); used by ReadProgramArguments and tests.
void ReadArgumentList(const std::vector<std::string>& Args);

// Applies one argument; Next is the following argument (or Arg itself when Arg is the last).
// The value readers advance Index past the values they take. True on an error.
bool ApplyArgument(const std::string& Arg, const std::string& Next, int32_t& Index);
int32_t ReadNumberArgument(std::string_view Option, const std::string& Value, int32_t& Index, bool& Error);
std::string ReadStringArgument(std::string_view Option, const std::string& Value, int32_t& Index, bool& Error);

// Command line: the option table, the checked value readers, the usage, protocol and error
// texts, and the run mode the command line alone decides (preview, bad line, video, info).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int ProtocolVersion = 59;
inline constexpr int OptionCount = 39;
// Longest value the engine keeps as a short string; longer values are refused, not cut.
inline constexpr size_t MaxArgumentLength = 255;

extern bool InternalMode;     // the first argument is exactly "--internal"
extern bool InfoOptionShown;  // "--help" or "--protocol" was given

extern const std::array<std::string_view, OptionCount> OptionNames;
// The usage text of "--help", one entry per line, empty entries are empty lines.
extern const std::array<std::string_view, 48> UsageLines;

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

// Key names and bindings: the key-code space (keyboard scancodes, then controller inputs, then
// the mouse and the wheel), the key-name table, the binding tables and the binds files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t KeyCodeCount = 65537;  // codes 0 to 65536 (names plus modifier bits)
inline constexpr int32_t KeyNameCount = 1601;   // named codes 0 to 1600
inline constexpr int32_t KeyNameMaxLength = 15;
inline constexpr int32_t BindSlotCount = 256;
inline constexpr int32_t UnknownKeyCode = 1601;  // what a name without a table entry yields

inline constexpr int32_t KeyWheelDown = 1594;
inline constexpr int32_t KeyWheelUp = 1595;
inline constexpr int32_t KeyMouseX2 = 1596;
inline constexpr int32_t KeyMouseX1 = 1597;
inline constexpr int32_t KeyMouseRight = 1598;
inline constexpr int32_t KeyMouseMiddle = 1599;
inline constexpr int32_t KeyMouseLeft = 1600;

inline constexpr uint32_t KeyModLShift = 0x200;
inline constexpr uint32_t KeyModRShift = 0x400;
inline constexpr uint32_t KeyModLAlt = 0x800;
inline constexpr uint32_t KeyModRAlt = 0x1000;
inline constexpr uint32_t KeyModLCtrl = 0x2000;
inline constexpr uint32_t KeyModRCtrl = 0x4000;

struct TBinds {
    std::array<uint8_t, KeyCodeCount> Indices{};        // slot of each code's command; 0 = unbound
    std::array<std::string, BindSlotCount> Commands{};  // slot 0 stays empty
    uint8_t LastIndex = 0;
};

extern std::array<std::string, KeyNameCount> KeyNames;
extern TBinds DefaultKeyBinds;
extern TBinds ActiveBinds;

// Empties a table in place: a fresh one would be built and copied, 65537 codes and 256 strings.
void ClearBinds(TBinds& Binds);
int32_t KeyNameToCode(std::string_view KeyName, std::string_view Modifiers);
void ParseKeyModifiers(std::string_view Modifiers, int32_t& Code);
// The first code bound to Command in ActiveBinds; -1 when none.
int32_t FindKeyForCommand(std::string_view Command);
// The name the player sees for the key of Command.
std::string KeyBindToName(std::string_view Command);
void AddDefaultBind(TBinds& Binds, std::string_view KeyName, std::string_view Command);
void InitDefaultBinds();
// Names every code and builds the default bindings; ends the process with exit code 53 when
// "misc/keys.csv" is missing.
void InitKeyNames();
void LoadKeyNameTable();
// Parses the text of "misc/keys.csv" into KeyNames (separate so the parser can be tested alone).
void ParseKeyNameLines(std::string_view Text);
void UseDefaultBinds();
void UseBinds(TBinds& Binds);
// The worker of "dbind" and "bind".
void BindCommandToKey(TBinds& Binds, std::string_view Args);
// Runs Command with the key and action of every "[Binds]" entry of File, when it exists.
void LoadBindsFile(std::string_view Command, std::string_view File);
// Decodes one "[Binds]" line into key name and command; false for a line that binds nothing.
bool DecodeBindLine(std::string_view Line, std::string& Key, std::string& Command);
bool SlotKeysAreDefault();

// Key names and bindings.
#include "presentation/keys.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/variables.h"
#include "presentation/input.h"
#include "presentation/store.h"

// Names key codes and keeps the tables that bind them to commands. A table leads from a code
// through a one-byte slot to the command text; slot 0 stands for an unbound key, and LastIndex is
// the last slot handed out. InitKeyNames fills the names and then builds the defaults: the
// built-in bindings first, then those of the settings file, which come back through the "dbind"
// command to BindCommandToKey. UseBinds and UseDefaultBinds copy a table into ActiveBinds, which
// key handling and the lookups by command read.
std::array<std::string, KeyNameCount> KeyNames;
TBinds DefaultKeyBinds;
// A copy of the table in use: a later change to a team's own table takes effect here when UseBinds
// is called again.
TBinds ActiveBinds;

namespace {

struct TDefaultBind {
    const char* Key;
    const char* Command;
};

// The built-in bindings in the order they take their slots; the function keys, the timer
// digits and the rest follow in InitDefaultBinds.
constexpr std::array<TDefaultBind, 25> DefaultBindsHead = {{
    {"escape", "quit"},     {"`", "history"},        {"delete", "rotmask"},  {"home", "rottags"},
    {"m", "+mission"},      {"o", "gearinfo"},       {"keypad_8", "+cur_u"}, {"keypad_6", "+cur_r"},
    {"keypad_4", "+cur_l"}, {"keypad_2", "+cur_d"},  {"0", "+volup"},        {"9", "+voldown"},
    {"8", "mute"},          {"c", "capture"},        {"r", "record"},        {"h", "findhh"},
    {"p", "pause"},         {"f", "+speedup"},       {"t", "chat"},          {"u", "chat team"},
    {"y", "confirm"},       {"mousem", "zoomreset"}, {"wheelup", "zoomin"},  {"wheeldown", "zoomout"},
    {"f12", "fullscr"},
}};

constexpr std::array<TDefaultBind, 12> DefaultBindsTail = {{
    {"n", "timer_u"},
    {"mousel", "/put"},
    {"mouser", "ammomenu"},
    {"backspace", "hjump"},
    {"tab", "switch"},
    {"return", "ljump"},
    {"space", "+attack"},
    {"up", "+up"},
    {"down", "+down"},
    {"left", "+left"},
    {"right", "+right"},
    {"left_shift", "+precise"},
}};

struct TModifierName {
    const char* Name;
    uint32_t Bit;
};

// The meta names share the ctrl bits, so "lmeta" and "lctrl" give the same code.
constexpr std::array<TModifierName, 8> ModifierNames = {{
    {"lshift", KeyModLShift},
    {"rshift", KeyModRShift},
    {"lalt", KeyModLAlt},
    {"ralt", KeyModRAlt},
    {"lctrl", KeyModLCtrl},
    {"lmeta", KeyModLCtrl},
    {"rctrl", KeyModRCtrl},
    {"rmeta", KeyModRCtrl},
}};

// Changes ASCII letters only; other bytes pass through as they are.
std::string LowerCase(std::string_view Text) {
    std::string out(Text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Must follow the block layout of ControllerBaseCode: axes, then hats, then buttons. With 512
// keyboard codes, "j0a0u" is 512 and "j0a0d" 513. The loop tests keep a whole axis pair or hat
// below KeyWheelDown, so controller names do not overwrite the wheel's.
void NameControllerCodes() {
    int32_t code = KeyboardCodeCount();
    for (int32_t c = 0; c < ControllerCount; ++c) {
        const std::string j = "j" + std::to_string(c);
        for (int32_t a = 0; a < ControllerAxes[static_cast<size_t>(c)] && code + 1 < KeyWheelDown; ++a) {
            KeyNames[static_cast<size_t>(code++)] = j + "a" + std::to_string(a) + "u";
            KeyNames[static_cast<size_t>(code++)] = j + "a" + std::to_string(a) + "d";
        }
        for (int32_t h = 0; h < ControllerHats[static_cast<size_t>(c)] && code + 3 < KeyWheelDown; ++h)
            for (const char* dir : {"u", "r", "d", "l"})
                KeyNames[static_cast<size_t>(code++)] = j + "h" + std::to_string(h) + dir;
        for (int32_t b = 0; b < ControllerButtons[static_cast<size_t>(c)] && code < KeyWheelDown; ++b)
            KeyNames[static_cast<size_t>(code++)] = j + "b" + std::to_string(b);
    }
}

}  // namespace

// Skips the text up to the first colon and adds the bit of each known name after it:
// "mod:lshift:lctrl" sets KeyModLShift and KeyModLCtrl. Unknown names add nothing, and text
// without a colon leaves Code unchanged.
void ParseKeyModifiers(std::string_view Modifiers, int32_t& Code) {
    if (Modifiers.empty()) return;
    size_t colon = Modifiers.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view rest = Modifiers.substr(colon + 1);
    while (true) {
        const size_t next = rest.find(':');
        const std::string_view part = rest.substr(0, next);
        for (const TModifierName& m : ModifierNames)
            if (part == m.Name) Code = static_cast<int32_t>(static_cast<uint32_t>(Code) | m.Bit);
        if (next == std::string_view::npos) break;
        rest = rest.substr(next + 1);
    }
}

void ClearBinds(TBinds& Binds) {
    // Every command a table holds came into it through a new slot (LastIndex counts them, and
    // undoing a binding does not count back), so a table with none is empty already: the input
    // module empties ten tables at each start, most of them never used.
    if (Binds.LastIndex == 0) return;
    Binds.Indices.fill(0);
    for (std::string& Command : Binds.Commands) Command.clear();
    Binds.LastIndex = 0;
}

namespace {

// The first slot of Binds that holds Command; BindSlotCount when none does.
int32_t SlotOfCommand(const TBinds& Binds, std::string_view Command) {
    // An empty Command finds slot 0, whose text stays empty; BindCommandToKey relies on this.
    return static_cast<int32_t>(std::find(Binds.Commands.begin(), Binds.Commands.end(), Command) -
                                Binds.Commands.begin());
}

// The first code of Binds that points at Slot (0 .. 255); -1 when none does. The table has 65537
// codes: memchr looks through it many bytes at a time.
int32_t FirstCodeOfSlot(const TBinds& Binds, int32_t Slot) {
    const void* Found = std::memchr(Binds.Indices.data(), Slot, Binds.Indices.size());
    return Found == nullptr ? -1 : static_cast<int32_t>(static_cast<const uint8_t*>(Found) - Binds.Indices.data());
}

}  // namespace

int32_t KeyNameToCode(std::string_view KeyName, std::string_view Modifiers) {
    const std::string name = LowerCase(KeyName);
    // The lowest code wins when two share a name. An empty name matches the first unnamed code, so
    // callers have to rule it out themselves.
    int32_t code = static_cast<int32_t>(std::find(KeyNames.begin(), KeyNames.end(), name) - KeyNames.begin());
    if (code == KeyNameCount) code = UnknownKeyCode;
    ParseKeyModifiers(Modifiers, code);
    return code;
}

// Looks in the bindings now in use. When several keys carry the same command, the answer comes
// from the first slot that holds it.
int32_t FindKeyForCommand(std::string_view Command) {
    const int32_t slot = SlotOfCommand(ActiveBinds, Command);
    if (slot == BindSlotCount) return -1;
    const int32_t code = FirstCodeOfSlot(ActiveBinds, slot);
    if (code >= 0) return code;
    CheckOrReport(false, "Inconsistency in key binding registry", true);
    return -1;
}

std::string KeyBindToName(std::string_view Command) {
    const int32_t code = FindKeyForCommand(Command);
    if (code < 0) return MsgTexts[sidUnknownKey];
    std::string name;
    // SDL names keyboard keys only. Mouse, wheel and controller codes, and codes with modifier
    // bits, leave the name empty and end in the unknown-key text.
    if (code < SDL_NUM_SCANCODES) name = SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code)));
    if (name == "Escape") return "Esc";
    if (name.empty()) {
        ConsoleWriteLine("Error: KeyBindToName(" + std::string(Command) + ") failed to find SDL key name!");
        return MsgTexts[sidUnknownKey];
    }
    return name;
}

namespace {

void AddDefaultBindToCode(TBinds& Binds, int32_t Code, std::string_view Command) {
    // Slots are one byte, so a step past 255 would wrap to 0, the unbound slot.
    if (CheckOrReport(Binds.LastIndex != 255, "Too many key bindings", true)) return;
    const size_t code = static_cast<size_t>(Code);
    // A key that already has a slot keeps it, and the later command replaces the earlier one.
    if (Binds.Indices[code] == 0) Binds.Indices[code] = ++Binds.LastIndex;
    Binds.Commands[Binds.Indices[code]] = std::string(Command);
}

// The default bindings in the order they take their slots: key name and command.
struct TDefaultBinds {
    std::vector<std::string> Keys, Commands;
    std::unordered_map<std::string_view, std::vector<size_t>> ByKey;  // the indices of each key name
};

// Built on the first call and kept. The list holds 25 + 10 + 5 + 12 = 52 bindings, in the order in
// which they take slots.
const TDefaultBinds& DefaultBinds() {
    static const TDefaultBinds Binds = [] {
        TDefaultBinds B;
        auto Add = [&](std::string Key, std::string Command) {
            B.Keys.push_back(std::move(Key));
            B.Commands.push_back(std::move(Command));
        };
        for (const TDefaultBind& b : DefaultBindsHead) Add(b.Key, b.Command);
        // The argument stays a single character: for f10, '0' + 10 is ':', the character after
        // '9'. SlotKeysAreDefault builds the same text to compare with.
        for (int i = 1; i <= 10; ++i) Add("f" + std::to_string(i), std::string("slot ") + static_cast<char>('0' + i));
        for (int i = 1; i <= 5; ++i) Add(std::to_string(i), std::string("timer ") + static_cast<char>('0' + i));
        for (const TDefaultBind& b : DefaultBindsTail) Add(b.Key, b.Command);
        // ByKey holds views into the strings of Keys, so it is filled after the last Add: a
        // growing vector would move the strings and leave the views dangling. For the same reason
        // the struct must not be copied while its views are in use.
        for (size_t i = 0; i < B.Keys.size(); ++i) B.ByKey[B.Keys[i]].push_back(i);
        return B;
    }();
    return Binds;
}

// The code KeyNameToCode gives each default key (all lower case and non-empty), found in one
// pass over the name table rather than a pass per key: the defaults are built on every start.
std::vector<int32_t> DefaultKeyCodes(const TDefaultBinds& Binds) {
    std::vector<int32_t> Codes(Binds.Keys.size(), UnknownKeyCode);
    // Counts the keys still without a code, so the scan can stop at the last match instead of
    // running through the whole name table.
    size_t Unfound = Codes.size();
    for (int32_t Code = 0; Code < KeyNameCount && Unfound > 0; ++Code) {
        const std::string& Name = KeyNames[static_cast<size_t>(Code)];
        if (Name.empty()) continue;
        const auto Same = Binds.ByKey.find(Name);
        if (Same == Binds.ByKey.end()) continue;
        for (const size_t i : Same->second)
            if (Codes[i] == UnknownKeyCode) {
                Codes[i] = Code;
                --Unfound;
            }
    }
    return Codes;
}

}  // namespace

void AddDefaultBind(TBinds& Binds, std::string_view KeyName, std::string_view Command) {
    AddDefaultBindToCode(Binds, KeyNameToCode(KeyName, ""), Command);
}

// Needs KeyNames to be filled, since the names are turned into codes here. The settings file comes
// last so that its bindings move or replace the built-in ones.
void InitDefaultBinds() {
    ClearBinds(DefaultKeyBinds);
    const TDefaultBinds& Binds = DefaultBinds();
    const std::vector<int32_t> Codes = DefaultKeyCodes(Binds);
    for (size_t i = 0; i < Codes.size(); ++i) AddDefaultBindToCode(DefaultKeyBinds, Codes[i], Binds.Commands[i]);
    LoadBindsFile("dbind", DataPaths[dpConfig] + "/settings.ini");
}

// Reads lines of a code, a comma and a name, such as 4,"a", which makes "a" the name of code 4.
// The first empty line ends the table, and a later line for the same code replaces the earlier
// name.
void ParseKeyNameLines(std::string_view Text) {
    size_t pos = 0;
    while (pos < Text.size()) {
        size_t end = Text.find('\n', pos);
        if (end == std::string_view::npos) end = Text.size();
        std::string_view line = Text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;
        // A line needs a code within the named range and a name after the comma; anything else
        // names nothing rather than repeating the previous line's name.
        const size_t comma = line.find(',');
        // At most six digits stand before the comma, so the number stays at or below 999999 and
        // cannot overflow.
        if (comma == std::string_view::npos || comma == 0 || comma + 1 >= line.size() || comma > 6) continue;
        int32_t code = 0;
        bool digits = true;
        for (char c : line.substr(0, comma)) {
            if (c < '0' || c > '9')
                digits = false;
            else
                code = code * 10 + (c - '0');
        }
        if (!digits || code >= KeyNameCount) continue;
        std::string_view name = line.substr(comma + 1);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        else
            name.remove_suffix(1);
        if (name.size() > static_cast<size_t>(KeyNameMaxLength)) name = name.substr(0, KeyNameMaxLength);
        KeyNames[static_cast<size_t>(code)] = std::string(name);
    }
}

// The table is required: without the file the whole process exits with ecKeyNamesMissing.
void LoadKeyNameTable() {
    const std::string path = DataPaths[dpMisc] + "/keys.csv";
    PDataFile f = DataFileExists(path) ? OpenDataFileForRead(path) : nullptr;
    if (f == nullptr) {
        ConsoleWriteLine("misc/keys.csv file not found");
        LogLine("misc/keys.csv file not found");
        std::exit(ecKeyNamesMissing);
    }
    std::string text;
    char buf[4096];
    // Stops once 1 MiB has been gathered; the last block may go past that by less than its 4096
    // bytes.
    for (int64_t n; (n = ReadDataBytes(f, buf, sizeof buf)) > 0 && text.size() < (1u << 20);)
        text.append(buf, static_cast<size_t>(n));
    CloseDataFile(f);
    ParseKeyNameLines(text);
}

// The old names are cleared first, so a restart with fewer controllers leaves none of their names
// behind.
void InitKeyNames() {
    for (std::string& Name : KeyNames) Name.clear();
    KeyNames[KeyMouseLeft] = "mousel";
    KeyNames[KeyMouseMiddle] = "mousem";
    KeyNames[KeyMouseRight] = "mouser";
    KeyNames[KeyMouseX1] = "mousex1";
    KeyNames[KeyMouseX2] = "mousex2";
    WheelUpCode = KeyWheelUp;
    KeyNames[KeyWheelUp] = "wheelup";
    WheelDownCode = KeyWheelDown;
    KeyNames[KeyWheelDown] = "wheeldown";
    // The file is read after the mouse and wheel names and before the controller names, so it can
    // replace the former but not the latter. The defaults come last because they look keys up by
    // these names.
    LoadKeyNameTable();
    NameControllerCodes();
    InitDefaultBinds();
}

// The command stands left of the first '=' and the key right of it: timer%201=1 gives the command
// "timer 1" and the key "1". Since the first '=' splits the line, zoomin== binds the '=' key.
// Command may have been changed even when the result is false.
bool DecodeBindLine(std::string_view Line, std::string& Key, std::string& Command) {
    const size_t eq = Line.find('=');
    if (eq == std::string_view::npos || eq + 1 >= Line.size()) return false;
    Command.clear();
    const std::string_view raw = Line.substr(0, eq);
    for (size_t i = 0; i < raw.size(); ++i) {
        // A '%' without two hex digits after it is kept as an ordinary character.
        if (raw[i] == '%' && i + 2 < raw.size() + 0 && HexDigit(raw[i + 1]) >= 0 && HexDigit(raw[i + 2]) >= 0) {
            Command += static_cast<char>(HexDigit(raw[i + 1]) * 16 + HexDigit(raw[i + 2]));
            i += 2;
        } else {
            Command += raw[i];
        }
    }
    std::string_view key = Line.substr(eq + 1);
    // "default" leaves the binding the table already has.
    if (key == "default") return false;
    // An escaped backslash, written as two, stands for the one key.
    if (key.size() == 2 && key[0] == '\\')
        key = key.substr(0, 1);
    else if (key.size() >= 2 && key.front() == '"' && key.back() == '"')
        key = key.substr(1, key.size() - 2);
    Key = std::string(key);
    return true;
}

// Runs one command per line of the [Binds] section, so Command decides which table is filled. A
// missing file is logged and leaves the table as it was.
void LoadBindsFile(std::string_view Command, std::string_view File) {
    if (HeadlessMode) return;
    LogLine("[BINDS] Loading binds from: " + std::string(File));
    PDataFile f = DataFileExists(File) ? OpenDataFileForRead(File) : nullptr;
    if (f == nullptr) {
        LogLine("[BINDS] file not found");
        return;
    }
    std::string line;
    bool inSection = false;
    // Each read consumes at least one byte, so the loop ends with the file.
    while (true) {
        const int got = ReadDataLine(f, line);
        if (!inSection) {
            inSection = line == "[Binds]";
        } else {
            // A blank line ends the section.
            if (line.empty()) break;
            std::string key, cmd;
            if (DecodeBindLine(line, key, cmd)) ExecuteCommand(std::string(Command) + " " + key + " " + cmd, true);
        }
        if (got <= 0) break;
    }
    CloseDataFile(f);
}

// Args is an optional modifier word, a key name and a command. For mod:lshift f1 "slot 1", mods is
// "mod:lshift", keyName is "f1" and command is slot 1 without its quotes. A command that already
// has a key moves to the new one.
void BindCommandToKey(TBinds& Binds, std::string_view Args) {
    std::string_view mods;
    if (Args.find("mod:") != std::string_view::npos) {
        const size_t blank = Args.find(' ');
        mods = Args.substr(0, blank);
        Args = blank == std::string_view::npos ? std::string_view() : Args.substr(blank + 1);
    }
    const size_t blank = Args.find(' ');
    const std::string_view keyName = Args.substr(0, blank);
    std::string_view command = blank == std::string_view::npos ? std::string_view() : Args.substr(blank + 1);
    if (!command.empty() && command.front() == '"') command.remove_prefix(1);
    if (!command.empty() && command.back() == '"') command.remove_suffix(1);

    int32_t code = KeyNameToCode(keyName, mods);
    // The empty name needs its own test, because KeyNameToCode would match it to the first unnamed
    // code.
    if (keyName.empty() || code == 0) {
        ReportError("Unknown variable \"" + std::string(keyName) + "\"", false);
        return;
    }
    if (code < 0 || code >= KeyCodeCount) return;
    const int32_t s = SlotOfCommand(Binds, command);
    if (s < BindSlotCount) {
        const int32_t old = FirstCodeOfSlot(Binds, s);
        // Slot 0 (the empty command) is the unbound state and has no key of its own.
        if (s != 0) {
            if (CheckOrReport(old >= 0, "binds registry inconsistency", true)) return;
            // Frees the command's old key. If that key is the one being bound, it becomes unbound
            // for a moment and gets the same slot back below.
            Binds.Indices[static_cast<size_t>(old)] = 0;
            Binds.Commands[static_cast<size_t>(s)].clear();
        }
    }
    uint8_t slot = Binds.Indices[static_cast<size_t>(code)];
    // The empty command unbinds the key outright, so input sees it as unbound.
    if (command.empty()) {
        if (slot != 0) Binds.Commands[slot].clear();
        Binds.Indices[static_cast<size_t>(code)] = 0;
        return;
    }
    if (slot == 0) {
        // A moved command takes its old slot along: from slot 36 on one key to an unbound key, it
        // stays in slot 36 and LastIndex does not grow. A key that already had a slot keeps that
        // slot instead and has its text replaced.
        if (s < 255) {
            slot = static_cast<uint8_t>(s);
        } else {
            // Slots emptied by unbinding are not handed out again, so a command new to the table
            // on an unbound key uses up another one; 254 is the last given here.
            if (CheckOrReport(Binds.LastIndex < 254, "too many binds", true)) return;
            slot = ++Binds.LastIndex;
        }
    }
    Binds.Indices[static_cast<size_t>(code)] = slot;
    Binds.Commands[slot] = std::string(command);
}

void UseDefaultBinds() {
    ActiveBinds = DefaultKeyBinds;
}

// Held keys whose command changes are released before the copy, because HandleKey finds the "-"
// twin through ActiveBinds; afterwards it would send the new command's. Keys with the same command
// in both tables stay held. Texts are compared, since the same command can sit in different slots.
void UseBinds(TBinds& Binds) {
    for (int32_t c = 0; c < KeyCodeCount; ++c) {
        const size_t i = static_cast<size_t>(c);
        if (KeyStates[i] != 0 && ActiveBinds.Commands[ActiveBinds.Indices[i]] != Binds.Commands[Binds.Indices[i]])
            HandleKey(c, false);
    }
    ActiveBinds = Binds;
}

bool SlotKeysAreDefault() {
    for (int i = 1; i <= 10; ++i) {
        const size_t code = static_cast<size_t>(KeyNameToCode("f" + std::to_string(i), ""));
        // The cast makes a negative code very large, so this one test covers both ends of the
        // range.
        if (code >= static_cast<size_t>(KeyCodeCount)) return false;
        if (ActiveBinds.Commands[ActiveBinds.Indices[code]] != std::string("slot ") + static_cast<char>('0' + i))
            return false;
    }
    return true;
}

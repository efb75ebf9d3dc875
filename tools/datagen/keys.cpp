// misc/keys.csv: the names of the keyboard keys by scan code. Each line is the code, a comma and
// the name in double quotes (the reader strips the quotes); the names are lower case, because
// key names are looked up in lower case. The file ends with an empty line, which ends reading.
#include <string>
#include <utility>
#include <vector>

#include "datagen.h"

ZB_DATA_PART(keys) {
    std::vector<std::pair<int, std::string>> keys;
    for (int i = 0; i < 26; ++i) keys.emplace_back(4 + i, std::string(1, char('a' + i)));
    for (int i = 1; i <= 9; ++i) keys.emplace_back(29 + i, std::to_string(i));
    const std::vector<std::pair<int, std::string>> named = {
        {39, "0"},
        {40, "return"},
        {41, "escape"},
        {42, "backspace"},
        {43, "tab"},
        {44, "space"},
        {45, "-"},
        {46, "="},
        {47, "["},
        {48, "]"},
        {49, "\\"},
        {50, "nonushash"},
        {51, ";"},
        {52, "'"},
        {53, "`"},
        {54, ","},
        {55, "."},
        {56, "/"},
        {57, "capslock"},
        {70, "printscreen"},
        {71, "scrolllock"},
        {72, "pause"},
        {73, "insert"},
        {74, "home"},
        {75, "pageup"},
        {76, "delete"},
        {77, "end"},
        {78, "pagedown"},
        {79, "right"},
        {80, "left"},
        {81, "down"},
        {82, "up"},
        {83, "numlock"},
        {84, "keypad_/"},
        {85, "keypad_*"},
        {86, "keypad_-"},
        {87, "keypad_+"},
        {88, "keypad_enter"},
        {98, "keypad_0"},
        {99, "keypad_."},
        {100, "nonusbackslash"},
        {101, "application"},
        {102, "power"},
        {103, "keypad_="},
        {118, "menu"},
        {127, "mute"},
        {128, "volumeup"},
        {129, "volumedown"},
        {224, "left_ctrl"},
        {225, "left_shift"},
        {226, "left_alt"},
        {227, "left_meta"},
        {228, "right_ctrl"},
        {229, "right_shift"},
        {230, "right_alt"},
        {231, "right_meta"},
    };
    keys.insert(keys.end(), named.begin(), named.end());
    for (int i = 1; i <= 12; ++i) keys.emplace_back(57 + i, "f" + std::to_string(i));
    for (int i = 13; i <= 24; ++i) keys.emplace_back(104 + i - 13, "f" + std::to_string(i));
    for (int i = 1; i <= 9; ++i) keys.emplace_back(88 + i, "keypad_" + std::to_string(i));

    std::string out;
    for (const auto& [code, name] : keys) out += std::to_string(code) + ",\"" + name + "\"\n";
    out += "\n";
    datagen::WriteTextFile(root, "misc/keys.csv", out);
}

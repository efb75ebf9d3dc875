// Key names and bindings: the key-name file parser, key codes with modifiers, the default table,
// the bind worker's slot handling and the binds-file line decoding.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/locale.h"
#include "core/variables.h"
#include "presentation/input.h"
#include "presentation/keys.h"
#include "presentation/store.h"
#include "world/teams.h"

namespace {

// A small key-name file: the codes the tests bind, as the data set writes them.
constexpr const char* KeysCsv =
    "4,\"a\"\n22,\"s\"\n20,\"q\"\n26,\"w\"\n27,\"x\"\n30,\"1\"\n31,\"2\"\n32,\"3\"\n33,\"4\"\n34,\"5\"\n"
    "37,\"8\"\n38,\"9\"\n39,\"0\"\n40,\"return\"\n41,\"escape\"\n42,\"backspace\"\n43,\"tab\"\n44,\"space\"\n"
    "53,\"`\"\n58,\"f1\"\n59,\"f2\"\n60,\"f3\"\n61,\"f4\"\n62,\"f5\"\n63,\"f6\"\n64,\"f7\"\n65,\"f8\"\n"
    "66,\"f9\"\n67,\"f10\"\n69,\"f12\"\n74,\"home\"\n76,\"delete\"\n79,\"right\"\n80,\"left\"\n81,\"down\"\n"
    "82,\"up\"\n90,\"keypad_2\"\n92,\"keypad_4\"\n94,\"keypad_6\"\n96,\"keypad_8\"\n225,\"left_shift\"\n"
    "6,\"c\"\n9,\"f\"\n11,\"h\"\n16,\"m\"\n17,\"n\"\n18,\"o\"\n19,\"p\"\n21,\"r\"\n23,\"t\"\n24,\"u\"\n"
    "28,\"y\"\n";

class Keys : public ::testing::Test {
  protected:
    void SetUp() override {
        InitCommandModule();
        InitInputModule();
        KeyNames.fill(std::string());
        KeyNames[KeyMouseLeft] = "mousel";
        KeyNames[KeyMouseMiddle] = "mousem";
        KeyNames[KeyMouseRight] = "mouser";
        KeyNames[KeyWheelUp] = "wheelup";
        KeyNames[KeyWheelDown] = "wheeldown";
        ParseKeyNameLines(KeysCsv);
        HeadlessMode = true;  // no settings.ini is read
        InitDefaultBinds();
        HeadlessMode = false;
        ActiveTeam = nullptr;
    }
    void TearDown() override {
        FreeInputModule();
        FreeCommandModule();
    }
    static int32_t Code(const char* Name) { return KeyNameToCode(Name, ""); }
    static const std::string& BoundTo(const TBinds& B, int32_t Code) {
        return B.Commands[B.Indices[static_cast<size_t>(Code)]];
    }
};

TEST_F(Keys, KeyNameFileLinesAreCheckedAndTheLastLineIsRead) {
    struct Case {
        const char* Text;
        int32_t Code;
        const char* Name;
    };
    const Case Cases[] = {
        {"5,\"bee\"", 5, "bee"},                                  // last line without a line end still counts
        {"7,zap!\n", 7, "zap"},                                   // unquoted: the last character goes
        {"8,\"abcdefghijklmnopqrstu\"\n", 8, "abcdefghijklmno"},  // cut at 15
        {"70000,\"far\"\n5,\"near\"\n", 5, "near"},               // out-of-range code skipped, reading goes on
        {"1601,\"edge\"\n", 1600, "mousel"},                      // 1601 is past the table
        {"12\n13,\"y\"\n", 13, "y"},                              // no comma: names nothing
        {"14,\"k\"\r\n\n15,\"late\"\n", 15, ""},                  // an empty line ends reading
        {"x9,\"bad\"\n", 9, ""},                                  // not a number
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        KeyNames.fill(std::string());
        KeyNames[KeyMouseLeft] = "mousel";
        ParseKeyNameLines(C.Text);
        EXPECT_EQ(KeyNames[static_cast<size_t>(C.Code)], C.Name);
    }
}

TEST_F(Keys, NamesMapToCodesInAnyCaseWithModifierBits) {
    struct Case {
        const char* Name;
        const char* Mods;
        int32_t Expected;
    };
    const Case Cases[] = {
        {"escape", "", 41},
        {"Escape", "", 41},
        {"nosuchkey", "", UnknownKeyCode},
        {"a", "mod:lctrl:lshift", 4 + 0x2000 + 0x200},
        {"a", "mod:lmeta:rmeta:ralt", 4 + 0x2000 + 0x4000 + 0x1000},
        {"a", "mod:bogus:rshift", 4 + 0x400},
        {"a", "lshift", 4},  // the first part is the word "mod" and is skipped
        {"mousel", "", KeyMouseLeft},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Name) + " " + C.Mods);
        EXPECT_EQ(KeyNameToCode(C.Name, C.Mods), C.Expected);
    }
}

TEST_F(Keys, DefaultTableGivesEachKeyTheNextSlot) {
    EXPECT_EQ(DefaultKeyBinds.LastIndex, 52);
    EXPECT_EQ(DefaultKeyBinds.Indices[static_cast<size_t>(Code("escape"))], 1);
    EXPECT_EQ(DefaultKeyBinds.Indices[static_cast<size_t>(Code("left_shift"))], 52);
    struct Case {
        const char* Key;
        const char* Command;
    };
    const Case Cases[] = {{"f10", "slot :"},  {"f1", "slot 1"},   {"3", "timer 3"},     {"wheelup", "zoomin"},
                          {"mousel", "/put"}, {"u", "chat team"}, {"space", "+attack"}, {"`", "history"}};
    for (const Case& C : Cases) EXPECT_EQ(BoundTo(DefaultKeyBinds, Code(C.Key)), C.Command) << C.Key;
    UseDefaultBinds();
    EXPECT_TRUE(SlotKeysAreDefault());
    EXPECT_EQ(FindKeyForCommand("quit"), 41);
    EXPECT_EQ(FindKeyForCommand("nothing bound"), -1);
    ExecuteCommand("dbind f4 +attack", true);
    UseDefaultBinds();
    EXPECT_FALSE(SlotKeysAreDefault());
}

// The defaults bind the code KeyNameToCode gives each name: the first code of a name the file
// names twice, and the one unknown code for every name it lacks (so they share a slot).
TEST_F(Keys, DefaultTableBindsTheFirstCodeOfANameAndSharesTheUnknownCode) {
    KeyNames[3] = "tab";       // before the file's own "tab" at 43
    KeyNames[100] = "escape";  // after the file's own "escape" at 41
    KeyNames[69].clear();      // "f12", the last key of the head of the table
    KeyNames[17].clear();      // "n", the first key of its tail
    HeadlessMode = true;
    InitDefaultBinds();
    HeadlessMode = false;
    EXPECT_EQ(DefaultKeyBinds.Indices[41], 1);
    EXPECT_EQ(DefaultKeyBinds.Indices[100], 0);
    EXPECT_EQ(BoundTo(DefaultKeyBinds, 3), "switch");
    EXPECT_EQ(DefaultKeyBinds.Indices[43], 0);
    EXPECT_EQ(DefaultKeyBinds.Indices[UnknownKeyCode], 25);
    EXPECT_EQ(BoundTo(DefaultKeyBinds, UnknownKeyCode), "timer_u");
    EXPECT_EQ(DefaultKeyBinds.LastIndex, 51);
}

TEST_F(Keys, BindingMovesACommandBetweenKeysAndReusesFreedSlots) {
    const uint8_t attackSlot = DefaultKeyBinds.Indices[static_cast<size_t>(Code("space"))];
    ExecuteCommand("dbind x +attack", true);
    EXPECT_EQ(DefaultKeyBinds.Indices[static_cast<size_t>(Code("space"))], 0) << "space left unbound";
    EXPECT_EQ(DefaultKeyBinds.Indices[static_cast<size_t>(Code("x"))], attackSlot) << "freed slot reused";
    EXPECT_EQ(DefaultKeyBinds.LastIndex, 52);

    const int32_t modded = Code("a") + 0x2000 + 0x200;
    ExecuteCommand("dbind mod:lctrl:lshift a \"+attack\"", true);
    EXPECT_EQ(BoundTo(DefaultKeyBinds, modded), "+attack");
    EXPECT_EQ(DefaultKeyBinds.Indices[static_cast<size_t>(Code("x"))], 0);
    ExecuteCommand("dbind a +attack", true);
    EXPECT_EQ(DefaultKeyBinds.Indices[static_cast<size_t>(modded)], 0);
    EXPECT_EQ(BoundTo(DefaultKeyBinds, Code("a")), "+attack");

    // A key that already has a slot keeps it for its new command; the empty command unbinds.
    const uint8_t escapeSlot = DefaultKeyBinds.Indices[41];
    ExecuteCommand("dbind escape brandnew", true);
    EXPECT_EQ(DefaultKeyBinds.Indices[41], escapeSlot);
    EXPECT_EQ(BoundTo(DefaultKeyBinds, 41), "brandnew");
    ExecuteCommand("dbind escape", true);
    EXPECT_EQ(DefaultKeyBinds.Indices[41], 0);

    // An unknown key name is kept under the code no input produces.
    ExecuteCommand("dbind nosuchkey zoomin", true);
    EXPECT_EQ(BoundTo(DefaultKeyBinds, UnknownKeyCode), "zoomin");
    EXPECT_EQ(BoundTo(DefaultKeyBinds, KeyWheelUp), "") << "the command left its old key";
}

TEST_F(Keys, ClearingEmptiesATableWhoseBindingsWereAllUndone) {
    TBinds Binds;
    BindCommandToKey(Binds, "a +attack");
    BindCommandToKey(Binds, "mod:lctrl s say");
    BindCommandToKey(Binds, "a");  // undone: the slot count stays
    ASSERT_EQ(Binds.LastIndex, 2);
    ClearBinds(Binds);
    const TBinds Empty;
    EXPECT_EQ(Binds.Indices, Empty.Indices);
    EXPECT_EQ(Binds.Commands, Empty.Commands);
    EXPECT_EQ(Binds.LastIndex, 0);
    // A copy of the defaults, as the active table gets, empties too.
    Binds = DefaultKeyBinds;
    ClearBinds(Binds);
    EXPECT_EQ(Binds.Indices, Empty.Indices);
    EXPECT_EQ(Binds.Commands, Empty.Commands);
}

TEST_F(Keys, TeamBindOnlyWithAnActiveTeam) {
    ExecuteCommand("bind x zoomin", true);  // no team: nothing, no crash
    EXPECT_EQ(BoundTo(DefaultKeyBinds, Code("x")), "");
    auto team = std::make_unique<TTeam>();
    TeamSlots[0] = ActiveTeam = team.get();
    TeamsCount = 1;
    ASSERT_NE(BindsOfTeam(team.get()), nullptr);
    *BindsOfTeam(team.get()) = DefaultKeyBinds;
    ExecuteCommand("bind x zoomin", true);
    EXPECT_EQ(BoundTo(*BindsOfTeam(team.get()), Code("x")), "zoomin");
    EXPECT_EQ(BoundTo(DefaultKeyBinds, Code("x")), "") << "the defaults stay as they were";
    TeamSlots[0] = ActiveTeam = nullptr;
    TeamsCount = 0;
}

TEST_F(Keys, BoundKeysAreNamedForThePlayer) {
    // SDL's key names come from the keymap its video part sets up.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    MsgTexts[sidUnknownKey] = "(unknown key)";
    UseDefaultBinds();
    EXPECT_EQ(KeyBindToName("quit"), "Esc");
    EXPECT_EQ(KeyBindToName("+attack"), "Space");
    EXPECT_EQ(KeyBindToName("not bound"), "(unknown key)");
    testing::internal::CaptureStderr();
    EXPECT_EQ(KeyBindToName("/put"), "(unknown key)") << "mouse buttons have no SDL key name";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: KeyBindToName(/put) failed to find SDL key name!"),
              std::string::npos);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The quit prompt tells the player which keys answer it, by the bindings in force.
TEST_F(Keys, TheQuitPromptNamesItsKeys) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    MsgTexts[sidConfirm] = "Really quit? Press %1 to confirm or %2 to cancel.";
    MsgTexts[sidUnknownKey] = "(unknown key)";
    UseDefaultBinds();
    EXPECT_EQ(ConfirmPromptText(), "Really quit? Press Y to confirm or Esc to cancel.");
    BindCommandToKey(ActiveBinds, "q confirm");
    BindCommandToKey(ActiveBinds, "x quit");
    EXPECT_EQ(ConfirmPromptText(), "Really quit? Press Q to confirm or X to cancel.");
    BindCommandToKey(ActiveBinds, "q ");
    EXPECT_EQ(ConfirmPromptText(), "Really quit? Press (unknown key) to confirm or X to cancel.");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(Keys, BindsFileLinesDecode) {
    struct Case {
        const char* Line;
        bool Binds;
        const char* Key;
        const char* Command;
    };
    const Case Cases[] = {
        {"%2Bleft=left", true, "left", "+left"},
        {"chat%20team=u", true, "u", "chat team"},
        {"quit=default", false, "", ""},
        {"noequals", false, "", ""},
        {"nothing=", false, "", ""},
        {"history=\\\\", true, "\\", "history"},
        {"zoomin=\"q\"", true, "q", "zoomin"},
        {"bad%zzhex=a", true, "a", "bad%zzhex"},
        {"cut%2=a", true, "a", "cut%2"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Line);
        std::string Key, Command;
        ASSERT_EQ(DecodeBindLine(C.Line, Key, Command), C.Binds);
        if (!C.Binds) continue;
        EXPECT_EQ(Key, C.Key);
        EXPECT_EQ(Command, C.Command);
    }
}

// The generated key-name file names every default key (so each default takes its own slot) and
// controller codes are named after the keyboard block, by controller, axis, hat and button.
TEST(KeyNamesFromTheDataSet, NameEveryDefaultKeyAndTheControllerInputs) {
    if (!std::filesystem::exists(ZB_TEST_DATA_DIR "/misc/keys.csv")) GTEST_SKIP() << "no generated data set";
    char Template[] = "/tmp/zb_keys_user_XXXXXX";
    const std::string User = mkdtemp(Template);
    PreInitVariables();
    InitVariables();
    DataLayerInit(ZB_TEST_DATA_DIR, User.c_str());
    InitCommandModule();
    InitInputModule();
    ControllerCount = 2;
    ControllerAxes = {2, 1};
    ControllerHats = {1, 0};
    ControllerButtons = {1, 2};
    HeadlessMode = true;
    InitKeyNames();
    HeadlessMode = false;
    EXPECT_EQ(DefaultKeyBinds.LastIndex, 52);
    EXPECT_EQ(DefaultKeyBinds.Indices[static_cast<size_t>(KeyNameToCode("left_shift", ""))], 52);
    const int32_t N = KeyboardCodeCount();
    const std::vector<std::string> Expected = {"j0a0u", "j0a0d", "j0a1u", "j0a1d", "j0h0u", "j0h0r", "j0h0d",
                                               "j0h0l", "j0b0",  "j1a0u", "j1a0d", "j1b0",  "j1b1"};
    for (size_t i = 0; i < Expected.size(); ++i) EXPECT_EQ(KeyNames[static_cast<size_t>(N) + i], Expected[i]) << i;
    EXPECT_EQ(KeyNames[static_cast<size_t>(N) + Expected.size()], "");
    EXPECT_EQ(WheelUpCode, KeyWheelUp);
    FreeInputModule();
    FreeCommandModule();
    DataLayerFree();
    std::filesystem::remove_all(User);
}

}  // namespace

// Chat: editing the input line by key (whole UTF-8 characters, word jumps, selection, the quote
// pairs), the 200-byte limit, entered lines turned into speech, commands, gestures and Lua mode,
// and the lines kept before the chat is first drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/locale.h"
#include "core/variables.h"
#include "font_fixture.h"
#include "presentation/chat.h"
#include "presentation/input.h"
#include "recording_screen.h"
#include "world/teams.h"

namespace {

// Filled by the probe commands, one entry per run, as the command's name, a space and its
// argument. A command without an argument therefore leaves a trailing space, as in "halt ".
std::vector<std::string> Ran;

// The name is a template argument so that each command gets a plain function of its own that knows
// which command it stands for. A string literal cannot be such an argument, hence the named arrays
// below.
template <const char* Name>
void Probe(std::string& Arg) {
    Ran.push_back(std::string(Name) + " " + Arg);
}
constexpr char kHogSay[] = "hogsay", kTaunt[] = "taunt", kHalt[] = "halt", kPause[] = "pause";

// The event starts zeroed and gets just a scancode and modifiers, so a test that passes shows the
// chat needs no other field, such as the key symbol.
SDL_Event Key(SDL_Scancode Code, uint16_t Mod = KMOD_NONE) {
    SDL_Event E{};
    E.type = SDL_KEYDOWN;
    E.key.keysym.scancode = Code;
    E.key.keysym.mod = Mod;
    return E;
}

// Copies at most one byte less than the event's buffer holds; the zeroed event supplies the
// terminator. Longer text is cut without notice, so a test must split it over several calls.
void Type(std::string_view Text) {
    SDL_Event E{};
    E.type = SDL_TEXTINPUT;
    std::memcpy(E.text.text, Text.data(), std::min(Text.size(), sizeof E.text.text - 1));
    HandleChatTextInput(E);
}

class Chat : public ::testing::Test {
  protected:
    void SetUp() override {
        HeadlessMode = true;
        RunMode = rmLocalGame;
        PlayerNickname = "me";
        Ran.clear();
        InitCommandModule();
        // Static storage keeps the table alive after SetUp returns, whether or not the command
        // module copies it.
        static constexpr std::array<TCommandSpec, 4> Probes{{
            {kHogSay, Probe<kHogSay>, false, false},
            {kTaunt, Probe<kTaunt>, false, false},
            {kHalt, Probe<kHalt>, false, false},
            {kPause, Probe<kPause>, false, false},
        }};
        RegisterCommandTable(Probes);
        InitInputModule();
        InitChatModule();
        // Short, distinct texts make the expected lines exact: with the nickname "me", the text
        // "hello" must come out as "me: hello".
        MsgTexts[sidChat] = "%1: %2";
        MsgTexts[sidChatTeam] = "%1 (team): %2";
        MsgTexts[sidLuaParsingDenied] = "denied";
        MsgTexts[sidLuaParsingOn] = "lua on";
        CmdHelpTexts[sidCmdUnknown] = "unknown";
        Team = TTeam{};
        TeamSlots.fill(nullptr);
        // The slot points into the fixture itself, so TearDown has to empty it before the fixture
        // and its team are destroyed.
        TeamSlots[2] = &Team;
        ActiveTeam = nullptr;
        OwnTeamIndex = -1;
        std::string None;
        // Opens the input line, so each test of this fixture can type at once.
        ExecuteCommand("chat", true);
    }
    void TearDown() override {
        FreeChatModule();
        ActiveTeam = nullptr;
        TeamSlots.fill(nullptr);
    }
    // The chat's lines reach the ring at the first draw.
    static std::string NewestLine() {
        DrawChatLines();
        return ChatLineText(0);
    }
    TTeam Team;
};

// Each case types its text, walks the cursor back, presses its keys and compares text, cursor and
// selection. Cursor and anchor are byte offsets, so stepping right over the two-byte character in
// "\xC3\xA9z" gives 2. An anchor of -1 means no selection.
TEST_F(Chat, KeysEditByWholeCharactersAndWords) {
    struct Case {
        const char* Start;
        int Cursor;
        std::vector<SDL_Event> Keys;
        const char* Text;
        int CursorAfter;
        int Anchor;
    };
    // Shift+Home in "hello" puts the cursor at 0 and leaves the anchor at 5; a plain Right then
    // drops the selection and lands on its right end, 5, instead of stepping to 1.
    const Case Cases[] = {
        {"abc def", 7, {Key(SDL_SCANCODE_LEFT, KMOD_LCTRL)}, "abc def", 4, -1},
        {"abc def", 7, {Key(SDL_SCANCODE_LEFT, KMOD_LCTRL), Key(SDL_SCANCODE_BACKSPACE, KMOD_LCTRL)}, "def", 0, -1},
        // The class is taken before the one-character step.
        {"ab c", 4, {Key(SDL_SCANCODE_LEFT, KMOD_LCTRL)}, "ab c", 3, -1},
        {"a\xC3\xA9", 3, {Key(SDL_SCANCODE_BACKSPACE)}, "a", 1, -1},
        {"\xC3\xA9z", 0, {Key(SDL_SCANCODE_DELETE)}, "z", 0, -1},
        {"\xC3\xA9z", 0, {Key(SDL_SCANCODE_RIGHT)}, "\xC3\xA9z", 2, -1},
        {"hello", 5, {Key(SDL_SCANCODE_HOME, KMOD_LSHIFT)}, "hello", 0, 5},
        {"hello", 5, {Key(SDL_SCANCODE_HOME, KMOD_LSHIFT), Key(SDL_SCANCODE_RIGHT)}, "hello", 5, -1},
        {"hello", 2, {Key(SDL_SCANCODE_END, KMOD_LSHIFT), Key(SDL_SCANCODE_BACKSPACE)}, "he", 2, -1},
        {"one two", 0, {Key(SDL_SCANCODE_RIGHT, KMOD_LCTRL)}, "one two", 4, -1},
        // Ctrl with another modifier is not a shortcut.
        {"abc", 3, {Key(SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LSHIFT)}, "abc", 3, -1},
        {"abc", 1, {Key(SDL_SCANCODE_A, KMOD_LCTRL | KMOD_NUM)}, "abc", 3, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Start);
        Type(C.Start);
        // Counts bytes while Left moves by characters. That works for the table because a case
        // with a two-byte character starts either at the end, with no presses, or at 0, where the
        // surplus press changes nothing. A start in between would be overshot.
        for (int i = static_cast<int>(std::strlen(C.Start)); i > C.Cursor; --i) HandleChatKey(Key(SDL_SCANCODE_LEFT));
        for (const SDL_Event& E : C.Keys) HandleChatKey(E);
        EXPECT_EQ(ChatInputText(), C.Text);
        EXPECT_EQ(ChatInputCursor(), C.CursorAfter);
        EXPECT_EQ(ChatInputSelectionAnchor(), C.Anchor);
        HandleChatKey(Key(SDL_SCANCODE_ESCAPE));  // clears, stays open
        ASSERT_TRUE(ChatInputOpen);
    }
    // The loop's last Escape has emptied the line, and Escape on an empty line closes the input.
    HandleChatKey(Key(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(ChatInputOpen);
}

// The first quote brings its partner and leaves the cursor between the two, at 1. After "hi" it is
// at 3, and the second quote moves it to 4 without adding a character. Ctrl+A then selects all
// four bytes for "x" to replace.
TEST_F(Chat, QuotesPairUpAndTypingReplacesASelection) {
    Type("\"");
    EXPECT_EQ(ChatInputText(), "\"\"");
    EXPECT_EQ(ChatInputCursor(), 1);
    Type("hi");
    Type("\"");  // steps over the closing quote
    EXPECT_EQ(ChatInputText(), "\"hi\"");
    EXPECT_EQ(ChatInputCursor(), 4);
    HandleChatKey(Key(SDL_SCANCODE_A, KMOD_LCTRL));
    Type("x");
    EXPECT_EQ(ChatInputText(), "x");
}

TEST_F(Chat, TheInputHoldsAtMost200BytesCutAtCharacters) {
    // Text input events carry at most 31 bytes each.
    for (int i = 0; i < 199; i += 20) Type(std::string(std::min(20, 199 - i), 'a'));
    // Nine events of 20 bytes and one of 19 make 199. The checks below are meaningless from any
    // other length, so a mismatch ends the test here.
    ASSERT_EQ(ChatInputText().size(), 199u);
    Type("\xC3\xA9");  // two bytes would make 201: dropped
    EXPECT_EQ(ChatInputText().size(), 199u);
    Type("b");
    EXPECT_EQ(ChatInputText().size(), 200u);
    Type("c");
    EXPECT_EQ(ChatInputText().size(), 200u);
}

// The same line can become a command, speech or plain chat, depending on whose turn it is, the
// hedgehog's bot level and the game mode. The fixture and the modes persist between cases, so the
// local "/lua", which leaves Lua mode on, stands last.
TEST_F(Chat, EnteredLinesBecomeSpeechCommandsOrChat) {
    struct Case {
        const char* Line;
        bool LocalTeamOnTurn;
        uint8_t BotLevel;
        bool Net;
        std::string Ran;    // the probe that ran, if any
        std::string Line0;  // the newest chat line afterwards, if any
    };
    // The explicit lengths count the code bytes too: 7 for "hogsay ", 2 codes and 5 letters make
    // 14. A hex escape swallows following hex digits, so text right after one must not begin with
    // 0-9 or a-f.
    const Case Cases[] = {
        {"\"hello\"", true, 0, false, std::string("hogsay \x01\x02hello", 14), ""},
        {"\"hello\"", false, 0, false, "", "me: hello"},
        {"'hm'", true, 0, false, std::string("hogsay \x02\x02hm", 11), ""},
        {"/hya go", true, 0, false, std::string("hogsay \x06go", 10), ""},
        {"/team hi", false, 0, false, "", "me (team): hi"},
        {"/team", false, 0, false, "", ""},
        {"/", false, 0, false, "", "unknown"},
        {"/wave", true, 0, false, std::string("taunt \x02", 7), ""},
        {"/wave", true, 1, false, "", "unknown"},
        {"/quit", false, 0, false, "halt ", ""},
        {"/me waves", false, 0, false, "", "* me waves"},
        {"plain words", false, 0, false, "", "me: plain words"},
        {"/lua", false, 0, true, "", "denied"},
        {"/lua", false, 0, false, "", "lua on"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Line);
        Ran.clear();
        Team.Hedgehogs[0].BotLevel = C.BotLevel;
        ActiveTeam = C.LocalTeamOnTurn ? &Team : nullptr;
        RunMode = C.Net ? rmNetGame : rmLocalGame;
        // A known line goes in first: if it is still the newest afterwards, the entered line added
        // nothing. Its leading code byte is not part of the shown text, hence the comparison with
        // "marker".
        AddChatLine("\x01marker");
        ProcessChatLine(C.Line);
        // Ran is the global list here and C.Ran the expected entry; an empty list counts as an
        // empty string.
        EXPECT_EQ(Ran.empty() ? "" : Ran[0], C.Ran);
        const std::string After = NewestLine();
        EXPECT_EQ(After == "marker" ? "" : After, C.Line0);
    }
    // Lua mode could only be switched on outside the network game.
    EXPECT_TRUE(ChatLuaModeOn());
}

// The chat stays the player's own during a remote or bot turn and while paused: its five
// commands run from a source that is not trusted.
TEST_F(Chat, ItsCommandsRunFromUntrustedSources) {
    // SetUp opened the input; it is closed so that the last check can tell that the untrusted
    // "chat" opened it.
    CloseChatInput();
    AddChatLine("first");
    // After this first draw new lines reach the ring directly, so the checks below read them
    // without drawing again.
    DrawChatLines();
    ExecuteCommand("chatmsg hi", false);
    EXPECT_EQ(ChatLineText(0), "hi");
    ExecuteCommand("say hi", false);
    EXPECT_EQ(ChatLineText(0), "me: hi");
    ExecuteCommand("team hi", false);
    EXPECT_EQ(ChatLineText(0), "me (team): hi");
    ExecuteCommand("chat", false);
    EXPECT_TRUE(ChatInputOpen);
    // "history" is shown with the drawn lines below.
}

TEST_F(Chat, HelpListsTheCommandsOfTheGameKind) {
    // Gives each help text its own number as content, so that the lines can be compared by id,
    // independent of any wording.
    for (int Id = 0; Id < sidCmdHelpCount; ++Id) CmdHelpTexts[static_cast<size_t>(Id)] = "#" + std::to_string(Id);
    const auto Name = [](TCmdHelpStrId Id) { return "#" + std::to_string(static_cast<int>(Id)); };
    struct Case {
        const char* Line;
        bool Net;
        std::vector<TCmdHelpStrId> Lines;
    };
    const Case Cases[] = {
        {"/help",
         false,
         {sidCmdHeaderBasic, sidCmdPause, sidCmdFullscreen, sidCmdQuit, sidLua, sidCmdTeam, sidCmdMe, sidCmdTogglechat,
          sidCmdHistory, sidCmdHelp, sidCmdHelpTaunts}},
        {"/help",
         true,
         {sidCmdHeaderBasic, sidCmdPauseNet, sidCmdFullscreen, sidCmdQuit, sidCmdTeam, sidCmdMe, sidCmdTogglechat,
          sidCmdHistory, sidCmdHelp, sidCmdHelpTaunts, sidCmdHelpRoom}},
        {"/help taunts",
         false,
         {sidCmdHeaderTaunts, sidCmdSpeech, sidCmdThink, sidCmdYell, sidCmdSpeechNumberHint, sidCmdHsa, sidCmdHta,
          sidCmdHya, sidCmdHurrah, sidCmdIlovelotsoflemonade, sidCmdJuggle, sidCmdRollup, sidCmdShrug, sidCmdWave}},
        {"/help room", false, {sidCmdHelpRoomFail}},
        {"/help room", true, {}},  // the server answers it
    };
    DrawChatLines();
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Line) + (C.Net ? " in a network game" : ""));
        RunMode = C.Net ? rmNetGame : rmLocalGame;
        AddChatLine("marker");
        ProcessChatLine(C.Line);
        const int32_t n = static_cast<int32_t>(C.Lines.size());
        // Index 0 is the newest line, so finding the marker at index n shows that exactly n lines
        // were added. For the room request in a network game n is 0 and the marker itself is the
        // newest.
        EXPECT_EQ(ChatLineText(n), "marker");
        for (int32_t i = 0; i < n; ++i) {
            // The expected list runs from the oldest line to the newest. With the 11 lines of the
            // local help, the header is at index 10 and the last entry at 0.
            EXPECT_EQ(ChatLineText(n - 1 - i), Name(C.Lines[static_cast<size_t>(i)])) << i;
            // Help texts are light green; the room's refusal is yellow.
            EXPECT_EQ(ChatLineColor(n - 1 - i), C.Lines[0] == sidCmdHelpRoomFail ? 0xFF00FFFFu : 0xFF90FF90u) << i;
        }
    }
}

TEST_F(Chat, UpAndDownBrowseTheEnteredLines) {
    for (const char* Line : {"one", "two", "two", "three"}) ProcessChatLine(Line);  // a repeat is kept once
    const auto Press = [](SDL_Scancode Code, int Times) {
        for (int i = 0; i < Times; ++i) HandleChatKey(Key(Code));
        return ChatInputText();
    };
    EXPECT_EQ(Press(SDL_SCANCODE_UP, 1), "three");
    EXPECT_EQ(ChatInputCursor(), 5);
    EXPECT_EQ(Press(SDL_SCANCODE_UP, 1), "two");
    EXPECT_EQ(Press(SDL_SCANCODE_UP, 1), "one");
    EXPECT_EQ(Press(SDL_SCANCODE_UP, 1), "one") << "the oldest line stays";
    // Two presses lead from "one" over "two" to "three". Had the extra Up at the oldest line been
    // counted, they would end on "two".
    EXPECT_EQ(Press(SDL_SCANCODE_DOWN, 2), "three");
    EXPECT_EQ(Press(SDL_SCANCODE_DOWN, 1), "") << "back to an empty input";
    EXPECT_EQ(Press(SDL_SCANCODE_DOWN, 1), "");
    // Closing the input forgets how far back it was.
    Press(SDL_SCANCODE_UP, 2);
    // The input stood at "two". After reopening, one Up gives "three"; a remembered position would
    // have given "one".
    CloseChatInput();
    ExecuteCommand("chat", true);
    EXPECT_EQ(Press(SDL_SCANCODE_UP, 1), "three");
}

TEST_F(Chat, LinesBeforeTheFirstDrawKeep26AndARedMarker) {
    for (int i = 1; i <= 28; ++i) AddChatLine("line " + std::to_string(i));
    DrawChatLines();
    EXPECT_EQ(ChatLineText(0), "[...]");
    EXPECT_EQ(ChatLineColor(0), 0xFF0000FFu);
    EXPECT_EQ(ChatLineText(1), "line 26");
    AddChatLine("\x05red");
    EXPECT_EQ(ChatLineText(0), "red");
    EXPECT_EQ(ChatLineColor(0), 0xFF0000FFu);
    // This leading byte selects no colour, so it stays in the text and the line gets the default
    // colour.
    AddChatLine("\x0Anot a code");
    EXPECT_EQ(ChatLineText(0), "\x0Anot a code");
    EXPECT_EQ(ChatLineColor(0), 0xFF00FFFFu);  // colour 0, yellow
}

// Drawn lines, with the data set's font on the recording GL: the six newest fresh lines show,
// "history" shows every line that has text (up to the 28 of the ring), "/togglechat" hides them.
class ChatLinesDrawn : public FontBench {
  protected:
    void SetUp() override {
        FontBench::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // checked before anything is built on it.
        if (IsSkipped() || HasFatalFailure()) return;
        OpenRecordingScreen(800, 600);
        InitCommandModule();
        InitInputModule();
        InitChatModule();
        WallClockTicks = 1000;
        DrawChatLines();
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skipped SetUp as well; an empty User ends it before
        // modules are freed that were not set up.
        if (User.empty()) return;
        FreeChatModule();
        FreeInputModule();
        FreeCommandModule();
        CloseRecordingScreen();
        FontBench::TearDown();
    }
    // The count is refreshed by drawing, so new or expired lines show in it after a draw.
    static int32_t Shown() {
        DrawChatLines();
        return ChatVisibleLineCount();
    }
    static void AddLines(int Count) {
        for (int i = 0; i < Count; ++i) AddChatLine("line " + std::to_string(i));
    }
};

TEST_F(ChatLinesDrawn, SixFreshLinesShowAndHistoryShowsEveryLineWithText) {
    AddLines(8);
    EXPECT_EQ(Shown(), 6);
    ExecuteCommand("history", false);  // from an untrusted source too
    EXPECT_EQ(ChatVisibleLineCount(), 8) << "counted at once";
    EXPECT_EQ(Shown(), 8);
    // 8 and 25 lines make 33, more than the ring holds, so the five oldest have been overwritten.
    AddLines(25);
    EXPECT_EQ(Shown(), 28) << "the whole ring";
    ExecuteCommand("history", false);
    EXPECT_EQ(Shown(), 6);
    // The clock moves from 1000 to 13500, past the lifetime of the lines. History ignores age and
    // still shows the full ring below.
    WallClockTicks += 12500;
    EXPECT_EQ(Shown(), 0) << "expired";
    ExecuteCommand("history", false);
    EXPECT_EQ(Shown(), 28);
    ExecuteCommand("history", false);
    ProcessChatLine("/togglechat");
    // Two fresh lines make the zero below a result of hiding, not of expiry.
    AddLines(2);
    EXPECT_EQ(Shown(), 0) << "hidden lines stay hidden when new ones come";
    ExecuteCommand("history", false);
    EXPECT_EQ(Shown(), 28) << "history shows them while hidden";
    // The first toggle shows the chat again and the second hides it; with history still on, the
    // count would be 28.
    ProcessChatLine("/togglechat");
    ProcessChatLine("/togglechat");
    EXPECT_EQ(Shown(), 0) << "hiding again turns history off";
}

}  // namespace

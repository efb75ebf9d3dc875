/*
 * Runs the in-game chat: an editable input line, a ring of rendered messages and the commands
 * typed by the player. Key and text events edit InputLine around a byte cursor and an optional
 * selection anchor, and Enter hands the text to ProcessChatLine, which sorts it into speech,
 * commands, Lua or network text. Messages arrive through the AddChatLine hook in AppendChatLine,
 * which keeps plain strings until the first DrawChatLines call and renders into the ring from then
 * on. InitChatModule sets up the hook and commands first; FreeChatModule releases the textures.
 */
#include "presentation/chat.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/fonts.h"
#include "presentation/input.h"
#include "presentation/render.h"
#include "presentation/textures.h"
#include "presentation/video_rec.h"
#include "scripting/lua_args.h"
#include "world/teams.h"

namespace {

// One rendered line with what is needed to render it again: Text without its colour byte, and
// Color.
struct TChatLine {
    PTexture Tex = nullptr;
    // WallClockTicks at which the line stops showing by itself.
    uint32_t Time = 0;
    // Width of the visible part with its 4 pixels of margin; the texture is padded to a power of
    // two and can be wider.
    int32_t Width = 0;
    std::string Text;
    SDL_Color Color{0, 0, 0, 0};
};

constexpr int32_t StartupLineLimit = 26;
constexpr uint32_t ChatLineLifetime = 12500;
constexpr int32_t ChatLineHeight = 20;
constexpr SDL_Color InputColor{0, 255, 255, 255};
constexpr SDL_Color White{255, 255, 255, 255};

// Indexed by the leading byte of a chat line, so the ten entries must match the test for bytes up
// to 9 in SetChatLine.
constexpr std::array<SDL_Color, 10> ChatColors = {{
    {255, 255, 0, 255},
    {255, 255, 255, 255},
    {255, 0, 255, 255},
    {144, 255, 144, 255},
    {255, 255, 160, 255},
    {255, 0, 0, 255},
    {0, 255, 255, 255},
    {255, 128, 128, 255},
    {255, 208, 128, 255},
    {223, 223, 223, 255},
}};

// The gestures a line may name, in the order of the hedgehog's taunts.
constexpr std::array<std::string_view, 7> Gestures = {"/rollup", "/sad",   "/wave", "/hurrah", "/ilovelotsoflemonade",
                                                      "/shrug",  "/juggle"};

// A ring: LastChatLine is the newest entry, and older ones lie at lower indices, wrapping round at
// 0.
std::array<TChatLine, ChatLineCount> ChatLines;
int32_t LastChatLine = 0;
std::vector<std::string> StartupLines;
int32_t StartupLineCount = 0;
std::array<std::string, ChatHistoryCount> ChatHistory;
// ChatHistoryLast is the slot of the newest entry. ChatHistoryBrowse counts back from it, with 0
// for the empty line below the newest.
int32_t ChatHistoryLast = 0, ChatHistoryBrowse = 0;
TChatLine InputLine, InputPrefix;
// Both are byte offsets into InputLine.Text and must lie on the start of a UTF-8 character or at
// the end. An anchor of -1 means no selection.
int32_t ChatCursor = 0, ChatSelectionAnchor = -1;
int32_t ChatCursorX = 0, ChatSelectionWidth = 0;
uint32_t LastChatKeyTime = 0;
bool ChatReady = false, ShowAllChat = false, ChatHidden = false, ChatLuaMode = false, ChatCursorDirty = true;
int32_t VisibleChatLines = 0;

bool VideoUp() {
    return !HeadlessMode && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool IsSpeechChar(char C) {
    return C == '"' || C == '\'' || C == '-';
}

// Bytes 0x80 to 0xBF continue a UTF-8 character; cursor steps and cuts use this to avoid landing
// inside one.
bool IsContinuation(char C) {
    const auto B = static_cast<unsigned char>(C);
    return B >= 0x80 && B <= 0xBF;
}

// --- rendering -------------------------------------------------------------------------------

TTF_Font* ChatFont(std::string_view Text) {
    const int32_t F = PickFontForText(Text, fntNormal);
    if (F < 0 || F >= fntCount) return nullptr;
    return Fonts[static_cast<size_t>(F)].Handle;
}

int32_t TextWidth(std::string_view Text) {
    if (HeadlessMode || Text.empty()) return 0;
    TTF_Font* Font = ChatFont(Text);
    if (Font == nullptr) return 0;
    int W = 0, H = 0;
    // The copy supplies the terminating zero that SDL_ttf needs; a view of the text up to the
    // cursor does not end in one.
    TTF_SizeUTF8(Font, std::string(Text).c_str(), &W, &H);
    return W;
}

// Draws Text in Line.Color, so the colour must be set beforehand. The old texture goes first: when
// headless, without a font or on a failed surface, the line is left without one.
void RenderChatLineTexture(TChatLine& Line, const std::string& Text) {
    ReleaseTexture(Line.Tex);
    if (HeadlessMode) return;
    TTF_Font* Font = ChatFont(Text);
    if (Font == nullptr) return;
    const int32_t W = TextWidth(Text);
    Line.Width = W + 4;
    // Rounds up to a power of two: a text 100 pixels wide needs 104 and gets 128.
    int32_t SurfaceW = 1;
    while (SurfaceW < W + 4) SurfaceW *= 2;
    SDL_Surface* S = SDL_CreateRGBSurface(0, SurfaceW, 32, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    if (S == nullptr) return;
    SDL_Rect Back{0, 0, W + 4, 20};
    SDL_FillRect(S, &Back, SDL_MapRGBA(S->format, 0, 0, 0, 0x80));
    // Empty text has nothing for SDL_ttf to render, so such a line consists of the backing alone.
    if (!Text.empty()) {
        if (SDL_Surface* T = TTF_RenderUTF8_Blended(Font, Text.c_str(), Line.Color)) {
            if (SDL_Surface* C = SDL_ConvertSurface(T, S->format, 0)) {
                SDL_Rect At{2, 2, C->w, C->h};
                // Copies the text's pixels with their alpha instead of blending them into the
                // backing.
                SDL_SetSurfaceBlendMode(C, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(C, nullptr, S, &At);
                SDL_FreeSurface(C);
            }
            SDL_FreeSurface(T);
        }
    }
    Line.Tex = Surface2Tex(S, false);
    SDL_FreeSurface(S);
}

uint32_t SetChatLine(TChatLine& Line, std::string_view Text, bool IsInput) {
    if (IsInput) {
        Line.Text = std::string(Text);
        Line.Color = InputColor;
        // The added blank widens the picture but is not part of Line.Text, so cursor positions and
        // the sent text are unaffected.
        RenderChatLineTexture(Line, Line.Text + " ");
    } else {
        size_t Code = 0;
        // A first byte of 0 to 9 chooses the colour and is removed. A line of byte 5 followed by
        // abc is stored as abc in colour 5, red. Without such a byte colour 0 is used.
        if (!Text.empty() && static_cast<unsigned char>(Text[0]) <= 9) {
            Code = static_cast<unsigned char>(Text[0]);
            Text.remove_prefix(1);
        }
        Line.Text = std::string(Text);
        Line.Color = ChatColors[Code];
        RenderChatLineTexture(Line, Line.Text);
    }
    Line.Time = WallClockTicks + ChatLineLifetime;
    return Line.Time;
}

void ResetChatInputLine() {
    if (ChatLuaMode) {
        InputPrefix.Text = "[Lua] >";
        InputPrefix.Color = White;
    } else {
        InputPrefix.Text = PlayerNickname + ">";
        InputPrefix.Color = InputColor;
    }
    // Just drops the old picture; DrawChatLines renders the prefix when it next finds none.
    ReleaseTexture(InputPrefix.Tex);
}

void RenderInput() {
    SetChatLine(InputLine, InputLine.Text, true);
    // The cursor's pixel position is measured again at the next draw, because the text before it
    // may have changed width.
    ChatCursorDirty = true;
}

void UpdateCursorCoords() {
    const std::string& T = InputLine.Text;
    const auto Cursor = static_cast<size_t>(std::clamp<int32_t>(ChatCursor, 0, static_cast<int32_t>(T.size())));
    ChatCursorX = TextWidth(std::string_view(T).substr(0, Cursor));
    ChatSelectionWidth = 0;
    if (ChatSelectionAnchor >= 0) {
        const auto Anchor = static_cast<size_t>(std::min<int32_t>(ChatSelectionAnchor, static_cast<int32_t>(T.size())));
        // Signed: with the cursor at 30 pixels and the anchor at 50 it is 20, the other way round
        // -20.
        ChatSelectionWidth = TextWidth(std::string_view(T).substr(0, Anchor)) - ChatCursorX;
    }
}

// --- editing ---------------------------------------------------------------------------------

int32_t InputLength() {
    return static_cast<int32_t>(InputLine.Text.size());
}

// 1 control characters, blank and DEL; 2 letters, digits and every byte from 0x80; 3 the rest.
int32_t CharClassAt(int32_t Pos) {
    // Looks at the byte before Pos, that is the character left of a cursor at Pos. At the start
    // there is none and the class is 0.
    if (Pos <= 0 || Pos > InputLength()) return 0;
    const auto B = static_cast<unsigned char>(InputLine.Text[static_cast<size_t>(Pos - 1)]);
    if (B <= 32 || B == 127) return 1;
    if ((B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z') || (B >= '0' && B <= '9') || B >= 0x80) return 2;
    return 3;
}

// Steps by whole characters: from behind a two-byte character at offset 2, offset 1 is a
// continuation byte, so the cursor goes on to 0.
void StepLeft() {
    if (ChatCursor <= 0) return;
    --ChatCursor;
    while (ChatCursor > 0 && IsContinuation(InputLine.Text[static_cast<size_t>(ChatCursor)])) --ChatCursor;
}

void StepRight() {
    if (ChatCursor >= InputLength()) return;
    ++ChatCursor;
    while (ChatCursor < InputLength() && IsContinuation(InputLine.Text[static_cast<size_t>(ChatCursor)])) ++ChatCursor;
}

// Class is that of the character left of the cursor. Blanks are skipped first and the run before
// them decides: in "foo bar" followed by two blanks, the cursor goes from 9 over the blanks to 7
// and then to 4, the start of bar.
void JumpLeft(int32_t Class) {
    if (Class == 1) {
        while (ChatCursor > 0 && CharClassAt(ChatCursor) == 1) StepLeft();
        Class = CharClassAt(ChatCursor);
    }
    while (ChatCursor > 0 && CharClassAt(ChatCursor) == Class) StepLeft();
}

// Passes the rest of the run of Class, then the blanks after it. A step that turns out to have
// crossed another class is taken back. In "foo  bar" from offset 1 with class 2, the first loop
// stops at 3 and the second at 5, before bar.
void JumpRight(int32_t Class) {
    for (;;) {
        if (ChatCursor >= InputLength()) return;
        StepRight();
        if (CharClassAt(ChatCursor) != Class) {
            StepLeft();
            break;
        }
    }
    for (;;) {
        if (ChatCursor >= InputLength()) return;
        StepRight();
        if (CharClassAt(ChatCursor) != 1) {
            StepLeft();
            return;
        }
    }
}

// Must run before the cursor moves, since a new selection is anchored at the cursor's old place.
void KeepSelection(bool Shift) {
    if (!Shift)
        ChatSelectionAnchor = -1;
    else if (ChatSelectionAnchor < 0)
        ChatSelectionAnchor = ChatCursor;
}

void DeleteSelection() {
    if (ChatSelectionAnchor < 0) return;
    // The anchor can lie past the end after the text has been shortened, so it is limited first.
    // It is also cleared when the selection turns out empty.
    const int32_t Anchor = std::min(ChatSelectionAnchor, InputLength());
    const int32_t From = std::min(Anchor, ChatCursor), To = std::max(Anchor, ChatCursor);
    ChatSelectionAnchor = -1;
    if (From == To) return;
    InputLine.Text.erase(static_cast<size_t>(From), static_cast<size_t>(To - From));
    ChatCursor = From;
    RenderInput();
}

// Leaves the selection standing, so that cutting can copy first and then call DeleteSelection.
void CopySelection() {
    if (ChatSelectionAnchor < 0 || !VideoUp()) return;
    const int32_t Anchor = std::min(ChatSelectionAnchor, InputLength());
    const int32_t From = std::min(Anchor, ChatCursor), To = std::max(Anchor, ChatCursor);
    if (From == To) return;
    SDL_SetClipboardText(InputLine.Text.substr(static_cast<size_t>(From), static_cast<size_t>(To - From)).c_str());
}

// Cuts Text from its end, by whole UTF-8 characters, to at most Limit bytes.
void CutToCharacters(std::string& Text, int32_t Limit) {
    if (Limit <= 0) {
        Text.clear();
        return;
    }
    if (Text.size() <= static_cast<size_t>(Limit)) return;
    // Text is longer than Limit here, so Text[End] is the first byte to go. If it continues a
    // character, the cut moves back to where that character starts, and the character goes as a
    // whole.
    size_t End = static_cast<size_t>(Limit);
    while (End > 0 && IsContinuation(Text[End])) --End;
    Text.resize(End);
}

void InsertChatText(std::string Text) {
    constexpr auto Limit = static_cast<int32_t>(ChatInputLimit);
    // Makes room by cutting the end of the line, but not left of the cursor; the new text is then
    // cut to what still fits. With a limit of 100, cursor 40, a line of 90 bytes and 30 new ones,
    // the line is cut to 70 and ends at 100.
    CutToCharacters(InputLine.Text, std::max(Limit - static_cast<int32_t>(Text.size()), ChatCursor));
    ChatCursor = std::min(ChatCursor, InputLength());
    CutToCharacters(Text, Limit - ChatCursor);
    if (Text.empty()) return;
    InputLine.Text.insert(static_cast<size_t>(ChatCursor), Text);
    if (InputLine.Text.size() > ChatInputLimit) InputLine.Text.resize(ChatInputLimit);
    ChatCursor = std::min(ChatCursor + static_cast<int32_t>(Text.size()), InputLength());
    RenderInput();
}

void SetInputText(std::string_view Text) {
    InputLine.Text = std::string(Text);
    ChatCursor = InputLength();
    ChatSelectionAnchor = -1;
    RenderInput();
}

void ShowHistoryLine() {
    // With ChatHistoryLast 5, a browse count of 1 shows entry 5 and 2 shows entry 4. The Up key
    // keeps the count at or below ChatHistoryLast, so the index does not fall below 1.
    if (ChatHistoryBrowse == 0)
        SetInputText("");
    else
        SetInputText(ChatHistory[static_cast<size_t>(ChatHistoryLast - ChatHistoryBrowse + 1)]);
}

void PasteClipboard() {
    if (!VideoUp() || SDL_HasClipboardText() != SDL_TRUE) return;
    char* Text = SDL_GetClipboardText();
    if (Text == nullptr) return;
    InsertChatText(Text);
    // SDL hands over ownership of the clipboard text; InsertChatText has worked on its own copy.
    SDL_free(Text);
}

// --- lines -----------------------------------------------------------------------------------

void RecountVisibleLines() {
    // DrawChatLines places the input line by this count before it has walked the lines, so a
    // switch of the history view has to refresh it here.
    VisibleChatLines = 0;
    if (!ShowAllChat && ChatHidden) return;
    for (const TChatLine& L : ChatLines)
        if (L.Tex != nullptr && (ShowAllChat || L.Time > WallClockTicks)) ++VisibleChatLines;
}

// The team on turn when this machine drives it, else nullptr.
PTeam LocalTeamOnTurn() {
    return ActiveTeam != nullptr && !ActiveTeam->RemoteDriven ? ActiveTeam : nullptr;
}

// Index of the local team on turn, else OwnTeamIndex. ProcessChatLine reads -1 as no team and
// falls back to plain chat.
int32_t SpeakingTeamIndex() {
    if (const PTeam T = LocalTeamOnTurn())
        for (size_t i = 0; i < TeamSlots.size(); ++i)
            if (TeamSlots[i] == T) return static_cast<int32_t>(i);
    return OwnTeamIndex;
}

bool StartsWith(std::string_view Text, std::string_view Prefix) {
    return Text.substr(0, Prefix.size()) == Prefix;
}

void AddHelpLine(uint8_t Code, TCmdHelpStrId Id) {
    // Built with a length rather than from a literal, so a Code of 0 stays in the string as a real
    // first byte.
    AddChatLine(std::string(1, static_cast<char>(Code)) + CmdHelpTexts[Id]);
}

void ToggleLuaMode() {
    // Set before the network check, so a refused attempt is recorded as well.
    LuaCommandUsed = true;
    LogLine("/lua issued");
    if (DemoPreRecording) {
        LogLine("Force-stopping prerecording! Lua commands can not be recorded");
        StopPreRecording();
    }
    // Nobody else's game may run a player's code: never in a network game.
    if (RunMode == rmNetGame) {
        AddChatLine("\x05" + MsgTexts[sidLuaParsingDenied]);
        return;
    }
    ChatLuaMode = !ChatLuaMode;
    LogLine(ChatLuaMode ? "[Lua] chat input string parsing enabled" : "[Lua] chat input string parsing disabled");
    AddChatLine("\x03" + MsgTexts[ChatLuaMode ? sidLuaParsingOn : sidLuaParsingOff]);
    // The prefix shows the mode, so it has to change together with ChatLuaMode.
    ResetChatInputLine();
}

// --- commands --------------------------------------------------------------------------------

void CmdChatMsg(std::string& Text) {
    AddChatLine(Text);
}

void CmdSay(std::string& Text) {
    PostIpcMessage("s" + Text);
    // "/me waves" is posted as typed, while the local line drops the first four characters and
    // reads as the nickname followed by waves.
    if (StartsWith(Text, "/me "))
        AddChatLine("\x02* " + PlayerNickname + " " + Text.substr(4));
    else
        AddChatLine("\x01" + FillPlaceholders(MsgTexts[sidChat], PlayerNickname, Text));
}

void CmdTeam(std::string& Text) {
    PostIpcMessage("b" + Text);
    AddChatLine("\x04" + FillPlaceholders(MsgTexts[sidChatTeam], PlayerNickname, Text));
}

void CmdHistory(std::string&) {
    // ShowAllChat overrides ChatHidden, so this can bring up the lines while the chat is hidden.
    ShowAllChat = !ShowAllChat;
    RecountVisibleLines();
}

void CmdChat(std::string& Arg) {
    ChatInputOpen = true;
    if (VideoUp()) {
        // The key that opened the chat must not type itself into it.
        SDL_StopTextInput();
        SDL_StartTextInput();
        for (int i = 0; i < 2; ++i) {
            // Pumping first moves waiting system events into SDL's queue, where the flush can
            // remove them. The second round catches text that arrives after the first.
            SDL_PumpEvents();
            SDL_FlushEvent(SDL_TEXTINPUT);
        }
    }
    if (Arg.empty()) {
        SetInputText("");
    } else {
        // The content of Arg does not matter: whatever non-empty argument is given opens the line
        // ready for a team message.
        SetInputText("/clan ");
    }
}

// Chat is the player's own voice: it stays open during a remote or bot turn and while paused.
constexpr std::array<TCommandSpec, 5> ChatCommands = {{
    {"chatmsg", CmdChatMsg, true, false},
    {"say", CmdSay, true, false},
    {"team", CmdTeam, true, false},
    {"history", CmdHistory, true, false},
    {"chat", CmdChat, true, false},
}};

// The line in the log, and in the chat once it is drawn (kept until then, up to a limit).
void AppendChatLine(std::string_view Text) {
    // The colour byte is kept out of the log but stays in Text for SetChatLine.
    LogLine("[Chat] " + std::string(!Text.empty() && static_cast<unsigned char>(Text[0]) <= 9 ? Text.substr(1) : Text));
    if (ChatReady) {
        // Once the ring is full this reuses the oldest slot, whose texture is released when the
        // new line is rendered.
        LastChatLine = (LastChatLine + 1) % ChatLineCount;
        SetChatLine(ChatLines[static_cast<size_t>(LastChatLine)], Text, false);
        ++VisibleChatLines;
        return;
    }
    if (StartupLineCount < StartupLineLimit)
        StartupLines.emplace_back(Text);
    else if (StartupLineCount == StartupLineLimit)
        StartupLines.emplace_back("\x05[...]");
    // Goes on counting past the limit so that the marker is added once. Of 30 lines before the
    // first draw, 26 are kept, the 27th becomes the marker, and the last four appear in the log
    // alone.
    ++StartupLineCount;
}

}  // namespace

void InitChatModule() {
    RegisterCommandTable(ChatCommands);
    EffectOutput.AddChatLine = AppendChatLine;
    for (TChatLine& L : ChatLines) L = TChatLine{};
    LastChatLine = ChatHistoryLast = ChatHistoryBrowse = VisibleChatLines = StartupLineCount = 0;
    StartupLines.clear();
    ChatHistory.fill("");
    // With ChatReady false, lines are collected as text until DrawChatLines runs for the first
    // time.
    ChatReady = ShowAllChat = ChatHidden = ChatLuaMode = false;
    ChatCursorDirty = true;
    InputLine = TChatLine{};
    InputPrefix = TChatLine{};
    ResetChatInputLine();
    LastChatKeyTime = 0;
    ChatSelectionAnchor = -1;
    ChatCursor = 0;
    if (VideoUp()) SDL_StopTextInput();
}

void FreeChatModule() {
    // Unhooked first, so no line is rendered into the ring while its textures are released.
    EffectOutput.AddChatLine = nullptr;
    ReleaseTexture(InputPrefix.Tex);
    ReleaseTexture(InputLine.Tex);
    for (TChatLine& L : ChatLines) ReleaseTexture(L.Tex);
}

void DrawChatLines() {
    // From here on AppendChatLine renders at once instead of collecting.
    ChatReady = true;
    if (ChatHidden && !ShowAllChat) VisibleChatLines = 0;
    const int32_t X = 4 - ScreenWidth / 2;
    // The input line sits below the messages, which are then drawn upwards from it. Three visible
    // lines give 70, and the messages land at 50, 30 and 10.
    int32_t Y = VisibleChatLines * ChatLineHeight + 10;

    if (ChatInputOpen && InputLine.Tex != nullptr) {
        if (InputPrefix.Tex == nullptr) RenderChatLineTexture(InputPrefix, InputPrefix.Text);
        if (InputPrefix.Tex != nullptr) DrawTexture(X, Y, InputPrefix.Tex);
        DrawTexture(X + InputPrefix.Width, Y, InputLine.Tex);
        if (ChatCursorDirty) {
            UpdateCursorCoords();
            ChatCursorDirty = false;
        }
        const int32_t CursorX = X + InputPrefix.Width + ChatCursorX;
        if (ChatSelectionAnchor < 0) {
            // The cursor is shown for 512 milliseconds and hidden for 512. Counting from the last
            // key press makes it visible right after each key.
            if (((WallClockTicks - LastChatKeyTime) & 0x200) == 0)
                DrawLine(static_cast<float>(CursorX), static_cast<float>(Y + 2), static_cast<float>(CursorX),
                         static_cast<float>(Y + 18), 2.0f, InputColor.r, InputColor.g, InputColor.b, 255);
        } else {
            // The selection width is negative when the anchor lies left of the cursor, so the
            // smaller end becomes the left edge.
            const int32_t Left = std::min(CursorX, CursorX + ChatSelectionWidth);
            DrawRect(SDL_Rect{Left, Y + 2, std::abs(ChatSelectionWidth), 16}, 255, 255, 255, 64, true);
        }
    }

    // Which own hedgehog will speak the line being typed.
    const std::string& T = InputLine.Text;
    // The speaker is worked out while the cursor is right behind the speech character or the digit
    // after it; further on, or with the input closed, it is reset to -1.
    if (ChatInputOpen && !T.empty() && (ChatCursor == 1 || ChatCursor == 2)) {
        if (IsSpeechChar(T[0])) {
            // A digit names the hedgehog directly, so a quote followed by 3 gives 3. Otherwise it
            // is the team's current one, counted from 1, or the first when the team is remote or
            // that hedgehog is still to be placed.
            if (T.size() > 1 && T[1] >= '1' && T[1] <= '8')
                ChatSpeakerHogIndex = T[1] - '0';
            else if (ActiveTeam != nullptr &&
                     (ActiveTeam->RemoteDriven ||
                      ActiveTeam->Hedgehogs[ActiveTeam->CurHogIndex % MaxHedgehogsPerTeam].NeedsPlacement))
                ChatSpeakerHogIndex = 1;
            else if (ActiveTeam != nullptr)
                ChatSpeakerHogIndex = static_cast<int32_t>(ActiveTeam->CurHogIndex) + 1;
        }
    } else {
        ChatSpeakerHogIndex = -1;
    }

    // Returning here leaves the collected startup lines waiting until the chat is shown.
    if ((ChatHidden && !ShowAllChat) || InterfaceHideLevel == 2) return;

    if (StartupLineCount > 0) {
        // Emptied before the loop, as AddChatLine leads back to AppendChatLine, which also uses
        // StartupLines and its count.
        const std::vector<std::string> Waiting = std::move(StartupLines);
        StartupLines.clear();
        StartupLineCount = 0;
        for (const std::string& Line : Waiting) AddChatLine(Line);
    }

    // Walks from the newest line back: up to six unexpired ones, or the whole ring with
    // ShowAllChat. A slot without a texture ends the walk.
    int32_t Passed = 0, Index = LastChatLine;
    while ((Passed < 6 && ChatLines[static_cast<size_t>(Index)].Time > WallClockTicks) ||
           (ShowAllChat && Passed < ChatLineCount)) {
        const TChatLine& L = ChatLines[static_cast<size_t>(Index)];
        if (L.Tex == nullptr) break;
        Y -= ChatLineHeight;
        if (Y >= 1) DrawTexture(X, Y, L.Tex);
        ++Passed;
        // Adding ChatLineCount - 1 steps back by one without going negative: from 0 it leads to
        // the last slot.
        Index = (Index + ChatLineCount - 1) % ChatLineCount;
    }
    // The number drawn now sets the height of the input line in the next frame.
    VisibleChatLines = Passed;
}

void HandleChatKey(const SDL_Event& Event) {
    LastChatKeyTime = WallClockTicks;
    const SDL_Keysym& Key = Event.key.keysym;
    const auto Mod = static_cast<uint16_t>(Key.mod);
    const bool Ctrl = (Mod & KMOD_CTRL) != 0;
    // Select all, copy, paste and cut need Ctrl alone; together with Shift, Alt or the like the
    // key is ignored.
    const bool CtrlOnly = Ctrl && (Mod & (KMOD_SHIFT | KMOD_ALT | KMOD_GUI | KMOD_MODE)) == 0;
    const bool Shift = (Mod & KMOD_SHIFT) != 0;
    if (Key.scancode < 4) return;

    // Cases that break reach the cursor update at the end; those that return leave line and cursor
    // untouched.
    switch (Key.scancode) {
        case SDL_SCANCODE_A:
            if (!CtrlOnly) return;
            ChatCursor = 0;
            ChatSelectionAnchor = 0;
            ChatCursor = InputLength();
            break;
        case SDL_SCANCODE_C:
            if (!CtrlOnly) return;
            CopySelection();
            break;
        case SDL_SCANCODE_V:
            if (!CtrlOnly) return;
            DeleteSelection();
            PasteClipboard();
            break;
        case SDL_SCANCODE_X:
            if (!CtrlOnly) return;
            // Copying has to come first, because deleting drops the selection.
            CopySelection();
            DeleteSelection();
            break;
        case SDL_SCANCODE_ESCAPE:
            // The first Escape empties a line with text in it, and the next one closes the chat.
            if (InputLine.Text.empty()) {
                CloseChatInput();
            } else {
                ChatSelectionAnchor = -1;
                ChatCursor = 0;
                SetChatLine(InputLine, "", true);
            }
            break;
        case SDL_SCANCODE_BACKSPACE:
            // Without a selection one is made over the character or, with Ctrl, the word to the
            // left, so DeleteSelection does the removal in both cases. Delete does the same to the
            // right.
            if (ChatSelectionAnchor < 0) {
                ChatSelectionAnchor = ChatCursor;
                if (Ctrl)
                    JumpLeft(CharClassAt(ChatCursor));
                else
                    StepLeft();
            }
            DeleteSelection();
            break;
        case SDL_SCANCODE_DELETE:
            if (ChatSelectionAnchor < 0) {
                ChatSelectionAnchor = ChatCursor;
                if (Ctrl)
                    JumpRight(CharClassAt(ChatCursor));
                else
                    StepRight();
            }
            DeleteSelection();
            break;
        case SDL_SCANCODE_HOME:
            if (ChatCursor != 0) {
                KeepSelection(Shift);
                ChatCursor = 0;
            } else if (!Shift) {
                ChatSelectionAnchor = -1;
            }
            break;
        case SDL_SCANCODE_END:
            if (ChatCursor != InputLength()) {
                KeepSelection(Shift);
                ChatCursor = InputLength();
            } else if (!Shift) {
                ChatSelectionAnchor = -1;
            }
            break;
        case SDL_SCANCODE_LEFT:
            if (ChatCursor != 0) {
                // Read before the step, so a jump with Ctrl continues through the run the first
                // character belonged to.
                const int32_t Class = CharClassAt(ChatCursor);
                if (Shift || ChatSelectionAnchor < 0) {
                    KeepSelection(Shift);
                    StepLeft();
                } else {
                    // Without Shift an existing selection collapses to its left end instead of
                    // moving the cursor by one. The right arrow collapses it to the right end.
                    ChatCursor = std::min(ChatCursor, std::min(ChatSelectionAnchor, InputLength()));
                    ChatSelectionAnchor = -1;
                }
                if (Ctrl) JumpLeft(Class);
            } else if (!Shift) {
                ChatSelectionAnchor = -1;
            }
            break;
        case SDL_SCANCODE_RIGHT:
            if (ChatCursor != InputLength()) {
                if (Shift || ChatSelectionAnchor < 0) {
                    KeepSelection(Shift);
                    StepRight();
                } else {
                    ChatCursor = std::max(ChatCursor, std::min(ChatSelectionAnchor, InputLength()));
                    ChatSelectionAnchor = -1;
                }
                // Here the class is read after the step, since it describes the character just
                // passed.
                if (Ctrl) JumpRight(CharClassAt(ChatCursor));
            } else if (!Shift) {
                ChatSelectionAnchor = -1;
            }
            break;
        case SDL_SCANCODE_UP:
            if (ChatHistoryBrowse < ChatHistoryLast) ++ChatHistoryBrowse;
            ShowHistoryLine();
            break;
        case SDL_SCANCODE_DOWN:
            if (ChatHistoryBrowse > 0) --ChatHistoryBrowse;
            ShowHistoryLine();
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (!InputLine.Text.empty()) {
                // A copy, because ProcessChatLine holds a view of it while it runs commands, and a
                // view of InputLine.Text would dangle if one of them changed the input.
                const std::string Line = InputLine.Text;
                ProcessChatLine(Line);
                ChatSelectionAnchor = -1;
                ChatCursor = 0;
                SetChatLine(InputLine, "", true);
            }
            // Enter closes the chat on an empty line too.
            CloseChatInput();
            break;
        default:
            return;
    }
    ChatCursorDirty = true;
    UpdateCursorCoords();
}

void HandleChatTextInput(const SDL_Event& Event) {
    // Typing replaces the selection. This happens before the length check, so the selection is
    // gone even if the new text is refused.
    DeleteSelection();
    const std::string Text(Event.text.text);
    if (Text.empty()) return;
    const std::string& In = InputLine.Text;
    // Typing the closing speech character in front of the one already there steps over it instead
    // of adding another.
    if (Text.size() == 1 && IsSpeechChar(Text[0]) && In.size() > 1 && ChatCursor == InputLength() - 1 &&
        In.front() == Text[0] && In.back() == Text[0]) {
        StepRight();
        ChatCursorDirty = true;
        return;
    }
    // Typed text that does not fit is refused whole, unlike pasted text, which InsertChatText cuts
    // to fit.
    if (Text.size() + In.size() > ChatInputLimit) return;
    // In refers to the live text, so this has to be worked out before the insertion makes it
    // non-empty.
    const bool OpenQuote = Text.size() == 1 && IsSpeechChar(Text[0]) && In.empty();
    InsertChatText(Text);
    if (OpenQuote) {
        // An opening speech character brings its partner, and the cursor ends up between the two
        // at offset 1.
        InsertChatText(Text);
        StepLeft();
    }
    ChatCursorDirty = true;
}

void ProcessChatLine(std::string_view Line) {
    // A line equal to the newest entry is not stored twice. The first stored line goes to slot 1,
    // as ChatHistoryLast starts at 0.
    if (Line != ChatHistory[static_cast<size_t>(ChatHistoryLast)]) {
        ChatHistoryLast = (ChatHistoryLast + 1) % ChatHistoryCount;
        ChatHistory[static_cast<size_t>(ChatHistoryLast)] = std::string(Line);
    }
    if (Line.empty()) return;

    // Speech: a line between two of the same speech character.
    if (IsSpeechChar(Line.front()) && Line.back() == Line.front()) {
        // The kind travels as one byte before the team index and the text: 'hi' becomes byte 2,
        // the team byte and hi.
        const char Kind = Line.front() == '"' ? 1 : Line.front() == '\'' ? 2 : 3;
        // A lone speech character counts as both ends of the line, hence the size check and the
        // empty text.
        const std::string_view Inner = Line.size() >= 2 ? Line.substr(1, Line.size() - 2) : std::string_view();
        const int32_t Team = SpeakingTeamIndex();
        if (Team == -1)
            ExecuteCommand("/say " + std::string(Inner), true);
        else
            SendHogSayLine(std::string(1, Kind) + static_cast<char>(Team) + std::string(Inner));
        return;
    }

    if (Line.front() != '/') {
        if (ChatLuaMode && RunMode != rmNetGame)
            ParseLuaInput(Line);
        else
            ExecuteCommand("/say " + std::string(Line), true);
        return;
    }
    if (Line == "/") {
        AddHelpLine(0, sidCmdUnknown);
        return;
    }
    // Without their argument these would match none of the tests below and end up as unknown
    // commands or network text.
    for (std::string_view Bare : {"/me", "/hsa", "/hta", "/hya", "/team", "/clan"})
        if (Line == Bare) return;

    // The position gives kinds 4, 5 and 6, following the three of quoted speech, so the order must
    // stay. These messages carry no team byte.
    constexpr std::array<std::string_view, 3> HogSpeech = {"/hsa ", "/hta ", "/hya "};
    for (size_t i = 0; i < HogSpeech.size(); ++i)
        if (StartsWith(Line, HogSpeech[i])) {
            const std::string Text(Line.substr(HogSpeech[i].size()));
            if (ActiveTeam != nullptr && ActiveTeam->RemoteDriven)
                ExecuteCommand("/say " + Text, true);
            else
                SendHogSayLine(std::string(1, static_cast<char>(4 + i)) + Text);
            return;
        }
    if ((StartsWith(Line, "/team ") || StartsWith(Line, "/clan ")) && Line.size() > 6) {
        ExecuteCommand("team " + std::string(Line.substr(6)), true);
        return;
    }
    if (StartsWith(Line, "/me ")) {
        // The whole line is passed on, since CmdSay itself looks for the "/me " at its start.
        ExecuteCommand("/say " + std::string(Line), true);
        return;
    }
    if (StartsWith(Line, "/togglechat")) {
        ChatHidden = !ChatHidden;
        // ShowAllChat would override the hiding, so it is switched off as well.
        if (ChatHidden) ShowAllChat = false;
        return;
    }
    if (StartsWith(Line, "/debugvl")) {
        CullDebugView = !CullDebugView;
        UpdateViewLimits();
        return;
    }
    if (StartsWith(Line, "/lua")) {
        ToggleLuaMode();
        return;
    }
    const bool Net = RunMode == rmNetGame;
    // The longer help commands have to be tested before plain "/help", which is a prefix of both.
    if (StartsWith(Line, "/help taunts")) {
        // Runs through the enum from the header to sidCmdWave, so the taunt texts must stay
        // together in that order.
        for (int Id = sidCmdHeaderTaunts; Id <= sidCmdWave; ++Id) AddHelpLine(3, static_cast<TCmdHelpStrId>(Id));
        return;
    }
    if (StartsWith(Line, "/help room")) {
        if (Net)
            SendChatText("/help");
        else
            AddHelpLine(0, sidCmdHelpRoomFail);
        return;
    }
    if (StartsWith(Line, "/help")) {
        AddHelpLine(3, sidCmdHeaderBasic);
        AddHelpLine(3, Net ? sidCmdPauseNet : sidCmdPause);
        AddHelpLine(3, sidCmdFullscreen);
        AddHelpLine(3, sidCmdQuit);
        if (!Net) AddHelpLine(3, sidLua);
        for (TCmdHelpStrId Id : {sidCmdTeam, sidCmdMe, sidCmdTogglechat, sidCmdHistory, sidCmdHelp, sidCmdHelpTaunts})
            AddHelpLine(3, Id);
        if (Net) AddHelpLine(3, sidCmdHelpRoom);
        return;
    }
    // Gestures work for a team this machine drives whose first hedgehog is not a bot; otherwise
    // the line falls through to the tests below.
    if (const PTeam T = LocalTeamOnTurn(); T != nullptr && T->Hedgehogs[0].BotLevel == 0)
        for (size_t i = 0; i < Gestures.size(); ++i)
            if (Line == Gestures[i]) {
                // The gesture is sent as its index in one byte. The first is byte 0, which the
                // counted string keeps.
                ExecuteCommand("/taunt " + std::string(1, static_cast<char>(i)), true);
                return;
            }
    constexpr std::array<std::pair<std::string_view, std::string_view>, 4> Aliases = {
        {{"/quit", "halt"}, {"/pause", "pause"}, {"/history", "history"}, {"/fullscreen", "fullscr"}}};
    for (const auto& [Alias, Command] : Aliases)
        if (Line == Alias) {
            ExecuteCommand(Command, true);
            return;
        }
    // Slash commands not matched so far go out over the network in a network game; elsewhere they
    // are reported as unknown.
    if (Net)
        SendChatText(Line);
    else
        AddHelpLine(0, sidCmdUnknown);
}

void CloseChatInput() {
    SuppressChatKeys();
    // The next press of Up starts again from the newest entry.
    ChatHistoryBrowse = 0;
    if (VideoUp()) SDL_StopTextInput();
    ChatInputOpen = false;
    ReleaseAllKeys();
}

void RerenderChatLines() {
    // Renewing the input line resets nothing that matters here, whereas the messages below are
    // redrawn directly to keep their expiry times and colours: their colour byte is no longer in
    // the text.
    if (!InputLine.Text.empty()) SetChatLine(InputLine, InputLine.Text, true);
    ReleaseTexture(InputPrefix.Tex);
    for (TChatLine& L : ChatLines)
        if (!L.Text.empty()) RenderChatLineTexture(L, L.Text);
}

void SendChatText(std::string_view Text) {
    // Drops the leading slash, so "/help" goes out as ~help. The check for empty text is needed
    // because substr(1) on an empty view throws.
    PostIpcMessage("~" + std::string(Text.empty() ? Text : Text.substr(1)));
}

// Posts the line and runs it here with the same bytes, so that both sides work from the same kind,
// team and text.
void SendHogSayLine(std::string_view Text) {
    PostIpcMessage("h" + std::string(Text));
    ExecuteCommand("/hogsay " + std::string(Text), true);
}

// Refers to the live input text, which changes with the next edit; copy it to keep it.
const std::string& ChatInputText() {
    return InputLine.Text;
}
int32_t ChatInputCursor() {
    return ChatCursor;
}
int32_t ChatInputSelectionAnchor() {
    return ChatSelectionAnchor;
}
int32_t ChatVisibleLineCount() {
    return VisibleChatLines;
}
const std::string& ChatLineText(int32_t Back) {
    // Back counts from the newest line, which is 0, and is limited to the ring. Adding
    // ChatLineCount before the modulo keeps the index from going negative.
    const int32_t B = std::clamp(Back, 0, ChatLineCount - 1);
    return ChatLines[static_cast<size_t>((LastChatLine - B + ChatLineCount) % ChatLineCount)].Text;
}
uint32_t ChatLineColor(int32_t Back) {
    const int32_t B = std::clamp(Back, 0, ChatLineCount - 1);
    const SDL_Color C = ChatLines[static_cast<size_t>((LastChatLine - B + ChatLineCount) % ChatLineCount)].Color;
    // Red is in the lowest byte and alpha in the highest: colour 6, cyan, gives 0xFFFFFF00.
    return uint32_t{C.r} | uint32_t{C.g} << 8 | uint32_t{C.b} << 16 | uint32_t{C.a} << 24;
}
bool ChatLuaModeOn() {
    return ChatLuaMode;
}
bool ChatLinesHidden() {
    return ChatHidden;
}

// Chat: the recent lines in the top left of the screen, the input line with its cursor,
// selection, word jumps, clipboard and history, and the chat commands ("chatmsg", "say",
// "team", "history", "chat"). An entered line is sent as chat, spoken by a hedgehog, or read as
// a chat command beginning with "/".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/effects.h"

union SDL_Event;

inline constexpr int32_t ChatLineCount = 28;     // the ring of shown lines
inline constexpr int32_t ChatHistoryCount = 27;  // entered lines kept for Up and Down
inline constexpr size_t ChatInputLimit = 200;    // bytes of the input line

// Registers the five commands, resets the chat and takes the game's chat lines (AddChatLine,
// core/effects.h) from here on: a first character of code 0 to 9 selects a line's colour and is
// dropped; before the chat is first drawn, lines wait in the start-up buffer (26 and a marker).
void InitChatModule();
void FreeChatModule();

// Once per frame from the HUD, in screen coordinates (x from the centre, y down from the top).
void DrawChatLines();
// Key-down and text-input events while the input line is open.
void HandleChatKey(const SDL_Event& Event);
void HandleChatTextInput(const SDL_Event& Event);
// An entered line: history, speech, Lua in Lua mode, chat commands, or plain chat.
void ProcessChatLine(std::string_view Line);
void CloseChatInput();
// After the GL context was recreated: every line with text gets a new texture.
void RerenderChatLines();
// "~" + Text without its first character, to the front end.
void SendChatText(std::string_view Text);
// "h" + Text to the front end, and the hedgehog speech command.
void SendHogSayLine(std::string_view Text);

// What tests and the HUD read of the chat.
const std::string& ChatInputText();
int32_t ChatInputCursor();
int32_t ChatInputSelectionAnchor();
int32_t ChatVisibleLineCount();
// The Back-th newest line's text and colour (RGBA bytes as a word, red in the low byte); Back 0
// is the newest.
const std::string& ChatLineText(int32_t Back);
uint32_t ChatLineColor(int32_t Back);
bool ChatLuaModeOn();
bool ChatLinesHidden();

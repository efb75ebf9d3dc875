// Chat: the chat display, the chat input line and the chat commands. Minimal until the module
// lands: the commands exist and lines are logged, nothing is drawn.
#pragma once

#include <string_view>

union SDL_Event;

// Registers "chatmsg", "say", "team", "history" and "chat".
void InitChatModule();
void FreeChatModule();
// Adds a line to the chat; a first character of code 0 to 9 selects its colour.
void AddChatLine(std::string_view Text);
void HandleChatKey(const SDL_Event& Event);
void HandleChatTextInput(const SDL_Event& Event);

// Chat: minimal until the module lands (commands registered, lines logged).
#include "presentation/chat.h"

#include <array>
#include <string>

#include "core/commands.h"
#include "core/log.h"

namespace {
void ChatCommandStandIn(std::string&) {}

constexpr std::array<TCommandSpec, 5> ChatCommands = {{
    {"chatmsg", ChatCommandStandIn, true, false},
    {"say", ChatCommandStandIn, true, false},
    {"team", ChatCommandStandIn, true, false},
    {"history", ChatCommandStandIn, true, false},
    {"chat", ChatCommandStandIn, true, false},
}};
}  // namespace

void InitChatModule() {
    RegisterCommandTable(ChatCommands);
}
void FreeChatModule() {}

void AddChatLine(std::string_view Text) {
    // The colour selector is not part of the text.
    if (!Text.empty() && static_cast<unsigned char>(Text[0]) <= 9) Text.remove_prefix(1);
    LogLine("[Chat] " + std::string(Text));
}

void HandleChatKey(const SDL_Event&) {}
void HandleChatTextInput(const SDL_Event&) {}

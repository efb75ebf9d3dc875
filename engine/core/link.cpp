// Front-end link: the connection, the framing and the engine's outgoing messages.
#include "core/link.h"

#include <SDL.h>
#include <SDL_net.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/command_line.h"
#include "core/commands.h"
#include "core/errors.h"
#include "core/link_in.h"
#include "core/log.h"
#include "core/utils.h"
#include "core/variables.h"

_TCPsocket* IpcSocket = nullptr;
_SDLNet_SocketSet* IpcSocketSet = nullptr;
uint8_t IpcSendBuffer[IpcSendBufferSize];
uint16_t IpcSendFill = 0;
uint32_t KeepAliveTimer = 0;
bool PongReceived = false;
bool IpcSendBroken = false;

namespace {

constexpr uint32_t KeepAliveIntervalMs = 1000;
// Statistics letters indexed by TStatInfoType.
constexpr std::string_view StatLetters = "rDkKHTPsSBcgpRh";
static_assert(StatLetters.size() == siCount);
// How the sample game's headless run prints what it would have sent.
constexpr std::array<std::string_view, siCount> StatNames = {
    "game result", "best shot damage", "best shot kills",  "hedgehogs killed", "clan health",
    "team",        "player kills",     "most team damage", "most team kills",  "most turn skips",
    "achievement", "graph title",      "point type",       "team rank",        "ever after"};

constexpr std::array<bool, 256> MakeBufferedLetters() {
    std::array<bool, 256> T{};
    for (char c : std::string_view("#+,12345ADJLNPRSUZacdfgjlprtuwz")) T[static_cast<uint8_t>(c)] = true;
    for (int b = 0x80; b <= 0x8A; ++b) T[b] = true;
    return T;
}
constexpr std::array<bool, 256> BufferedLetters = MakeBufferedLetters();

bool NetStarted = false;

// One send call. A short or failed send tears the framing the front end reads, so it is reported
// once and the link sends nothing more; the front end notices the lost connection on its side.
void SendAll(const void* Data, size_t Len) {
    if (IpcSocket == nullptr || IpcSendBroken || Len == 0) return;
    const int Sent = SDLNet_TCP_Send(IpcSocket, Data, static_cast<int>(Len));
    if (Sent < 0 || static_cast<size_t>(Sent) != Len) {
        IpcSendBroken = true;
        Warn("IPC send failed: " + std::to_string(Sent < 0 ? 0 : Sent) + " of " + std::to_string(Len) + " bytes sent");
    }
}

// "fatal <text>": tells the front end and ends the process.
void FatalCommand(std::string& Arg) {
    std::string Msg = "E";
    Msg += Arg;
    PostIpcMessage(Msg);
    ExitAfterFatalError();
}

bool LinkIsOpen() {
    return IpcSocket != nullptr;
}

}  // namespace

bool IsBufferedLetter(uint8_t Letter) {
    return BufferedLetters[Letter];
}

void InitIpcModule() {
    RegisterCommand("fatal", FatalCommand, true);
    FatalLinkIsOpen = LinkIsOpen;
    IpcSocket = nullptr;
    IpcSocketSet = nullptr;
    IpcSendBroken = false;
    ResetIpcInput();
    PongReceived = false;
    KeepAliveTimer = 0;
    IpcSendFill = 0;
}

void FreeIpcModule() {
    DropAllQueuedCommands();
    if (IpcSocketSet != nullptr) SDLNet_FreeSocketSet(IpcSocketSet);
    IpcSocketSet = nullptr;
    if (IpcSocket != nullptr) SDLNet_TCP_Close(IpcSocket);
    IpcSocket = nullptr;
    IpcSendFill = 0;
    if (NetStarted) SDLNet_Quit();
    NetStarted = false;
}

void ConnectFrontEnd() {
    // A front end that goes away must show up as a failed send, not end the process by signal.
    std::signal(SIGPIPE, SIG_IGN);
    ConsoleWrite("Init SDL_Net... ");
    if (!EnsureSDL(SDLNet_Init() == 0, "SDLNet_Init")) return;
    NetStarted = true;
    IpcSocketSet = SDLNet_AllocSocketSet(1);
    if (!EnsureSDL(IpcSocketSet != nullptr, "SDLNet_AllocSocketSet")) return;
    ConsoleWriteLine("ok");
    ConsoleWrite("Establishing IPC connection to tcp 127.0.0.1:" + std::to_string(IpcPort) + " ");
    IPaddress Address;
    if (!EnsureSDL(SDLNet_ResolveHost(&Address, "127.0.0.1", IpcPort) == 0, "SDLNet_ResolveHost")) return;
    IpcSocket = SDLNet_TCP_Open(&Address);
    if (!EnsureSDL(IpcSocket != nullptr, "SDLNet_TCP_Open")) return;
    ConsoleWriteLine("ok");
}

void PostIpcMessage(std::string_view Msg) {
    if (IpcSocket == nullptr || Msg.empty()) return;
    if (Msg.size() > MaxStampedTextLength) Msg = Msg.substr(0, MaxStampedTextLength);
    // Length byte, text, stamp: at most 254 bytes, framed on the stack.
    uint8_t Frame[MaxStampedTextLength + 3];
    const size_t PayloadLen = Msg.size() + 2;
    Frame[0] = static_cast<uint8_t>(PayloadLen);
    std::memcpy(Frame + 1, Msg.data(), Msg.size());
    Frame[1 + Msg.size()] = static_cast<uint8_t>((GameTime >> 8) & 0xFF);
    Frame[2 + Msg.size()] = static_cast<uint8_t>(GameTime & 0xFF);
    const uint8_t Letter = static_cast<uint8_t>(Msg[0]);
    // Formatted on the stack: every move of a local turn passes here (the letter's text is at
    // most "#255", held without an allocation).
    char Line[32];
    const std::string LetterText = PrintableCharText(Letter);
    const int LineLen = std::snprintf(Line, sizeof Line, "%.*s%s", static_cast<int>(LogPrefixIpcOut.size()),
                                      LogPrefixIpcOut.data(), LetterText.c_str());
    LogLine(std::string_view(Line, static_cast<size_t>(LineLen)));
    if (!IsBufferedLetter(Letter)) {
        SendAll(Frame, PayloadLen + 1);
        return;
    }
    if (IpcSendFill + PayloadLen >= IpcSendBufferSize) FlushIpcBuffer();
    std::memcpy(IpcSendBuffer + IpcSendFill, Frame, PayloadLen + 1);
    IpcSendFill = static_cast<uint16_t>(IpcSendFill + PayloadLen + 1);
    if (Letter == 'N' || Letter == '#') FlushIpcBuffer();
}

void PostIpcPoint(uint8_t Letter, int32_t X, int32_t Y) {
    char Msg[9];
    Msg[0] = static_cast<char>(Letter);
    const uint32_t UX = static_cast<uint32_t>(X), UY = static_cast<uint32_t>(Y);
    for (int i = 0; i < 4; ++i) {
        Msg[1 + i] = static_cast<char>((UX >> (24 - 8 * i)) & 0xFF);
        Msg[5 + i] = static_cast<char>((UY >> (24 - 8 * i)) & 0xFF);
    }
    PostIpcMessage(std::string_view(Msg, sizeof Msg));
}

void WriteIpcBytes(const void* Data, size_t Len) {
    SendAll(Data, Len);
}

void FlushIpcBuffer() {
    if (IpcSocket == nullptr) return;
    SendAll(IpcSendBuffer, IpcSendFill);
    KeepAliveTimer = 0;
    IpcSendFill = 0;
}

void IpcKeepAliveTick(uint32_t Lag) {
    KeepAliveTimer += Lag;
    if (KeepAliveTimer < KeepAliveIntervalMs) return;
    if (IpcSendFill == 0) PostIpcMessage("+");
    FlushIpcBuffer();
}

void AwaitIpcPong() {
    PongReceived = false;
    // Without a link no answer can ever come; waiting would hang the run.
    if (IpcSocket == nullptr) return;
    do {
        PollIpcSocket();
        if (PongReceived || !NoFatalError) break;
        SDL_Delay(1);
    } while (!PongReceived && NoFatalError);
}

void PostIpcAndWaitPong(std::string_view Msg) {
    PostIpcMessage(Msg);
    PostIpcMessage("?");
    AwaitIpcPong();
}

void SendUnstampedMessage(std::string_view Msg) {
    if (Msg.size() > 255) Msg = Msg.substr(0, 255);
    uint8_t Frame[256];
    Frame[0] = static_cast<uint8_t>(Msg.size());
    std::memcpy(Frame + 1, Msg.data(), Msg.size());
    WriteIpcBytes(Frame, Msg.size() + 1);
}

void SendStatsLine(TStatInfoType Kind, std::string_view Text) {
    if (Kind >= siCount) return;
    char Msg[255];
    const size_t TextLen = std::min<size_t>(Text.size(), sizeof Msg - 2);
    Msg[0] = 'i';
    Msg[1] = StatLetters[Kind];
    std::memcpy(Msg + 2, Text.data(), TextLen);
    SendUnstampedMessage(std::string_view(Msg, TextLen + 2));
    // Without a front end, the sample game's result is read on the console.
    if (IpcSocket == nullptr && SampleGameRun)
        ConsoleWriteLine("Statistics, " + std::string(StatNames[Kind]) + ": " + std::string(Text.substr(0, TextLen)));
}

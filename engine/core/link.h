// Front-end link: the TCP connection to the front end, the message framing shared by both
// directions, and the engine's outgoing messages (stamped, buffered or sent at once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "world/stats.h"

struct _TCPsocket;
struct _SDLNet_SocketSet;

// The link protocol this engine speaks: printed by "--protocol", sent as "eproto" and checked
// against the front end's "proto".
inline constexpr int32_t ProtocolVersion = 59;

inline constexpr size_t IpcSendBufferSize = 1024;
// Longest text of a stamped message: the length byte must still hold text + 2 stamp bytes.
inline constexpr size_t MaxStampedTextLength = 251;

extern _TCPsocket* IpcSocket;  // none for record-file replays, Lua tests, before connecting
extern _SDLNet_SocketSet* IpcSocketSet;
extern uint8_t IpcSendBuffer[IpcSendBufferSize];
extern uint16_t IpcSendFill;
extern uint32_t KeepAliveTimer;  // real milliseconds since the buffer was last sent
extern bool PongReceived;
// Set once a send went out short or failed: from then on nothing more is sent, so the front end
// never sees a message glued to the remains of a torn one.
extern bool IpcSendBroken;

void InitIpcModule();
void FreeIpcModule();
void ConnectFrontEnd();

// Letters whose messages wait in the send buffer instead of going out at once.
bool IsBufferedLetter(uint8_t Letter);

// One stamped message: the text (letter first, cut at 251 bytes) and the low 16 bits of GameTime
// big-endian.
void PostIpcMessage(std::string_view Msg);
void PostIpcPoint(uint8_t Letter, int32_t X, int32_t Y);
// One framed message without stamp, at once: the length byte and the text (cut at 255 bytes).
void SendUnstampedMessage(std::string_view Msg);
// Sends the bytes exactly as given; nothing without a socket.
void WriteIpcBytes(const void* Data, size_t Len);
void FlushIpcBuffer();
void IpcKeepAliveTick(uint32_t Lag);
void AwaitIpcPong();
void PostIpcAndWaitPong(std::string_view Msg);
// "i" + the statistics letter of Kind + Text, framed, without stamp, at once.
void SendStatsLine(TStatInfoType Kind, std::string_view Text);

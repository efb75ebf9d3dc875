// Incoming link messages: cutting the byte stream into messages, handling control messages at
// once, the queue of stamped moves run at exactly their tick, and the replay of record files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/variables.h"

// Largest incoming payload: a length byte of 255 can never complete in the 255-byte buffer.
inline constexpr size_t MaxIncomingPayload = 254;

struct TIpcQueueNode {
    TIpcQueueNode* Next = nullptr;
    uint16_t Stamp = 0;  // low 16 bits of the game time at which the message runs
    std::string Msg;     // payload without its stamp ("F" and "G" carry none)
};
using PIpcQueueNode = TIpcQueueNode*;

extern std::string IpcReceiveBuffer;  // received bytes not yet cut into messages (at most 255)
extern PIpcQueueNode IpcQueueHead;
extern PIpcQueueNode IpcQueueTail;
extern uint16_t hiTicks;              // high 16 bits of the game time as seen by the link
extern int32_t ReceivedTurnChecksum;  // checksum of the last "N" run from the queue

// Empties the queue and the receive buffer and resets hiTicks (done by the link's init).
void ResetIpcInput();
// Frees every queued node, the spare ones included (the link's free routine).
void DropAllQueuedCommands();

void PollIpcSocket();
void HandleIpcMessage(std::string_view Msg);
void EnqueueIpcCommand(uint16_t Stamp, std::string_view Msg);
void DropQueueHead();
void RunQueuedCommands();
void RunPrefixedCommand(std::string_view Prefix, std::string_view Msg, size_t From);
void ReplayRecordFile(const std::string& FileName);
void SetTargetPoint(int32_t X, int32_t Y, bool FromAI);
// The point a local player or the AI aims at: (X, Y) from the AI, otherwise the world position
// under the cursor; its X wraps on a wrapping world unless Props forbid it.
TAimPoint LocalTargetPoint(int32_t X, int32_t Y, bool FromAI, uint32_t Props);

// Appends Data to Buffer and hands every complete message in it to HandleIpcMessage, leaving an
// incomplete tail in Buffer. Source names the stream in error texts. A length byte of 255 can
// never complete and is a fatal error. Returns the number of bytes taken from Data (all of them
// unless a fatal error stopped the cutting).
size_t CutIpcMessages(std::string& Buffer, const uint8_t* Data, size_t Len, std::string_view Source);

// How an incoming message travels.
enum TIpcRoute : uint8_t {
    irAtOnce,    // handled on arrival, never queued
    irChat,      // shown on arrival in a network game, otherwise queued as a notice
    irMove,      // queued; runs at the tick of its stamp, and replaces a keep-alive still waiting
    irNotice,    // queued; runs as soon as it reaches the head, due or not
    irHighWord,  // queued; runs at the head, even after a turn's end ("#")
    irCount
};

// What follows the console command a queued message runs.
enum TIpcArgument : uint8_t {
    iaNone,
    iaLetter,     // the letter itself ("timer 3")
    iaText,       // everything after the letter
    iaFirstByte,  // the byte after the letter
    iaSlot,       // the slot digit the letter stands for (0x80 is "1")
    iaChat,       // a chat line, echoed on the console
    iaCount
};

// Handles a message on arrival; false when it is queued after all.
using TIpcAtOnce = bool (*)(std::string_view Msg);
// Runs a queued message; false when the commands queued after it wait for the next call.
using TIpcRun = bool (*)(const TIpcQueueNode& Node);

// One message letter: the payload length it needs (letter and stamp included), whether it ends in
// a tick stamp, how it travels, and what it does: AtOnce on arrival; when queued, Run, or else the
// trusted console command Command followed by Argument (nothing when Command is empty).
struct TIpcLetter {
    uint8_t Letter = 0;
    uint8_t MinLength = 1;
    bool Stamped = false;
    TIpcRoute Route = irMove;
    TIpcAtOnce AtOnce = nullptr;
    std::string_view Command = {};
    TIpcArgument Argument = iaNone;
    TIpcRun Run = nullptr;
};

// The row of a letter; letters nobody sends share row 0, which is queued and refused when it runs.
const TIpcLetter& IpcLetter(uint8_t Letter);
std::span<const TIpcLetter> IpcLetterTable();
size_t IpcMessageMinLength(uint8_t Letter);
// Number of queued messages (for tests and diagnostics).
size_t IpcQueueLength();

// Incoming link messages: the stream cutter, the control messages handled at once, the queue of
// stamped moves and the replay of record files through the same path.
#include "core/link_in.h"

#include <SDL_net.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "core/commands.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "core/variables.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/teams.h"

// Turns a byte stream, from the socket or a record file, into engine commands that run at the game
// time their sender stamped on them. PollIpcSocket and ReplayRecordFile feed CutIpcMessages, which
// hands whole messages to HandleIpcMessage. That looks up the letter's row in IpcLetters and
// either acts on arrival or appends a node to the queue. RunQueuedCommands later takes nodes from
// the head when hiTicks and the node's stamp together equal GameTime. It must therefore be called
// before GameTime passes a queued stamp, or the link ends with a fatal queue error.
std::string IpcReceiveBuffer;
// Head and tail are both null or both set. A node belongs either to this list or to SpareNodes,
// and DropQueueHead moves it from the first to the second.
PIpcQueueNode IpcQueueHead = nullptr;
PIpcQueueNode IpcQueueTail = nullptr;
// Upper part of the time of queued messages, whose stamps hold only 16 bits. It advances when a
// '#' message runs, not when one arrives.
uint16_t hiTicks = 0;
int32_t ReceivedTurnChecksum = 0;

namespace {

constexpr size_t StampLength = 2;
// Most bytes the receive buffer holds: the length byte and payload of an unfinished message must
// fit, or no room is left to complete it.
constexpr size_t ReceiveBufferLimit = 255;

// Nodes that ran are kept for the next messages, so a long replay allocates only while the
// queue grows beyond anything it held before.
PIpcQueueNode SpareNodes = nullptr;
// Counts the nodes waiting in the queue, not the spare ones. A message that takes over a
// keep-alive's node leaves it unchanged.
size_t QueueLength = 0;

// Needs at least four bytes. Each goes through uint8_t first, because a signed char of 0x80 or
// more would spread its sign into the higher bytes. 00 00 01 2C gives 300.
uint32_t ReadBigEndian32(std::string_view Bytes) {
    return static_cast<uint32_t>(static_cast<uint8_t>(Bytes[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(Bytes[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(Bytes[2])) << 8 | static_cast<uint8_t>(Bytes[3]);
}

// Uses the hiTicks of this moment, so the result for a waiting node grows when a '#' ahead of it
// runs. With hiTicks 2 and stamp 16 it is 131088.
uint64_t QueuedTime(const TIpcQueueNode& Node) {
    return (static_cast<uint64_t>(hiTicks) << 16) + Node.Stamp;
}

// Ammo property bits that decide how a chosen target point is taken.
constexpr uint32_t apPlaceWhileMoving = 0x10, apAttackOnTarget = 0x80, apHideTargetCursor = 0x400000,
                   apNoWrapTarget = 0x800000;

// The property bits of the hedgehog's current weapon; none for a kind outside the table.
uint32_t WeaponProps(const THedgehog& Hedgehog) {
    // The kind is checked against amCount first, since it is used directly as an index into
    // AmmoProps.
    return Hedgehog.CurAmmoType < amCount ? AmmoProps[Hedgehog.CurAmmoType].Ammo.Props : 0;
}

bool ActiveTeamHasGone() {
    return ActiveTeam != nullptr && ActiveTeam->HasGone;
}

void RunCommand(std::string_view Cmd, std::string_view Arg = {}) {
    std::string Line(Cmd);
    Line.append(Arg);
    ExecuteCommand(Line, true);
}

// A team-chat line of a network game: "b<name>]<text>" shown at once; false when a part is empty.
bool ShowTeamChatNow(std::string_view Msg) {
    // "bAnn]hi" splits into "Ann" and "hi". Without a ']' the name takes the whole body and the
    // text stays empty, so the caller gets false and the message is queued instead.
    const std::string_view Body = Msg.substr(1);
    const size_t Close = Body.find(']');
    const std::string_view Name = Body.substr(0, Close);
    const std::string_view Text = Close == std::string_view::npos ? std::string_view() : Body.substr(Close + 1);
    if (Name.empty() || Text.empty()) return false;
    // The leading "b" only stands in for a message letter: RunPrefixedCommand is told to start at
    // character 2 and skips it.
    std::string Line = "b";
    Line += FillPlaceholders(MsgTexts[sidChatTeam], Name, Text);
    RunPrefixedCommand("chatmsg \x04", Line, 2);
    return true;
}

// Reading Msg[1] relies on the row's minimum length of 2, checked by HandleIpcMessage. The result
// is true even for an unknown mode, so a 'T' message does not reach the queue.
bool SetRunModeFromLink(std::string_view Msg) {
    switch (Msg[1]) {
        case 'L':
            RunMode = rmLocalGame;
            break;
        case 'D':
            // The recorder renders a demo file, whose own mode message must not end the recording.
            if (RunMode != rmVideoRecord) RunMode = rmDemo;
            break;
        case 'N':
            RunMode = rmNetGame;
            break;
        case 'S':
            RunMode = rmSavedGame;
            break;
        case 'V':
            RunMode = rmVideoRecord;
            break;
        default:
            Fatal("Incorrect use IPC \"T\" :" + std::string(1, Msg[1]));
            break;
    }
    return true;
}

bool RunHighWord(const TIpcQueueNode&) {
    // Moves the messages behind this one 65536 ticks later: a stamp of 5 that meant 5 now means
    // 65541.
    ++hiTicks;
    LogLine("hiTicks increment by remote message");
    return true;
}

// A turn's end: the commands stamped after it wait for the next call.
bool RunTurnEnd(const TIpcQueueNode& Node) {
    const std::string_view Text = std::string_view(Node.Msg).substr(1);
    // The stamp was cut off when the message was queued, so four bytes here are the checksum
    // itself. A turn end without one leaves the previous value in place.
    if (Text.size() >= 4) ReceivedTurnChecksum = static_cast<int32_t>(ReadBigEndian32(Text));
    LogLine("got cmd \"N\": time " + std::to_string(QueuedTime(Node)));
    // False makes RunQueuedCommands stop for this call, which keeps the next turn's commands out
    // of the tick that ended this one.
    return false;
}

bool RunTargetPoint(const TIpcQueueNode& Node) {
    const std::string_view Text = std::string_view(Node.Msg).substr(1);
    // The row's minimum of 11 bytes, less the stamp, leaves the letter and two four-byte numbers,
    // so both reads stay inside the text.
    SetTargetPoint(static_cast<int32_t>(ReadBigEndian32(Text)), static_cast<int32_t>(ReadBigEndian32(Text.substr(4))),
                   false);
    return true;
}

// A remote player's cursor, in world pixels, drawn where that player points.
bool RunRemoteCursor(const TIpcQueueNode& Node) {
    const std::string_view Text = std::string_view(Node.Msg).substr(1);
    if (!ActiveTeam || !ActiveTeam->RemoteDriven) return true;
    // Any 32-bit point may arrive; it is kept far from the ends of the range the drawing adds to.
    const auto bound = [](int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, -(1 << 24), 1 << 24)); };
    // Converts world to screen, the reverse of LocalTargetPoint. The sums are made in 64 bits so
    // that an extreme point cannot overflow before it is clamped. With ScreenHeight 600 and
    // CameraOffsetY 50, a received Y of 100 becomes 450.
    RemoteCursorX = bound(int64_t{static_cast<int32_t>(ReadBigEndian32(Text))} + CameraOffsetX);
    RemoteCursorY =
        bound(int64_t{ScreenHeight} - static_cast<int32_t>(ReadBigEndian32(Text.substr(4))) - CameraOffsetY);
    // The shown cursor follows the remote one only while the camera is automatic and the ammo menu
    // is closed. Otherwise only the remembered remote position changes.
    if (!AmmoMenuOpen && AutoCameraOn) {
        CursorScreenX = RemoteCursorX;
        CursorScreenY = RemoteCursorY;
    }
    return true;
}

bool RunUnexpected(const TIpcQueueNode& Node) {
    // Reached through row 0, so an unlisted letter is refused when its stamp comes due, not when
    // it arrives.
    Fatal("Unexpected protocol command: " + Node.Msg.substr(0, 1));
    return true;
}

constexpr uint8_t LetterAndStamp = 1 + StampLength;

// Row 0 stands for every letter not listed: queued, and refused when it runs.
constexpr std::array<TIpcLetter, 59> IpcLetters = {{
    {0, LetterAndStamp, true, irMove, nullptr, "", iaNone, RunUnexpected},

    // Handled on arrival.
    {'!', 1, false, irAtOnce,
     [](std::string_view) {
         LogLine("Ping? Pong!");
         // Ends the loop in AwaitIpcPong, which polls the socket until this flag is set. The
         // answer has to be handled on arrival, since that loop does not run the queue.
         PongReceived = true;
         return true;
     }},
    {'?', 1, false, irAtOnce,
     [](std::string_view) {
         // "!" is not a buffered letter, so the answer is sent at once instead of waiting for the
         // next flush.
         PostIpcMessage("!");
         return true;
     }},
    {'E', 1, false, irAtOnce,
     [](std::string_view Msg) {
         Fatal(Msg.substr(1));
         return true;
     }},
    {'W', 1, false, irAtOnce,
     [](std::string_view Msg) {
         Warn(Msg.substr(1));
         return true;
     }},
    {'I', 1, false, irAtOnce,
     [](std::string_view) {
         ExecuteCommand("pause server", true);
         return true;
     }},
    {'M', 1, false, irAtOnce,
     [](std::string_view Msg) {
         // The argument keeps its letter: the command line is "landcheck M" followed by the rest
         // of the message.
         RunCommand("landcheck ", Msg);
         return true;
     }},
    {'T', 2, false, irAtOnce, SetRunModeFromLink},
    {'V', 1, false, irAtOnce,
     [](std::string_view Msg) {
         // "V.x 1" runs "campvar x 1". A message without the dot is dropped silently, because true
         // is returned either way.
         if (Msg.size() >= 2 && Msg[1] == '.') RunCommand("campvar ", Msg.substr(2));
         return true;
     }},
    {'v', 1, false, irAtOnce,
     [](std::string_view Msg) {
         if (Msg.size() >= 2 && Msg[1] == '.') RunCommand("missvar ", Msg.substr(2));
         return true;
     }},
    {'e', 1, false, irAtOnce,
     [](std::string_view Msg) {
         ExecuteCommand(Msg.substr(1), true);
         return true;
     }},
    {'o', 1, false, irAtOnce,
     [](std::string_view) {
         if (SpectateCatchUp) ExecuteCommand("forcequit", true);
         return true;
     }},

    // Chat: shown at once in a network game, otherwise queued like the rest of the record.
    {'s', LetterAndStamp, true, irChat,
     [](std::string_view Msg) {
         // False sends the message on to the queue, where the same row's command and iaChat show
         // it once it reaches the head.
         if (RunMode != rmNetGame) return false;
         RunPrefixedCommand("chatmsg ", Msg, 2);
         return true;
     },
     "chatmsg ", iaChat},
    {'b', LetterAndStamp, true, irChat,
     [](std::string_view Msg) { return RunMode == rmNetGame && ShowTeamChatNow(Msg); }, "chatmsg \x04", iaChat},

    // Queued.
    {'#', LetterAndStamp, true, irHighWord, nullptr, "", iaNone, RunHighWord},
    {'+', LetterAndStamp, true, irMove},  // keep-alive: nothing runs
    {',', LetterAndStamp, true, irMove, nullptr, "skip"},
    {'1', LetterAndStamp, true, irMove, nullptr, "timer ", iaLetter},
    {'2', LetterAndStamp, true, irMove, nullptr, "timer ", iaLetter},
    {'3', LetterAndStamp, true, irMove, nullptr, "timer ", iaLetter},
    {'4', LetterAndStamp, true, irMove, nullptr, "timer ", iaLetter},
    {'5', LetterAndStamp, true, irMove, nullptr, "timer ", iaLetter},
    {'A', LetterAndStamp, true, irMove, nullptr, "+attack"},
    {'a', LetterAndStamp, true, irMove, nullptr, "-attack"},
    {'D', LetterAndStamp, true, irMove, nullptr, "+down"},
    {'d', LetterAndStamp, true, irMove, nullptr, "-down"},
    {'J', LetterAndStamp, true, irMove, nullptr, "hjump"},
    {'j', LetterAndStamp, true, irMove, nullptr, "ljump"},
    {'L', LetterAndStamp, true, irMove, nullptr, "+left"},
    {'l', LetterAndStamp, true, irMove, nullptr, "-left"},
    {'R', LetterAndStamp, true, irMove, nullptr, "+right"},
    {'r', LetterAndStamp, true, irMove, nullptr, "-right"},
    {'U', LetterAndStamp, true, irMove, nullptr, "+up"},
    {'u', LetterAndStamp, true, irMove, nullptr, "-up"},
    {'Z', LetterAndStamp, true, irMove, nullptr, "+precise"},
    {'z', LetterAndStamp, true, irMove, nullptr, "-precise"},
    {'S', LetterAndStamp, true, irMove, nullptr, "switch"},
    // The front end's notice that a player left or came back carries no stamp.
    {'F', 1, false, irNotice, nullptr, "teamgone u", iaText},
    {'G', 1, false, irNotice, nullptr, "teamback u", iaText},
    {'f', LetterAndStamp, true, irMove, nullptr, "teamgone s", iaText},
    {'g', LetterAndStamp, true, irMove, nullptr, "teamback s", iaText},
    {'N', LetterAndStamp, true, irMove, nullptr, "", iaNone, RunTurnEnd},
    // The remote cursor belongs to the drawing; nothing of the game state follows it.
    {'P', LetterAndStamp + 8, true, irMove, nullptr, "", iaNone, RunRemoteCursor},
    {'p', LetterAndStamp + 8, true, irMove, nullptr, "", iaNone, RunTargetPoint},
    {'c', LetterAndStamp, true, irMove, nullptr, "gencmd ", iaText},
    {'h', LetterAndStamp, true, irNotice, nullptr, "hogsay ", iaText},
    {'t', LetterAndStamp + 1, true, irMove, nullptr, "taunt ", iaFirstByte},
    {'w', LetterAndStamp + 1, true, irMove, nullptr, "setweap ", iaFirstByte},
    {0x80, LetterAndStamp, true, irMove, nullptr, "slot ", iaSlot},
    {0x81, LetterAndStamp, true, irMove, nullptr, "slot ", iaSlot},
    {0x82, LetterAndStamp, true, irMove, nullptr, "slot ", iaSlot},
    {0x83, LetterAndStamp, true, irMove, nullptr, "slot ", iaSlot},
    {0x84, LetterAndStamp, true, irMove, nullptr, "slot ", iaSlot},
    {0x85, LetterAndStamp, true, irMove, nullptr, "slot ", iaSlot},
    {0x86, LetterAndStamp, true, irMove, nullptr, "slot ", iaSlot},
    {0x87, LetterAndStamp, true, irMove, nullptr, "slot ", iaSlot},
    {0x88, LetterAndStamp, true, irMove, nullptr, "slot ", iaSlot},
    {0x89, LetterAndStamp, true, irMove, nullptr, "slot ", iaSlot},
    {0x8A, LetterAndStamp, true, irMove, nullptr, "slot ", iaSlot},
}};

// Row of each byte in IpcLetters; 0 for the letters not listed. A letter listed twice makes the
// table fail to compile.
constexpr std::array<uint8_t, 256> IpcLetterRows = [] {
    std::array<uint8_t, 256> Rows{};
    for (size_t I = 1; I < IpcLetters.size(); ++I) {
        // Row 0 of the result means "not listed", so no listed row may use letter 0. This also
        // catches an array size larger than the number of rows written, as the surplus rows are
        // zeroed.
        if (Rows[IpcLetters[I].Letter] != 0 || IpcLetters[I].Letter == 0) throw "letter listed twice";
        Rows[IpcLetters[I].Letter] = static_cast<uint8_t>(I);
    }
    return Rows;
}();

// A queued message still waiting behind a keep-alive replaces it unless it is a notice.
bool ReplacesKeepAlive(TIpcRoute Route) {
    // A waiting keep-alive holds the queue until its own stamp is reached. Chat and notices run at
    // any time, so letting one take its node would lose that time and leave the queue empty too
    // early.
    return Route != irChat && Route != irNotice;
}
bool RunsWhenAtHead(TIpcRoute Route) {
    // These run as soon as they reach the head, whatever their stamp. '#' has to: the messages
    // behind it can only come due after it has raised hiTicks.
    return Route == irChat || Route == irNotice || Route == irHighWord;
}

// Runs the head of the queue; false when it ends the commands of this call (a turn's "N").
bool RunQueuedMessage(const TIpcQueueNode& Node) {
    const std::string_view Msg = Node.Msg;
    const uint8_t Letter = static_cast<uint8_t>(Msg[0]);
    const TIpcLetter& Row = IpcLetter(Letter);
    // A row's own function takes precedence over its command text. A row with neither, such as the
    // keep-alive, is simply used up.
    if (Row.Run != nullptr) return Row.Run(Node);
    if (Row.Command.empty()) return true;
    switch (Row.Argument) {
        case iaNone:
            RunCommand(Row.Command);
            break;
        case iaLetter:
            RunCommand(Row.Command, Msg.substr(0, 1));
            break;
        case iaText:
            RunCommand(Row.Command, Msg.substr(1));
            break;
        case iaFirstByte:
            // Passes the raw byte, not its digits: a weapon byte of 5 reaches "setweap " as the
            // single character with code 5.
            RunCommand(Row.Command, Msg.substr(1, 1));
            break;
        case iaSlot: {
            // Maps 0x80 to '1' and 0x88 to '9'. The last two letters continue in character order,
            // 0x89 to ':' and 0x8A to ';'.
            const char Slot = static_cast<char>(Letter - 0x4F);
            RunCommand(Row.Command, std::string_view(&Slot, 1));
            break;
        }
        case iaChat:
            RunPrefixedCommand(Row.Command, Msg, 2);
            break;
        case iaCount:
            break;
    }
    return true;
}

}  // namespace

const TIpcLetter& IpcLetter(uint8_t Letter) {
    return IpcLetters[IpcLetterRows[Letter]];
}

std::span<const TIpcLetter> IpcLetterTable() {
    // The span includes row 0, so a caller walking the table has to expect its letter 0.
    return IpcLetters;
}

size_t IpcMessageMinLength(uint8_t Letter) {
    return IpcLetter(Letter).MinLength;
}

size_t IpcQueueLength() {
    return QueueLength;
}

// Returns the queued nodes to the spare list without freeing them; DropAllQueuedCommands does
// that. The half-received message must go too, or its remains would be read as the start of a new
// stream.
void ResetIpcInput() {
    while (IpcQueueHead != nullptr) DropQueueHead();
    IpcReceiveBuffer.clear();
    hiTicks = 0;
    ReceivedTurnChecksum = 0;
}

void DropAllQueuedCommands() {
    while (IpcQueueHead != nullptr) DropQueueHead();
    // Runs after the queue has been emptied, because dropping the head puts nodes on this list. In
    // the other order they would stay allocated.
    while (SpareNodes != nullptr) {
        const PIpcQueueNode Next = SpareNodes->Next;
        delete SpareNodes;
        SpareNodes = Next;
    }
}

void DropQueueHead() {
    const PIpcQueueNode Node = IpcQueueHead;
    if (Node == nullptr) return;
    IpcQueueHead = Node->Next;
    // A tail left pointing at a spare node would make the next EnqueueIpcCommand link behind it
    // while the head stays null, and the message would be lost.
    if (IpcQueueHead == nullptr) IpcQueueTail = nullptr;
    Node->Msg.clear();
    Node->Next = SpareNodes;
    SpareNodes = Node;
    --QueueLength;
}

void EnqueueIpcCommand(uint16_t Stamp, std::string_view Msg) {
    if (Msg.empty()) return;
    const uint8_t Letter = static_cast<uint8_t>(Msg[0]);
    PIpcQueueNode Node;
    const TIpcLetter& Row = IpcLetter(Letter);
    if (IpcQueueTail != nullptr && !IpcQueueTail->Msg.empty() && IpcQueueTail->Msg[0] == '+' &&
        ReplacesKeepAlive(Row.Route)) {
        // The node keeps its place and takes the new stamp and text. A keep-alive at 1000 followed
        // by 'L' at 1200 leaves one node, 'L' at 1200. Two keep-alives in a row merge the same
        // way.
        Node = IpcQueueTail;  // a keep-alive that has not run yet gives way to the real message
    } else {
        if (SpareNodes != nullptr) {
            Node = SpareNodes;
            SpareNodes = Node->Next;
        } else {
            Node = new TIpcQueueNode;
        }
        Node->Next = nullptr;
        if (IpcQueueTail != nullptr)
            IpcQueueTail->Next = Node;
        else
            IpcQueueHead = Node;
        IpcQueueTail = Node;
        ++QueueLength;
    }
    Node->Stamp = Stamp;
    // The queued text ends before the stamp, so the Run functions and iaText see only the sender's
    // data. The stamped rows need at least three bytes, so after HandleIpcMessage's length check
    // the letter is sure to remain.
    if (Row.Stamped && Msg.size() >= StampLength) Msg.remove_suffix(StampLength);
    Node->Msg.assign(Msg);
}

void HandleIpcMessage(std::string_view Msg) {
    if (Msg.empty()) return;
    const uint8_t Letter = static_cast<uint8_t>(Msg[0]);
    const TIpcLetter& Row = IpcLetter(Letter);
    // Checked before any handler runs, since handlers index into the message without looking at
    // its size again.
    if (Msg.size() < Row.MinLength) {
        Fatal("Short IPC message \"" + PrintableCharText(Letter) + "\": " + std::to_string(Msg.size()) +
              " bytes, needs " + std::to_string(Row.MinLength));
        return;
    }
    // A handler that returns true has finished the message. With false, as for chat outside a
    // network game, it goes on to the queue.
    if (Row.AtOnce != nullptr && Row.AtOnce(Msg)) return;
    // The stamp is the last two bytes, high byte first: 01 2C is 300. For the unstamped 'F' and
    // 'G' this reads text or stays 0, which does no harm because notices run without comparing
    // times.
    uint16_t Stamp = 0;
    if (Msg.size() >= StampLength + 1)
        Stamp = static_cast<uint16_t>(static_cast<uint8_t>(Msg[Msg.size() - 2]) << 8 |
                                      static_cast<uint8_t>(Msg[Msg.size() - 1]));
    EnqueueIpcCommand(Stamp, Msg);
    // Formatted on the stack: a replay logs this line for every one of its messages (the letter's
    // text is at most "#255", held without an allocation).
    char Line[48];
    const std::string LetterText = PrintableCharText(Letter);
    // The tail is the node just filled, whether it was appended or taken over from a keep-alive.
    const int Len = std::snprintf(Line, sizeof Line, "%.*s%s ticks %u", static_cast<int>(LogPrefixIpcIn.size()),
                                  LogPrefixIpcIn.data(), LetterText.c_str(), IpcQueueTail->Stamp);
    LogLine(std::string_view(Line, static_cast<size_t>(Len)));
}

// With GameTime 65541 and hiTicks 0, a queue of '#' and 'L' stamped 5 runs both in one call: '#'
// raises hiTicks to 1, and 'L' then falls on 65541.
void RunQueuedCommands() {
    bool Continue = true;
    while (IpcQueueHead != nullptr && NoFatalError) {
        const TIpcQueueNode& Head = *IpcQueueHead;
        const uint8_t Letter = static_cast<uint8_t>(Head.Msg[0]);
        const TIpcRoute Route = IpcLetter(Letter).Route;
        // After a turn end only '#' may still run, so hiTicks stays in step while the next turn's
        // commands wait.
        if (!Continue && Route != irHighWord) break;
        const bool Due = QueuedTime(Head) == GameTime;
        if (!Due && !RunsWhenAtHead(Route)) break;
        if (!RunQueuedMessage(Head)) Continue = false;
        // Dropped only after it has run, because the handler works on views into this node's text.
        DropQueueHead();
    }
    if (!NoFatalError) return;
    // Commands run only at an exact time match, so a head already in the past would block the
    // queue for good. Leftovers behind a turn end are expected, and a team that has gone is
    // exempt.
    if (IpcQueueHead != nullptr && Continue && !ActiveTeamHasGone()) {
        // Checked before the text is built: this runs before every tick of a remote turn.
        const uint64_t HeadTime = QueuedTime(*IpcQueueHead);
        if (HeadTime <= GameTime) {
            Fatal("oops, queue error. in buffer: " + IpcQueueHead->Msg.substr(0, 1) + " (" + std::to_string(GameTime) +
                  " > " + std::to_string(HeadTime) + ")");
            return;
        }
    }
    // Set when the queue has run dry in mid-turn. A turn end as the last message does not count as
    // waiting, nor does a team that has gone.
    WaitingForInput = IpcQueueHead == nullptr && Continue && !ActiveTeamHasGone();
    // An empty queue means the spectator has caught up with the messages received so far, so
    // catch-up mode ends here.
    if (WaitingForInput && SpectateCatchUp) {
        ExecuteCommand("spectate 0", true);
        SpectateCatchUp = false;
    }
}

void RunPrefixedCommand(std::string_view Prefix, std::string_view Msg, size_t From) {
    // From counts characters from 1, so 2 skips the letter: "shi" gives "hi". A position of 0 or
    // beyond the text gives an empty part instead of letting substr throw.
    const std::string_view Part = From >= 1 && From - 1 <= Msg.size() ? Msg.substr(From - 1) : std::string_view();
    std::string Line(Prefix);
    Line.append(Part);
    // The limit covers prefix and text together and affects only the command. The console line
    // below prints the text uncut.
    if (Line.size() > MaxCommandLineLength) Line.resize(MaxCommandLineLength);
    ExecuteCommand(Line, true);
    ConsoleWriteLine(Part);
}

// Buffer carries an unfinished message from one call to the next, so each stream needs its own.
// The bytes 03 'L' 00 05 02 hand over one message and leave 02 waiting for its payload. The result
// is less than Len only after a fatal error.
size_t CutIpcMessages(std::string& Buffer, const uint8_t* Data, size_t Len, std::string_view Source) {
    size_t Taken = 0;
    while (Taken < Len && NoFatalError) {
        // What stays in Buffer is at most as long as its message's payload, so Room is above zero
        // only while MaxIncomingPayload is below ReceiveBufferLimit. At zero this loop would make
        // no progress.
        const size_t Room = ReceiveBufferLimit - Buffer.size();
        const size_t Part = Len - Taken < Room ? Len - Taken : Room;
        Buffer.append(reinterpret_cast<const char*>(Data) + Taken, Part);
        Taken += Part;
        size_t Pos = 0;
        while (Pos < Buffer.size() && NoFatalError) {
            const size_t MsgLen = static_cast<uint8_t>(Buffer[Pos]);
            // Checked as soon as the length byte is there, before waiting for the rest, because
            // Msg below holds no more than this limit.
            if (MsgLen > MaxIncomingPayload) {
                Fatal(std::string(Source) + ": message length " + std::to_string(MsgLen) + " is over the limit of " +
                      std::to_string(MaxIncomingPayload) + " bytes");
                return Taken;
            }
            // The message is not complete yet. Pos stays on its length byte, so the erase below
            // keeps it for the next block.
            if (Buffer.size() - Pos < MsgLen + 1) break;
            // A copy: handling a message may run commands, and none of them may see this buffer move.
            char Msg[MaxIncomingPayload];
            Buffer.copy(Msg, MsgLen, Pos + 1);
            Pos += MsgLen + 1;
            HandleIpcMessage(std::string_view(Msg, MsgLen));
        }
        Buffer.erase(0, Pos);
    }
    return Taken;
}

void PollIpcSocket() {
    if (IpcSocket == nullptr || IpcSocketSet == nullptr) return;
    // ConnectFrontEnd leaves the set empty, so the socket is added here. It is removed first
    // because the set has a single slot, already taken from the second poll on.
    SDLNet_TCP_DelSocket(IpcSocketSet, IpcSocket);
    SDLNet_TCP_AddSocket(IpcSocketSet, IpcSocket);
    uint8_t Chunk[ReceiveBufferLimit];
    // A timeout of 0 makes this a plain look at the socket, so a poll takes what has arrived and
    // returns without waiting.
    while (NoFatalError && SDLNet_CheckSockets(IpcSocketSet, 0) > 0) {
        // Asks for no more than the buffer can take, so CutIpcMessages uses up each chunk in one
        // pass.
        const int Want = static_cast<int>(ReceiveBufferLimit - IpcReceiveBuffer.size());
        const int Got = Want > 0 ? SDLNet_TCP_Recv(IpcSocket, Chunk, Want) : 0;
        if (Got <= 0) {
            Fatal("IPC connection lost");
            return;
        }
        CutIpcMessages(IpcReceiveBuffer, Chunk, static_cast<size_t>(Got), "IPC");
    }
}

// Reads the whole file into the queue in one go. Messages handled on arrival act during the
// reading, while the stamped ones wait for RunQueuedCommands.
void ReplayRecordFile(const std::string& FileName) {
    const std::unique_ptr<FILE, int (*)(FILE*)> File(std::fopen(FileName.c_str(), "rb"), std::fclose);
    if (!Ensure(File != nullptr, "Error opening file " + FileName)) return;
    std::string Buffer;
    uint8_t Chunk[4096];
    size_t Got;
    while (NoFatalError && (Got = std::fread(Chunk, 1, sizeof Chunk, File.get())) > 0)
        CutIpcMessages(Buffer, Chunk, Got, "Record file " + FileName);
    if (!NoFatalError) return;
    // fread gives 0 both at the end of the file and on an error, and only ferror tells them apart.
    if (!Ensure(!std::ferror(File.get()), "Error reading file " + FileName)) return;
    // The first leftover byte is the length. Five bytes left with a length of 9 are reported as "4
    // of 9 bytes".
    if (!Buffer.empty())
        Warn("Record file " + FileName + " ends inside a message: " + std::to_string(Buffer.size() - 1) + " of " +
             std::to_string(static_cast<uint8_t>(Buffer[0])) + " bytes");
}

// Turns the screen cursor into world coordinates, with Y counted from the other edge. With
// ScreenHeight 600, CursorScreenY 150 and CameraOffsetY 50, Y is 400. X and Y are used only for
// the AI.
TAimPoint LocalTargetPoint(int32_t X, int32_t Y, bool FromAI, uint32_t Props) {
    // A player's click means the spot under the cursor; the AI hands over its own choice.
    TAimPoint Point = FromAI ? TAimPoint{X, Y}
                             : TAimPoint{CursorScreenX - CameraOffsetX, ScreenHeight - CursorScreenY - CameraOffsetY};
    if (WorldEdge != weBounce && (Props & apNoWrapTarget) == 0) Point.X = WrapXAtWorldEdge(Point.X, 0);
    return Point;
}

void SetTargetPoint(int32_t X, int32_t Y, bool FromAI) {
    if (NoActiveHedgehog() || GamePaused) return;
    HogPointerShown = false;
    const PGear Gear = CurrentHedgehog->Gear;
    const bool Local = ActiveTeamIsLocal();
    if (Local && AmmoMenuOpen) {
        // The click picks a weapon in the open menu instead of a target.
        AmmoMenuClick = true;
        return;
    }
    // A point counts only while the gear is choosing a target. A stray local click is ignored
    // silently, while one from the link is logged as a warning.
    if ((Gear->State & gstChooseTarget) == 0) {
        if (!Local) Warn("Got /put while not being in choose target mode");
        return;
    }
    const uint32_t Props = WeaponProps(*CurrentHedgehog);
    // Refuses a weapon that fires on targeting while the hedgehog moves, unless it allows placing
    // on the move. gstChooseTarget stays set, so the player can try again.
    if ((Props & apPlaceWhileMoving) == 0 && (Gear->State & gstMoving) != 0 && (Props & apAttackOnTarget) != 0) {
        PlaySfx(sndDenied);
        return;
    }
    if ((Props & apHideTargetCursor) != 0) TargetCursorShown = false;
    if (Local) {
        AimTargetPoint = LocalTargetPoint(X, Y, FromAI, Props);
        // Sends the final point, after cursor conversion and wrapping. The receiving side takes it
        // unchanged in the branch below, so both use the same target whatever their camera shows.
        PostIpcPoint('p', AimTargetPoint.X, AimTargetPoint.Y);
    } else {
        AimTargetPoint = {X, Y};
    }
    LogLine("put: " + std::to_string(AimTargetPoint.X) + ", " + std::to_string(AimTargetPoint.Y));
    // Ends target choosing, so a second point is turned away above until the state is set again.
    Gear->State &= ~gstChooseTarget;
    if ((Props & apAttackOnTarget) != 0) Gear->Message |= gmAttack & PlayerInputMask;
    // Releases the movement and jump input still held, so it does not carry on after the target is
    // set.
    Gear->Message &= ~(gmLeft | gmRight | gmUp | gmDown | gmLJump | gmHJump);
}

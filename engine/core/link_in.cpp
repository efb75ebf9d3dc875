// Incoming link messages: the stream cutter, the control messages handled at once, the queue of
// stamped moves and the replay of record files through the same path.
#include "core/link_in.h"

#include <SDL_net.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/commands.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/sound.h"
#include "presentation/world_frame.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/teams.h"

std::string IpcReceiveBuffer;
PIpcQueueNode IpcQueueHead = nullptr;
PIpcQueueNode IpcQueueTail = nullptr;
uint16_t hiTicks = 0;
int32_t ReceivedTurnChecksum = 0;

namespace {

constexpr size_t StampLength = 2;
constexpr size_t ReceiveBufferLimit = 255;

// Nodes that ran are kept for the next messages, so a long replay allocates only while the
// queue grows beyond anything it held before.
PIpcQueueNode SpareNodes = nullptr;
size_t QueueLength = 0;

std::string LetterText(uint8_t Letter) {
    if (Letter >= 32 && Letter < 127) return std::string(1, static_cast<char>(Letter));
    std::string Text = "#";
    Text += std::to_string(Letter);
    return Text;
}

uint32_t ReadBigEndian32(std::string_view Bytes) {
    return static_cast<uint32_t>(static_cast<uint8_t>(Bytes[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(Bytes[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(Bytes[2])) << 8 | static_cast<uint8_t>(Bytes[3]);
}

bool CarriesNoStamp(uint8_t Letter) { return Letter == 'F' || Letter == 'G'; }

// Messages that run as soon as they reach the head of the queue, due or not.
bool RunsWhenAtHead(uint8_t Letter) {
    return Letter == 's' || Letter == 'h' || Letter == '#' || Letter == 'b' || Letter == 'F' || Letter == 'G';
}

uint64_t QueuedTime(const TIpcQueueNode& Node) { return (static_cast<uint64_t>(hiTicks) << 16) + Node.Stamp; }

// Ammo property bits that decide how a chosen target point is taken.
constexpr uint32_t apPlaceWhileMoving = 0x10, apAttackOnTarget = 0x80, apHideTargetCursor = 0x400000,
                   apNoWrapTarget = 0x800000;
constexpr int32_t WorldEdgeBounce = 2;

// The property bits of the hedgehog's current weapon; none for a kind outside the table.
uint32_t WeaponProps(const THedgehog& Hedgehog) {
    return Hedgehog.CurAmmoType < amCount ? AmmoProps[Hedgehog.CurAmmoType].Ammo.Props : 0;
}

bool ActiveTeamHasGone() { return ActiveTeam != nullptr && ActiveTeam->HasGone; }

void RunCommand(std::string_view Cmd, std::string_view Arg = {}) {
    std::string Line(Cmd);
    Line.append(Arg);
    ExecuteCommand(Line, true);
}

// Runs the head of the queue; false when it ends the commands of this call (a turn's "N").
bool RunQueuedMessage(const TIpcQueueNode& Node) {
    const std::string_view Msg = Node.Msg;
    const uint8_t Letter = static_cast<uint8_t>(Msg[0]);
    const std::string_view Text = Msg.substr(1);
    switch (Letter) {
        case '#':
            ++hiTicks;
            LogLine("hiTicks increment by remote message");
            return true;
        case '+': return true;
        case ',': RunCommand("skip"); return true;
        case '1': case '2': case '3': case '4': case '5':
            RunCommand("timer ", Msg.substr(0, 1));
            return true;
        case 'A': RunCommand("+attack"); return true;
        case 'a': RunCommand("-attack"); return true;
        case 'D': RunCommand("+down"); return true;
        case 'd': RunCommand("-down"); return true;
        case 'J': RunCommand("hjump"); return true;
        case 'j': RunCommand("ljump"); return true;
        case 'L': RunCommand("+left"); return true;
        case 'l': RunCommand("-left"); return true;
        case 'R': RunCommand("+right"); return true;
        case 'r': RunCommand("-right"); return true;
        case 'U': RunCommand("+up"); return true;
        case 'u': RunCommand("-up"); return true;
        case 'Z': RunCommand("+precise"); return true;
        case 'z': RunCommand("-precise"); return true;
        case 'S': RunCommand("switch"); return true;
        case 'F': RunCommand("teamgone u", Text); return true;
        case 'G': RunCommand("teamback u", Text); return true;
        case 'f': RunCommand("teamgone s", Text); return true;
        case 'g': RunCommand("teamback s", Text); return true;
        case 'N':
            if (Text.size() >= 4) ReceivedTurnChecksum = static_cast<int32_t>(ReadBigEndian32(Text));
            LogLine("got cmd \"N\": time " + std::to_string(QueuedTime(Node)));
            return false;
        case 'P':
            // The remote cursor belongs to the drawing; nothing of the game state follows it.
            return true;
        case 'p':
            SetTargetPoint(static_cast<int32_t>(ReadBigEndian32(Text)),
                           static_cast<int32_t>(ReadBigEndian32(Text.substr(4))), false);
            return true;
        case 'c': RunCommand("gencmd ", Text); return true;
        case 'h': RunCommand("hogsay ", Text); return true;
        case 's': RunPrefixedCommand("chatmsg ", Msg, 2); return true;
        case 'b': RunPrefixedCommand("chatmsg \x04", Msg, 2); return true;
        case 't': RunCommand("taunt ", Text.substr(0, 1)); return true;
        case 'w': RunCommand("setweap ", Text.substr(0, 1)); return true;
        default:
            if (Letter >= 0x80 && Letter <= 0x8A) {
                const char Slot = static_cast<char>(Letter - 0x4F);
                RunCommand("slot ", std::string_view(&Slot, 1));
                return true;
            }
            ReportError("Unexpected protocol command: " + std::string(1, static_cast<char>(Letter)), true);
            return true;
    }
}

// A team-chat line of a network game: "b<name>]<text>" shown at once; false when a part is empty.
bool ShowTeamChatNow(std::string_view Msg) {
    const std::string_view Body = Msg.substr(1);
    const size_t Close = Body.find(']');
    const std::string_view Name = Body.substr(0, Close);
    const std::string_view Text = Close == std::string_view::npos ? std::string_view() : Body.substr(Close + 1);
    if (Name.empty() || Text.empty()) return false;
    std::string Line = "b";
    Line += FillPlaceholders(MsgTexts[sidChatTeam], Name, Text);
    RunPrefixedCommand("chatmsg \x04", Line, 2);
    return true;
}

}  // namespace

size_t IpcMessageMinLength(uint8_t Letter) {
    switch (Letter) {
        case '!': case '?': case 'E': case 'W': case 'I': case 'M': case 'V': case 'v': case 'e': case 'o':
        case 'F': case 'G':
            return 1;
        case 'T': return 2;
        case 't': case 'w': return 2 + StampLength;
        case 'p': case 'P': return 9 + StampLength;
        default: return 1 + StampLength;
    }
}

size_t IpcQueueLength() { return QueueLength; }

void ResetIpcInput() {
    while (IpcQueueHead != nullptr) DropQueueHead();
    IpcReceiveBuffer.clear();
    hiTicks = 0;
    ReceivedTurnChecksum = 0;
}

void DropAllQueuedCommands() {
    while (IpcQueueHead != nullptr) DropQueueHead();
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
    if (IpcQueueTail != nullptr && !IpcQueueTail->Msg.empty() && IpcQueueTail->Msg[0] == '+' &&
        Letter != 'F' && Letter != 'G' && Letter != 's' && Letter != 'h' && Letter != 'b') {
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
    if (!CarriesNoStamp(Letter) && Msg.size() >= StampLength) Msg.remove_suffix(StampLength);
    Node->Msg.assign(Msg);
}

void HandleIpcMessage(std::string_view Msg) {
    if (Msg.empty()) return;
    const uint8_t Letter = static_cast<uint8_t>(Msg[0]);
    const size_t Need = IpcMessageMinLength(Letter);
    if (Msg.size() < Need) {
        ReportError("Short IPC message \"" + LetterText(Letter) + "\": " + std::to_string(Msg.size()) +
                        " bytes, needs " + std::to_string(Need),
                    true);
        return;
    }
    switch (Letter) {
        case '!':
            LogLine("Ping? Pong!");
            PongReceived = true;
            return;
        case '?': PostIpcMessage("!"); return;
        case 'E': ReportError(Msg.substr(1), true); return;
        case 'W': ReportError(Msg.substr(1), false); return;
        case 'I': ExecuteCommand("pause server", true); return;
        case 'M': RunCommand("landcheck ", Msg); return;
        case 'T':
            switch (Msg[1]) {
                case 'L': RunMode = rmLocalGame; return;
                case 'D': RunMode = rmDemo; return;
                case 'N': RunMode = rmNetGame; return;
                case 'S': RunMode = rmSavedGame; return;
                case 'V': RunMode = rmVideoRecord; return;
                default:
                    ReportError("Incorrect use IPC \"T\" :" + std::string(1, Msg[1]), true);
                    return;
            }
        case 'V':
            if (Msg.size() >= 2 && Msg[1] == '.') RunCommand("campvar ", Msg.substr(2));
            return;
        case 'v':
            if (Msg.size() >= 2 && Msg[1] == '.') RunCommand("missvar ", Msg.substr(2));
            return;
        case 'e': ExecuteCommand(Msg.substr(1), true); return;
        case 'o':
            if (SpectateCatchUp) ExecuteCommand("forcequit", true);
            return;
        case 's':
            if (RunMode == rmNetGame) {
                RunPrefixedCommand("chatmsg ", Msg, 2);
                return;
            }
            break;
        case 'b':
            if (RunMode == rmNetGame && ShowTeamChatNow(Msg)) return;
            break;
        default: break;
    }
    uint16_t Stamp = 0;
    if (Msg.size() >= StampLength + 1)
        Stamp = static_cast<uint16_t>(static_cast<uint8_t>(Msg[Msg.size() - 2]) << 8 |
                                      static_cast<uint8_t>(Msg[Msg.size() - 1]));
    EnqueueIpcCommand(Stamp, Msg);
    // Formatted on the stack: a replay logs this line for every one of its messages.
    char Line[48];
    const int Len = Letter >= 32 && Letter < 127
                        ? std::snprintf(Line, sizeof Line, "%.*s%c ticks %u", static_cast<int>(LogPrefixIpcIn.size()),
                                        LogPrefixIpcIn.data(), static_cast<char>(Letter), IpcQueueTail->Stamp)
                        : std::snprintf(Line, sizeof Line, "%.*s#%u ticks %u", static_cast<int>(LogPrefixIpcIn.size()),
                                        LogPrefixIpcIn.data(), static_cast<unsigned>(Letter), IpcQueueTail->Stamp);
    LogLine(std::string_view(Line, static_cast<size_t>(Len)));
}

void RunQueuedCommands() {
    bool Continue = true;
    while (IpcQueueHead != nullptr && NoFatalError) {
        const TIpcQueueNode& Head = *IpcQueueHead;
        const uint8_t Letter = static_cast<uint8_t>(Head.Msg[0]);
        if (!Continue && Letter != '#') break;
        const bool Due = QueuedTime(Head) == GameTime;
        if (!Due && !RunsWhenAtHead(Letter)) break;
        if (!RunQueuedMessage(Head)) Continue = false;
        DropQueueHead();
    }
    if (!NoFatalError) return;
    if (IpcQueueHead != nullptr && Continue && !ActiveTeamHasGone()) {
        // Checked before the text is built: this runs before every tick of a remote turn.
        const uint64_t HeadTime = QueuedTime(*IpcQueueHead);
        if (HeadTime <= GameTime &&
            CheckOrReport(false,
                          "oops, queue error. in buffer: " + IpcQueueHead->Msg.substr(0, 1) + " (" +
                              std::to_string(GameTime) + " > " + std::to_string(HeadTime) + ")",
                          true))
            return;
    }
    WaitingForInput = IpcQueueHead == nullptr && Continue && !ActiveTeamHasGone();
    if (WaitingForInput && SpectateCatchUp) {
        ExecuteCommand("spectate 0", true);
        SpectateCatchUp = false;
    }
}

void RunPrefixedCommand(std::string_view Prefix, std::string_view Msg, size_t From) {
    const std::string_view Part = From >= 1 && From - 1 <= Msg.size() ? Msg.substr(From - 1) : std::string_view();
    std::string Line(Prefix);
    Line.append(Part);
    if (Line.size() > MaxCommandLineLength) Line.resize(MaxCommandLineLength);
    ExecuteCommand(Line, true);
    ConsoleWriteLine(Part);
}

size_t CutIpcMessages(std::string& Buffer, const uint8_t* Data, size_t Len, std::string_view Source) {
    size_t Taken = 0;
    while (Taken < Len && NoFatalError) {
        const size_t Room = ReceiveBufferLimit - Buffer.size();
        const size_t Part = Len - Taken < Room ? Len - Taken : Room;
        Buffer.append(reinterpret_cast<const char*>(Data) + Taken, Part);
        Taken += Part;
        size_t Pos = 0;
        while (Pos < Buffer.size() && NoFatalError) {
            const size_t MsgLen = static_cast<uint8_t>(Buffer[Pos]);
            if (MsgLen > MaxIncomingPayload) {
                ReportError(std::string(Source) + ": message length " + std::to_string(MsgLen) +
                                " is over the limit of " + std::to_string(MaxIncomingPayload) + " bytes",
                            true);
                return Taken;
            }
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
    SDLNet_TCP_DelSocket(IpcSocketSet, IpcSocket);
    SDLNet_TCP_AddSocket(IpcSocketSet, IpcSocket);
    uint8_t Chunk[ReceiveBufferLimit];
    while (NoFatalError && SDLNet_CheckSockets(IpcSocketSet, 0) > 0) {
        const int Want = static_cast<int>(ReceiveBufferLimit - IpcReceiveBuffer.size());
        const int Got = Want > 0 ? SDLNet_TCP_Recv(IpcSocket, Chunk, Want) : 0;
        if (Got <= 0) {
            ReportError("IPC connection lost", true);
            return;
        }
        CutIpcMessages(IpcReceiveBuffer, Chunk, static_cast<size_t>(Got), "IPC");
    }
}

void ReplayRecordFile(const std::string& FileName) {
    const std::unique_ptr<FILE, int (*)(FILE*)> File(std::fopen(FileName.c_str(), "rb"), std::fclose);
    if (!File) {
        CheckOrReport(false, "Error opening file " + FileName, true);
        return;
    }
    std::string Buffer;
    uint8_t Chunk[4096];
    size_t Got;
    while (NoFatalError && (Got = std::fread(Chunk, 1, sizeof Chunk, File.get())) > 0)
        CutIpcMessages(Buffer, Chunk, Got, "Record file " + FileName);
    if (!NoFatalError) return;
    if (std::ferror(File.get())) {
        CheckOrReport(false, "Error reading file " + FileName, true);
        return;
    }
    if (!Buffer.empty())
        ReportError("Record file " + FileName + " ends inside a message: " + std::to_string(Buffer.size() - 1) +
                        " of " + std::to_string(static_cast<uint8_t>(Buffer[0])) + " bytes",
                    false);
}

void SetTargetPoint(int32_t X, int32_t Y, bool FromAI) {
    if (NoActiveHedgehog() || GamePaused) return;
    HogPointerShown = false;
    const PGear Gear = CurrentHedgehog->Gear;
    const bool Local = !ActiveTeam->RemoteDriven;
    if ((Gear->State & gstChooseTarget) == 0) {
        if (!Local) ReportError("Got /put while not being in choose target mode", false);
        return;
    }
    const uint32_t Props = WeaponProps(*CurrentHedgehog);
    if ((Props & apPlaceWhileMoving) == 0 && (Gear->State & gstMoving) != 0 && (Props & apAttackOnTarget) != 0) {
        PlaySfx(sndDenied);
        return;
    }
    if ((Props & apHideTargetCursor) != 0) TargetCursorShown = false;
    if (Local) {
        // The local point is the cursor's world position, which the caller hands over (the AI its
        // own choice); it is wrapped like any position on a wrapping world.
        TAimPoint Point{X, Y};
        if (WorldEdge != WorldEdgeBounce && (Props & apNoWrapTarget) == 0) Point.X = WrapXAtWorldEdge(Point.X, 0);
        AimTargetPoint = Point;
        PostIpcPoint('p', Point.X, Point.Y);
    } else {
        AimTargetPoint = {X, Y};
    }
    (void)FromAI;
    LogLine("put: " + std::to_string(AimTargetPoint.X) + ", " + std::to_string(AimTargetPoint.Y));
    Gear->State &= ~gstChooseTarget;
    if ((Props & apAttackOnTarget) != 0) Gear->Message |= gmAttack & PlayerInputMask;
    Gear->Message &= ~(gmLeft | gmRight | gmUp | gmDown | gmLJump | gmHJump);
}

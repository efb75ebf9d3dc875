// The front end's end of the engine's link inside a unit test: a socket listening on a free
// loopback port that the engine's link socket connects to, and what arrives on it. Messages are
// one length byte and the payload; stamped ones end with two big-endian tick bytes.
#pragma once

#include <SDL_net.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/variables.h"
#include "loopback_listener.h"

namespace zbtest {

class LoopbackFrontEnd {
  public:
    LoopbackFrontEnd() { Listener_ = ListenOnLoopback(Port_); }
    ~LoopbackFrontEnd() {
        if (OwnsEngineSocket_) {
            if (IpcSocket != nullptr) SDLNet_TCP_Close(IpcSocket);
            IpcSocket = nullptr;
            IpcSendFill = 0;
        }
        Hangup();
        if (Listener_ >= 0) close(Listener_);
    }
    LoopbackFrontEnd(const LoopbackFrontEnd&) = delete;
    LoopbackFrontEnd& operator=(const LoopbackFrontEnd&) = delete;

    // The engine connects as it does in a game, through the link module: initialise that module
    // before and free it after (this end closes only after it).
    bool ConnectThroughLinkModule() {
        if (Listener_ < 0) return false;
        IpcPort = Port_;
        ConnectFrontEnd();
        return IpcSocket != nullptr && Accept();
    }

    // The engine's link socket is opened here, without the link module, for the commands that
    // send; it is closed again when this front end goes.
    bool ConnectSocketOnly() {
        if (Listener_ < 0) return false;
        SDLNet_Init();
        IPaddress Ip;
        SDLNet_ResolveHost(&Ip, "127.0.0.1", Port_);
        IpcSocket = SDLNet_TCP_Open(&Ip);
        OwnsEngineSocket_ = true;
        IpcSendFill = 0;
        IpcSendBroken = false;
        return IpcSocket != nullptr && Accept();
    }

    // The front end goes away.
    void Hangup() {
        if (Peer_ >= 0) close(Peer_);
        Peer_ = -1;
    }

    // Every byte that arrives within WaitMs, then within 20 ms of the last piece.
    std::vector<uint8_t> ReadBytes(int WaitMs = 100) {
        Fill(WaitMs);
        std::vector<uint8_t> Out(Pending_.begin(), Pending_.end());
        Pending_.clear();
        return Out;
    }

    // The payloads of the whole messages that arrive within WaitMs; a message cut short waits
    // for the next call.
    std::vector<std::string> ReadMessages(int WaitMs = 100) {
        Fill(WaitMs);
        std::vector<std::string> Out;
        size_t I = 0;
        while (I < Pending_.size() && I + 1 + static_cast<uint8_t>(Pending_[I]) <= Pending_.size()) {
            const size_t Len = static_cast<uint8_t>(Pending_[I]);
            Out.push_back(Pending_.substr(I + 1, Len));
            I += 1 + Len;
        }
        Pending_.erase(0, I);
        return Out;
    }

    // The same with the two stamp bytes taken off each payload.
    std::vector<std::string> ReadTexts(int WaitMs = 100) {
        std::vector<std::string> Out = ReadMessages(WaitMs);
        for (std::string& Msg : Out)
            if (Msg.size() >= 2) Msg.resize(Msg.size() - 2);
        return Out;
    }

    // What the engine's link holds is sent first; then the texts as ReadTexts gives them.
    std::vector<std::string> Received() {
        FlushIpcBuffer();
        return ReadTexts();
    }

  private:
    bool Accept() {
        Peer_ = accept(Listener_, nullptr, nullptr);
        return Peer_ >= 0;
    }

    void Fill(int WaitMs) {
        if (Peer_ < 0) return;
        pollfd P{Peer_, POLLIN, 0};
        while (poll(&P, 1, WaitMs) > 0) {
            char Chunk[4096];
            const ssize_t Got = recv(Peer_, Chunk, sizeof Chunk, 0);
            if (Got <= 0) break;
            Pending_.append(Chunk, static_cast<size_t>(Got));
            WaitMs = 20;
        }
    }

    int Listener_ = -1;
    int Peer_ = -1;
    uint16_t Port_ = 0;
    bool OwnsEngineSocket_ = false;
    std::string Pending_;  // bytes read but not yet handed out
};

}  // namespace zbtest

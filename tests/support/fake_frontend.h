// A fake front end for whole-run tests: listens on a loopback port, starts the engine with
// "--internal --port", speaks the link protocol byte for byte (one length byte, then the
// payload; stamped messages end with two big-endian tick bytes), sends configuration and moves,
// and collects everything the engine sends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "process.h"

namespace zbtest {

using namespace std::chrono_literals;

class FakeFrontEnd {
  public:
    FakeFrontEnd();  // binds 127.0.0.1 on a free port and listens
    ~FakeFrontEnd();
    FakeFrontEnd(const FakeFrontEnd&) = delete;
    FakeFrontEnd& operator=(const FakeFrontEnd&) = delete;

    bool Listening() const { return Listener_ >= 0; }
    uint16_t Port() const { return Port_; }

    // Starts Binary with "--internal", "--port", the port, then Args. Env adds to or replaces the
    // defaults (dummy audio and video drivers), e.g. to run with a window on an X display.
    bool Start(const std::string& Binary, const std::vector<std::string>& Args, std::chrono::milliseconds Timeout = 60s,
               const std::vector<std::pair<std::string, std::string>>& Env = {});
    // Waits for the engine to connect.
    bool Accept(std::chrono::milliseconds Timeout = 20s);

    // The next framed message from the engine (its payload); nothing on time-out or closed link.
    std::optional<std::string> Next(std::chrono::milliseconds Timeout = 20s);
    // Reads messages until one satisfies Pred and returns it.
    std::optional<std::string> WaitFor(const std::function<bool(const std::string&)>& Pred,
                                       std::chrono::milliseconds Timeout = 20s);
    // Exactly N raw bytes (for unframed data such as the land preview).
    std::optional<std::string> ReadRaw(size_t N, std::chrono::milliseconds Timeout = 20s);
    // Every message until the engine closes the link (or the time-out).
    std::vector<std::string> ReadUntilClosed(std::chrono::milliseconds Timeout = 30s);

    bool Send(std::string_view Payload);  // one framed message
    bool SendRaw(std::string_view Bytes);
    bool SendCommand(std::string_view Cmd) { return Send("e" + std::string(Cmd)); }
    bool SendStamped(std::string_view Text, uint32_t Tick);

    // The start-up exchange: waits for the engine's "C" and "?", sends the configuration
    // commands, then answers "!".
    bool Handshake(const std::vector<std::string>& ConfigCommands, std::chrono::milliseconds Timeout = 20s);

    void CloseConnection();
    // Waits for the engine to end and returns how it ended.
    ProcessResult Finish();

    // Every message received so far, in order.
    const std::vector<std::string>& Received() const { return Received_; }

  private:
    bool Fill(std::chrono::milliseconds Timeout);

    int Listener_ = -1;
    int Conn_ = -1;
    uint16_t Port_ = 0;
    std::string Pending_;  // bytes read but not yet cut into messages
    std::vector<std::string> Received_;
    BackgroundProcess Engine_;
    bool Started_ = false;
};

// A stamped message's text without its two stamp bytes, and its stamp.
std::string StampedText(const std::string& Payload);
uint16_t StampOf(const std::string& Payload);

}  // namespace zbtest

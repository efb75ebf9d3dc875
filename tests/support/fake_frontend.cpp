// Fake front end for whole-run tests.
#include "fake_frontend.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "loopback_listener.h"

namespace zbtest {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative time-out as "wait for ever". Callers that read
// several times fix one deadline and pass what is left of it to each read.
int RemainingMs(Clock::time_point Deadline) {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
    return Left < 0 ? 0 : static_cast<int>(Left);
}

}  // namespace

FakeFrontEnd::FakeFrontEnd() {
    // Without this, writing to a link the engine has closed would kill the test process; ignored,
    // send fails and SendRaw returns false.
    std::signal(SIGPIPE, SIG_IGN);
    Listener_ = ListenOnLoopback(Port_);
}

FakeFrontEnd::~FakeFrontEnd() {
    // A test that leaves early must not leave its engine running.
    if (Started_ && Engine_.Running()) Engine_.Signal(SIGKILL);
    if (Conn_ >= 0) close(Conn_);
    if (Listener_ >= 0) close(Listener_);
}

bool FakeFrontEnd::Start(const std::string& Binary, const std::vector<std::string>& Args,
                         std::chrono::milliseconds Timeout,
                         const std::vector<std::pair<std::string, std::string>>& Env) {
    ProcessOptions Options;
    Options.args = {Binary, "--internal", "--port", std::to_string(Port_)};
    Options.args.insert(Options.args.end(), Args.begin(), Args.end());
    Options.env = {{"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "dummy"}};
    // An entry with a default's name overwrites it in place, others are appended:
    // SDL_VIDEODRIVER=x11 replaces "dummy", while DISPLAY is added.
    for (const auto& Extra : Env) {
        bool Replaced = false;
        for (auto& Kept : Options.env)
            if (Kept.first == Extra.first) {
                Kept.second = Extra.second;
                Replaced = true;
            }
        if (!Replaced) Options.env.push_back(Extra);
    }
    Options.timeout = Timeout;
    Started_ = Engine_.Start(Options);
    return Started_;
}

bool FakeFrontEnd::Accept(std::chrono::milliseconds Timeout) {
    if (Listener_ < 0) return false;
    pollfd P{Listener_, POLLIN, 0};
    if (poll(&P, 1, static_cast<int>(Timeout.count())) <= 0) return false;
    Conn_ = accept(Listener_, nullptr, nullptr);
    return Conn_ >= 0;
}

// Appends one read of at most 4096 bytes to Pending_, which may hold part of a message or several.
// False on time-out, error or a closed link alike.
bool FakeFrontEnd::Fill(std::chrono::milliseconds Timeout) {
    if (Conn_ < 0) return false;
    pollfd P{Conn_, POLLIN, 0};
    if (poll(&P, 1, static_cast<int>(Timeout.count())) <= 0) return false;
    char Chunk[4096];
    const ssize_t Got = recv(Conn_, Chunk, sizeof Chunk, 0);
    if (Got <= 0) return false;
    Pending_.append(Chunk, static_cast<size_t>(Got));
    return true;
}

std::optional<std::string> FakeFrontEnd::Next(std::chrono::milliseconds Timeout) {
    const auto Deadline = Clock::now() + Timeout;
    // A message is whole once its length byte and that many more bytes are there: length 5 needs 6
    // bytes. The cast keeps lengths above 127 from turning negative where char is signed.
    while (Pending_.empty() || Pending_.size() < 1 + static_cast<size_t>(static_cast<uint8_t>(Pending_[0]))) {
        // A message cut short stays in Pending_, so a later call can complete it.
        if (!Fill(std::chrono::milliseconds(RemainingMs(Deadline)))) return std::nullopt;
    }
    const size_t Len = static_cast<uint8_t>(Pending_[0]);
    std::string Msg = Pending_.substr(1, Len);
    Pending_.erase(0, Len + 1);
    Received_.push_back(Msg);
    return Msg;
}

// Messages that fail Pred are consumed on the way; afterwards they are found only in Received_.
std::optional<std::string> FakeFrontEnd::WaitFor(const std::function<bool(const std::string&)>& Pred,
                                                 std::chrono::milliseconds Timeout) {
    const auto Deadline = Clock::now() + Timeout;
    while (true) {
        auto Msg = Next(std::chrono::milliseconds(RemainingMs(Deadline)));
        if (!Msg) return std::nullopt;
        if (Pred(*Msg)) return Msg;
    }
}

// Takes from the same buffer as Next, so it must be called at a message boundary. The bytes taken
// are not added to Received_.
std::optional<std::string> FakeFrontEnd::ReadRaw(size_t N, std::chrono::milliseconds Timeout) {
    const auto Deadline = Clock::now() + Timeout;
    while (Pending_.size() < N)
        if (!Fill(std::chrono::milliseconds(RemainingMs(Deadline)))) return std::nullopt;
    std::string Out = Pending_.substr(0, N);
    Pending_.erase(0, N);
    return Out;
}

std::vector<std::string> FakeFrontEnd::ReadUntilClosed(std::chrono::milliseconds Timeout) {
    std::vector<std::string> Out;
    const auto Deadline = Clock::now() + Timeout;
    while (auto Msg = Next(std::chrono::milliseconds(RemainingMs(Deadline)))) Out.push_back(*Msg);
    return Out;
}

bool FakeFrontEnd::SendRaw(std::string_view Bytes) {
    if (Conn_ < 0) return false;
    size_t Done = 0;
    // send may accept only part of the bytes, so the rest is offered again.
    while (Done < Bytes.size()) {
        const ssize_t Sent = send(Conn_, Bytes.data() + Done, Bytes.size() - Done, 0);
        if (Sent <= 0) return false;
        Done += static_cast<size_t>(Sent);
    }
    return true;
}

bool FakeFrontEnd::Send(std::string_view Payload) {
    // The length has to fit in one byte. SendCommand's leading "e" counts too, leaving 254 bytes
    // for a command.
    if (Payload.size() > 255) return false;
    std::string Framed(1, static_cast<char>(Payload.size()));
    Framed.append(Payload);
    return SendRaw(Framed);
}

// Only the low 16 bits of Tick travel, high byte first: tick 70000 is sent as 0x11 0x70, that is
// 4464.
bool FakeFrontEnd::SendStamped(std::string_view Text, uint32_t Tick) {
    std::string Msg(Text);
    Msg += static_cast<char>((Tick >> 8) & 0xFF);
    Msg += static_cast<char>(Tick & 0xFF);
    return Send(Msg);
}

// Both greetings share one deadline and must be the first two unread messages, in this order;
// their stamps are ignored.
bool FakeFrontEnd::Handshake(const std::vector<std::string>& ConfigCommands, std::chrono::milliseconds Timeout) {
    const auto Deadline = Clock::now() + Timeout;
    auto C = Next(std::chrono::milliseconds(RemainingMs(Deadline)));
    auto Q = Next(std::chrono::milliseconds(RemainingMs(Deadline)));
    if (!C || !Q || StampedText(*C) != "C" || StampedText(*Q) != "?") return false;
    for (const std::string& Cmd : ConfigCommands)
        if (!SendCommand(Cmd)) return false;
    return Send("!");
}

void FakeFrontEnd::CloseConnection() {
    if (Conn_ >= 0) close(Conn_);
    // Marks the link as gone, so the destructor does not close it again and later reads from the
    // socket and sends return false.
    Conn_ = -1;
}

ProcessResult FakeFrontEnd::Finish() {
    if (!Started_) return ProcessResult{};
    return Engine_.Wait();
}

// A payload too short to hold a stamp comes back unchanged, and StampOf gives 0 for it.
std::string StampedText(const std::string& Payload) {
    return Payload.size() >= 2 ? Payload.substr(0, Payload.size() - 2) : Payload;
}

uint16_t StampOf(const std::string& Payload) {
    if (Payload.size() < 2) return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(Payload[Payload.size() - 2]) << 8 |
                                 static_cast<uint8_t>(Payload[Payload.size() - 1]));
}

}  // namespace zbtest

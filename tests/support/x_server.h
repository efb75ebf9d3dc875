// A private Xvfb server for windowed whole runs: started on a free display number, stopped when
// the object goes. Display() is empty when no server could be started (no Xvfb installed).
#pragma once

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "process.h"

namespace zbtest {

class XServer {
  public:
    // Lifetime bounds how long the server may run before the process runner ends it.
    explicit XServer(std::chrono::seconds Lifetime, int Seed) {
        using namespace std::chrono_literals;
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        for (int Try = 0; Try < 20 && Display_.empty(); ++Try) {
            const int N = 300 + static_cast<int>((getpid() * Seed + Try * (Seed + 6)) % 600);
            const std::string Socket = "/tmp/.X11-unix/X" + std::to_string(N);
            if (access(Socket.c_str(), F_OK) == 0) continue;
            auto P = std::make_unique<BackgroundProcess>();
            ProcessOptions O;
            O.args = {"/usr/bin/Xvfb", ":" + std::to_string(N), "-nolisten", "tcp", "-screen", "0", "1024x768x24"};
            O.timeout = Lifetime;
            if (!P->Start(O)) continue;
            for (int Wait = 0; Wait < 100 && P->Running(); ++Wait) {
                // Two tests can pick the same number at once: the loser's server exits, but the
                // winner's socket is there, so the socket is only ours when the lock names our pid.
                if (access(Socket.c_str(), F_OK) == 0 && LockHolder(N) == P->pid()) {
                    Display_ = ":" + std::to_string(N);
                    Server_ = std::move(P);
                    return;
                }
                std::this_thread::sleep_for(50ms);
            }
            if (P->Running()) P->Signal(15);
            P->Wait();
        }
    }
    ~XServer() {
        if (Server_) {
            Server_->Signal(15);
            Server_->Wait();
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Ready() const { return !Display_.empty(); }
    const std::string& Display() const { return Display_; }

  private:
    // The pid in the display's lock file (-1 when there is none yet).
    static int LockHolder(int N) {
        std::ifstream Lock("/tmp/.X" + std::to_string(N) + "-lock");
        int Pid = -1;
        return Lock >> Pid ? Pid : -1;
    }

    std::string Display_;
    std::unique_ptr<BackgroundProcess> Server_;
};

}  // namespace zbtest

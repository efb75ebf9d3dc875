// Error reporting and checks: console lines for failures, and the one fatal path that tells
// the front end and ends the process.
#include "core/errors.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "core/commands.h"
#include "core/log.h"

bool NoFatalError = true;
bool (*FatalLinkIsOpen)() = nullptr;
void (*FatalExitFinaliser)() = nullptr;

namespace {

// Static initialisation runs on the main thread.
const std::thread::id MainThreadId = std::this_thread::get_id();

// Only one thread walks the fatal path; a second fatal report waits until the process ends.
std::mutex FatalPathMutex;
// Set on the thread that walks the fatal path, so that a fatal report from inside it (the
// handler failing in turn) ends the process instead of waiting on itself.
thread_local bool InFatalPath = false;

[[noreturn]] void EndProcess(int Code) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (std::this_thread::get_id() == MainThreadId) {
        if (FatalExitFinaliser) FatalExitFinaliser();
        std::exit(Code);
    }
    // From another thread the main thread is still running: end at once, without running the
    // process's finalisers underneath it.
    std::_Exit(Code);
}

}  // namespace

void ExitAfterFatalError() {
    bool LinkOpen = FatalLinkIsOpen && FatalLinkIsOpen();
    SDL_Quit();
    EndProcess(LinkOpen ? ecFatalWithLink : ecFatalNoLink);
}

namespace {

// Everything of a fatal report after its console line.
[[noreturn]] void RunFatalPath() {
    if (InFatalPath) {
        SDL_Quit();
        EndProcess(ecFatalWithLink);
    }
    InFatalPath = true;
    // Held until the process ends. Only a "fatal" handler that unwinds back instead of ending
    // the process (the message fuzzer's does) releases it and opens the path again.
    std::unique_lock<std::mutex> Held(FatalPathMutex);
    struct TLeaveFatalPath {
        ~TLeaveFatalPath() { InFatalPath = false; }
    } Leave;
    std::string Command = "fatal ";
    Command += LastConsoleLine;
    if (Command.size() > MaxCommandLineLength) Command.resize(MaxCommandLineLength);
    ExecuteCommand(Command, true);
    // The "fatal" command is not registered yet: the dispatcher has printed its unknown-command
    // line instead.
    SDL_Quit();
    EndProcess(ecFatalWithLink);
}

}  // namespace

void ReportError(std::string_view Msg, bool IsFatal) {
    ConsoleWriteLine(Msg);
    if (IsFatal) RunFatalPath();
}

void Warn(std::string_view Msg) {
    ConsoleWriteLine(Msg);
}

void Fatal(std::string_view Msg) {
    ConsoleWriteLine(Msg);
    RunFatalPath();
}

bool Ensure(bool Cond, std::string_view Msg) {
    return !CheckOrReport(Cond, Msg, true);
}

bool EnsureSDL(bool Cond, std::string_view Msg) {
    return !CheckOrReportSDL(Cond, Msg, true);
}

std::string SDLErrorText(std::string_view Msg) {
    std::string Text(Msg);
    Text += ": ";
    Text += SDL_GetError();
    if (Text.size() > MaxLogLineLength) Text.resize(MaxLogLineLength);
    return Text;
}

void ReportErrorUnless(bool Cond, std::string_view Msg, bool IsFatal) {
    if (!Cond) ReportError(Msg, IsFatal);
}

bool CheckOrReport(bool Cond, std::string_view Msg, bool IsFatal) {
    if (!Cond) {
        LastConsoleLine.assign(Msg.substr(0, MaxLogLineLength));
        ReportError(Msg, IsFatal);
    }
    NoFatalError = NoFatalError && (Cond || !IsFatal);
    return !Cond && IsFatal;
}

bool CheckOrReportSDL(bool Cond, std::string_view Msg, bool IsFatal) {
    if (!Cond) ReportError(SDLErrorText(Msg), IsFatal);
    NoFatalError = NoFatalError && (Cond || !IsFatal);
    return !Cond && IsFatal;
}

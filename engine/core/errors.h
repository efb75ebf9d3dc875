// Error reporting and checks: ReportError, CheckOrReport, the all-ok flag NoFatalError and the
// program's exit codes.
#pragma once

#include <string>
#include <string_view>

// Exit codes of the program.
enum TExitCode : int {
    ecNormal = 0,
    ecBadCommandLine = 51,
    ecFatalWithLink = 52,
    ecKeyNamesMissing = 53,
    ecFatalNoLink = 54,
    ecLuaTestFailed = 60,
    ecLuaTestError = 61,
    ecLuaTestNoResult = 62,
    ecUnhandledException = 217,
};

// True while nothing fatal has happened; every long-running loop tests it.
extern bool NoFatalError;

// The idioms callers use. A check reads forwards: `if (!Ensure(cond, text)) return;` goes on
// only when cond holds. A warning and a fatal error are separate calls.
//
// Prints Msg as a console line; the run goes on.
void Warn(std::string_view Msg);
// Prints Msg as a console line, runs the console command "fatal" with it (which tells the front
// end and ends the process) and does not return.
[[noreturn]] void Fatal(std::string_view Msg);
// True when Cond holds; otherwise a fatal error with Msg.
bool Ensure(bool Cond, std::string_view Msg);
// Ensure for SDL calls: the fatal text is Msg + ": " + SDL_GetError().
bool EnsureSDL(bool Cond, std::string_view Msg);
// Msg + ": " + SDL's last error, cut to one console line; for SDL failures that only warn.
std::string SDLErrorText(std::string_view Msg);

// The underlying routines, with the fatal choice as an argument.
// Prints Msg as a console line; when IsFatal, as Fatal.
void ReportError(std::string_view Msg, bool IsFatal);
void ReportErrorUnless(bool Cond, std::string_view Msg, bool IsFatal);
// Reports Msg when Cond is false; true exactly when Cond is false and IsFatal.
bool CheckOrReport(bool Cond, std::string_view Msg, bool IsFatal);
// CheckOrReport for SDL calls: the reported text is Msg + ": " + SDL_GetError().
bool CheckOrReportSDL(bool Cond, std::string_view Msg, bool IsFatal);

// Tells the fatal path whether a front-end link is open; the link module sets it. Null means
// no link.
extern bool (*FatalLinkIsOpen)();

// Finalises what must be released even when a fatal error ends the process (set by the program
// entry; null in programs that start modules by hand). Runs on the main thread only: from another
// thread the process ends at once.
extern void (*FatalExitFinaliser)();

// Ends the process after a fatal error: SDL_Quit, then exit code 52 when FatalLinkIsOpen says
// a link is open, else 54. No module is freed and the log gets no closing line. The "fatal"
// command handler ends here.
[[noreturn]] void ExitAfterFatalError();

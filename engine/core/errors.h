// Error reporting and checks: ReportError, CheckOrReport and the all-ok flag NoFatalError.
#pragma once

#include <string_view>

// True while nothing fatal has happened; every long-running loop tests it.
extern bool NoFatalError;

// Prints Msg as a console line; when IsFatal, runs the console command "fatal" with the
// message and does not return.
void ReportError(std::string_view Msg, bool IsFatal);
void ReportErrorUnless(bool Cond, std::string_view Msg, bool IsFatal);
// The assertion: reports Msg when Cond is false; true exactly when Cond is false and IsFatal
// (the caller then leaves at once).
bool CheckOrReport(bool Cond, std::string_view Msg, bool IsFatal);
// CheckOrReport for SDL calls: the reported text is Msg + ": " + SDL_GetError().
bool CheckOrReportSDL(bool Cond, std::string_view Msg, bool IsFatal);

// Tells the fatal path whether a front-end link is open; the link module sets it. Null means
// no link.
extern bool (*FatalLinkIsOpen)();

// Ends the process after a fatal error: SDL_Quit, then exit code 52 when FatalLinkIsOpen says
// a link is open, else 54. No module is freed and the log gets no closing line. The "fatal"
// command handler ends here.
[[noreturn]] void ExitAfterFatalError();

// Program entry: start-up, the run modes and the one fixed order in which every module of the
// engine is initialised and freed.
#pragma once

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

// The program body: start-up, command line, the run the command line chose; returns the
// process's exit code.
int EngineMain(int argc, char** argv);
// The first defaults, before the command line is read.
void EarlyInit();
// Installed as the handler of exceptions nothing catches: reports the exception and the call
// stack as console lines, then ends the process with exit code 217 without freeing modules.
[[noreturn]] void DumpUnhandledException();
// Every module's init routine in the fixed order; Complete is false for a land preview, which
// starts only the first group of nine.
void InitAllModules(bool Complete);
void FreeAllModules(bool Complete);
// A full game: InitAllModules(true), GameMain, FreeAllModules(true).
void RunGame();
// The land preview for the front end.
void LandPreviewMode();

// Log module: the run's log file (or standard output), console text on standard error, LogMutex.
#pragma once

#include <string>
#include <string_view>

struct SDL_mutex;

// Prefixes other modules put in front of their log texts.
inline constexpr std::string_view LogPrefixConsole = "[Con] ";
inline constexpr std::string_view LogPrefixCommand = "[Cmd] ";
inline constexpr std::string_view LogPrefixIpcIn = "[IPC in] ";
inline constexpr std::string_view LogPrefixIpcOut = "[IPC out] ";

// Longest log line before its line feed, and longest short string.
inline constexpr std::size_t MaxLogLineLength = 255;

extern SDL_mutex* LogMutex;
// Text of the most recent ConsoleWriteLine; the fatal path sends it.
extern std::string LastConsoleLine;

// Opens /Logs/<kind><digit>.log in the write folder ("preview" when IsNotPreview is false,
// "rec" when RunMode is 6, else "game"); the first digit 0..6 whose file opens and is not
// held by another running engine wins. Without one, lines go to standard output.
void OpenLogFile(bool IsNotPreview);
// Writes the closing "halt at" line, closes the log and destroys LogMutex.
void CloseLogFile();

// One line: GameTime, ": ", Text, cut at 255 characters, then a line feed.
void LogLine(std::string_view Text);
// The time prefix and Text without a line feed (message callback of the video library).
void LogRawText(const char* Text);

// Logs "[Con] " + Text, then writes Text to standard error without a line end. Text is a short
// string: both are cut at 255 characters.
void ConsoleWrite(std::string_view Text);
// ConsoleWrite, a line end on standard error, then LastConsoleLine := Text.
void ConsoleWriteLine(std::string_view Text);

// True while a log file (not standard output) receives the lines.
bool LogToFile();
// Number (0..6) of the open log file, -1 without one.
int LogFileIndex();

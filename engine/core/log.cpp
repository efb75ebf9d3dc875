// Log module: one log file per run in the write folder (or standard output), every line
// stamped with the game time and serialised by LogMutex; console text on standard error.
#include "core/log.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/variables.h"

SDL_mutex* LogMutex = nullptr;
std::string LastConsoleLine;

namespace {

PDataFile LogFile = nullptr;
int LogIndex = -1;
// Descriptor holding the advisory lock that keeps other engines off our log file.
int LogLockFd = -1;

// Set while this thread reports a failure of the log mutex: the report's own console line must
// not enter the log writer again.
thread_local bool ReportingLogFailure = false;

// A log line being built on the stack: at most MaxLogLineLength characters plus the line feed.
struct TLineBuffer {
    char Text[MaxLogLineLength + 1];
    std::size_t Length = 0;

    void Append(std::string_view Part) {
        std::size_t Room = MaxLogLineLength - Length;
        std::size_t Count = Part.size() < Room ? Part.size() : Room;
        if (Count == 0) return;  // an empty view may carry no data pointer at all
        std::memcpy(Text + Length, Part.data(), Count);
        Length += Count;
    }
    void AppendNumber(long long Value) {
        char Digits[24];
        auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value);
        Append(std::string_view(Digits, static_cast<std::size_t>(Result.ptr - Digits)));
    }
};

void ReportLogFailure(const char* Msg) {
    ReportingLogFailure = true;
    Fatal(Msg);
    ReportingLogFailure = false;
}

bool LockLog() {
    if (!LogMutex) return true;
    if (SDL_LockMutex(LogMutex) == 0) return true;
    ReportLogFailure("Logging mutex could not be locked!");
    return false;
}

void UnlockLog() {
    if (LogMutex && SDL_UnlockMutex(LogMutex) != 0) ReportLogFailure("Logging mutex could not be unlocked!");
}

// Writes GameTime + ": " + Prefix + Text as one line.
void WriteLogLine(std::string_view Prefix, std::string_view Text) {
    if (ReportingLogFailure) return;
    TLineBuffer Line;
    Line.AppendNumber(GameTime);
    Line.Append(": ");
    Line.Append(Prefix);
    Line.Append(Text);
    Line.Text[Line.Length] = '\n';
    if (!LockLog()) return;
    if (LogFile) {
        // One write for the whole line, so the file never holds half a line.
        WriteDataBytes(LogFile, Line.Text, Line.Length + 1);
    } else {
        std::fwrite(Line.Text, 1, Line.Length + 1, stdout);
    }
    UnlockLog();
}

// Takes the advisory lock on the log file's operating-system path before it is truncated; a
// file another running engine holds is skipped.
int LockLogPath(const std::string& DataPath) {
    std::string WriteDir = DataWriteDir();
    if (WriteDir.empty()) return -1;
    std::string RealPath = WriteDir + "/" + DataPath.substr(1);
    int Fd = open(RealPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (Fd < 0) return -1;
    if (flock(Fd, LOCK_EX | LOCK_NB) != 0) {
        close(Fd);
        return -1;
    }
    return Fd;
}

void ReleaseLogLock() {
    if (LogLockFd >= 0) {
        flock(LogLockFd, LOCK_UN);
        close(LogLockFd);
        LogLockFd = -1;
    }
}

}  // namespace

void OpenLogFile(bool IsNotPreview) {
    const char* Kind = !IsNotPreview ? "preview" : (RunMode == rmVideoRecord ? "rec" : "game");

    LogMutex = SDL_CreateMutex();
    if (!LogMutex) Fatal("Could not create mutex for logging");
    LastConsoleLine.reserve(MaxLogLineLength);

    if (!DataFileExists("/Logs")) MakeDataDir("/Logs");

    for (int Index = 0; Index <= 6 && !LogFile; ++Index) {
        std::string Path = std::string("/Logs/") + Kind + static_cast<char>('0' + Index) + ".log";
        int LockFd = LockLogPath(Path);
        if (LockFd < 0) continue;
        LogFile = OpenDataFileForWrite(Path);
        if (!LogFile) {
            flock(LockFd, LOCK_UN);
            close(LockFd);
            continue;
        }
        LogLockFd = LockFd;
        LogIndex = Index;
    }
    if (!LogFile) {
        std::fputs("[WARNING] Could not open log file for writing. Log will be written to stdout!\n", stdout);
        std::fflush(stdout);
    }
}

void CloseLogFile() {
    TLineBuffer Line;
    Line.Append("halt at ");
    Line.AppendNumber(GameTime);
    Line.Append(" ticks. TurnTimeLeft = ");
    Line.AppendNumber(TurnTimeLeft);
    Line.Text[Line.Length] = '\n';
    if (LogFile) {
        WriteDataBytes(LogFile, Line.Text, Line.Length + 1);
        FlushDataFile(LogFile);
        CloseDataFile(LogFile);
        LogFile = nullptr;
        LogIndex = -1;
        ReleaseLogLock();
    } else {
        std::fwrite(Line.Text, 1, Line.Length + 1, stdout);
        std::fflush(stdout);
    }
    if (LogMutex) {
        SDL_DestroyMutex(LogMutex);
        LogMutex = nullptr;
    }
}

void LogLine(std::string_view Text) {
    WriteLogLine({}, Text);
}

void LogRawText(const char* Text) {
    if (ReportingLogFailure) return;
    TLineBuffer Prefix;
    Prefix.AppendNumber(GameTime);
    Prefix.Append(": ");
    std::size_t TextLength = Text ? std::strlen(Text) : 0;
    if (!LockLog()) return;
    if (LogFile) {
        WriteDataBytes(LogFile, Prefix.Text, Prefix.Length);
        WriteDataBytes(LogFile, Text, TextLength);
    } else {
        std::fwrite(Prefix.Text, 1, Prefix.Length, stdout);
        if (TextLength) std::fwrite(Text, 1, TextLength, stdout);
        std::fflush(stdout);
    }
    UnlockLog();
}

void ConsoleWrite(std::string_view Text) {
    Text = Text.substr(0, MaxLogLineLength);
    WriteLogLine(LogPrefixConsole, Text);
    if (!Text.empty()) std::fwrite(Text.data(), 1, Text.size(), stderr);
}

void ConsoleWriteLine(std::string_view Text) {
    ConsoleWrite(Text);
    std::fputc('\n', stderr);
    LastConsoleLine.assign(Text.substr(0, MaxLogLineLength));
}

bool LogToFile() {
    return LogFile != nullptr;
}

int LogFileIndex() {
    return LogIndex;
}

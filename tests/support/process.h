// Runs a child process for whole-run tests: arguments, environment, working folder and optional
// standard input in; standard output, standard error and how it ended out, under a time limit.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace zbtest {

struct ProcessOptions {
    std::vector<std::string> args;  // args[0] is the program path (looked up through PATH if bare)
    std::vector<std::pair<std::string, std::string>> env;  // added to (or replacing in) the parent's
    std::string workingDir;                                // empty: the parent's
    bool feedStdin = false;                                // false: the child's stdin is /dev/null
    std::string stdinData;                                 // written, then closed
    std::chrono::milliseconds timeout{60000};
};

struct ProcessResult {
    bool started = false;  // false: fork/exec failed (see error)
    bool exited = false;   // ended through exit(); exitCode is valid
    int exitCode = -1;
    bool signaled = false;  // ended by a signal; signal is valid
    int signal = 0;
    bool timedOut = false;  // killed by the time limit
    std::string out;        // everything written to standard output
    std::string err;        // everything written to standard error
    std::string error;      // why the process could not be started
    long maxRssKb = 0;      // the most memory the child held at once (RunProcess only)
};

// Runs to completion (or the time limit, after which the child is killed with SIGKILL).
ProcessResult RunProcess(const ProcessOptions& options);

// A child that keeps running while the test does something else (for example a second engine
// holding a log file). Its output is collected into files and read back by Wait().
class BackgroundProcess {
  public:
    BackgroundProcess() = default;
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool Start(const ProcessOptions& options);
    bool Running();
    // Sends a signal (SIGTERM by default) to the child only.
    void Signal(int sig);
    // Waits up to the time limit given at Start (killing it afterwards) and collects the result.
    ProcessResult Wait();
    int pid() const { return pid_; }

  private:
    int pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::chrono::milliseconds timeout_{60000};
    ProcessResult result_;
};

// Splits text into lines ("\n" separated, a trailing newline does not add an empty line; "\r"
// before "\n" is dropped).
std::vector<std::string> SplitLines(const std::string& text);

// A fresh empty folder under the system temporary folder, removed by the destructor.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Reads a whole file; false if it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace zbtest

// Child-process runner for whole-run tests (fork/exec with pipes, poll loop, time limit).
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace zbtest {
namespace {

using Clock = std::chrono::steady_clock;

// Everything the child needs, built before fork so the child only calls async-signal-safe code.
struct ExecPlan {
    // Owns the text envp points into. argv points into the ProcessOptions instead, so both objects
    // must outlive the exec.
    std::vector<std::string> envStore;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

void BuildPlan(const ProcessOptions& o, ExecPlan& plan) {
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // Comparing with the "=" included keeps a name from matching a longer one: "HOME="
        // replaces "HOME=/x" but leaves "HOMEDIR=/x" alone.
        for (const auto& kv : o.env)
            if (entry.compare(0, kv.first.size() + 1, kv.first + "=") == 0) replaced = true;
        if (!replaced) plan.envStore.push_back(entry);
    }
    for (const auto& kv : o.env) plan.envStore.push_back(kv.first + "=" + kv.second);
    for (const auto& a : o.args) plan.argv.push_back(const_cast<char*>(a.c_str()));
    plan.argv.push_back(nullptr);
    // Pointers are taken only once envStore is complete, since a later push_back could move the
    // strings and leave them dangling.
    for (auto& s : plan.envStore) plan.envp.push_back(s.data());
    plan.envp.push_back(nullptr);
}

// In the child after fork: wire the descriptors, change folder, exec. Never returns.
[[noreturn]] void ExecChild(const ProcessOptions& o, ExecPlan& plan, int inFd, int outFd, int errFd) {
    // dup2 leaves close-on-exec off on the copies, so descriptors 0 to 2 survive the exec although
    // the pipes were opened with O_CLOEXEC.
    if (inFd >= 0) {
        dup2(inFd, 0);
    } else {
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
    }
    dup2(outFd, 1);
    dup2(errFd, 2);
    // Close every other inherited descriptor so the child cannot hold the parent's pipes open.
    long maxFd = sysconf(_SC_OPEN_MAX);
    // Keeps the close loop short where the limit is unknown or huge.
    if (maxFd < 0 || maxFd > 65536) maxFd = 65536;
    for (int fd = 3; fd < maxFd; ++fd) close(fd);
    // An ignored signal stays ignored across exec, so a parent that ignores SIGPIPE would
    // otherwise pass that on.
    signal(SIGPIPE, SIG_DFL);
    // _exit skips the exit handlers and stdio flushing that belong to the parent's copied state.
    // 127 is the code RunProcess looks for when nothing could be run.
    if (!o.workingDir.empty() && chdir(o.workingDir.c_str()) != 0) _exit(127);
    execvpe(plan.argv[0], plan.argv.data(), plan.envp.data());
    _exit(127);
}

void FillStatus(ProcessResult& r, int status) {
    if (WIFEXITED(status)) {
        r.exited = true;
        r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signaled = true;
        r.signal = WTERMSIG(status);
    }
}

}  // namespace

// Serves all the pipes from one poll loop, because a child blocked on a full stderr pipe would
// never finish the stdout a sequential reader waits for. Reaping comes after the loop, as a closed
// pipe does not mean the child has ended.
ProcessResult RunProcess(const ProcessOptions& o) {
    ProcessResult r;
    if (o.args.empty()) {
        r.error = "no program given";
        return r;
    }
    ExecPlan plan;
    BuildPlan(o, plan);

    int outPipe[2], errPipe[2], inPipe[2] = {-1, -1};
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        r.error = strerror(errno);
        return r;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        r.error = strerror(errno);
        close(outPipe[0]);
        close(outPipe[1]);
        return r;
    }
    // Without feedStdin both ends stay -1, which ExecChild takes as the request for /dev/null.
    if (o.feedStdin && pipe2(inPipe, O_CLOEXEC) != 0) {
        r.error = strerror(errno);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        return r;
    }

    pid_t pid = fork();
    if (pid < 0) {
        r.error = strerror(errno);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], inPipe[0], inPipe[1]})
            if (fd >= 0) close(fd);
        return r;
    }
    if (pid == 0) ExecChild(o, plan, inPipe[0], outPipe[1], errPipe[1]);

    r.started = true;
    // The parent must drop its copies of the write ends, or its reads would never see end of file
    // after the child exits.
    close(outPipe[1]);
    close(errPipe[1]);
    if (inPipe[0] >= 0) close(inPipe[0]);
    int inFd = inPipe[1];
    // A blocking write of more than the pipe can hold would stall the loop, and with it the
    // reading and the time limit.
    if (inFd >= 0) fcntl(inFd, F_SETFL, O_NONBLOCK);
    size_t inPos = 0;
    if (inFd >= 0 && o.stdinData.empty()) {
        close(inFd);
        inFd = -1;
    }

    int outFd = outPipe[0], errFd = errPipe[0];
    const auto deadline = Clock::now() + o.timeout;
    char buf[65536];
    while (outFd >= 0 || errFd >= 0 || inFd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fds[3];
        int n = 0;
        int outIdx = -1, errIdx = -1, inIdx = -1;
        // Closed descriptors are left out, so positions in fds shift from round to round; an index
        // of -1 means the stream is not polled.
        if (outFd >= 0) fds[outIdx = n++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[errIdx = n++] = {errFd, POLLIN, 0};
        if (inFd >= 0) fds[inIdx = n++] = {inFd, POLLOUT, 0};
        int pr = poll(fds, n, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (pr < 0 && errno != EINTR) break;
        if (pr <= 0) continue;
        auto drain = [&](int idx, int& fd, std::string& into) {
            // A hang-up can arrive with data still buffered, so it leads to a read as well; the
            // descriptor is closed only when read returns 0 or fails for good.
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
            ssize_t got = read(fd, buf, sizeof buf);
            if (got > 0) {
                into.append(buf, static_cast<size_t>(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                close(fd);
                fd = -1;
            }
        };
        drain(outIdx, outFd, r.out);
        drain(errIdx, errFd, r.err);
        if (inIdx >= 0 && (fds[inIdx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // The pipe may take only part of the data: if 65536 of 100000 bytes go in, inPos
            // becomes 65536 and a later round offers the other 34464.
            ssize_t put = write(inFd, o.stdinData.data() + inPos, o.stdinData.size() - inPos);
            if (put > 0) inPos += static_cast<size_t>(put);
            if (inPos >= o.stdinData.size() || (put < 0 && errno != EAGAIN && errno != EINTR)) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    for (int fd : {outFd, errFd, inFd})
        if (fd >= 0) close(fd);

    int status = 0;
    struct rusage usage {};
    // The pipes can close before the child ends; keep to the time limit for the exit as well.
    while (true) {
        // After SIGKILL the wait may block, as the child is sure to end; before that it polls so
        // the deadline below is still checked. wait4 is used because it also returns the child's
        // resource usage.
        pid_t w = wait4(pid, &status, r.timedOut ? 0 : WNOHANG, &usage);
        if (w == pid) break;
        if (w < 0 && errno != EINTR) {
            r.error = strerror(errno);
            return r;
        }
        if (!r.timedOut && Clock::now() >= deadline) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            continue;
        }
        if (!r.timedOut) usleep(2000);
    }
    FillStatus(r, status);
    r.maxRssKb = usage.ru_maxrss;
    // Asking for empty output as well leaves out a program that prints something and itself exits
    // with 127, as shells do for an unknown command.
    if (r.exited && r.exitCode == 127 && r.out.empty() && r.err.empty()) r.error = "could not start " + o.args[0];
    return r;
}

// Reaping after the kill keeps a zombie from being left behind when Wait was never called.
BackgroundProcess::~BackgroundProcess() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    for (int fd : {outFd_, errFd_})
        if (fd >= 0) close(fd);
}

// True means the fork worked. A program that cannot be executed shows up later as exit code 127
// from Wait. An object that has started a child refuses a second Start.
bool BackgroundProcess::Start(const ProcessOptions& o) {
    if (o.args.empty() || pid_ > 0) return false;
    timeout_ = o.timeout;
    ExecPlan plan;
    BuildPlan(o, plan);
    // Output goes to unlinked temporary files: a pipe nobody reads could block a long-running child.
    char outName[] = "/tmp/zbtest-outXXXXXX";
    char errName[] = "/tmp/zbtest-errXXXXXX";
    outFd_ = mkostemp(outName, O_CLOEXEC);
    errFd_ = mkostemp(errName, O_CLOEXEC);
    if (outFd_ < 0 || errFd_ < 0) return false;
    unlink(outName);
    unlink(errName);
    int inPipe[2] = {-1, -1};
    if (o.feedStdin && pipe2(inPipe, O_CLOEXEC) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) ExecChild(o, plan, inPipe[0], outFd_, errFd_);
    pid_ = pid;
    result_.started = true;
    if (inPipe[0] >= 0) {
        close(inPipe[0]);
        // Small inputs only: the data goes into the pipe buffer in one piece.
        if (!o.stdinData.empty()) {
            ssize_t put = write(inPipe[1], o.stdinData.data(), o.stdinData.size());
            (void)put;
        }
        close(inPipe[1]);
    }
    return true;
}

// Noticing the exit also reaps the child, so the status is kept in status_ for Wait. From then on
// reaped_ stops further signals, because the system may give the pid to another process.
bool BackgroundProcess::Running() {
    if (pid_ <= 0 || reaped_) return false;
    pid_t w = waitpid(pid_, &status_, WNOHANG);
    if (w == pid_) {
        reaped_ = true;
        return false;
    }
    return true;
}

void BackgroundProcess::Signal(int sig) {
    if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

// The time limit counts from this call, not from Start. Once the child is reaped, a further call
// skips the loop and reads the same files again.
ProcessResult BackgroundProcess::Wait() {
    if (pid_ <= 0) return result_;
    const auto deadline = Clock::now() + timeout_;
    while (!reaped_) {
        pid_t w = waitpid(pid_, &status_, WNOHANG);
        if (w == pid_) {
            reaped_ = true;
            break;
        }
        if (Clock::now() >= deadline) {
            result_.timedOut = true;
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            reaped_ = true;
            break;
        }
        usleep(2000);
    }
    FillStatus(result_, status_);
    auto slurp = [](int fd, std::string& into) {
        if (fd < 0) return;
        // The child wrote through the same open file description, so the shared offset stands
        // after its output and must be rewound.
        lseek(fd, 0, SEEK_SET);
        char buf[65536];
        ssize_t got;
        while ((got = read(fd, buf, sizeof buf)) > 0) into.append(buf, static_cast<size_t>(got));
    };
    // Cleared first so that a repeated Wait does not append the output twice.
    result_.out.clear();
    result_.err.clear();
    slurp(outFd_, result_.out);
    slurp(errFd_, result_.err);
    return result_;
}

// "a\r\n\nb" gives "a", "" and "b": blank lines in the middle are kept, and the last piece needs
// no newline.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

TempDir::TempDir() {
    // mkdtemp overwrites the X characters in place, hence the writable, null-terminated copy. If
    // it fails, path_ stays empty and the destructor removes nothing.
    std::string base = std::filesystem::temp_directory_path().string() + "/zbtest-XXXXXX";
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) path_ = name.data();
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    // The error_code overload reports a failed removal here instead of throwing from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // Inserting an empty file sets the fail bit on ss, which is not checked, so an empty file
    // still yields true and an empty string.
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace zbtest

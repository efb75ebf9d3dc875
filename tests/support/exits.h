// How a child process ended, for death tests (EXPECT_EXIT) and whole runs.
#pragma once

#include <sys/wait.h>

namespace zbtest {

// The engine's fatal path: exit code 52 without a front-end link, 54 with one.
inline bool FatalExit(int Status) {
    return WIFEXITED(Status) && (WEXITSTATUS(Status) == 52 || WEXITSTATUS(Status) == 54);
}

// Any error exit (a fatal report or another failure code), but not a signal.
inline bool FailedExit(int Status) {
    return WIFEXITED(Status) && WEXITSTATUS(Status) != 0;
}

}  // namespace zbtest

// Starts a program for a test in a child process that dies with the test: however the test's process ends
// (a crash, an abort, ctest's kill at the time-out), the kernel kills the child too, so that no emulator,
// display server or zefconf is left behind holding the test's standard error, and with it ctest's pipe, open.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <string>
#include <vector>

// `args[0]` is a path, or a name looked up in PATH; `environment` what the program gets as its environment.
// `inChild` runs in the child between fork and exec, where only async-signal-safe calls may be made (open,
// dup2, close, chdir, prctl); false gives up (exit code 127). The kernel ties the child's end to the thread
// that forks it: start children from the test's own thread, which outlives them. Gives the child's pid, -1
// when there is none.
template <typename InChild>
pid_t StartChildOfTheTest(std::vector<std::string> args, char** environment, InChild inChild) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0) return child;
    // A parent that died before the request was made sends no signal any more.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    if (!inChild()) _exit(127);
    execvpe(argv[0], argv.data(), environment);
    _exit(127);
}

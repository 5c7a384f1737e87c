// The emulator a test starts never outlives the test: a test that dies (a crash, an abort, ctest's kill at
// its time-out) takes it along, so that nothing holds the test's standard error, ctest's pipe, open after it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "EmulatorProcess.h"

TEST(EmulatorProcess, DiesWithTheTestThatStartedIt) {
    int errorPipe[2];
    int pidPipe[2];
    ASSERT_EQ(pipe2(errorPipe, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(pidPipe, O_CLOEXEC), 0);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // The test that dies: its standard error is the pipe, as ctest's is.
        dup2(errorPipe[1], STDERR_FILENO);
        EmulatorProcess emulator;
        const pid_t pid = emulator.Pid();
        if (write(pidPipe[1], &pid, sizeof pid) != sizeof pid) _exit(1);
        raise(SIGKILL);
    }
    close(errorPipe[1]);
    close(pidPipe[1]);
    pid_t emulator = -1;
    const bool told = read(pidPipe[0], &emulator, sizeof emulator) == sizeof emulator;
    close(pidPipe[0]);
    int status = 0;
    waitpid(test, &status, 0);
    ASSERT_TRUE(told) << "the emulator did not start";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // Every writer of the pipe gone: it reads as ended.
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{errorPipe[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char buffer[256];
        ended = read(errorPipe[0], buffer, sizeof buffer) <= 0;
    }
    close(errorPipe[0]);
    EXPECT_TRUE(ended) << "the emulator outlived its test and holds its standard error";
    if (!ended) kill(emulator, SIGKILL);
}

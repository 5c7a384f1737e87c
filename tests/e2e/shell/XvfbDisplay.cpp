/*
 * Starts an Xvfb server whose display number comes back through a pipe, leaves the name empty when
 * a step fails, and ends and reaps the server in the destructor.
 */
#include "XvfbDisplay.h"
#include "ChildOfTheTest.h"
#include "FirstLine.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

extern char** environ;

XvfbDisplay::XvfbDisplay() {
    // The server writes the number of the display it took, and a line feed, into the pipe.
    int numberPipe[2];
    if (pipe2(numberPipe, O_CLOEXEC) != 0) return;
    // The pipe is close-on-exec but this copy is not, so the server inherits it; the floor of 3
    // keeps it clear of the standard streams.
    const int writeEnd = fcntl(numberPipe[1], F_DUPFD, 3);
    close(numberPipe[1]);
    const std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(writeEnd), "-screen", "0", "1024x768x24",
                                        "-nolisten", "tcp"};
    m_pid = StartChildOfTheTest(args, environ, [] {
        const int quiet = open("/dev/null", O_WRONLY);
        return quiet >= 0 && dup2(quiet, STDOUT_FILENO) >= 0 && dup2(quiet, STDERR_FILENO) >= 0;
    });
    // While the test held a writing end itself, the death of the server would not show as end of
    // file to the reader.
    close(writeEnd);
    if (m_pid < 0) {
        close(numberPipe[0]);
        return;
    }
    const std::string number = FirstLine(numberPipe[0], std::chrono::seconds(20));
    close(numberPipe[0]);
    if (!number.empty()) m_name = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

#include "XvfbDisplay.h"
#include "FirstLine.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

extern char** environ;

XvfbDisplay::XvfbDisplay() {
    // The server writes the number of the display it took, and a line feed, into the pipe.
    int numberPipe[2];
    if (pipe2(numberPipe, O_CLOEXEC) != 0) return;
    const int writeEnd = fcntl(numberPipe[1], F_DUPFD, 3);
    close(numberPipe[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(writeEnd), "-screen", "0", "1024x768x24",
                                  "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(writeEnd);
    if (spawned != 0) {
        m_pid = -1;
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

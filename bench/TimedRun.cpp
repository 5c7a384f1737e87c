/*
 * Spawns a child whose folder and output are set by spawn file actions, waits for it and turns its
 * wait status into an exit code. EnvironmentWithout builds a variable list that RunTimed can take
 * as the child's whole environment.
 */
#include "TimedRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace {

// The pointers lead into the strings' own buffers, so `texts` must outlive them unchanged; the
// closing null ends the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

TimedRun RunTimed(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                  const std::string& folder, const std::string& outputPath) {
    std::vector<std::string> args = arguments;
    std::vector<std::string> variables = environment;
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(variables);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the open, so that standard error shares descriptor 1's file and offset and
    // neither stream overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    TimedRun run;
    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    // A signal handled in this process can interrupt the wait with EINTR while the child still
    // runs, so wait again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& names,
                                            const std::vector<std::string>& added) {
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string variable = *e;
        bool dropped = false;
        // With the "=", DISPLAY drops "DISPLAY=:0" but keeps "DISPLAY_X=1".
        for (const std::string& name : names) dropped = dropped || variable.starts_with(name + "=");
        if (!dropped) variables.push_back(variable);
    }
    variables.insert(variables.end(), added.begin(), added.end());
    return variables;
}

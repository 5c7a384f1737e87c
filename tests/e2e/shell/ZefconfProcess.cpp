/*
 * Starts the program in a child process with a rebuilt environment and turns its end into an exit
 * code. The environment is put together beforehand; the working folder, standard error and rights
 * change in the child, so the test's own stay as they are. Running reaps the child and keeps its
 * status, which Wait decodes. A pid of -1 marks a process that is gone and keeps later calls from
 * signalling or awaiting it.
 */
#include "ZefconfProcess.h"
#include "ChildOfTheTest.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// The superuser writes any file whatever its permissions; without this right from the bounding set, the
// program it starts writes only what the permissions allow.
bool DropWriteOverride() { return geteuid() != 0 || prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0; }

}  // namespace

TestFolder::TestFolder() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; the pattern would otherwise begin at the root directory.
    // mkdtemp writes the final name over the X's, so the string must be writable.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zef-shell-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    std::filesystem::create_directories(m_path + "/config");
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

ZefconfProcess::ZefconfProcess(const std::string& folder, const std::vector<std::string>& arguments,
                               const std::string& program, Display display)
    : ZefconfProcess(folder, arguments, Launch{.program = program, .display = display}) {}

ZefconfProcess::ZefconfProcess(const std::string& folder, const std::vector<std::string>& arguments,
                               const Launch& launch) {
    std::vector<std::string> args{launch.program.empty() ? std::string(ZEFCONF_PATH) : launch.program};
    args.insert(args.end(), arguments.begin(), arguments.end());

    std::vector<std::string> variables;
    // Inherited values of the variables set below are left out, so that no name stands twice in
    // the environment.
    for (char** e = environ; *e; ++e) {
        const std::string variable = *e;
        if (variable.starts_with("XDG_CONFIG_HOME=") || variable.starts_with("QT_QPA_PLATFORM=") ||
            variable.starts_with("DISPLAY=") || variable.starts_with("WAYLAND_DISPLAY="))
            continue;
        variables.push_back(variable);
    }
    variables.push_back("XDG_CONFIG_HOME=" + folder + "/config");
    if (launch.display == Display::Offscreen) variables.push_back("QT_QPA_PLATFORM=offscreen");
    if (launch.display == Display::Screen) {
        variables.push_back("DISPLAY=" + launch.screen);
        variables.push_back("QT_QPA_PLATFORM=xcb");
    }
    // These pointers lead into the strings of `variables`, which must not grow or change from here
    // on.
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    m_pid = StartChildOfTheTest(args, envp.data(), [&] {
        if (chdir(folder.c_str()) != 0) return false;
        if (!launch.errorFile.empty()) {
            // The folder was changed first, so a relative errorFile lands in the run's folder. The
            // copy made by dup2 stays open across exec, the descriptor itself does not.
            const int fd = open(launch.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) return false;
        }
        return !launch.ordinaryWriteRights || DropWriteOverride();
    });
    if (m_pid < 0) throw std::runtime_error("cannot start " + args[0]);
}

ZefconfProcess::~ZefconfProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool ZefconfProcess::Running() {
    if (m_pid <= 0) return false;
    if (waitpid(m_pid, &m_status, WNOHANG) != m_pid) return true;
    // Once reaped, the number may go to another process, so it is forgotten here.
    m_pid = -1;
    return false;
}

int ZefconfProcess::Wait(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (Running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The status outlives the pid, so a second Wait gives the same code. After a time-out it still
    // holds the initial -1, which does not read as a normal exit.
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

void ZefconfProcess::Signal(int signal) const {
    if (m_pid > 0) kill(m_pid, signal);
}

bool ZefconfProcess::CanDropWriteOverride() {
    if (geteuid() != 0) return true;
    const pid_t child = fork();
    if (child < 0) return false;
    // A right dropped from the bounding set cannot be had back, so the attempt is made in a child
    // that ends at once.
    if (child == 0) _exit(DropWriteOverride() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

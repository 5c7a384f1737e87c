/*
 * Keeps one zef-emulator child per object, along with a temporary folder for its log, control file
 * and link. The constructor makes the folder, starts the child with its standard output on a pipe
 * and takes the pty path from the first line. From then on a test steers the child through the
 * control file and signals, and learns what it did by reading the log again. m_pid ties the
 * methods together: above 0 there is a child to signal and reap, -1 means there is none.
 */
#include "EmulatorProcess.h"
#include "ChildOfTheTest.h"
#include "FirstLine.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// mkdtemp overwrites the X's in `pattern` itself, so the string returned is the folder's real
// name. An empty TMPDIR counts as unset.
std::string MakeFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zef-e2e-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

EmulatorProcess::EmulatorProcess(const std::vector<std::string>& options) : m_folder(MakeFolder()) {
    std::vector<std::string> args{ZEF_EMULATOR_PATH, "--log", m_folder + "/frames.log", "--control",
                                  m_folder + "/control", "--link", LinkPath()};
    args.insert(args.end(), options.begin(), options.end());

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // dup2's copy does not inherit O_CLOEXEC, so of this pipe only standard output survives the
    // exec.
    m_pid = StartChildOfTheTest(args, environ, [&out] { return dup2(out[1], STDOUT_FILENO) >= 0; });
    // With this end left open here, a child that dies early would never show as end of file, and
    // FirstLine would wait its full 10 seconds.
    close(out[1]);
    if (m_pid < 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + args[0]);
    }

    m_path = FirstLine(out[0], std::chrono::seconds(10));
    close(out[0]);
    if (m_path.empty()) {
        Stop();
        throw std::runtime_error("zef-emulator printed no pty path");
    }
}

EmulatorProcess::~EmulatorProcess() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void EmulatorProcess::WriteControl(const std::string& text) const {
    const std::string temporary = m_folder + "/control.new";
    // The unnamed stream is closed at the end of this statement, so the text is written out before
    // the rename.
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::rename(temporary, m_folder + "/control");
}

std::vector<std::string> EmulatorProcess::LogLines() const {
    std::vector<std::string> lines;
    std::ifstream file(m_folder + "/frames.log");
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

bool EmulatorProcess::AwaitLog(const std::function<bool(const std::vector<std::string>&)>& shows,
                               std::chrono::milliseconds patience) const {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!shows(LogLines())) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool EmulatorProcess::AwaitLogLine(const std::string& text, std::chrono::milliseconds patience) const {
    return AwaitLog(
        [&text](const std::vector<std::string>& lines) {
            for (const std::string& line : lines)
                if (line.find(text) != std::string::npos) return true;
            return false;
        },
        patience);
}

// The note runs from the first " ; " to the next semicolon: "1.5 rx 10 03 ; read command 0x000C;
// more" gives "read command 0x000C".
std::vector<std::string> EmulatorProcess::RequestNotes() const {
    std::vector<std::string> requests;
    for (const std::string& line : LogLines()) {
        if (line.find(" rx ") == std::string::npos) continue;
        std::string note = line.substr(line.find(" ; ") + 3);
        if (const auto cut = note.find(';'); cut != std::string::npos) note = note.substr(0, cut);
        requests.push_back(note);
    }
    return requests;
}

void EmulatorProcess::Signal(int signal) const {
    // kill with -1 would signal every process the user may signal, hence the check.
    if (m_pid > 0) kill(m_pid, signal);
}

// Polls for up to 100 x 20 ms = 2 s before SIGKILL. Clearing m_pid once the child is reaped makes
// a second call, such as the destructor's, return -1 without touching a pid that may have been
// reused.
int EmulatorProcess::Stop() {
    if (m_pid <= 0) return -1;
    kill(m_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return -1;
}

// Runs zef-emulator as a child process for one test: waits for the pty path on its first output line,
// gives it a log file, a control file and a link to its line in a folder of its own, and ends it
// (SIGTERM) when done.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class EmulatorProcess {
public:
    // Throws std::runtime_error when the emulator does not start (its stderr stays on the test's stderr).
    explicit EmulatorProcess(const std::vector<std::string>& options = {});
    ~EmulatorProcess();
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;

    const std::string& Path() const { return m_path; }
    // A symbolic link to the line, which follows it when it goes away and comes back (the fault replug),
    // as a converter's device name does when it is plugged in again.
    std::string LinkPath() const { return m_folder + "/ttyZEF"; }
    const std::string& Folder() const { return m_folder; }
    pid_t Pid() const { return m_pid; }

    // Replaces the control file in one step, so the emulator never reads half of it.
    void WriteControl(const std::string& text) const;
    std::vector<std::string> LogLines() const;
    // Waits until the frame log shows what `shows` looks for (the device did something), at most `patience`.
    bool AwaitLog(const std::function<bool(const std::vector<std::string>& lines)>& shows,
                  std::chrono::milliseconds patience = std::chrono::seconds(10)) const;
    // Waits until a line of the frame log holds `text`.
    bool AwaitLogLine(const std::string& text, std::chrono::milliseconds patience = std::chrono::seconds(10)) const;
    // What the device took off the line, in order: the note of each request ("read command 0x000C").
    std::vector<std::string> RequestNotes() const;
    void Signal(int signal) const;
    // Ends the emulator and returns its exit status (-1 when it had to be killed).
    int Stop();

private:
    pid_t m_pid = -1;
    std::string m_folder;
    std::string m_path;
};

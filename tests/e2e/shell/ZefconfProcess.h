// Runs zefconf as the calling program of a batch run would: its own settings folder (XDG_CONFIG_HOME),
// its own working folder, the offscreen platform; gives its exit code.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ZefconfProcess {
public:
    enum class Display { Offscreen, None, Screen };
    struct Launch {
        // Empty: the built zefconf.
        std::string program;
        // Qt's offscreen platform; no display and no platform named; or the X display `screen` (":N").
        Display display = Display::Offscreen;
        std::string screen;
        // Where standard error goes; empty: the test's own.
        std::string errorFile;
        // Without the superuser's right to write any file, so that a file's permissions count as they do
        // for any user (see CanDropWriteOverride).
        bool ordinaryWriteRights = false;
    };

    // The process runs in `folder`, with `folder`/config as XDG_CONFIG_HOME.
    ZefconfProcess(const std::string& folder, const std::vector<std::string>& arguments, const Launch& launch);
    ZefconfProcess(const std::string& folder, const std::vector<std::string>& arguments,
                   const std::string& program = {}, Display display = Display::Offscreen);
    ~ZefconfProcess();
    ZefconfProcess(const ZefconfProcess&) = delete;
    ZefconfProcess& operator=(const ZefconfProcess&) = delete;

    // The exit code, or -1 when the program did not end within `seconds` (it is killed then) or ended by a
    // signal.
    int Wait(int seconds = 120);
    void Signal(int signal) const;
    bool Running();

    // Whether Launch::ordinaryWriteRights can be had here: always for a user; for the superuser only where
    // it may give up its override of file permissions.
    static bool CanDropWriteOverride();

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// A folder of a test's own under TMPDIR, removed afterwards.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

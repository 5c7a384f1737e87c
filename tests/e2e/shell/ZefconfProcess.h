// Runs zefconf as the calling program of a batch run would: its own settings folder (XDG_CONFIG_HOME),
// its own working folder, the offscreen platform; gives its exit code.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ZefconfProcess {
public:
    enum class Display { Offscreen, None };
    // `program` defaults to the built zefconf. The process runs in `folder`, with `folder`/config as
    // XDG_CONFIG_HOME, on Qt's offscreen platform, or (Display::None) with no display and no platform named.
    // Its standard error goes to the file `errorOutput` when one is named.
    ZefconfProcess(const std::string& folder, const std::vector<std::string>& arguments, const std::string& program = {},
                   Display display = Display::Offscreen, const std::string& errorOutput = {});
    ~ZefconfProcess();
    ZefconfProcess(const ZefconfProcess&) = delete;
    ZefconfProcess& operator=(const ZefconfProcess&) = delete;

    // The exit code, or -1 when the program did not end within `seconds` (it is killed then) or ended by a
    // signal.
    int Wait(int seconds = 120);
    void Signal(int signal) const;
    bool Running();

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

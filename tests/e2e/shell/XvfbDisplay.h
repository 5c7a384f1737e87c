// An X server of one test's own (Xvfb), on a display number the server picks itself, so that tests run
// side by side never meet on one display. Ended (SIGTERM) when done.
#pragma once

#include <sys/types.h>

#include <string>

class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N"; empty when Xvfb is not installed or did not come up.
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

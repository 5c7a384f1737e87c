// The ports the connection setup offers: the port in use, the system's serial ports, the stable links of
// the converters plugged in, and the ports a person typed before (kept among the user's values).
#pragma once

#include <string>
#include <vector>

namespace PreStart {

// Where the system's ports and the converters' links are looked up; other folders are for tests.
struct PortSources {
    std::string sysClassTty = "/sys/class/tty";
    std::string links = "/dev/serial/by-id";
};

// The port in use first (whatever it is, so that opening the list never loses it), then the system's
// ports, the links and the typed ports, each once.
std::vector<std::string> PortChoices(const std::string& inUse, const PortSources& sources);

// The ports typed by hand, the latest first.
std::vector<std::string> TypedPorts();
// Keeps a port that is none of the system's ports or links among the typed ones (the latest first, at
// most kTypedPortsKept); the others are found again anyway.
void RememberTypedPort(const std::string& port, const PortSources& sources);

inline constexpr std::size_t kTypedPortsKept = 8;

}  // namespace PreStart

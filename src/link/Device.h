// The link to the device, a member of the document.
//
// Only the members the description loader fills are here yet; the port, the exchange and the threads
// arrive with the device object itself.
#pragma once

#include <array>

class DescBranch;
class Parameter;

class Device {
public:
    // The device's network-parameters branch inside the main tree, or null.
    DescBranch* m_networkBranch = nullptr;
    // The "POUt" parameters by linear index (slots 0 to 7), filled when the trees are built.
    std::array<Parameter*, 8> m_poutTable{};
    // The device's software version compared by "#if" lines; never known (-1.-1).
    int m_versionMajor = -1;
    int m_versionMinor = -1;
};

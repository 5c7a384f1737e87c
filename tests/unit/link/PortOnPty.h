// A device link's port opened on the slave side of a test's pseudo-terminal, as the device's own line
// would be: 115200 baud, the automatic converter, address 16.
#pragma once

#include "PtyPair.h"
#include "link/Device.h"

#include <cstdint>

// False when the port did not open. The answer time-out is the test's: short where silences must pass
// quickly, long where the slave is slow to answer.
inline bool OpenPortOnPty(Device& device, const PtyPair& pty, int answerTimeoutMs) {
    device.m_port.m_portName = pty.SlavePath();
    device.m_port.m_baudRate = 115200;
    device.m_port.m_autoConverter = 1;
    device.m_port.m_address = 16;
    if (device.m_port.Open() != 0) return false;
    device.m_port.m_answerTimeoutMs = static_cast<std::uint16_t>(answerTimeoutMs);
    return true;
}

/*
 * Sends calibration commands and time-out changes to a device through a stored pointer. That
 * pointer is compared with the global current device before the device is touched. When they
 * differ, an exchange fails with a text and an empty answer, and the time-out calls return without
 * effect.
 */
#include "KesmarLink.h"

#include "link/Device.h"
#include "model/Text.h"

namespace InputCalibration {

namespace {

constexpr const char* kNoLink = "Связь с прибором закрыта";

}  // namespace

// "CLB." gives 0x000C because L ends the hexadecimal digits.
std::uint16_t CommandId(std::string_view name) { return static_cast<std::uint16_t>(Text::LeadingHex(name)); }

bool DeviceKesmarLink::IsAlive() const { return m_device && g_device.load() == m_device; }

bool DeviceKesmarLink::Exchange(bool read, std::uint16_t commandId, std::span<const std::uint8_t> data,
                                std::vector<std::uint8_t>& answer, std::string& errorText) {
    if (!IsAlive()) {
        answer.clear();
        errorText = kNoLink;
        return false;
    }
    return m_device->KesmarExchange(read, commandId, data, answer, errorText) == DeviceIO::kKesmarSuccess;
}

void DeviceKesmarLink::SetReadTimeoutConstant(std::uint32_t ms) {
    if (!IsAlive()) return;
    Sio::Timeouts timeouts = m_device->PortTimeouts();
    // A repeated call keeps the first saved constant, so the restore does not bring back a
    // temporary one.
    if (!m_saved) m_savedConstant = timeouts.readTotalConstant;
    m_saved = true;
    timeouts.readTotalConstant = ms;
    m_device->SetPortTimeouts(timeouts);
}

void DeviceKesmarLink::RestoreReadTimeout() {
    if (!m_saved || !IsAlive()) return;
    Sio::Timeouts timeouts = m_device->PortTimeouts();
    timeouts.readTotalConstant = m_savedConstant;
    m_device->SetPortTimeouts(timeouts);
    m_saved = false;
}

}  // namespace InputCalibration

// The device link as the input modules' calibration uses it: commands of the maker's ASCII protocol to
// the module at the port's address, and a longer answer time-out while the module stores what it found.
//
// The module takes a command's name read as a hexadecimal number as its id: 0x000C for every "CLB."
// command (they differ in the request flag and their data) and 0x0000 for 'in-t'.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Device;

namespace InputCalibration {

std::uint16_t CommandId(std::string_view name);

class KesmarLink {
public:
    virtual ~KesmarLink() = default;

    // Whether the device link is still there; nothing may be sent once it has gone.
    virtual bool IsAlive() const = 0;
    // One command with its resends: a read (the request flag set) or a write. True with the answer's data
    // when the module answered the command; false with the reason in `errorText`.
    virtual bool Exchange(bool read, std::uint16_t commandId, std::span<const std::uint8_t> data,
                          std::vector<std::uint8_t>& answer, std::string& errorText) = 0;
    // The port's total read time-out constant, and the answer time-out with it, until RestoreReadTimeout.
    virtual void SetReadTimeoutConstant(std::uint32_t ms) = 0;
    virtual void RestoreReadTimeout() = 0;
};

// The read time-out constant set for as long as it lives; the port's own comes back on every way out.
class TemporaryReadTimeout {
public:
    TemporaryReadTimeout(KesmarLink& link, std::uint32_t ms) : m_link(link) { m_link.SetReadTimeoutConstant(ms); }
    ~TemporaryReadTimeout() { m_link.RestoreReadTimeout(); }
    TemporaryReadTimeout(const TemporaryReadTimeout&) = delete;
    TemporaryReadTimeout& operator=(const TemporaryReadTimeout&) = delete;

private:
    KesmarLink& m_link;
};

// The document's device link. It is alive while it is still the current one: a link that has been
// destroyed is no longer the current one, so it is never touched again.
class DeviceKesmarLink : public KesmarLink {
public:
    explicit DeviceKesmarLink(Device& device) : m_device(&device) {}

    bool IsAlive() const override;
    bool Exchange(bool read, std::uint16_t commandId, std::span<const std::uint8_t> data,
                  std::vector<std::uint8_t>& answer, std::string& errorText) override;
    void SetReadTimeoutConstant(std::uint32_t ms) override;
    void RestoreReadTimeout() override;

private:
    Device* m_device;
    bool m_saved = false;
    std::uint32_t m_savedConstant = 0;
};

}  // namespace InputCalibration

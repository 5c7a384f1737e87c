// The register image of one ZEF device and what the device does with a request: which registers exist,
// which writes it refuses, and what follows a write (apply the network settings, open or close a protected
// write, restore a factory template, follow a range change). The image lives in a libmodbus mapping so
// that libmodbus builds the answers from it.
#pragma once

#include <modbus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DeviceProfile.h"
#include "LineSettings.h"

namespace ZefEmulator {

class ZefDevice {
public:
    struct Keys {
        std::optional<uint16_t> applyNumber;  // written to 0x0011 it applies the network settings
        std::optional<uint16_t> guardWord;    // opens (0x00FF) and closes (0x0011) a protected write
    };

    // What a stored write set off. switchTo: the network settings to work with once the answer is out.
    struct Effect {
        std::optional<LineSettings> switchTo;
        std::string note;
    };

    ZefDevice(DeviceProfile profile, LineSettings active, Keys keys);
    ~ZefDevice();
    ZefDevice(const ZefDevice&) = delete;
    ZefDevice& operator=(const ZefDevice&) = delete;

    modbus_mapping_t* Mapping() { return m_mapping; }
    const DeviceProfile& Profile() const { return m_profile; }
    const LineSettings& Active() const { return m_active; }
    void Activate(const LineSettings& settings) { m_active = settings; }
    // What the sensors show before the zero offsets are added.
    void SetSensors(double temperature, double humidity);

    // 0 when the request may be answered from the image, else the Modbus exception code to answer with.
    // A quantity outside the protocol's bounds passes: libmodbus itself answers it.
    int CheckRead(uint16_t address, int count);
    int CheckWrite(uint16_t address, const std::vector<uint16_t>& values) const;
    // Called once libmodbus has stored an accepted write in the image.
    Effect AfterWrite(uint16_t address, int count);

private:
    const RegisterSpec* ValueAt(uint16_t address) const;
    // 0 when [address, address + count) is made of whole known values.
    int CheckSpan(uint16_t address, int count) const;
    int CheckValue(const RegisterSpec& entry, const uint16_t* words) const;
    void Reset();
    void RefreshMeasured();
    // Recomputes the range bounds; on a change (or when forced) the output scale follows them.
    // Returns a note, or "" when nothing changed.
    std::string FollowRange(bool force);
    void RangeBounds(float& low, float& high) const;
    LineSettings Stored() const;

    float FloatAt(uint16_t address) const;
    void SetFloat(uint16_t address, float value);
    uint16_t& Word(uint16_t address) { return m_mapping->tab_registers[address]; }
    uint16_t Word(uint16_t address) const { return m_mapping->tab_registers[address]; }

    DeviceProfile m_profile;
    std::vector<RegisterSpec> m_registers;
    LineSettings m_active;
    Keys m_keys;
    modbus_mapping_t* m_mapping = nullptr;
    double m_temperature = 24.8;
    double m_humidity = 45.5;
    bool m_protectedOpen = false;
};

}  // namespace ZefEmulator

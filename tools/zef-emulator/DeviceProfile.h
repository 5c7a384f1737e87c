// What tells the four ZEF types (and a device of an unknown name) apart: the name in registers 1-3,
// the registers each one has, its baud rates and its sensor limits. The register layout is kept here on
// purpose, apart from the description texts, so that a test catches the two drifting apart.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ZefEmulator {

// How the device treats a value.
enum class Access {
    ReadOnly,   // identity, measured values, derived range bounds: writes are refused
    ReadWrite,  // settings
    Protected,  // zero offsets: writable only after the guard word opened a protected write
    Command,    // INIT, apply / guard closing, guard opening: always read as 0
    Template,   // factory templates: writing its own factory value restores a setting
};

struct RegisterSpec {
    uint16_t address;
    uint8_t count;  // 16-bit registers of the value
    Access access;
    const char* name;
};

struct DeviceProfile {
    std::string typeName;                // as given on the command line
    std::array<uint16_t, 3> nameWords{}; // registers 1-3, the identification
    std::vector<int> baudRates;          // the values register 5 accepts
    bool wideSerial = true;              // serial number in two registers (else one)
    bool hasVersionAndYear = true;
    bool hasDewPointAndAveraging = false;
    bool hasOutputTrim = false;
    float temperatureMin = -20.0f;       // sensor limits; the arbitrary range lies within them and 0..100 %
    float temperatureMax = 80.0f;

    // zef10, zef100, zef10old, zef100old (any case); any other text is a device of that name with the
    // registers of the ZEF10, so the program can be shown a device it does not know.
    static DeviceProfile ForType(const std::string& type);

    bool IsKnownType() const;
    std::vector<RegisterSpec> Registers() const;
    // Factory values of the templates 0x0105-0x0108, in that order.
    std::array<int16_t, 4> TemplateValues() const;
};

}  // namespace ZefEmulator

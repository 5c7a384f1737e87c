/*
 * Builds the description of a device type from its name. ForType compares the name in lower case,
 * fills in the identification words, rates, limits and feature flags, and the other methods work
 * from those fields. Registers turns the flags into the list of registers that the type has, so a
 * new feature needs both a flag and its entries there.
 */
#include "DeviceProfile.h"

#include <algorithm>
#include <cctype>

namespace ZefEmulator {

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower has undefined behaviour for negative
    // values, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Six name bytes, two per register, first byte high.
std::array<uint16_t, 3> NameWords(const std::string& name) {
    // Shorter names are padded with zero bytes and longer ones are cut after six: "ZEF100" gives
    // 0x5A45, 0x4631, 0x3030.
    std::array<uint8_t, 6> bytes{};
    std::copy_n(name.begin(), std::min<size_t>(name.size(), bytes.size()), bytes.begin());
    return {uint16_t(bytes[0] << 8 | bytes[1]), uint16_t(bytes[2] << 8 | bytes[3]),
            uint16_t(bytes[4] << 8 | bytes[5])};
}

const std::vector<int> kCurrentRates{1200, 2400, 4800, 9600, 19200, 38400, 57600};
const std::vector<int> kOlderRates{1200, 2400, 4800, 9600, 19200};

}  // namespace

DeviceProfile DeviceProfile::ForType(const std::string& type) {
    DeviceProfile p;
    p.typeName = type;
    const std::string t = Lower(type);
    const bool older = t == "zef10old" || t == "zef100old";
    // Selects the ZEF100 pair for the wider temperature limits and the output trim. It does not
    // decide the width of the serial number, which follows from older: a zef100old has the trim
    // registers but a serial number of one register.
    const bool wide = t == "zef100" || t == "zef100old";
    if (t == "zef10") {
        p.nameWords = NameWords(std::string("ZEF10\0", 6));
    } else if (t == "zef100") {
        p.nameWords = NameWords("ZEF100");
    } else if (older) {
        // The older firmware writes its name in a coding of its own; only the first word says what it is.
        p.nameWords = {0x56BD, 0x4631, 0x3000};
    } else {
        // An unknown type is identified by the text exactly as typed, with its letter case kept.
        // It matches none of the flags, so it gets the current rates, a serial number of two
        // registers and limits of -20 to 80.
        p.nameWords = NameWords(type);
    }
    p.baudRates = older ? kOlderRates : kCurrentRates;
    p.wideSerial = !older;
    p.hasVersionAndYear = !older;
    p.hasDewPointAndAveraging = t == "zef100";
    p.hasOutputTrim = wide;
    p.temperatureMin = wide ? -40.0f : -20.0f;
    p.temperatureMax = wide ? 85.0f : 80.0f;
    return p;
}

bool DeviceProfile::IsKnownType() const {
    const std::string t = Lower(typeName);
    return t == "zef10" || t == "zef100" || t == "zef10old" || t == "zef100old";
}

// The casts lose nothing because the limits are whole numbers: a ZEF100 gives {0, 0, -40, 85}.
std::array<int16_t, 4> DeviceProfile::TemplateValues() const {
    // Output quantity (humidity), range number 0, the arbitrary range over the temperature limits.
    return {0, 0, int16_t(temperatureMin), int16_t(temperatureMax)};
}

std::vector<RegisterSpec> DeviceProfile::Registers() const {
    using A = Access;
    std::vector<RegisterSpec> r{
        {0x0000, 1, A::Command, "INIT"},
        {0x0001, 3, A::ReadOnly, "device name"},
    };
    if (hasVersionAndYear) r.push_back({0x0008, 1, A::ReadOnly, "software version"});
    // With two registers the serial number takes 0x0009 and 0x000A, which ends just before the
    // year at 0x000B. An entry's address plus its count must not run into the next entry.
    r.push_back({0x0009, uint8_t(wideSerial ? 2 : 1), A::ReadOnly, "serial number"});
    if (hasVersionAndYear) r.push_back({0x000B, 1, A::ReadOnly, "year of manufacture"});
    r.insert(r.end(), {
        {0x0004, 1, A::ReadWrite, "address"},
        {0x0005, 1, A::ReadWrite, "baud rate"},
        {0x0007, 1, A::ReadWrite, "stop bits"},
        {0x0011, 1, A::Command, "apply / close protected write"},
        {0x0014, 1, A::ReadWrite, "output quantity"},
        {0x0015, 1, A::ReadWrite, "range number"},
        {0x0016, 2, A::ReadWrite, "arbitrary range low"},
        {0x0018, 2, A::ReadWrite, "arbitrary range high"},
        {0x001A, 2, A::ReadOnly, "range low"},
        {0x001C, 2, A::ReadOnly, "range high"},
        {0x0026, 2, A::ReadWrite, "value at 4 mA"},
        {0x0028, 2, A::ReadWrite, "value at 20 mA"},
        {0x002A, 2, A::ReadWrite, "allowance below scale"},
        {0x002C, 2, A::ReadWrite, "allowance above scale"},
        {0x00A2, 1, A::Protected, "temperature zero offset"},
        {0x00A5, 1, A::Protected, "humidity zero offset"},
        {0x00FF, 1, A::Command, "open protected write"},
        {0x0102, 1, A::ReadOnly, "temperature"},
        {0x0103, 1, A::ReadOnly, "humidity"},
        {0x0105, 1, A::Template, "factory output quantity"},
        {0x0106, 1, A::Template, "factory range number"},
        {0x0107, 1, A::Template, "factory arbitrary range low"},
        {0x0108, 1, A::Template, "factory arbitrary range high"},
    });
    if (hasDewPointAndAveraging) {
        r.push_back({0x0020, 1, A::ReadWrite, "averaging time"});
        r.push_back({0x0104, 1, A::ReadOnly, "dew point"});
    }
    if (hasOutputTrim) {
        r.push_back({0x0034, 2, A::ReadWrite, "output trim offset"});
        r.push_back({0x0036, 2, A::ReadWrite, "output trim slope"});
    }
    // The entries are added by group and feature, not by address, so the list is put in address
    // order here at the end.
    std::sort(r.begin(), r.end(), [](const RegisterSpec& a, const RegisterSpec& b) { return a.address < b.address; });
    return r;
}

}  // namespace ZefEmulator

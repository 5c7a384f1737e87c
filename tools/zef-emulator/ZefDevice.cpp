/*
 * Keeps one device's Modbus registers in memory and decides for each request whether libmodbus may
 * answer from them. CheckRead and CheckWrite come first and return 0 or an exception code. For an
 * accepted write libmodbus then stores the words, and AfterWrite reads them back from the image to
 * carry out what they trigger. The image is the shared state: limits, range and network settings
 * are read out of it rather than kept in separate fields. Only the sensor values, the active line
 * settings, the keys and the protected-write flag live beside it.
 */
#include "ZefDevice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace ZefEmulator {

namespace {

// The program checks limits with this tolerance; the device accepts what the program lets through.
constexpr double kTolerance = 0.0009;

constexpr uint16_t kSoftwareVersion = 205;  // 2.05
constexpr uint32_t kWideSerial = 123456;
constexpr uint16_t kNarrowSerial = 4321;
constexpr uint16_t kYear = 2023;

// Standard ranges 0-7 by output quantity (0 humidity %, 1 temperature degrees C).
constexpr float kStandardRanges[2][8][2] = {
    {{0, 100}, {0, 80}, {10, 90}, {20, 80}, {0, 50}, {50, 100}, {30, 70}, {0, 60}},
    {{-20, 80}, {-20, 60}, {0, 50}, {0, 80}, {-10, 40}, {0, 60}, {10, 30}, {-20, 20}},
};

// Negative values travel as two's complement: the word 0xFFEC reads as -20.
int16_t Signed(uint16_t word) { return static_cast<int16_t>(word); }

uint16_t Hundredths(double value) {
    const long v = std::lround(value * 100.0);
    return static_cast<uint16_t>(static_cast<int16_t>(std::clamp<long>(v, -32768, 32767)));
}

// Two written words can form any float bit pattern, so NaN and infinity are refused outright. With
// a low limit of 0.9 the smallest accepted value is about 0.8991.
bool Within(double value, double low, double high) {
    return std::isfinite(value) && value >= low - kTolerance && value <= high + kTolerance;
}

}  // namespace

// The register list is built from m_profile, not from the parameter, which has been moved from by
// then. This relies on m_profile being declared before m_registers.
ZefDevice::ZefDevice(DeviceProfile profile, LineSettings active, Keys keys)
    : m_profile(std::move(profile)), m_registers(m_profile.Registers()), m_active(active), m_keys(keys) {
    // Holding registers only, one for each 16-bit address, so Word() can index with any uint16_t.
    // libmodbus zeroes them, and Reset() relies on that for the words it does not set, such as the
    // zero offsets.
    m_mapping = modbus_mapping_new_start_address(0, 0, 0, 0, 0, 0x10000, 0, 0);
    if (!m_mapping) throw std::runtime_error("cannot allocate the register image");
    Reset();
}

ZefDevice::~ZefDevice() { modbus_mapping_free(m_mapping); }

// The image does not change here; the new values reach it with the next accepted read, through
// RefreshMeasured().
void ZefDevice::SetSensors(double temperature, double humidity) {
    m_temperature = temperature;
    m_humidity = humidity;
}

// Matches the first address of a value only, so the second word of a two-word value yields null.
// CheckSpan() uses this to refuse requests that start in the middle of a value.
const RegisterSpec* ZefDevice::ValueAt(uint16_t address) const {
    const auto it = std::find_if(m_registers.begin(), m_registers.end(),
                                 [address](const RegisterSpec& r) { return r.address == address; });
    return it == m_registers.end() ? nullptr : &*it;
}

int ZefDevice::CheckSpan(uint16_t address, int count) const {
    int offset = 0;
    while (offset < count) {
        const RegisterSpec* entry = ValueAt(static_cast<uint16_t>(address + offset));
        // With a two-word value at 0x0016, a request for one word there fails because the value
        // would be cut in half.
        if (!entry || offset + entry->count > count) return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
        offset += entry->count;
    }
    return 0;
}

int ZefDevice::CheckRead(uint16_t address, int count) {
    if (count < 1 || count > MODBUS_MAX_READ_REGISTERS) return 0;
    if (const int code = CheckSpan(address, count)) return code;
    // libmodbus answers straight from the image, so the measured words must be current before 0 is
    // returned.
    RefreshMeasured();
    return 0;
}

int ZefDevice::CheckWrite(uint16_t address, const std::vector<uint16_t>& values) const {
    const int count = static_cast<int>(values.size());
    if (count < 1 || count > MODBUS_MAX_WRITE_REGISTERS) return 0;
    if (const int code = CheckSpan(address, count)) return code;
    // All values of a write are checked before any is stored.
    for (int offset = 0; offset < count;) {
        // Not null here: CheckSpan() has just walked the same entries in the same steps.
        const RegisterSpec& entry = *ValueAt(static_cast<uint16_t>(address + offset));
        if (const int code = CheckValue(entry, values.data() + offset)) return code;
        offset += entry.count;
    }
    return 0;
}

// The access kind is decided first; only Command and ReadWrite entries go on to the limits by
// address.
int ZefDevice::CheckValue(const RegisterSpec& entry, const uint16_t* words) const {
    constexpr int kValue = MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
    switch (entry.access) {
        case Access::ReadOnly:
            return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
        case Access::Protected:
            // Without a guard word these registers are open. The flag changes only in
            // AfterWrite(), so a request cannot open the protection for its own later words.
            return m_keys.guardWord && !m_protectedOpen ? MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE : 0;
        case Access::Template: {
            const auto values = m_profile.TemplateValues();
            // A factory template accepts just its own profile value. The index needs Template
            // entries to lie at 0x0105 to 0x0108: 0x0107 picks values[2].
            return Signed(words[0]) == values[entry.address - 0x0105] ? 0 : kValue;
        }
        case Access::Command:
        case Access::ReadWrite:
            break;
    }
    const uint16_t w = words[0];
    // The high word comes first: 1.0 is 0x3F80 followed by 0x0000.
    const auto asFloat = [words] { return std::bit_cast<float>(uint32_t(words[0]) << 16 | words[1]); };
    float low = 0, high = 0;
    // These are the bounds of the range stored before this write, since nothing of the request is
    // in the image yet.
    RangeBounds(low, high);
    switch (entry.address) {
        case 0x0000: return w == 0 ? 0 : kValue;
        case 0x0004: return w >= 1 && w <= 247 ? 0 : kValue;
        case 0x0005:
            return std::count(m_profile.baudRates.begin(), m_profile.baudRates.end(), int(w)) ? 0 : kValue;
        case 0x0007: return w == 1 || w == 2 ? 0 : kValue;
        case 0x0011:
            return (m_keys.applyNumber && w == *m_keys.applyNumber) || (m_keys.guardWord && w == *m_keys.guardWord)
                       ? 0 : kValue;
        case 0x00FF: return !m_keys.guardWord || w == *m_keys.guardWord ? 0 : kValue;
        case 0x0014: return w <= 1 ? 0 : kValue;
        // 0 to 7 pick a standard range, 8 the device's own limits at 0x0016 and 0x0018.
        case 0x0015: return w <= 8 ? 0 : kValue;
        case 0x0020: return w >= 1 && w <= 60 ? 0 : kValue;
        case 0x0016:
        // The lower limit is never above zero: a profile minimum of -40 gives -40, one of 10 gives
        // 0.
        case 0x0018: return Within(asFloat(), std::min(m_profile.temperatureMin, 0.0f), 100.0) ? 0 : kValue;
        case 0x0026:
        case 0x0028: return Within(asFloat(), low, high) ? 0 : kValue;
        case 0x002A:
        // At most a quarter of the span: 25 for a range of -20 to 80. FollowRange() computes the
        // same figure when it cuts the stored values.
        case 0x002C: return Within(asFloat(), 0.0, double(float(high - low)) * 0.25) ? 0 : kValue;
        case 0x0034: return Within(asFloat(), -1.0, 1.0) ? 0 : kValue;
        case 0x0036: return Within(asFloat(), 0.9, 1.1) ? 0 : kValue;
        default: return 0;
    }
}

ZefDevice::Effect ZefDevice::AfterWrite(uint16_t address, int count) {
    Effect effect;
    bool rangeTouched = false;
    bool restored = false;
    const auto note = [&effect](const std::string& text) {
        effect.note += (effect.note.empty() ? "" : "; ") + text;
    };
    for (int offset = 0; offset < count;) {
        const RegisterSpec& entry = *ValueAt(static_cast<uint16_t>(address + offset));
        offset += entry.count;
        const uint16_t w = Word(entry.address);
        switch (entry.address) {
            case 0x0000:
                m_protectedOpen = false;
                // Only reports the settings; m_active stays as it is until Activate() is called,
                // so the answer can still go out on the old line settings.
                effect.switchTo = Stored();
                note("INIT: restart with " + effect.switchTo->Describe());
                break;
            case 0x0011:
                if (m_keys.guardWord && w == *m_keys.guardWord) {
                    m_protectedOpen = false;
                    note("protected write closed");
                }
                if (m_keys.applyNumber && w == *m_keys.applyNumber) {
                    effect.switchTo = Stored();
                    note("apply: " + effect.switchTo->Describe());
                }
                break;
            case 0x00FF:
                m_protectedOpen = m_keys.guardWord.has_value();
                note(m_protectedOpen ? "protected write opened" : "guard word ignored (no guard word set)");
                break;
            case 0x0014: case 0x0015: case 0x0016: case 0x0018:
                rangeTouched = true;
                break;
            // Restoring a template copies its value into the working register it belongs to; the
            // two limits are converted from whole numbers to floats.
            case 0x0105: Word(0x0014) = w; rangeTouched = true; break;
            case 0x0106: Word(0x0015) = w; rangeTouched = true; break;
            case 0x0107: SetFloat(0x0016, Signed(w)); rangeTouched = true; break;
            case 0x0108: SetFloat(0x0018, Signed(w)); rangeTouched = true; break;
            default: break;
        }
        if (entry.access == Access::Template) {
            restored = true;
            note(std::string("restored ") + entry.name);
        }
        if (entry.access == Access::Command) Word(entry.address) = 0;  // commands never read back
    }
    // Runs once after the loop, so a write of quantity and range number together is judged by its
    // final state and not by a mix of old and new.
    if (rangeTouched) {
        const std::string text = FollowRange(restored);
        if (!text.empty()) note(text);
    }
    return effect;
}

// The range registers must be filled before FollowRange(), which derives the scale from them.
void ZefDevice::Reset() {
    for (int i = 0; i < 3; ++i) Word(uint16_t(1 + i)) = m_profile.nameWords[size_t(i)];
    if (m_profile.hasVersionAndYear) {
        Word(0x0008) = kSoftwareVersion;
        Word(0x000B) = kYear;
    }
    if (m_profile.wideSerial) {
        // 123456 is 0x0001E240, so the two words are 1 and 0xE240.
        Word(0x0009) = uint16_t(kWideSerial >> 16);
        Word(0x000A) = uint16_t(kWideSerial & 0xFFFF);
    } else {
        Word(0x0009) = kNarrowSerial;
    }
    Word(0x0004) = uint16_t(m_active.address);
    Word(0x0005) = uint16_t(m_active.baud);
    Word(0x0007) = uint16_t(m_active.stopBits);
    const auto templates = m_profile.TemplateValues();
    for (int i = 0; i < 4; ++i) Word(uint16_t(0x0105 + i)) = uint16_t(templates[size_t(i)]);
    Word(0x0014) = uint16_t(templates[0]);
    Word(0x0015) = uint16_t(templates[1]);
    SetFloat(0x0016, templates[2]);
    SetFloat(0x0018, templates[3]);
    SetFloat(0x001A, 0);
    SetFloat(0x001C, 0);
    FollowRange(true);
    if (m_profile.hasDewPointAndAveraging) Word(0x0020) = 5;
    if (m_profile.hasOutputTrim) {
        SetFloat(0x0034, 0.0f);
        SetFloat(0x0036, 1.0f);
    }
    RefreshMeasured();
}

void ZefDevice::RefreshMeasured() {
    // The sum is in hundredths: 24.80 with an offset word of -30 gives 2480 - 30 = 2450. It may
    // exceed 16 bits, and Hundredths() then clamps it.
    const double temperature = Signed(Hundredths(m_temperature)) + Signed(Word(0x00A2));
    const double humidity = Signed(Hundredths(m_humidity)) + Signed(Word(0x00A5));
    Word(0x0102) = Hundredths(temperature / 100.0);
    Word(0x0103) = Hundredths(humidity / 100.0);
    if (m_profile.hasDewPointAndAveraging) {
        // Magnus formula over the corrected values.
        constexpr double b = 17.62, c = 243.12;
        const double t = temperature / 100.0;
        // The lower bound keeps the logarithm defined when the offset pushes humidity to zero or
        // below. At 24.8 degrees and 45.5 % gamma is about 0.844 and the dew point 12.22, stored
        // as 1222.
        const double rh = std::clamp(humidity / 100.0, 0.01, 100.0);
        const double gamma = std::log(rh / 100.0) + b * t / (c + t);
        Word(0x0104) = Hundredths(c * gamma / (b - gamma));
    }
}

void ZefDevice::RangeBounds(float& low, float& high) const {
    const uint16_t number = Word(0x0015);
    if (number == 8) {
        low = FloatAt(0x0016);
        high = FloatAt(0x0018);
        return;
    }
    const int quantity = Word(0x0014) == 1 ? 1 : 0;
    // Quantity 1 with number 3 gives 0 to 80 degrees. The cap at 7 keeps the index inside the
    // table whatever the register holds.
    low = kStandardRanges[quantity][std::min<uint16_t>(number, 7)][0];
    high = kStandardRanges[quantity][std::min<uint16_t>(number, 7)][1];
}

std::string ZefDevice::FollowRange(bool force) {
    float low = 0, high = 0;
    RangeBounds(low, high);
    // 0x001A and 0x001C hold the bounds last followed. While they still match, an output scale
    // written by the user is left alone.
    if (!force && low == FloatAt(0x001A) && high == FloatAt(0x001C)) return "";
    SetFloat(0x001A, low);
    SetFloat(0x001C, high);
    SetFloat(0x0026, low);
    SetFloat(0x0028, high);
    const float quarter = float(double(float(high - low)) * 0.25);
    for (uint16_t allowance : {uint16_t(0x002A), uint16_t(0x002C)}) {
        // For -10 to 40 the quarter is 12.5, so a stored 20 is cut to 12.5. Own limits may be
        // stored in reverse order, and std::clamp needs an upper bound that is not below the lower
        // one, hence the max.
        SetFloat(allowance, std::clamp(FloatAt(allowance), 0.0f, std::max(quarter, 0.0f)));
    }
    return "range " + Fixed(low, 2) + " .. " + Fixed(high, 2) + ", output scale follows";
}

// What the registers say, which can differ from m_active until the settings are applied.
LineSettings ZefDevice::Stored() const {
    return LineSettings{Word(0x0004), Word(0x0005), Word(0x0007)};
}

float ZefDevice::FloatAt(uint16_t address) const {
    return std::bit_cast<float>(uint32_t(Word(address)) << 16 | Word(uint16_t(address + 1)));
}

void ZefDevice::SetFloat(uint16_t address, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    Word(address) = uint16_t(bits >> 16);
    Word(uint16_t(address + 1)) = uint16_t(bits & 0xFFFF);
}

}  // namespace ZefEmulator

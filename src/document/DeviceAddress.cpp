/*
 * Checks an address text in three steps, namely whole number, permitted range and current device
 * model, and words the message for a refused one.
 */
#include "DeviceAddress.h"

#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"
#include "model/Text.h"

namespace PreStart {

namespace {

constexpr const char* kAddressLength = "8";

}  // namespace

std::optional<int> UsableDeviceAddress(const std::string& text) {
    const std::string trimmed = Text::Trim(text);
    const auto number = Text::ParseLeadingInt(trimmed);
    // Comparing lengths refuses trailing characters: "12a" parses as 12, but its number covers 2
    // of 3 characters.
    if (!number || Text::LeadingIntLength(trimmed) != trimmed.size()) return std::nullopt;
    if (*number < kMinDeviceAddress || *number > kMaxDeviceAddress) return std::nullopt;
    const int address = static_cast<int>(*number);
    // Without a current model the range alone decides.
    const DeviceModelHooks* model = AppContext::Instance().m_currentDevice.load();
    if (model && !model->IsAddressValid(address, kAddressLength)) return std::nullopt;
    return address;
}

std::string AddressRefusedText(const std::string& text) {
    return Text::Format("Адрес прибора '%s' недопустим: допустимы адреса от %d до %d.", text.c_str(),
                        kMinDeviceAddress, kMaxDeviceAddress);
}

}  // namespace PreStart

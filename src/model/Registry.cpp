/*
 * Reads and writes named settings through the application's SettingsStore. Numbers and program
 * strings live in the user scope, while strings under the devices key live in the machine scope.
 * Failed reads give a default or an empty text, not an error.
 */
#include "Registry.h"

#include "AppContext.h"
#include "Text.h"

namespace {

using Scope = SettingsStore::Scope;

bool IsDevicesKey(const std::string& key) { return Text::EqualsNoCase(key, DevicesRegistryKey); }

}  // namespace

void RegReadDword(const std::string& name, std::uint32_t& out, std::uint32_t defaultValue) {
    // Set first, so each early return below leaves the default in place.
    out = defaultValue;
    const auto stored = AppContext::Instance().Settings().Read(Scope::User, name);
    if (!stored) return;
    const std::string text = Text::Trim(*stored);
    // Only a whole number that fits 32 bits reads as one, as a registry value of another type or size
    // did not.
    const auto number = Text::ParseLeadingInt(text);
    // "42" is accepted, but "42abc" is not: its number covers 2 of 5 characters.
    if (!number || Text::LeadingIntLength(text) != text.size()) return;
    if (*number < INT32_MIN || *number > static_cast<long long>(UINT32_MAX)) return;
    // Negative numbers wrap: a stored "-1" is returned as 4294967295.
    out = static_cast<std::uint32_t>(*number);
}

void RegWriteDword(const std::string& name, std::uint32_t value) {
    AppContext::Instance().Settings().Write(Scope::User, name, Text::Format("%u", value));
}

bool RegWriteString(const std::string& name, const std::string& text, const std::string& key) {
    // The key only admits the call; it is not passed to the store.
    if (!IsDevicesKey(key)) return false;
    return AppContext::Instance().Settings().Write(Scope::Machine, name, text);
}

void RegReadString(const std::string& name, std::string& out, const std::string& key) {
    // Cleared first, so another key yields an empty text, just as a missing entry does.
    out.clear();
    if (!IsDevicesKey(key)) return;
    out = AppContext::Instance().Settings().Read(Scope::Machine, name).value_or("");
}

bool RegWriteProgramString(const std::string& name, const std::string& text) {
    return AppContext::Instance().Settings().Write(Scope::User, name, text);
}

void RegReadProgramString(const std::string& name, std::string& out, const std::string& defaultValue) {
    // The default replaces a missing entry only; a stored empty text is returned as empty.
    out = AppContext::Instance().Settings().Read(Scope::User, name).value_or(defaultValue);
}

/*
 * Creates the serial line parameters from a constant table and judges proposed edits to such
 * parameters. InitParameters empties the inherited list and appends one parameter per table row.
 * The two static checks combine an element's current values with the proposed text and return
 * false for a refused combination. They store nothing, so a caller asks them before it sets the
 * value.
 */
#include "NetRS485.h"

#include "AppContext.h"
#include "DeviceModelHooks.h"
#include "Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <memory>
#include <vector>

namespace Elements {

namespace {

constexpr int kStringParityChoices = 206;  // "Отсутствует:Четность:Нечетность"

struct Definition {
    const char* name;
    int comment;
    const char* type;  // null: string 206
    const char* initial;  // null: the first item of the type
};

constexpr Definition kParameters[] = {
    {"0x0005", 187, "2400:4800:9600:14400:19200:28800:38400:57600:115200", "9600"},
    {"LEn", 188, "7:8", "8"},
    {"PrtY", 189, nullptr, nullptr},
    {"Sbit", 190, "1:2", "1"},
    {"Addr", 192, "int", "16"},
};

// The protocol's position in the element's own protocol list, as the "Prot" parameter encodes it; 0 (the
// maker's protocol, the first item) when the element has no such parameter or the text is not listed.
int ProtocolIndex(const ObjectWithParameters& element, const std::string& protocol) {
    const Parameter* prot = element.FindParameter("Prot");
    if (!prot) return 0;
    std::vector<std::uint8_t> bytes;
    std::string ignored;
    // The emptiness test also guards the access to bytes[0] below.
    if (prot->TextToBytes(protocol, bytes, ignored) != 1 || bytes.empty()) return 0;
    return bytes[0];
}

bool DeviceAcceptsAddress(long long address, const std::string& addressLength) {
    // With no current device model there is no rule to ask, so the address passes.
    const DeviceModelHooks* model = AppContext::Instance().m_currentDevice.load();
    return !model || model->IsAddressValid(static_cast<int>(address), addressLength);
}

// Items and values may carry "_" where a blank is meant.
bool SameItem(const std::string& a, const std::string& b) {
    return Text::UnderscoreToBlank(a) == Text::UnderscoreToBlank(b);
}

}  // namespace

NetRS485::NetRS485() : NetRS485("Сетевые параметры прибора") {}

NetRS485::NetRS485(const std::string& name) { m_name = name; }

std::string NetRS485::GetKindName() const { return "Сеть RS-485"; }

void NetRS485::InitParameters() {
    // The base call deletes the earlier parameters, so a second call rebuilds the list instead of
    // doubling it.
    ObjectWithParameters::InitParameters();
    for (const Definition& d : kParameters) {
        auto p = std::make_unique<Parameter>(d.name);
        p->m_comment = Resources::String(d.comment);
        p->m_type = d.type ? d.type : Resources::String(kStringParityChoices);
        // m_type has to be set before this line, because the default of the parity row is item 0
        // of that type.
        p->m_initialValue = d.initial ? std::string(d.initial) : p->GetEnumItemText(0);
        p->m_value = Resources::String(kStringNoData);
        p->m_editable = 1;
        m_parameters.push_back(std::move(p));
    }
}

// Each of the three names is tested against the current values of the other two. With "Addr" at
// 300, a change of "A.Len" to anything but "11" is refused, and so is a change of "Prot" to an
// item whose index is not 0.
bool NetRS485::CheckAddressSettings(const ObjectWithParameters& element, const std::string& name,
                                    const std::string& newText) {
    const long long address = Text::LeadingInt(element.GetValue("Addr"));
    if (Text::EqualsNoCase(name, "Addr")) {
        const long long a = Text::LeadingInt(newText);
        const std::string length = element.GetValue("A.Len");
        const int protocol = ProtocolIndex(element, element.GetValue("Prot"));
        return (length == "11" || a <= 255) && (protocol == 0 || a <= 255) && DeviceAcceptsAddress(a, length);
    }
    if (Text::EqualsNoCase(name, "A.Len")) return newText == "11" || address <= 255;
    if (Text::EqualsNoCase(name, "Prot")) return ProtocolIndex(element, newText) == 0 || address <= 255;
    return true;
}

bool NetRS485::CheckFrameSettings(const ObjectWithParameters& element, const std::string& name,
                                  const std::string& newText) {
    const Parameter* parity = element.FindParameter("PrtY");
    if (!parity) return true;
    std::string p = element.GetValue("PrtY");
    long long dataBits = Text::LeadingInt(element.GetValue("LEn"));
    long long stopBits = Text::LeadingInt(element.GetValue("Sbit"));
    // The proposed text replaces one of the three values, so the test below sees the combination
    // as it would be after the edit.
    if (Text::EqualsNoCase(name, "PrtY")) p = newText;
    else if (Text::EqualsNoCase(name, "LEn")) dataBits = Text::LeadingInt(newText);
    else if (Text::EqualsNoCase(name, "Sbit")) stopBits = Text::LeadingInt(newText);

    // A parity text that matches none of the three items sets neither flag, and the combination is
    // accepted.
    const bool withParity = SameItem(p, parity->GetEnumItemText(1)) || SameItem(p, parity->GetEnumItemText(2));
    const bool withoutParity = SameItem(p, parity->GetEnumItemText(0));
    if (withParity && dataBits == 8 && stopBits == 2) return false;
    if (withoutParity && dataBits == 7 && stopBits == 1) return false;
    return true;
}

}  // namespace Elements

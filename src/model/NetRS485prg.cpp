/*
 * Keeps the program's own port settings in step with the stored ones. InitParameters builds the
 * inherited parameters, overwrites their values from storage and appends the port and the
 * protocol; the destructor writes the values back through SaveSettings. Parity passes between item
 * text and stored code in both directions, so InitParameters and ParityIndex must agree on the
 * item order.
 */
#include "NetRS485prg.h"

#include "Registry.h"
#include "Text.h"
#include "platform/SerialPorts.h"
#include "resources/StringTable.h"

#include <memory>

namespace Elements {

namespace {

constexpr int kStringComputerPort = 209;  // "Порт компьютера"
constexpr int kStringProtocol = 299;      // "Протокол"
constexpr const char* kInvalidValue = "<неверное значение>";
constexpr const char* kProtocol = "ModBus-RTU";

// "ttyS<k>" is COM k+1 of the old numbering.
std::optional<std::uint32_t> OldPortNumber(const std::string& name) {
    if (name.rfind("ttyS", 0) != 0) return std::nullopt;
    const std::string digits = name.substr(4);
    const auto k = Text::ParseLeadingInt(digits);
    if (!k || Text::LeadingIntLength(digits) != digits.size() || *k < 0 || digits[0] == '+' || digits[0] == '-')
        return std::nullopt;
    return static_cast<std::uint32_t>(*k + 1);
}

std::string StoredPortName() {
    std::string name;
    RegReadProgramString("port_name", name, "");
    if (!name.empty()) return name;
    std::uint32_t number = 1;
    RegReadDword("port_number", number, 1);
    // A stored 0 is read as the first port; without the test the unsigned subtraction would wrap
    // to 4294967295.
    return Text::Format("ttyS%u", number > 0 ? number - 1 : 0);
}

std::uint32_t IntegerOf(const std::string& text) { return static_cast<std::uint32_t>(Text::LeadingInt(text)); }

}  // namespace

NetRS485prg::NetRS485prg() : NetRS485("Сетевые параметры программы") {}

// The parameters still exist here, because the base destructor that deletes them runs after this
// body.
NetRS485prg::~NetRS485prg() { SaveSettings(); }

void NetRS485prg::InitParameters() {
    NetRS485::InitParameters();

    struct Stored {
        const char* value;
        std::uint32_t defaultValue;
        const char* parameter;
    };
    // Parameter names are matched without regard to case, so "Len" finds the parameter created as
    // "LEn".
    for (const Stored& s : {Stored{"address", 16, "Addr"}, Stored{"baud_rate", 9600, "0x0005"},
                            Stored{"byte_size", 8, "Len"}, Stored{"stop_bits", 1, "Sbit"}}) {
        std::uint32_t number = 0;
        RegReadDword(s.value, number, s.defaultValue);
        SetValue(s.parameter, Text::Format("%i", static_cast<int>(number)));
    }

    if (const Parameter* parity = FindParameter("PrtY")) {
        std::uint32_t code = 0;
        RegReadDword("parity_scheme", code, kParityNone);
        // A code outside the three known ones shows this text. ParityIndex then returns -1 and
        // SaveSettings leaves the stored code as it was.
        std::string text = kInvalidValue;
        if (code == kParityEven) text = parity->GetEnumItemText(1);
        else if (code == kParityNone) text = parity->GetEnumItemText(0);
        else if (code == kParityOdd) text = parity->GetEnumItemText(2);
        SetValue("PrtY", text);

        auto port = std::make_unique<Parameter>("Port");
        port->m_comment = Resources::String(kStringComputerPort);
        port->m_type = EnumerateSerialPorts();
        port->m_editable = 1;
        // The stored name is assigned without looking it up among the enumerated ports, so a port
        // that is absent at the moment keeps its name.
        port->m_value = StoredPortName();
        m_parameters.push_back(std::move(port));

        auto protocol = std::make_unique<Parameter>("Prot");
        protocol->m_comment = Resources::String(kStringProtocol);
        protocol->m_type = kProtocol;
        protocol->m_initialValue = kProtocol;
        protocol->m_editable = 1;
        protocol->m_value = kProtocol;
        m_parameters.push_back(std::move(protocol));
    }

    // SetValue has marked the loaded values as changed, since they replaced the "no data" text;
    // loading is not an edit, so the marks are removed.
    ClearChangeFlags();
    // The view shows no attribute columns for the program's settings.
    for (auto& p : m_parameters) p->m_attributes = 0;
}

int NetRS485prg::ParityIndex() const {
    const Parameter* parity = FindParameter("PrtY");
    if (!parity) return -1;
    const std::string& value = parity->m_value;
    if (value == parity->GetEnumItemText(0)) return static_cast<int>(kParityNone);
    if (value == parity->GetEnumItemText(1)) return static_cast<int>(kParityEven);
    if (value == parity->GetEnumItemText(2)) return static_cast<int>(kParityOdd);
    return -1;
}

void NetRS485prg::SaveSettings() const {
    // An element that was never filled holds nothing to save; writing its "Нет данных" as zeros would
    // destroy the stored settings.
    if (!FindParameter("Addr")) return;
    RegWriteDword("address", IntegerOf(GetValue("Addr")));
    RegWriteDword("address_length", IntegerOf(GetValue("A.LEn")));
    RegWriteDword("baud_rate", IntegerOf(GetValue("0x0005")));
    RegWriteDword("byte_size", IntegerOf(GetValue("Len")));
    RegWriteDword("stop_bits", IntegerOf(GetValue("Sbit")));
    const int parity = ParityIndex();
    if (parity >= 0) RegWriteDword("parity_scheme", static_cast<std::uint32_t>(parity));

    if (const Parameter* port = FindParameter("Port"); port && !port->m_value.empty()) {
        RegWriteProgramString("port_name", port->m_value);
        // For other device names the old number stays untouched. It does no harm there, because
        // StoredPortName prefers a stored name.
        if (const auto number = OldPortNumber(port->m_value)) RegWriteDword("port_number", *number);
    }
}

}  // namespace Elements

#include "CalibrationLink.h"

#include "link/Device.h"
#include "link/DocumentAccess.h"
#include "model/DescBranch.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <cstring>
#include <map>

namespace {

constexpr const char* kRefused = "Прибор отказался выполнить запрос %s.";

}  // namespace

bool CalibrationLink::Exchange(Parameter& parameter, bool write) const {
    if (!m_link) {
        parameter.m_errorText = DeviceIO::kPortNotOpenText;
        return false;
    }
    const int result = write ? m_link->WriteParameterToDevice(parameter, 1) : m_link->ReadParameterFromDevice(parameter, false);
    if (result == 0) return true;
    // The link tells an exception answer as an undecodable one; the engineer must see that the device
    // refused the request, not that the line garbled it.
    const auto* io = dynamic_cast<const DeviceIO*>(m_link);
    if (io && io->LastAnswerWasRefusal()) parameter.m_errorText = Text::Format(kRefused, parameter.m_name.c_str());
    // A failure always says why, lest an empty text pass for success where it is shown.
    if (parameter.m_errorText.empty())
        parameter.m_errorText = result < 0 ? DeviceIO::kPortNotOpenText : Resources::String(kStringUndecodable);
    return false;
}

bool CalibrationLink::Read(Parameter& parameter) const {
    // A float that the read does not give must not be taken from an earlier answer.
    parameter.m_rawFloat.reset();
    return Exchange(parameter, false);
}

bool CalibrationLink::Write(Parameter& parameter) const { return Exchange(parameter, true); }

void ShapeCommand(Parameter& parameter, const CommandParameter& command) {
    if (!command.type.empty()) parameter.m_type = command.type;
    parameter.m_value = command.value;
    parameter.m_registerCount = Text::EqualsNoCase(parameter.m_type, "float") ? 2 : 1;
    parameter.m_indexed = command.index ? 1 : 0;
    parameter.m_linearIndex = command.index.value_or(0);
}

std::optional<float> CalibrationLink::RawFloat(const Parameter& parameter) {
    std::array<std::uint8_t, 4> raw;
    if (!parameter.GetRawFloat(raw)) return std::nullopt;
    float value;
    // The bytes are copied rather than cast, which avoids alignment and aliasing trouble; they are
    // taken in the host's byte order.
    std::memcpy(&value, raw.data(), sizeof value);
    return value;
}

ExchangeOutcome CalibrationLink::OutcomeOf(bool done, const Parameter& parameter) {
    // The float is given only after a successful exchange, even if the parameter still holds raw
    // bytes.
    return {done, parameter.m_value, parameter.m_errorText, done ? RawFloat(parameter) : std::nullopt};
}

ExchangeOutcome CalibrationLink::Read(const CommandParameter& command) const {
    Parameter parameter(command.name);
    ShapeCommand(parameter, command);
    return OutcomeOf(Read(parameter), parameter);
}

ExchangeOutcome CalibrationLink::Write(const CommandParameter& command) const {
    Parameter parameter(command.name);
    ShapeCommand(parameter, command);
    return OutcomeOf(Write(parameter), parameter);
}

ExchangeOutcome CalibrationLink::ReadPolled(const Parameter& polled) const {
    // The answer and the error text land in a copy, so the polled parameter keeps its own.
    Parameter copy(polled);
    copy.TakeExchangeSettings(polled);
    return OutcomeOf(Read(copy), copy);
}

std::optional<long long> CalibrationLink::ReadPolledInt(const DocumentAccess* document, const char* name) const {
    const DescBranch* polled = document ? document->ScannersTree() : nullptr;
    if (!polled) return std::nullopt;
    // Whatever its linear index: the lowest one of the name.
    std::map<std::uint16_t, Parameter*> found;
    polled->FindParameterEx(name, &found, nullptr, nullptr, 0);
    if (found.empty()) return std::nullopt;
    const ExchangeOutcome read = ReadPolled(*found.begin()->second);
    if (!read.done) return std::nullopt;
    // A successful read whose text does not start with a number gives 0; a missing document, an
    // unknown name or a failed read gives no value.
    return Text::ParseLeadingIntAuto(read.value).value_or(0);
}

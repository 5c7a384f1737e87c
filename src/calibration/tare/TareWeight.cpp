/*
 * Shows the live weight and turns it into the tare through the device link. Reading works on a
 * copy of the polled parameter, while taking the tare sends a command, initialises the module and
 * then refreshes the stored tare in the main tree, in that order. Channels are used as indices
 * only when the module has four; otherwise index 0 is looked up.
 */
#include "TareWeight.h"

#include "link/DocumentAccess.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <array>
#include <cstring>

namespace {

constexpr const char* kWeight = "Rd.fF";
constexpr const char* kTakeTare = "U.Wgh";
constexpr const char* kStoredTare = "p.wgh";
constexpr const char* kTareNotWritten = "Не удалось записать вес тары!";

}  // namespace

TareWeight::TareWeight(DocumentAccess& document, DeviceLink& link, bool fourChannels)
    : m_document(document), m_link(link), m_fourChannels(fourChannels) {}

std::optional<std::string> TareWeight::ReadWeight(int channel) {
    DescBranch* polled = m_document.ScannersTree();
    const Parameter* weight = polled ? polled->FindParameter(kWeight, m_fourChannels ? channel : 0) : nullptr;
    if (!weight) return std::nullopt;
    // The polled value's own parameter is the polling thread's to read; the dialog reads one made like it.
    Parameter reading(*weight);
    // The copy is given the exchange settings of the polled parameter before it is read from the
    // device.
    reading.TakeExchangeSettings(*weight);
    if (m_link.ReadParameterFromDevice(reading, false) != 0) return Resources::String(kStringNoData);
    std::array<std::uint8_t, 4> raw;
    if (!reading.GetRawFloat(raw)) return std::string();
    float value;
    // The four raw bytes are copied into a float, since casting the pointer would break the
    // aliasing rules.
    std::memcpy(&value, raw.data(), sizeof value);
    return Text::Format("%.3f", double{value});
}

bool TareWeight::TakeTare(int channel) {
    UserInterface& ui = AppContext::Instance().Ui();
    const int index = m_fourChannels ? channel : 0;
    Parameter take(kTakeTare);
    take.m_type = "void";
    take.m_value.clear();
    // With one channel the command is sent without an index.
    if (m_fourChannels) {
        take.m_indexed = 1;
        take.m_linearIndex = index;
    }
    // Any non-zero result ends the operation before the initialisation, so the stored tare in the
    // tree is left as it was.
    if (m_link.WriteParameterToDevice(take, 1) != 0) {
        ui.MessageBox(kTareNotWritten, "", Mb::IconWarning);
        return false;
    }
    // Without the initialisation the module may not work with the new tare: the engineer must know.
    std::string error;
    if (!m_document.SendInitCommand(error)) ui.MessageBox(Resources::String(kStringInitFailed) + error, "", Mb::IconWarning);
    if (DescBranch* tree = m_document.MainTree())
        if (Parameter* stored = tree->FindParameter(kStoredTare, index)) m_link.ReadParameterFromDevice(*stored, false);
    // The result stays true even if the initialisation failed, because the module has already
    // accepted the tare by then.
    return true;
}

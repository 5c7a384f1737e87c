// Read, write and compare one parameter: the exchange log line, the error log and the five-failures stop.
#include "DeviceOperations.h"

#include "Device.h"
#include "DocumentAccess.h"
#include "ErrorLog.h"
#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"
#include "model/DeviceTypes.h"
#include "model/ExitStatus.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <thread>

namespace {

constexpr int kStringReadPrefix = 282;
constexpr int kStringComparePrefix = 155;
constexpr int kStringTimeouts = 176;
constexpr int kStringAutoReadOff = 177;
constexpr int kStringExchangesStopped = 178;
constexpr int kStringDifference = 161;
// The counters are raised first and tested with "> kTimeoutsBeforeStop - 1", so the fifth time-out
// in a row (5 > 4) is the one that stops the operation.
constexpr int kTimeoutsBeforeStop = 5;
constexpr int kReportedDifferences = 10;

constexpr const char* kWritePrefix = "  Запись: ";
constexpr const char* kNewValueSuffix = " [новое значение]";
constexpr const char* kFiveWritesFailed = "Прошло 5 безуспешных попыток записи!";
constexpr const char* kNotRead = " - не прочитано: ";
constexpr const char* kWriteFailed = " - не записано: ";

// Lies apart from the results 0, 3, 5 and 6 set here, so a caller can tell "nothing was tried"
// from the outcome of a write.
constexpr int kNotWritten = 1000;

// The name as the log shows it: ":" and the linear index when the parameter is indexed.
std::string LoggedName(const Parameter& p) {
    return p.m_indexed ? Text::Format("%s:%i", p.m_name.c_str(), p.m_linearIndex) : p.m_name;
}

bool IsTimeoutText(const std::string& error) {
    return Text::EqualsNoCaseCp1251(error, Resources::String(kStringTimeout));
}

// An empty path means that no error log is kept. The result of Append is dropped, so a log that
// cannot be written does not change the outcome of the exchange.
void LogFailure(const Parameter& p) {
    const std::string& path = AppContext::Instance().m_errorLogPath;
    if (!path.empty()) ErrorLog::Append(path, p);
}

const std::string& EditText(std::uint8_t editAttr) {
    return Resources::String(editAttr ? kStringEditable : kStringNotEditable);
}
const std::string& OwnerText(std::uint8_t ownerAttr) {
    return Resources::String(ownerAttr ? kStringMaker : kStringUser);
}

}  // namespace

// ---- read ----

int Device::ReadParameterFromDevice(Parameter& parameter, bool stopAfterTimeouts) {
    ++g_progressDone;
    if (parameter.m_linearIndex < 0) return 6;
    AppContext& app = AppContext::Instance();
    const int result = ReadWriteParameter(parameter, false);
    if (result != 0) {
        ++m_failedExchanges;
        LogFailure(parameter);
        // Nothing was read: the counter counts what was done.
        --g_progressDone;
    }
    const bool timeout = result != 0 && IsTimeoutText(parameter.m_errorText);
    if (timeout) {
        if (stopAfterTimeouts && ++g_timeoutCount > kTimeoutsBeforeStop - 1 && app.Ui().HasMainWindow())
            ShowTimeoutStop();
    } else {
        g_timeoutCount = 0;
        if (DocumentAccess* document = m_document) document->SetModifiedFlag(true);
        if (Text::EqualsNoCase(parameter.m_name, "Log"))
            if (DeviceModelHooks* model = app.m_currentDevice.load()) model->SyncPairedParameter(parameter);
    }
    // A failed read leaves an older value (or none) in the parameter: the line says it failed, and why.
    ExchangeLog(Resources::String(kStringReadPrefix) + LoggedName(parameter) +
                (result == 0 ? " = " + parameter.m_value : kNotRead + parameter.m_errorText));
    return result;
}

// Five time-outs in a row: the device is most likely not connected; automatic reading goes off and the
// operation stops.
void Device::ShowTimeoutStop() {
    AppContext& app = AppContext::Instance();
    UserInterface& ui = app.Ui();
    std::string message = Text::Format(Resources::String(kStringTimeouts).c_str(), g_timeoutCount.load(),
                                       DeviceTypeDisplayName(app.m_deviceType).c_str());
    if (ui.IsMenuItemChecked(kAutoReadMenuItem)) {
        message += Resources::String(kStringAutoReadOff);
        ui.SetMenuItemChecked(kAutoReadMenuItem, false);
    }
    message += Resources::String(kStringExchangesStopped);
    g_timeoutCount = 0;
    m_stopEvent.Set();
    TellUser(message, Mb::IconStop | Mb::TopMost);
}

// Shows the message at once on any thread but the transmit thread. That thread puts it in
// m_heldMessages instead, and ShowHeldMessages shows it later. While no transmit thread runs, its
// id equals that of no running thread, so the message is shown directly.
void Device::TellUser(const std::string& text, unsigned style) {
    if (std::this_thread::get_id() != m_transmitThread.get_id()) {
        AppContext::Instance().Ui().MessageBox(text, "", style);
        return;
    }
    std::lock_guard hold(m_heldLock);
    m_heldMessages.push_back({text, style});
}

// Takes the whole list under the lock and shows it after the lock is released, so the transmit
// thread can hold further messages while a box is open. When stopping, the messages are taken off
// the list and dropped unshown.
void Device::ShowHeldMessages(bool stopping) {
    std::vector<HeldMessage> held;
    {
        std::lock_guard hold(m_heldLock);
        held.swap(m_heldMessages);
    }
    if (stopping) return;
    for (const HeldMessage& message : held) AppContext::Instance().Ui().MessageBox(message.text, "", message.style);
}

int ReadParameterFromDevice(Parameter* parameter, bool stopAfterTimeouts) {
    // Copied once, so the null test and the call use the same pointer.
    Device* device = g_device;
    return device && parameter ? device->ReadParameterFromDevice(*parameter, stopAfterTimeouts) : 0;
}

// ---- write ----

int Device::WriteParameterToDevice(Parameter& parameter, int mode) {
    ++g_progressDone;
    AppContext& app = AppContext::Instance();
    const std::string chosen = mode < 0 ? parameter.m_initialValue : parameter.m_value;
    if (chosen == Resources::String(kStringNoData)) {
        parameter.m_errorText = Resources::String(kStringNotInitialised);
        ++m_skippedWrites;
        return 5;
    }
    if (parameter.m_linearIndex < 0) return 6;
    if (mode < 0) {
        if (Text::EqualsNoCase(parameter.m_name, "clb.k"))
            parameter.m_value = parameter.m_linearIndex % 2 == 0 ? "0" : "4095";
        else
            parameter.m_value = parameter.m_initialValue;
    }
    const bool changed = parameter.m_changed != 0;
    const int result = ReadWriteParameter(parameter, true);
    if (result == 0) {
        const DeviceModelHooks* model = app.m_currentDevice.load();
        if (model && changed && model->IsNetworkParam(parameter.m_name)) g_networkParamWritten = 1;
        g_timeoutCount = 0;
        if (model && changed && model->IsRangeParam(parameter.m_name)) g_rangeParamWritten = 1;
    } else {
        ++m_failedExchanges;
        LogFailure(parameter);
        --g_progressDone;
    }
    ExchangeLog(kWritePrefix + LoggedName(parameter) + " = " + chosen +
                (result == 0 ? std::string(kNewValueSuffix) : kWriteFailed + parameter.m_errorText));
    if (result != 0 && (result < 0 || IsTimeoutText(parameter.m_errorText))) {
        if (++g_timeoutCount > kTimeoutsBeforeStop - 1) {
            ExchangeLog(kFiveWritesFailed);
            g_timeoutCount = 0;
            m_stopEvent.Set();
            app.m_exitStatus = ExitStatus::NoAnswer;
        }
    }
    return result;
}

int WriteParameterToDevice(Parameter* parameter, int mode) {
    Device* device = g_device;
    return device && parameter ? device->WriteParameterToDevice(*parameter, mode) : 0;
}

int WriteParameterIfImmediate(Parameter* parameter) {
    UserInterface& ui = AppContext::Instance().Ui();
    // The null test must come first, and the menu is asked only when there is a main window to
    // hold it.
    if (!parameter || !parameter->m_changed || !ui.HasMainWindow() || !ui.IsMenuItemChecked(kImmediateWriteMenuItem))
        return kNotWritten;
    // Removes the text of an earlier operation so that it is not mistaken for the outcome of this
    // write.
    parameter->m_errorText.clear();
    return WriteParameterToDevice(parameter, 1);
}

// ---- compare ----

int Device::CompareParameterWithDevice(Parameter& parameter) {
    if (IsStopRequested()) return 3;
    Parameter fromDevice(parameter.m_name);
    fromDevice.m_type = parameter.m_type;
    fromDevice.m_min = parameter.m_min;
    fromDevice.m_max = parameter.m_max;
    // The decimals decide how a stored_dot value reads: without them the device's value would differ.
    fromDevice.m_decimals = parameter.m_decimals;
    fromDevice.m_register = parameter.m_register;
    fromDevice.m_registerCount = parameter.m_registerCount;
    fromDevice.m_indexed = parameter.m_indexed;
    fromDevice.m_linearIndex = parameter.m_linearIndex;
    if (fromDevice.m_linearIndex < 0) return 6;

    const int result = ReadWriteParameter(fromDevice, false);
    std::string line = Resources::String(kStringComparePrefix) + parameter.m_name + "=" + parameter.m_value;
    if (parameter.m_indexed) line = Text::Format("%s:%i", line.c_str(), parameter.m_linearIndex);
    ExchangeLog(line + "<>" + fromDevice.m_value);

    if (result != 0) {
        ++m_failedExchanges;
        // No value came: an exchange error of the parameter, not a difference.
        parameter.m_errorText = fromDevice.m_errorText;
        return result;
    }
    if (parameter.m_value != fromDevice.m_value || parameter.m_ownerAttr != fromDevice.m_ownerAttr ||
        parameter.m_editAttr != fromDevice.m_editAttr)
        NoteDifference(parameter, fromDevice);
    return result;
}

void Device::NoteDifference(Parameter& parameter, const Parameter& fromDevice) {
    const int count = ++m_diffCount;
    if (count > kReportedDifferences) return;
    {
        std::lock_guard lock(m_reportLock);
        m_compareReport += Text::Format(
            Resources::String(kStringDifference).c_str(), count, parameter.m_name.c_str(), parameter.m_comment.c_str(),
            parameter.m_value.c_str(), EditText(parameter.m_editAttr).c_str(), OwnerText(parameter.m_ownerAttr).c_str(),
            fromDevice.m_value.c_str(), EditText(fromDevice.m_editAttr).c_str(),
            OwnerText(fromDevice.m_ownerAttr).c_str());
    }
    std::string note = Resources::String(kStringCompareNote) + " '" + fromDevice.m_value + "'," +
                       EditText(fromDevice.m_editAttr) + OwnerText(fromDevice.m_ownerAttr);
    if (!parameter.m_errorText.empty()) note += "; " + parameter.m_errorText;
    parameter.m_errorText = note;
}

int CompareParameterWithDevice(Parameter* parameter) {
    Device* device = g_device;
    return device && parameter ? device->CompareParameterWithDevice(*parameter) : 0;
}

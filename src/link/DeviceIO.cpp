#include "DeviceIO.h"

#include "ModbusRtuFrame.h"
#include "FrameCodec.h"
#include "PortRefusal.h"
#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <array>
#include <climits>

std::atomic<int> g_networkParamWritten{0};
std::atomic<int> g_rangeParamWritten{0};

namespace {

constexpr int kStringPortDriverCaption = 163;  // "Ошибка драйвера последовательного порта"
constexpr int kStringPortNotOpened = 164;      // "Не удается открыть порт %s. ..."

int IntOf(const std::string& text) {
    return static_cast<int>(std::clamp<long long>(Text::LeadingInt(text), INT_MIN, INT_MAX));
}

// The register of a parameter name: its hexadecimal number; a name with "!" keeps its number in the
// last six characters.
std::uint16_t RegisterOf(const std::string& name) {
    std::string_view digits = name;
    if (digits.find('!') != std::string_view::npos && digits.size() > 6) digits = digits.substr(digits.size() - 6);
    return static_cast<std::uint16_t>(Text::LeadingHex(digits));
}

}  // namespace

void ReverseBytes(std::uint8_t* bytes, std::size_t count) { std::reverse(bytes, bytes + count); }

DeviceIO::DeviceIO(SerialBackend& backend)
    : m_port(backend),
      m_settings(std::make_unique<Elements::NetRS485prg>()),
      m_canInitialise(AppContext::Instance().m_accessLevel >= 2) {}

DeviceIO::~DeviceIO() { m_settings.reset(); }

int DeviceIO::ReadWriteParameter(Parameter& parameter, bool write) {
    m_lastAnswerCheck = ModbusRtuFrame::kIncomplete;
    if (!m_port.IsOpen()) {
        parameter.m_errorText = kPortNotOpenText;
        return kPortNotOpen;
    }
    const std::uint16_t reg = RegisterOf(parameter.m_name);
    parameter.m_register = reg;
    const std::uint8_t count = parameter.m_registerCount;

    std::uint8_t function = 3;
    std::vector<std::uint8_t> data{static_cast<std::uint8_t>(reg >> 8), static_cast<std::uint8_t>(reg)};
    if (!write) {
        data.insert(data.end(), {0, count});
    } else {
        std::vector<std::uint8_t> value;
        std::string encodeError;
        if (parameter.EncodeRegisters(value, encodeError) != 1) {
            // Nothing is sent for a value the device would receive as zeros or cut.
            parameter.m_errorText = !encodeError.empty()
                ? encodeError
                : Text::Format("Значение \"%s\" не может быть передано в прибор", parameter.m_value.c_str());
            return kFailed;
        }
        if (value.size() == 2) {
            function = 6;
            data.insert(data.end(), {value[1], value[0]});
        } else {
            function = 16;
            data.insert(data.end(), {0, count, static_cast<std::uint8_t>(value.size())});
            data.insert(data.end(), value.begin(), value.end());
        }
    }

    m_port.m_protocolMode = ProtocolMode::ModbusRtu;
    parameter.m_errorText.clear();
    const bool broadcast = parameter.m_tag == 255;
    std::vector<std::uint8_t> answer;
    int frameCheck = ModbusRtuFrame::kIncomplete;
    const int transfer = ModbusExchange(function, data, answer, broadcast, &frameCheck);
    m_lastAnswerCheck = transfer == Sio::kOk ? frameCheck : ModbusRtuFrame::kIncomplete;

    if (broadcast) {
        // No device answers a broadcast; having sent it is all there is to know.
        parameter.m_tag = 0;
        parameter.ClearChangeFlags();
        return kSuccess;
    }
    std::string text;
    if (transfer != Sio::kOk && TransportErrorText(transfer, text)) {
        if (transfer == Sio::kLineError && m_port.IsGone()) {
            std::lock_guard lock(m_portLock);
            text = GonePortText(m_port.m_portName);
        }
        parameter.m_errorText = text;
        return kFailed;
    }
    // An aborted transfer or an answer that carries nothing usable is a failure for every type, "void"
    // and "APLY" included: they succeed only when the device really answered.
    if (transfer != Sio::kOk || frameCheck != ModbusRtuFrame::kOk) {
        parameter.m_errorText = Resources::String(kStringUndecodable);
        return kFailed;
    }
    // A write's echo repeats the request (the frame compared them); decoded by the parameter's type it
    // would read as another value, since one register goes with its bytes swapped. Only a read brings one.
    if (function == 3) {
        std::string refusal;
        const int decoded = parameter.DecodeValue(answer, function, refusal);
        if (decoded != 1) {
            parameter.m_errorText = decoded < 0 && !refusal.empty() ? refusal : Resources::String(kStringUndecodable);
            return kFailed;
        }
    }
    parameter.ClearChangeFlags();
    return kSuccess;
}

int DeviceIO::ModbusExchange(std::uint8_t function, std::span<const std::uint8_t> data,
                             std::vector<std::uint8_t>& answerData, bool broadcast, int* frameCheck) {
    answerData.clear();
    if (frameCheck) *frameCheck = ModbusRtuFrame::kIncomplete;
    // The port's settings change under this lock (a reopening with new settings from another thread).
    std::lock_guard lock(m_portLock);
    if (m_port.m_addressBits > 8) return Sio::kClosedOrAborted;
    ModbusRtuFrame frame;
    // An address outside 1..247 (possible with longer address lengths) cannot go out as Modbus RTU.
    if (frame.BuildRequest(broadcast ? 0 : m_port.m_address, function, data) != 0) return Sio::kClosedOrAborted;

    std::array<std::uint8_t, Sio::kAnswerBufferSize> buffer{};
    int received = 0;
    const int result = TransactWithResends(frame.Request(), buffer, received,
                                           [&frame](std::span<const std::uint8_t> f) { return frame.MayAnswer(f); });
    std::span<const std::uint8_t> handedOn;
    const int check = frame.CheckAnswer({buffer.data(), static_cast<std::size_t>(received)}, handedOn);
    answerData.assign(handedOn.begin(), handedOn.end());
    if (frameCheck) *frameCheck = check;
    return result;
}

int DeviceIO::ExchangeFrame(std::span<const std::uint8_t> frame, std::vector<std::uint8_t>& answer) {
    answer.clear();
    // The port's settings change under this lock (a reopening with new settings from another thread).
    std::lock_guard lock(m_portLock);
    // One address byte cannot carry a longer address.
    if (m_port.m_addressBits > 8) return Sio::kClosedOrAborted;
    std::vector<std::uint8_t> request(frame.size() + 1);
    request[0] = static_cast<std::uint8_t>(m_port.m_address);
    std::copy(frame.begin(), frame.end(), request.begin() + 1);
    // The maker's mode leaves the frame as it is.
    FrameCodec::Encode(m_port.m_protocolMode, request);

    std::array<std::uint8_t, Sio::kAnswerBufferSize> buffer{};
    int received = 0;
    const int result = TransactWithResends(request, buffer, received);
    if (result != Sio::kOk) return result;
    // The transfer has left the port in the Modbus RTU mode by which it ended the answer.
    std::vector<std::uint8_t> unframed(buffer.begin(), buffer.begin() + received);
    if (const int decoded = FrameCodec::Decode(m_port.m_protocolMode, unframed); decoded != FrameCodec::kOk)
        return decoded;
    if (unframed.empty() || unframed[0] != static_cast<std::uint8_t>(m_port.m_address)) return kOtherAddress;
    answer.assign(unframed.begin() + 1, unframed.end());
    return Sio::kOk;
}

int DeviceIO::TransactWithResends(std::span<const std::uint8_t> request, std::span<std::uint8_t> answer,
                                  int& received, const Sio::AnswerFilter& mayAnswer) {
    int timeouts = 0;
    int lineErrors = 0;
    while (true) {
        const int result = m_port.Transact(request, answer, received, &Sio::ModbusAnswerEnd, mayAnswer);
        if (result == Sio::kTimeout && timeouts < 1) {
            ++timeouts;
            continue;
        }
        if (result == Sio::kLineError && lineErrors < 16) {
            ++lineErrors;
            continue;
        }
        return result;
    }
}

void DeviceIO::LoadPortSettings() {
    const Elements::NetRS485prg& s = *m_settings;
    m_port.m_portName = s.GetValue("Port");
    m_port.m_baudRate = IntOf(s.GetValue("0x0005"));
    m_port.m_address = IntOf(s.GetValue("Addr"));
    // The program's settings hold no address length unless a command line gave one; without it the port
    // keeps its own (8 bits).
    if (s.FindParameter("A.Len")) m_port.m_addressBits = IntOf(s.GetValue("A.Len"));
    const DeviceModelHooks* model = AppContext::Instance().m_currentDevice.load();
    m_port.m_dataBits = (model && model->UsesEightDataBits()) ? 8 : IntOf(s.GetValue("LEn"));
    m_port.m_stopBits = IntOf(s.GetValue("Sbit"));
    // The parity the user chose reaches the line; a stored code the element shows as invalid leaves the
    // port's parity as it was.
    if (const int parity = s.ParityIndex(); parity >= 0) m_port.m_parity = parity;
    m_settings->ClearChangeFlags();
    g_networkParamWritten = 0;
    g_rangeParamWritten = 0;
}

int DeviceIO::OpenPort(bool showMessage) {
    AppContext& app = AppContext::Instance();
    int result;
    std::string portName;
    {
        std::lock_guard exchange(app.m_deviceLock);
        // A single-parameter exchange from the user-interface thread holds only the port lock; the port
        // must not be closed under its transfer.
        std::lock_guard port(m_portLock);
        m_port.Close();
        LoadPortSettings();
        if (app.m_options.IsSilent()) return Sio::kClosedOrAborted;
        result = m_port.Open();
        if (result != 0) app.m_exitStatus |= kExitPortNotOpened;
        else app.m_exitStatus &= ~kExitPortNotOpened;
        portName = m_port.m_portName;
    }
    // Outside the locks: the user may take a while to answer.
    if (result != 0 && showMessage) TellPortNotOpened(portName);
    return result;
}

void DeviceIO::TellPortNotOpened(const std::string& portName) {
    AppContext& app = AppContext::Instance();
    // A silent run keeps the port closed on purpose.
    if (app.m_options.IsBatch() || app.m_options.IsSilent()) return;
    std::string text = Text::Format(Resources::String(kStringPortNotOpened).c_str(), portName.c_str());
    if (const std::string refusal = PortRefusalText(Sio::DevicePath(portName)); !refusal.empty())
        text += "\n\n" + refusal;
    app.Ui().MessageBox(text, Resources::String(kStringPortDriverCaption), Mb::TopMost | Mb::Ok | Mb::NoOwner);
}

bool DeviceIO::TransportErrorText(int transferResult, std::string& text) {
    int id = 0;
    switch (transferResult) {
    case Sio::kTimeout: id = 197; break;
    case Sio::kLineError: id = 224; break;
    case FrameCodec::kChecksumMismatch: id = 222; break;
    case kOtherAddress: id = 221; break;
    case Sio::kRunaway: id = 223; break;
    default: text.clear(); return false;
    }
    text = Resources::String(id);
    return true;
}

std::string DeviceIO::GonePortText(const std::string& portName) {
    return Text::Format("Порт %s отключен от компьютера. Проверьте подключение преобразователя интерфейса.",
                        portName.c_str());
}

int DeviceIO::DeviceErrorText(std::span<const std::uint8_t> data, std::string& text) {
    if (data.empty()) return 0;
    AppContext::Instance().m_exitStatus = kExitDeviceError;
    const int code = static_cast<std::int8_t>(data[0]);
    auto s = [](int id) { return Resources::String(id); };
    switch (code) {
    case 0x00: text = s(225); break;
    case 0x02: text = s(226); break;
    case 0x03: text = s(227); break;
    case 0x04: text = s(228); break;
    case 0x05: text = s(229); break;
    case 0x06: text = s(230); break;
    case 0x07: text = s(231); break;
    case 0x08: text = s(232); break;
    case 0x21: text = s(233); break;
    case 0x22: text = s(234); break;
    case 0x23: text = s(235); break;
    case 0x24: text = s(236); break;
    case 0x25: text = s(237); break;
    case 0x26: text = s(238); break;
    case 0x27: text = s(239); break;
    case 0x28: text = s(240); break;
    case 0x29:
        text = "Не найдена сетевая функция, хотя дескриптор найден!!!\t\t\t\t\t\t\t  В нормальном приборе эта ошибка "
               "встречаться НЕ ДОЛЖНА!!!";
        break;
    case 0x30: text = s(245); break;
    case 0x31: text = s(241); break;
    case 0x32: text = s(242); break;
    case 0x33: text = s(243); break;
    case 0x34: text = s(244); break;
    case 0x35:
    case 0x36: text = s(246); break;
    case 0x37: text = "Данный код не используется (прибор отверг записываемое значение)"; break;
    case 0x38: text = s(248); break;
    case 0x39:
    case 0x3A:
    case 0x3B:
    case 0x3C:
    case 0x3D:
    case 0x3E:
    case 0x3F: text = s(249) + static_cast<char>('1' + (code - 0x39)); break;
    case 0x41: text = s(250); break;
    case 0x42: text = s(251); break;
    case 0x43: text = s(252); break;
    case 0x44: text = "Программе неизвестна запрошенная функция"; break;
    case 0x45: text = "В программе стоит заглушка функции WhatCOMState()"; break;
    case 0x46: text = "В программе стоит заглушка функции RunCOMTask()"; break;
    case 0x47: text = s(253); break;
    case 0x48: text = s(254); break;
    case 0x49: text = "Нарушена упорядоченность узлов X по возрастанию"; break;
    case 0x4A: text = "Попытка записи X при ненулевом числе узлов графика"; break;
    case 0x4B: text = "Ошибка выполнения функции PrevWriteActions()"; break;
    default: text = Text::Format(s(255).c_str(), code); break;
    }
    return 1;
}

Sio::Timeouts DeviceIO::PortTimeouts() {
    std::lock_guard lock(m_portLock);
    return m_port.m_timeouts;
}

void DeviceIO::SetPortTimeouts(const Sio::Timeouts& timeouts) {
    std::lock_guard lock(m_portLock);
    m_port.SetTimeouts(timeouts);
}

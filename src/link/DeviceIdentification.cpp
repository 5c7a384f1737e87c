// Identifying the device by its name registers, and connecting to it.
#include "Device.h"

#include "FrameCodec.h"
#include "model/AppContext.h"
#include "model/DeviceTypes.h"
#include "model/ExitStatus.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

namespace {

constexpr int kStringDevice = 150;
constexpr int kTriesPerPass = 2;
constexpr int kPasses = 2;

}  // namespace

int Device::Identify(bool showMessages) {
    AppContext& app = AppContext::Instance();
    Parameter name(0x0001, 3, 3);
    std::string error, information;
    int result = kNoAnswer;
    if (ReadWriteParameter(name, false) != 0) {
        error = Text::Format("%s 'dev': \n%s\n", Resources::String(kStringParameterError).c_str(),
                             name.m_errorText.c_str());
    } else {
        std::string deviceName = name.m_value;
        // The older devices all call themselves "ZEF10_"; the lower limit of their factory range tells the
        // ZEF10 (-20, the bytes FF EC) from the ZEF100.
        if (Text::EqualsNoCaseCp1251(deviceName, "ZEF10_")) {
            Parameter rangeLow(0x0107, 1, 3);
            const bool failed = ReadWriteParameter(rangeLow, false) != 0;
            const bool zef10 = failed || Text::EqualsNoCaseCp1251(rangeLow.m_value, Text::Cp1251ToUtf8("\xFF\xEC"));
            deviceName = zef10 ? "ZEF10_o" : "ZEF100_o";
        }
        information = Resources::String(kStringDevice) + deviceName + "\n";
        result = kUnknownDevice;
        for (int type = 0; IsKnownDeviceType(type); ++type) {
            if (Text::EqualsNoCaseCp1251(deviceName, g_deviceTypes[static_cast<std::size_t>(type)].deviceName)) {
                app.m_deviceType = type;
                result = kIdentified;
                break;
            }
        }
    }
    if (showMessages) {
        if (!error.empty()) app.Ui().MessageBox(error, "", Mb::IconStop);
        if (!information.empty()) app.Ui().MessageBox(information, "", Mb::IconInformation);
    }
    return result;
}

// Two passes of two tries; a silent device gets the automatic and the semi-automatic converter mode in
// turn, a device that answered keeps the mode it answered in.
bool Device::Connect() {
    AppContext& app = AppContext::Instance();
    int opened;
    std::string portName;
    {
        std::lock_guard exchange(app.m_deviceLock);
        opened = OpenPort(false);
        portName = m_port.m_portName;
    }
    // Told without the exchange lock: the setup dialog's worker connects too, and no thread may wait for
    // the user-interface thread while it holds the lock.
    if (opened != Sio::kOk) TellPortNotOpened(portName);
    if (opened == Sio::kClosedOrAborted) return false;
    std::lock_guard exchange(app.m_deviceLock);
    for (int pass = 0; pass < kPasses; ++pass) {
        m_port.m_autoConverter = 1;
        m_port.m_protocolMode = ProtocolMode::Kesmar;
        for (int attempt = 0; attempt < kTriesPerPass; ++attempt) {
            switch (Identify(false)) {
            case kIdentified: app.m_exitStatus &= ~(ExitStatus::NotRecognised | ExitStatus::LineError); return true;
            case kUnknownDevice: app.m_exitStatus = ExitStatus::NotRecognised; break;
            default: m_port.m_autoConverter = m_port.m_autoConverter ? 0 : 1; break;
            }
        }
    }
    m_port.m_autoConverter = 0;
    m_port.m_protocolMode = ProtocolMode::Kesmar;
    return false;
}

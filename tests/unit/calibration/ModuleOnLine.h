// A module on a real line for the wizards' tests: its description of fixtures/ loaded as the document,
// with the module model that `make` builds, and the document's own device link with its port open on a
// pseudo-terminal whose other end the scripted module answers. What a wizard sends goes through the real
// DeviceIO encoding, the port, and libmodbus's check of the frame; what it reads comes back the same way.
#pragma once

#include "DescribedDocument.h"
#include "ModuleFixture.h"
#include "ModuleSlave.h"
#include "PtyPair.h"
#include "calibration/wizard/WizardEnvironment.h"
#include "devices/BaseDevice.h"
#include "document/DeviceModelFactory.h"
#include "link/Device.h"
#include "model/DescBranch.h"

#include <functional>
#include <memory>
#include <string>

class ModuleOnLine : public DeviceModelFactory {
public:
    using Make = std::function<std::unique_ptr<DeviceModelHooks>(DocumentAccess*)>;

    // An answer time-out long enough for a loaded machine and for the answers a test delays on purpose.
    static constexpr int kAnswerTimeoutMs = 1000;

    ModuleOnLine(const char* fixture, Make make)
        : m_make(std::move(make)), m_described(ReadModuleFixture(fixture), 0, this) {
        if (!m_described.loaded || !pty.IsValid() || !slave.IsValid()) return;
        Sio& port = Dev().m_port;
        port.m_portName = pty.SlavePath();
        port.m_baudRate = 115200;
        port.m_autoConverter = 1;
        port.m_address = ModuleSlave::kAddress;
        m_ready = port.Open() == 0;
        port.m_answerTimeoutMs = kAnswerTimeoutMs;
    }

    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int, CKRN6Doc& doc) override { return m_make(&doc); }

    bool Ready() const { return m_ready; }
    CKRN6Doc& Doc() const { return *m_described.doc; }
    Device& Dev() const { return m_described.doc->m_device; }
    BaseDevice::CBaseDevice* Model() const { return BaseDevice::CBaseDevice::Of(Doc().DeviceModel()); }
    Wizard::Environment Environment() const { return {Dev(), &Doc(), &Dev().m_port.m_abortEvent}; }
    Parameter* Main(const std::string& name, int index = 0) const { return Doc().MainTree()->FindParameter(name, index); }
    Parameter* Polled(const std::string& name, int index = 0) const {
        return Doc().ScannersTree()->FindParameter(name, index);
    }

    PtyPair pty;
    ModuleSlave slave{pty.Master()};

private:
    Make m_make;
    DescribedDocument m_described;
    bool m_ready = false;
};

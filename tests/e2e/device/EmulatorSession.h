// zef-emulator on a pseudo-terminal and a document connected to it as the program connects: the port
// settings point at the emulator, Connect identifies the device, the shipped description of its type
// loads, and the exchange thread runs. The caller installs the user interface.
#pragma once

#include "EmulatorProcess.h"
#include "document/CKRN6Doc.h"
#include "document/ZefDeviceModelFactory.h"
#include "model/SettingsStore.h"

#include <memory>
#include <string>
#include <vector>

class EmulatorSession {
public:
    // Options of zef-emulator ("--type", "zef100", ...); the port runs at `baud`.
    explicit EmulatorSession(const std::vector<std::string>& options, int baud = 9600);
    ~EmulatorSession();
    EmulatorSession(const EmulatorSession&) = delete;
    EmulatorSession& operator=(const EmulatorSession&) = delete;

    // Connects, loads the description and starts the exchange thread; false with the reason in `error`.
    bool Start();

    EmulatorProcess& Emulator() { return *m_emulator; }
    CKRN6Doc& Doc() { return *m_doc; }
    Device& Dev() { return m_doc->m_device; }
    DescBranch& Root() { return *m_doc->m_root; }
    DescBranch* Branch(const std::string& name);
    // The parameter of the main tree (first instance).
    Parameter* Find(const std::string& name);

    std::string error;

private:
    MemorySettingsStore m_settings;
    ZefDeviceModelFactory m_factory;
    std::unique_ptr<EmulatorProcess> m_emulator;
    std::unique_ptr<CKRN6Doc> m_doc;
    int m_baud;
};

/*
 * Runs a test session on process-wide state: the constructor points the AppContext singleton at
 * this object's settings store, Start connects, loads and starts the exchange in that order, and
 * the destructor detaches the store. Sessions share that singleton, so one must end before the
 * next begins.
 */
#include "EmulatorSession.h"

#include "model/AppContext.h"
#include "model/Text.h"

EmulatorSession::EmulatorSession(const std::vector<std::string>& options, int baud) : m_baud(baud) {
    AppContext& app = AppContext::Instance();
    app.SetSettings(&m_settings);
    app.m_options.Clear();
    app.m_exitStatus = 0;
    app.m_programFolder = ZEF_PROGRAM_FOLDER;
    app.m_deviceType = -1;
    m_emulator = std::make_unique<EmulatorProcess>(options);
    m_doc = std::make_unique<CKRN6Doc>();
    m_doc->SetDeviceModelFactory(&m_factory);
}

// The document, which holds the device, goes first, while the emulator and settings store still
// exist.
EmulatorSession::~EmulatorSession() {
    m_doc.reset();
    m_emulator.reset();
    AppContext& app = AppContext::Instance();
    app.SetSettings(nullptr);
    app.m_programFolder.clear();
    app.m_deviceType = -1;
}

bool EmulatorSession::Start() {
    Device& device = Dev();
    device.m_settings->InitParameters();
    // The link, as a converter's device name, leads to the line also after it went away and came back.
    device.m_settings->SetValue("Port", m_emulator->LinkPath());
    device.m_settings->SetValue("0x0005", Text::Format("%d", m_baud));
    device.m_settings->SetValue("Addr", "16");
    if (!device.Connect()) {
        error = "the device did not answer or is of no known type";
        return false;
    }
    // Must follow Connect, which identifies the type; the root check lets Root, Branch and Find
    // dereference m_root after success.
    if (!m_doc->LoadDescription() || !m_doc->m_root) {
        error = "the description did not load";
        return false;
    }
    device.m_closingPauseMs = 0;
    if (!device.StartTransmitThread()) {
        error = "no exchange thread";
        return false;
    }
    return true;
}

// Searches the root's direct children only; a deeper branch gives nullptr.
DescBranch* EmulatorSession::Branch(const std::string& name) {
    for (auto& child : m_doc->m_root->m_children)
        if (child->m_name == name) return child.get();
    return nullptr;
}

Parameter* EmulatorSession::Find(const std::string& name) {
    return m_doc->m_root->FindParameterEx(name, nullptr, nullptr, nullptr, 0);
}

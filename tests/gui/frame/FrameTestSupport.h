// The application started as the program starts it, with the one option that keeps the serial port
// closed, so a test gets the real main window with a loaded description and no device.
#pragma once

#include "app/CKRN6App.h"
#include "document/ZefDeviceModelFactory.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class CKRN6Doc;
class CMainFrame;
class DeviceModelFactory;

class StartedApp {
public:
    // `deviceType` is the type the description is loaded for (no device tells it); `models` makes the
    // device models (the program's own when null).
    explicit StartedApp(int deviceType = 1, DeviceModelFactory* models = nullptr,
                        const std::vector<std::string>& moreOptions = {});
    ~StartedApp();

    bool Started() const { return m_started && m_batchEnded; }
    CKRN6App& App() { return *m_app; }
    CMainFrame& Frame();
    CKRN6Doc& Document();
    const QString& SettingsFolder() const { return m_settingsPath; }

private:
    ZefDeviceModelFactory m_zefModels;
    QTemporaryDir m_settings;
    QString m_settingsPath;
    std::unique_ptr<CKRN6App> m_app;
    bool m_started = false;
    bool m_batchEnded = false;
};

// Resets what a run leaves in the shared state.
void ResetSharedState();

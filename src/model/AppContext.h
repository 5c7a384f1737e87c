// The application's shared state that the layers below the application read and write.
//
// The Qt application object owns the windows; everything the model, the link and the device models share
// with it lives here, in one instance, so those layers build and test without Qt.
#pragma once

#include "CommandLineOptions.h"
#include "ScanResultQueue.h"
#include "SettingsStore.h"
#include "UserInterface.h"

#include "platform/NamedSemaphore.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class DeviceModelHooks;
class Event;

class AppContext {
public:
    static AppContext& Instance();

    // Never null: a console fallback until the application installs its own.
    UserInterface& Ui() const;
    void SetUi(UserInterface* ui);

    // Never null: an in-memory store until the application installs the INI files.
    SettingsStore& Settings() const;
    void SetSettings(SettingsStore* store);

    // The parsed command line. Written on the user-interface thread before the threads start and when a
    // batch run ends; the exchange code only reads it.
    CommandLineOptions m_options;

    // Exit-status bits; the process exit code is 200 plus the number of the lowest bit set.
    std::atomic<std::uint32_t> m_exitStatus{0};

    // Path of the error log ("elog" option); empty when none.
    std::string m_errorLogPath;

    // The file argument of the command line as typed (the last one when several): the file opened at start,
    // or the file a batch read saves into.
    std::string m_commandFile;

    // The external exit event ("exitevent" option), or null. Written while the command line is parsed,
    // before any thread starts.
    std::unique_ptr<NamedSemaphore> m_externalExitEvent;

    // The initialise-device operation is granted from level 2 on.
    int m_accessLevel = 0;

    // The view's window, told of every polled result; null until the view exists.
    std::atomic<ScanResultSink*> m_viewWindow{nullptr};

    // The program's folder, with a trailing '/'.
    std::string m_programFolder;

    // -1 none chosen, 0 ZEF10, 1 ZEF100, 2 older ZEF10, 3 older ZEF100.
    std::atomic<int> m_deviceType{-1};

    std::string m_fileVersion;
    std::string m_productName;
    std::string m_legalNotice;

    // The current device-model object, or null.
    std::atomic<DeviceModelHooks*> m_currentDevice{nullptr};

    // The exchange lock: held for a whole exchange operation, one polled read, one connection attempt or
    // opening the port; always taken before the port lock. Recursive, because opening the port takes it
    // again inside an operation that holds it.
    std::recursive_mutex m_deviceLock;

    ScanResultQueue m_scanResultQueue;

    // Set when a batch command has ended; made by the batch run, null otherwise.
    std::atomic<Event*> m_batchDoneEvent{nullptr};

private:
    AppContext() = default;
    std::atomic<UserInterface*> m_ui{nullptr};
    std::atomic<SettingsStore*> m_settings{nullptr};
};

// The worker of the connection-setup dialog: it connects with the program's port settings, or scans the
// baud rates for the device, on a thread of its own so that the dialog stays responsive and can stop it.
//
// The dialog asks with RequestConnect and RequestScan; a request that arrives while the worker is busy is
// served after the current one (several count once). Closing takes two passes: RequestClose records the
// wanted result and sets the device link's stop event; the worker ends once the attempt in progress has run
// to its end and posts the result back, and that second arrival carries the closing out. A scan stops
// before its next speed.
//
// Plain C++: the device link comes in as a SetupConnector, and everything the dialog shows goes out
// through a SetupObserver, which is called on the worker's thread.
#pragma once

#include "platform/Event.h"
#include "resources/StringIds.h"

#include <atomic>
#include <string>
#include <thread>

class Parameter;

namespace Elements {
class NetRS485prg;
}

namespace PreStart {

// What the worker needs of the device link.
class SetupConnector {
public:
    virtual ~SetupConnector() = default;
    // Opens the port with the port settings and identifies the device; runs to its end even when the stop
    // event is set meanwhile.
    virtual bool Connect() = 0;
    // Opens the port again with the port settings as they now are, without a message.
    virtual void ReopenPort() = 0;
};

// What the dialog shows of the worker; every call comes on the worker's thread.
class SetupObserver {
public:
    virtual ~SetupObserver() = default;
    virtual void SetStatus(const std::string& text, bool error) = 0;
    // The settings grid and the buttons that change the settings.
    virtual void EnableSettings(bool enabled) = 0;
    // The parameter's row shows its value text again.
    virtual void ShowValue(const Parameter& parameter) = 0;
    // The dialog's command (CSetupWorker::kResultOk, kResultLeave, kResultOffline), carried out on its own thread.
    virtual void PostCommand(int command) = 0;
};

class CSetupWorker {
public:
    // The commands the worker posts and the dialog carries out.
    static constexpr int kResultOk = 1;
    static constexpr int kResultLeave = 2;
    static constexpr int kResultOffline = 3;

    // String ids of the status line.
    static constexpr int kStringStopping = 204;   // "Прерывание операции..."
    static constexpr int kStringScanSpeed = 264;  // "Идет сканирование на скорости %s..."
    // The status while "Установить связь" tries the settings as they stand: no speed is scanned then.
    static constexpr const char* kConnecting = "Идет установка связи с прибором...";

    // `stopEvent` is the device link's manual-reset stop event; `settings` its port settings.
    CSetupWorker(SetupConnector& connector, Event& stopEvent, Elements::NetRS485prg& settings, SetupObserver& observer);
    // Stops the worker and waits for it, if it still runs.
    ~CSetupWorker();
    CSetupWorker(const CSetupWorker&) = delete;
    CSetupWorker& operator=(const CSetupWorker&) = delete;

    // Resets the stop event and starts the thread.
    void Start();

    void RequestConnect();
    void RequestScan();

    // A closing action: true when the worker has ended, so the action is carried out now; otherwise the
    // result is recorded, the worker is told to stop, and false.
    bool RequestClose(int result);
    bool HasEnded() const { return m_workerEnded.IsSet(); }
    int ResultCode() const { return m_resultCode; }

    // Every setting except the port gets its initial value (the caller then connects).
    static void ApplyFactorySettings(Elements::NetRS485prg& settings, SetupObserver& observer);

private:
    void Run();
    void Connect();
    void Scan();
    // The address the settings hold is one a request may carry; otherwise the status says why.
    bool AddressUsable();

    SetupConnector& m_connector;
    Event& m_stopEvent;
    Elements::NetRS485prg& m_settings;
    SetupObserver& m_observer;
    Event m_connectEvent{Event::ResetMode::Auto, false};
    Event m_scanEvent{Event::ResetMode::Auto, false};
    Event m_workerEnded{Event::ResetMode::Manual, false};
    std::atomic<int> m_resultCode{kResultLeave};
    std::thread m_thread;
};

}  // namespace PreStart
